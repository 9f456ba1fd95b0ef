// Fiscal voucher printing: the opening of each document (its kind, the
// customer data, the header and trailer lines and the opening command in
// the form the type, letter and printer model require).
#include "fiscal/impresionfiscal.h"

#include "database/db_dll.h"
#include "fiscal/prnfiscal.h"
#include "platform/fiscal/impresorafiscal.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"
#include "startup/cuit.h"
#include "startup/modglobal.h"

namespace fiscal::detalle {

using platform::lib::FuncionesGenerales;
using Rt_PrnFiscalH::FinImpresionFiscal;
namespace ui = platform::ui;

namespace {

// Separates the fields of the commands built by hand for EnviarComando.
const QChar kFS(28);
const QString kCrLf = QStringLiteral("\r\n");

// Document kind by voucher type: C credit note, F invoice, G ticket,
// T ticket-invoice, D debit note, R delivery note, "" any other.
QString TipoDeDocumento(const QString& tc)
{
    // Trimming and upper-casing make " fc-c " count as FC-C and give "F". The letter returned
    // selects the customer data step in AperturaDocumento, and "" leads there to a non-fiscal
    // voucher.
    const QString t = tc.trimmed().toUpper();
    if (t == QLatin1String("NC")) return QStringLiteral("C");
    if (t == QLatin1String("FC") || t == QLatin1String("FC-C")) return QStringLiteral("F");
    if (t == QLatin1String("TK")) return QStringLiteral("G");
    if (t == QLatin1String("TKFC")) return QStringLiteral("T");
    if (t == QLatin1String("ND")) return QStringLiteral("D");
    if (t == QLatin1String("RM")) return QStringLiteral("R");
    return QString();
}

// The customer's VAT condition as the printer's letter; "" for a condition
// the printer has no letter of.
QChar LetraCondicion(const QString& condicion)
{
    const QString c = condicion.trimmed();
    if (c == QLatin1String("2")) return QLatin1Char('N');
    if (c == QLatin1String("3")) return QLatin1Char('C');
    if (c == QLatin1String("4")) return QLatin1Char('E');
    if (c == QLatin1String("5")) return QLatin1Char('M');
    if (c == QLatin1String("6")) return QLatin1Char('T');
    // The null character tells the caller that the condition is unknown. The caller then sends 'I'
    // and, except for a delivery note, treats the customer's document as a CUIT.
    return QChar();
}

// A document number without "-", "/" and "."; a number of other than 11
// digits is padded with zeros to 11; a text that is not a number stays.
QString NumeroDocumento(const QString& numero)
{
    const QString n = FuncionesGenerales::QuitaCaracteres(numero.trimmed(), QStringLiteral("-"), QStringLiteral("/"),
                                                          QStringLiteral("."));
    // Example: "12.345.678" loses its points, has 8 digits and becomes "00012345678". An empty
    // number stays empty instead of turning into eleven zeros, and one longer than 11 digits is
    // not cut, since rightJustified only pads.
    if (n.size() == 11 || n.isEmpty()) return n;
    for (QChar c : n)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return n;
    return n.rightJustified(11, QLatin1Char('0'));
}

// The leading digits of a text as a number (0 without any).
int NumeroInicial(const QString& texto)
{
    int n = 0, i = 0;
    // isDigit also accepts digits of other scripts, for which subtracting '0' would give a wrong
    // value, so the code is held below 128 as well. The limit on n stops the loop at six
    // significant digits at most, well before an int overflows. Example: "12A" gives 12.
    while (i < texto.size() && texto.at(i).isDigit() && texto.at(i).unicode() < 128 && n < 100000)
        n = n * 10 + (texto.at(i++).unicode() - '0');
    return n;
}

}  // namespace

// Takes the document from its data to an open voucher on the printer, in the numbered order. The
// steps depend on one another: the kind and the customer's condition decide which commands are
// sent, the port and settings come before any document data, and the customer data has to be
// accepted before the opening command is sent.
void ImpresionFiscal::AperturaDocumento()
{
    DB_Dll& db = gDB();
    const RegistroImpresoraFiscal& reg = gImpresoraFiscal();
    const QString tc = r.TC.trimmed().toUpper();
    const QString modelo = ModeloImpresora();
    // These two models get the customer data of ticket-invoices and credit notes, and the opening
    // of credit notes, as hand-built commands; the others go through the driver's own calls.
    const bool p715 = modelo == QLatin1String("HASAR SMH/P-715F") || modelo == QLatin1String("HASAR SMH/PT-272F");
    // Copied at entry, so the delivery note in step 8 uses this value whatever happens to the
    // field in the steps between.
    const QString ajusteAlAbrir = r.AjusteImportes;

    // 1. The kind of document.
    TipoDocumento = TipoDeDocumento(tc);

    // 2. The customer.
    const QString condicion = Campo("CondicionIva").trimmed();
    const QChar letraCond = LetraCondicion(condicion);
    const bool condicionConocida = !letraCond.isNull();
    const QChar letraImpresora = condicionConocida ? letraCond : QLatin1Char('I');
    // The driver call takes the condition as the character code of its letter, for example 73 for
    // 'I', while the hand-built command sends the letter itself.
    const int codigoCondicion = letraImpresora.unicode();
    int largo = int(FuncionesGenerales::TextoALargo(reg.LargoDatosCliente.trimmed()));
    // A missing, zero or negative setting falls back to 40 characters, which keeps the name and
    // address from being cut to nothing.
    if (largo <= 0) largo = 40;
    QString nombre = Campo("Nombre").trimmed().left(largo);
    QString domicilio = Campo("Domicilio").trimmed().left(largo);
    const QString tipoDocumento = Campo("documentotipo").trimmed();
    // An invoice for a customer with an unknown condition is therefore sent with a CUIT even if
    // the document type says otherwise; a delivery note goes by the document type alone.
    const bool esCuit = ModGlobal::EsTipoDocumentoCUIT(tipoDocumento)
                        || (!condicionConocida && TipoDocumento != QLatin1String("R"));
    QString textoTipo;
    int codigoTipo = 0;
    QString campoTipo;
    if (esCuit) {
        textoTipo = QStringLiteral("CUIT");
        // The document type is kept in two codings: codigoTipo for the driver's DatosCliente and
        // campoTipo for the hand-built command. They agree for a CUIT ('C' and "C") but differ for
        // other documents ('0' and "2"), so they cannot be swapped.
        codigoTipo = 'C';
        campoTipo = QStringLiteral("C");
    } else {
        textoTipo = db.DatosTabla(QStringLiteral("TA_TIPODOCUMENTO"), tipoDocumento, QStringLiteral("DESCRIPCION"),
                                  QStringLiteral("Codigo"), 8, QString(), true, false);
        codigoTipo = '0';
        campoTipo = QStringLiteral("2");
    }
    const QString numero = NumeroDocumento(Campo("DOCUMENTONUMERO"));

    // 3. The port.
    QString puerto = reg.Puerto.trimmed();
    if (puerto.isEmpty()) puerto = QStringLiteral("COM1");
    // A text shorter than four characters gives a null character, which sorts below '1' and so
    // fails the test that follows. An empty setting was already turned into COM1 and passes
    // without a warning.
    const QChar cuarto = puerto.size() >= 4 ? puerto.at(3) : QChar();
    if (cuarto < QLatin1Char('1') || cuarto > QLatin1Char('9')) {
        ui::MsgBox(QStringLiteral("ATENCIóN! No se encuentra configurado el COM, se intentará utilizar el COM1"),
                   ui::vbCritical + ui::vbOKOnly, QStringLiteral("Atención"));
        puerto = QStringLiteral("COM1");
    }
    // Reads all the digits after the third character, so "COM3" gives 3 and "COM12" gives 12.
    const int numeroPuerto = NumeroInicial(puerto.mid(3));
    Paso([&] { p.Puerto(numeroPuerto); });

    // 4. Document settings.
    Paso([&] { p.PreciosSinIva(LetraComprobante == QLatin1String("A")); });
    Paso([&] { p.DescripcionesLargas(true); });
    Paso([&] { p.DatosAdicionales(true); });

    // 5. Header and trailer lines.
    if (PFHeaderTrailer == QLatin1String("SI")) {
        // Looks up the description belonging to a code and fits it to a width, so that two
        // descriptions can share one printed line. The final trim keeps surrounding blanks out of
        // the composed text.
        auto busca = [&](const char* tabla, const QString& codigo, const char* devuelto, const char* campo, int ancho) {
            const QString v = db.DatosTabla(QLatin1String(tabla), codigo, QLatin1String(devuelto), QLatin1String(campo), 8,
                                            QString(), true, false);
            return FuncionesGenerales::AlineaIzquierda(v, ancho).trimmed();
        };
        const QString vendedor = Campo("IdVendedor").trimmed();
        const QString deposito = Campo("IdDeposito").trimmed();
        const QString condVenta = Campo("IdCOND_CPRA_VTA").trimmed();
        const QString cuenta = Campo("Cuenta").trimmed();
        QString zona;
        if (ModGlobal::Cfg(QStringLiteral("PFZona")).trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0)
            zona = db.DatosTabla(QStringLiteral("ma_cuentasadic"), cuenta, QStringLiteral("ZONA"), QStringLiteral("CODIGO"), 8,
                                 QString(), true, false)
                       .trimmed();
        const QList<QPair<int, QString>> lineas{
            {3, QStringLiteral("Cuenta: ") + cuenta},
            {4, QStringLiteral("(") + vendedor + QStringLiteral(") ")
                    + busca("V_TA_VENDEDORES", vendedor, "NOMBRE", "IDVENDEDOR", 15) + QStringLiteral(" - ")
                    + QStringLiteral("(") + deposito + QStringLiteral(") ")
                    + busca("V_TA_DEPOSITO", deposito, "DESCRIPCION", "IdDeposito", 15)},
            {5, QStringLiteral("(") + condVenta + QStringLiteral(") ")
                    + busca("V_TA_Cpra_Vta", condVenta, "DESCRIPCION", "IDCond_Cpra_Vta", 20) + QStringLiteral(" - ")
                    + QStringLiteral("( VTO: ") + Campo("FechaEstFin").trimmed() + QStringLiteral(") ")},
            {11, FuncionesGenerales::AlineaIzquierda(Campo("Observaciones").trimmed(), 40).trimmed()},
            {12, zona},
            {13, QString()},
            {14, QString()},
        };
        for (const auto& [n, texto] : lineas) Paso([&] { p.Encabezado(n, texto); });
    }

    // 6. The status so far; the later checks decide.
    VerificaEstadoFiscal();

    // 7. Texts the printer accepts.
    nombre = Rt_PrnFiscalH::LimpiaTextoFiscal(nombre);
    // The name, address and type text are replaced in place. The lambdas below capture by
    // reference, so they send the cleaned texts.
    domicilio = Rt_PrnFiscalH::LimpiaTextoFiscal(domicilio);
    textoTipo = Rt_PrnFiscalH::LimpiaTextoFiscal(textoTipo);

    // A credit note always carries the voucher it refers to.
    const QString referencia =
        pedido.NumeroOrigen.trimmed().isEmpty() ? QStringLiteral("0000-00000000") : pedido.NumeroOrigen.trimmed();

    // Sends the customer as one command: character 98, then name, number, condition, document type
    // and address in this order, divided by kFS. The prefix shows in the message box which branch
    // sent it, "1: " for a ticket-invoice and "2: " for a credit note.
    auto clienteCrudo = [&](const QString& prefijo) {
        // For letter A with a CUIT the condition is sent as "I" and the type as "C", whatever
        // condition the customer record holds.
        const bool cuitA = esCuit && LetraComprobante == QLatin1String("A");
        const QString comando = QString(QChar(98)) + kFS + nombre + kFS + numero + kFS
                                + (cuitA ? QStringLiteral("I") : QString(letraImpresora)) + kFS
                                + (cuitA ? QStringLiteral("C") : campoTipo) + kFS + domicilio;
        Paso([&] { p.EnviarComando(comando); });
        bool rechazado = false;
        Paso([&] { rechazado = p.ErrorComando(); });
        // This box only informs the operator; whether the document goes on is decided by the
        // customer check in step 9.
        if (rechazado) ui::MsgBox(prefijo + TextoEstado(), ui::vbInformation, QStringLiteral("Atencion"));
    };
    auto datosCliente = [&](bool conDomicilio) {
        Paso([&] {
            // The driver is handed fresh local copies, so nombre and numero keep their values
            // whatever the call does with its arguments.
            QString n = nombre, d = numero;
            if (conDomicilio) p.DatosCliente(n, d, codigoTipo, codigoCondicion, domicilio);
            else p.DatosCliente(n, d, codigoTipo, codigoCondicion);
        });
    };
    // The boxes of a refusal (flags read again), then the end of the call.
    auto rechazo = [&](const QString& comando, const QString& sufijo, FinImpresionFiscal fin) {
        // The three flags are independent, so up to three boxes can appear. The text in comando is
        // shown for a command error only, while sufijo is added to the paper and mechanical ones.
        bool e23 = false, e21 = false, e22 = false;
        Paso([&] { e23 = p.ErrorComando(); });
        Paso([&] { e21 = p.FaltaPapel(); });
        Paso([&] { e22 = p.ErrorImpresora(); });
        const QString titulo = QStringLiteral("AVISO AL OPERADOR");
        const QString impresora = QStringLiteral("LA IMPRESORA FISCAL A DEVUELTO EL SIGUIENTE ERROR ") + kCrLf + kCrLf;
        if (e23) ui::MsgBox(comando, ui::vbInformation, titulo);
        if (e21) ui::MsgBox(impresora + QStringLiteral("FALTA PAPEL") + sufijo, ui::vbInformation, titulo);
        if (e22) ui::MsgBox(impresora + QStringLiteral("ERROR MECANICO") + sufijo, ui::vbInformation, titulo);
        Termina(fin);
    };

    // 8. The customer data by kind.
    bool conCliente = false;
    if (TipoDocumento == QLatin1String("G")) {
        // A ticket names no customer, so it is opened at once; conCliente stays false, which skips
        // steps 9 to 11 and leaves the outcome to the final test.
        Paso([&] { p.AbrirComprobanteFiscal('T'); });
        VerificaEstadoFiscal();
    } else if (TipoDocumento == QLatin1String("R")) {
        datosCliente(true);
        Paso([&] { p.InformacionRemito(1, ajusteAlAbrir); });
        Paso([&] { p.AbrirComprobanteNoFiscalHomologado('r', 1); });
    } else if (TipoDocumento == QLatin1String("F") || TipoDocumento == QLatin1String("D")) {
        datosCliente(true);
        conCliente = true;
    } else if (TipoDocumento == QLatin1String("T")) {
        // The address goes with the hand-built command but is left out of the driver's call for
        // this kind.
        if (p715) clienteCrudo(QStringLiteral("1: "));
        else datosCliente(false);
        conCliente = true;
    } else if (TipoDocumento == QLatin1String("C")) {
        if (p715) {
            // On these models the voucher referred to is sent before the customer data; on the
            // others it goes out in step 10 through InformacionRemito.
            Paso([&] { p.EnviarComando(QString(QChar(147)) + kFS + QStringLiteral("1") + kFS + referencia); });
            clienteCrudo(QStringLiteral("2: "));
        } else {
            // Among the models that use the driver's call, only this one is sent the address on a
            // credit note.
            datosCliente(modelo == QLatin1String("HASAR SMH/P-320F"));
        }
        conCliente = true;
    } else {
        Paso([&] { p.AbrirComprobanteNoFiscal(); });
    }

    // True for invoices, debit notes, ticket-invoices and credit notes, the kinds whose opening
    // waits until the customer data is accepted.
    if (conCliente) {
        // 9. The customer check.
        if (!VerificaEstadoFiscal())
            rechazo(QStringLiteral("ERROR EN LOS DATOS DEL CLIENTE, VERIFIQUE LOS MISMOS Y VUELVA A INTENTARLO"), QString(),
                    FinImpresionFiscal::ClienteRechazado);

        // 10. The opening command.
        // Letter C is issued through the printer's B/C documents (a printer
        // set up for a taxpayer not registered for VAT prints them as C).
        const bool a = LetraComprobante == QLatin1String("A");
        const bool b = LetraComprobante == QLatin1String("B") || LetraComprobante == QLatin1String("C");
        // Picks the first code for letter A and the second for B or C; with any other letter no
        // opening command is sent. Example: an FC with letter C opens with '1', the same as letter
        // B.
        auto abre = [&](char codigoA, char codigoB) {
            if (a || b) Paso([&] { p.AbrirComprobanteFiscal(a ? codigoA : codigoB); });
        };
        if (tc == QLatin1String("FC") || tc == QLatin1String("FC-C")) {
            abre('0', '1');
        } else if (tc == QLatin1String("TKFC")) {
            abre('A', 'B');
        } else if (tc == QLatin1String("ND")) {
            abre('D', 'E');
        } else if (tc == QLatin1String("NC")) {
            // Credit notes open in one of three ways according to the model: a hand-built command,
            // AbrirNotaCredito, or the approved non-fiscal document. All three use 'R' for letter
            // A and 'S' for B or C.
            if (p715) {
                if (a || b)
                    Paso([&] {
                        p.EnviarComando(QString(QChar(128)) + kFS + (a ? QStringLiteral("R") : QStringLiteral("S")) + kFS
                                        + QStringLiteral("T"));
                    });
            } else {
                Paso([&] { p.InformacionRemito(1, referencia); });
                if (modelo == QLatin1String("HASAR SMH/P-441F")) {
                    Paso([&] { (void)p.Capacidad(1); });
                    if (a || b) Paso([&] { p.AbrirNotaCredito(a ? 'R' : 'S'); });
                } else if (a || b) {
                    Paso([&] { p.AbrirComprobanteNoFiscalHomologado(a ? 'R' : 'S'); });
                }
            }
        }

        // 11. The opening check.
        if (!VerificaEstadoFiscal()) {
            // Identifies the voucher and printer in the refusal boxes, for example "TC:FC LETRA:B
            // Controlador:" followed by the model. It is passed on twice below, since the command
            // error box does not show the suffix.
            const QString datos = QStringLiteral("TC:") + r.TC + QStringLiteral(" LETRA:") + LetraComprobante
                                  + QStringLiteral(" Controlador:") + gImpresoraFiscal().Modelo.trimmed();
            rechazo(QStringLiteral("ERROR AL ABRIR EL COMPROBANTE FISCAL ") + kCrLf + datos + kCrLf + TextoEstado(),
                    kCrLf + datos, FinImpresionFiscal::AperturaRechazada);
        }
    }

    // 12. The final test.
    if (!EstadoOk) {
        // Besides the printer's own status, the box lists usual causes for the operator to check,
        // as the status alone may not name the real one.
        const QString texto =
            QStringLiteral("Estado de Impresora : ") + TextoEstado() + kCrLf + kCrLf
            + QStringLiteral("Otros Posibles Origenes del Error: ") + kCrLf + kCrLf + QString(35, QLatin1Char('-')) + kCrLf
            + QStringLiteral("1: Numero de CUIT Incorrecto ") + kCrLf + QStringLiteral("2: Faltan datos del Comprador ")
            + kCrLf + QStringLiteral("3: Impresora Sin Papel o Desconectada ") + kCrLf
            + QStringLiteral("4: El comprobante Anterior Termino con Errores, Debe Cancelarlo ") + kCrLf
            + QStringLiteral("5: Requiere un Cierre Z ") + kCrLf + QStringLiteral(" ") + kCrLf
            + QStringLiteral(" Para realizar un Cierre Z ") + kCrLf + QStringLiteral(" o Cancelar el Ultimo comprobante")
            + kCrLf + QStringLiteral(" debe ingresar al Menú Utilidades, Impresora Fiscal") + kCrLf + QStringLiteral(" ");
        ui::MsgBox(texto, ui::vbCritical + ui::vbOKOnly, QStringLiteral("Error en Impresora Fiscal!"));
        // Records the failure in the request data as well, so it outlasts the message box.
        r.HuboError = true;
    }
}

}  // namespace fiscal::detalle
