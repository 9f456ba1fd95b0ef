/*
 * Turns one voucher or cash closing into a mail: finds the template of its type, puts the document
 * into a send folder of its own, fills an EnvioMail and shows it or sends it at once.
 * VerificaeMail and EnviaDocumento both end in Prepara; the first has the document rendered there,
 * the second brings a PDF already made. Rendering works through the shared report engine, whose
 * file name and file type are set for one document and put back afterwards. The window is a
 * replaceable function held in one static, so the same path runs with or without the real dialog.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro

#include "mail/verificaemail.h"

#include "database/db_dll.h"
#include "database/textosql.h"
#include "mail/emailaux.h"
#include "mail/enviomail.h"
#include "mail/frmenviar.h"
#include "mail/imp_recibos.h"
#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/report/dll_print.h"
#include "platform/report/exportacion.h"
#include "platform/sql/adodb.h"
#include "platform/ui/operador.h"
#include "printing/auxiliarcomprobantes.h"
#include "printing/correocomprobante.h"
#include "printing/imprimircomprobante.h"
#include "printing/nombrereporte.h"
#include "startup/contexto.h"
#include "startup/modglobal.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <optional>

namespace mail {

namespace {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;
namespace report = platform::report;

// The value is trimmed and compared without case, so " fcc " matches "FCC"; the list entries are
// taken as written.
bool En(const QString& valor, std::initializer_list<const char*> lista)
{
    for (const char* e : lista)
        if (valor.trimmed().compare(QLatin1String(e), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Returns a reference to the one stored function, which is how EstableceVentanaCorreo can replace
// it. The default runs the dialog with exec, which blocks until it closes, so the EnvioMail on
// Prepara's stack outlives the window.
MuestraVentanaCorreo& Ventana()
{
    static MuestraVentanaCorreo v = [](EnvioMail& e) {
        FrmEnviar w(e, QApplication::activeWindow());
        w.exec();
    };
    return v;
}

// The defaults matter: a forced mail uses this struct unfilled, and SinConfirmacion = false then
// sends it to the window instead of straight out.
struct Plantilla {
    bool Hallada = false;
    bool SinConfirmacion = false;
    QString De, Para, Asunto, Mensaje;
};

// The first template in use whose activating codes hold the type's code
// anywhere: the codes are matched as a substring, so a template for "CBCT"
// also serves "CB".
Plantilla BuscaPlantilla(const QString& TC)
{
    Plantilla p;
    adodb::Recordset rs;
    // Several templates may match; ordering by id makes the choice stable, the lowest id in use.
    gDB().AbrirRecordset(QStringLiteral("select * from v_ma_email where codigoactivador like ")
                             + database::Literal(QLatin1Char('%') + TC + QLatin1Char('%'))
                             + QStringLiteral(" and baja = 0 order by id"),
                         rs);
    // The state is tested before EOF so that only an open recordset is asked for rows; a query
    // that did not open counts as no template.
    if (rs.State() == adodb::adStateOpen && !rs.EOF()) {
        const auto t = [&](const char* c) { return FuncionesGenerales::ValorTexto(rs.Value(QLatin1String(c))); };
        // A Null flag counts as false, so the operator sees the mail before it goes.
        const QVariant sin = rs.Value(QStringLiteral("SinConfirmacion"));
        p.Hallada = true;
        p.SinConfirmacion = !sin.isNull() && sin.toBool();
        p.De = t("De");
        p.Para = t("Para");
        p.Asunto = t("Asunto");
        p.Mensaje = t("Mensaje");
    }
    gDB().CierraRecordset(rs);
    return p;
}

void Avisa(const QString& texto) { ui::MsgBox(texto, ui::vbCritical | ui::vbOKOnly, QStringLiteral("Aviso al Operador")); }

// The attachment's format (eMail_formatoadjunto, PDF when not set): the file
// type the report engine writes, the extension of that file (the setting as
// written) and, for a PDF, the engine's stored document written first and
// then exported as the PDF.
struct FormatoAdjunto {
    QString extension;
    std::optional<int> tipo;  // none: the engine's type as it stands
    bool pdf = false;
};

// The setting is matched without case but kept as written for the extension: "htm" gives a web
// page named .htm, while an unlisted "DOC" gives a file named .DOC with tipo left empty.
FormatoAdjunto FormatoConfigurado()
{
    FormatoAdjunto f;
    f.extension = ModGlobal::Cfg(QStringLiteral("eMail_formatoadjunto")).trimmed();
    if (f.extension.isEmpty())
        f.extension = QStringLiteral("PDF");
    if (En(f.extension, {"PDF"})) {
        f.pdf = true;
        // The engine is asked for its stored document, not for a PDF; Prepara exports the PDF from
        // it in a second step.
        f.tipo = report::kTipoRpt;
    } else if (En(f.extension, {"HTML", "HTM"})) {
        f.tipo = report::kTipoHtml;
    } else if (En(f.extension, {"RTF"})) {
        f.tipo = report::kTipoRtf;
    } else if (En(f.extension, {"XLS"})) {
        f.tipo = report::kTipoXls;
    } else if (En(f.extension, {"RPT"})) {
        f.tipo = report::kTipoRpt;
    }
    return f;
}

// The voucher's document at `destino`, of the file type given (none: the
// engine's as it stands), or on screen, rendered by the report engine from
// its print rows.
bool ImprimeDocumento(const QString& TC, const QString& Id, const QString& Cuenta, bool porPantalla, const QString& destino,
                      std::optional<int> tipo)
{
    // The engine object is shared with other printing, so its file name and type are saved before
    // they are changed.
    auto& motor = report::MotorReportes();
    const int codigo = porPantalla ? motor.DestinoPantalla() : motor.DestinoArchivo();
    const QString archivoPrevio = motor.ArchivoDestino;
    const int tipoPrevio = motor.TipoArchivo;
    motor.ArchivoDestino = porPantalla ? QString() : destino;
    if (tipo)
        motor.TipoArchivo = *tipo;
    // The guard restores both values on every way out, including the early returns for a bad
    // closing number or a failed receipt image.
    const auto restaura = qScopeGuard([&] {
        motor.ArchivoDestino = archivoPrevio;
        motor.TipoArchivo = tipoPrevio;
    });

    // For a cash closing the Id is a plain number, not the 13-character voucher key, and no print
    // rows are generated.
    if (TC.trimmed().compare(QLatin1String("@CJA"), Qt::CaseInsensitive) == 0) {
        bool ok = false;
        // The Id is converted to a number and written back from it, so the selection formula below
        // can hold nothing but digits and a sign.
        const qint64 cierre = Id.trimmed().toLongLong(&ok);
        if (!ok) {
            Avisa(QStringLiteral("El número de cierre de caja no es válido: ") + Id);
            return false;
        }
        motor.Destino = codigo;
        // The company name goes between single quotes in the filter, so an apostrophe in it is
        // doubled to keep the literal whole.
        return motor.ImprimeReporte(printing::NombreReporte(QStringLiteral("RP_CIERRECAJA"), QString(), nullptr, QString()), {QString()},
                                    QStringLiteral("{V_MV_CIERRECAJA.IDCIERRE}= ") + QString::number(cierre),
                                    startup::ctx().gCadenaODBC,
                                    QStringLiteral("empresa = '") + ModGlobal::Cfg(QStringLiteral("NOMBRE")).replace(QLatin1Char('\''), QStringLiteral("''"))
                                        + QLatin1Char('\''),
                                    QString(), QString(), QString(), QString(), QStringLiteral("rp_cierrecajasr"),
                                    QStringLiteral("rp_cierrecajasrc"));
    }

    // Starts with one blank element because the receipt image keeps element 0 and fills 1 to 10;
    // other vouchers pass the list on as it is.
    QStringList formulas{QString()};
    const bool cobranza = IMP_Recibos::EsCobranza(TC);
    const bool pagos = IMP_Recibos::EsOrdenDePago(TC) || En(TC, {"IBR", "IVA", "GAN"});
    // The key is branch (4), number (8) and letter (1): "000100000012A" gives "0001", "00000012"
    // and "A".
    const QString suc = Id.left(4), num = Id.mid(4, 8), letra = Id.mid(12, 1);
    if (cobranza || pagos) {
        const int copias = int(FuncionesGenerales::TextoALargo(ModGlobal::Cfg(QStringLiteral("CobranzasCopiasPorPagina"))));
        const int items = int(FuncionesGenerales::TextoALargo(ModGlobal::Cfg(QStringLiteral("CobranzasItems"))));
        // Receipts pass no account, so the other vouchers of the payment are not limited to one;
        // payment types pass theirs. On failure the operator has been told already, so nothing
        // more is reported here.
        if (!IMP_Recibos::GeneraAuxiliarRecibo_PagoCobranza(TC, suc, num, letra, cobranza ? QString() : Cuenta, formulas, copias,
                                                            items))
            return false;
    } else {
        // A local copy is handed over, so the request below still carries the type as the caller
        // gave it.
        QString tipo = TC;
        printing::GeneraAuxiliarComprobantes(tipo, suc, num, letra, QStringLiteral("0"), 3, QString(), QString(), QString(),
                                             QString(), QString(), QString(), QString(), false);
    }
    printing::ImpresionComprobante p;
    p.TC = TC;
    p.IdComprobante = Id;
    p.IdComplemento = QStringLiteral("0");
    p.FormulasAdicionales = formulas;
    // For these types the selection is also narrowed to the account in C_MV_CPTE, so the caller's
    // Cuenta decides which document prints.
    if (En(TC, {"FCC", "NCC", "NDC", "RMC", "FPC", "NCCP"}))
        p.Seleccion = QStringLiteral("{C_MV_CPTE.CUENTA}= ") + database::Literal(Cuenta.trimmed());
    p.CodigoDestino = codigo;
    p.Formulario = cobranza || pagos ? QString() : QStringLiteral("Todos");
    // A file left from before would pass the check below, so it is removed first; a file found
    // afterwards comes from this run.
    if (!porPantalla) QFile::remove(destino);
    printing::ImprimirComprobante(p);
    if (porPantalla) return true;
    // The presence of the file is the test of success, as the print call returns nothing that is
    // used here.
    if (!QFileInfo(destino).isFile()) {
        Avisa(QStringLiteral("No se pudo generar el documento del comprobante ") + TC.trimmed() + QLatin1Char(' ') + Id
              + QStringLiteral(" para enviar por correo."));
        return false;
    }
    return true;
}

// The mail of one voucher: its document (the PDF given, or rendered here),
// then the window filled from the template, shown or sent at once.
void Prepara(QString& Cuenta, const QString& TC, const QString& Id, bool PorPantalla, bool Forzar, const QString& pdfHecho)
{
    Plantilla t;
    // A forced mail needs no template. Otherwise a type without one ends here silently, before any
    // folder is created or anything is printed.
    if (!Forzar) {
        t = BuscaPlantilla(TC);
        if (!t.Hallada) return;
    }
    // Cuenta is the caller's own variable, so a blank account is replaced there too. The Id then
    // also names the files.
    if (Cuenta.trimmed().isEmpty()) Cuenta = Id;

    QString adjunto, impreso;
    const FormatoAdjunto formato = FormatoConfigurado();
    if (!PorPantalla) {
        QString error;
        const QString carpeta = CarpetaEnvio(&error);
        if (carpeta.isEmpty()) {
            Avisa(QStringLiteral("No se pudo crear la carpeta de envío: ") + error);
            return;
        }
        // The account names the files; it may hold no path characters.
        QString nombre = Cuenta.trimmed();
        // Anything but letters, digits, dot, underscore and hyphen becomes an underscore: account
        // "A/12" gives "A_121.PDF", the 1 being the fixed ending.
        nombre.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
        adjunto = carpeta + QLatin1Char('/') + nombre + QStringLiteral("1.") + formato.extension;
        // A PDF is exported from the engine's stored document, which stays
        // beside it.
        impreso = formato.pdf ? carpeta + QLatin1Char('/') + nombre + QStringLiteral("1.RPT") : adjunto;
    }
    // The PDF the report engine already made serves only a PDF attachment.
    if (!pdfHecho.isEmpty() && formato.pdf) {
        // QFile::copy does not overwrite, which holds here because the folder was just created.
        // The source file stays where it was.
        if (!QFile::copy(pdfHecho, adjunto)) {
            Avisa(QStringLiteral("No se pudo copiar el documento ") + pdfHecho + QStringLiteral(" a la carpeta de envío."));
            return;
        }
    } else if (!ImprimeDocumento(TC, Id, Cuenta, PorPantalla, impreso, formato.tipo) || PorPantalla) {
        // A request for the screen ends here even when it rendered well: no attachment exists and
        // no mail is composed.
        return;
    } else if (formato.pdf && !eMailAux::ExportarArchivo(impreso, adjunto, report::kTipoPdf)) {
        return;
    }

    EnvioMail e;
    QString pie;
    printing::GeneraPiePaginaHTML(pie);
    e.MostrarAntes = !t.SinConfirmacion;
    e.ArchivoWeb = pie;
    e.TC = TC;
    e.IdComprobante = Id;
    e.Cuenta = Cuenta;
    e.Adjunto = adjunto;
    if (Forzar) {
        // Without a template the operator completes the mail; the account's
        // recipients are proposed.
        e.Para = printing::ObtieneMailsCuenta(TC, Cuenta);
    } else {
        e.De = t.De;
        e.Para = printing::ObtieneMailsCuenta(TC, Cuenta);
        // The template's recipients are only a fallback for an account that has none.
        if (e.Para.trimmed().isEmpty()) e.Para = t.Para;
        // The voucher is added without a space: subject "Factura" becomes "Factura(FC
        // 000100000012A)".
        e.Asunto = t.Asunto + QLatin1Char('(') + TC + QLatin1Char(' ') + Id + QLatin1Char(')');
        // The template's text is the operator's comment, which the body
        // carries once.
        e.Comentario = t.Mensaje;
    }
    // Reached only with a template that asks for no confirmation. Carga must come before the send,
    // on the same object, as no window does it.
    if (t.SinConfirmacion) {
        e.Carga();
        e.cmdSend_Click();
    } else {
        e.MostrarAntes = true;
        // An empty function may have been installed, and calling one would throw; the mail is then
        // simply not shown.
        if (Ventana()) Ventana()(e);
    }
}

}  // namespace

void EstableceVentanaCorreo(MuestraVentanaCorreo ventana) { Ventana() = std::move(ventana); }

QString CarpetaEnvio(QString* error)
{
    // The clock is read once, so the date folder and the time folder agree even when the call runs
    // across midnight.
    const QDateTime ahora = QDateTime::currentDateTime();
    QString carpeta = platform::lib::Estacion::CarpetaTemporal();
    // The levels are secured one by one from the top, each before the next is made inside it.
    for (const QString& nivel : {QStringLiteral("E-MAILS"), QStringLiteral("ENVIOS"), ahora.toString(QStringLiteral("dd-MM-yyyy"))}) {
        carpeta += QLatin1Char('/') + nivel;
        if (!platform::lib::Estacion::AseguraCarpetaPrivada(carpeta, error)) return QString();
    }
    const QString hora = carpeta + QLatin1Char('/') + ahora.toString(QStringLiteral("HH.mm.ss"));
    // The first try has no suffix, later ones run from -2 to -999: "14.07.09", then "14.07.09-2".
    for (int n = 1; n < 1000; ++n) {
        const QString c = n == 1 ? hora : hora + QLatin1Char('-') + QString::number(n);
        // mkdir fails when the folder exists: each send gets a folder of its own.
        if (QDir().mkdir(c)) {
            if (!platform::lib::Estacion::AseguraCarpetaPrivada(c, error)) return QString();
            return c;
        }
    }
    if (error) *error = QStringLiteral("no hay nombre libre en ") + carpeta;
    return QString();
}

void VerificaeMail(QString& Cuenta, QString& TC, QString& IdComprobante, bool& PorPantalla, bool& ForzarEnvio)
{
    // A forced mail needs a file to attach, so screen output is switched off, in the caller's
    // variable as well.
    if (ForzarEnvio) PorPantalla = false;
    Prepara(Cuenta, TC, IdComprobante, PorPantalla, ForzarEnvio, QString());
}

bool EnviaDocumento(const QString& archivoPdf, const report::Pedido& pedido, QString& error)
{
    std::optional<QString> tc, id;
    QString tabla;
    // Both values are read again for each table, so a type from one table is never paired with a
    // number from another. The first table naming both wins.
    for (const char* t : {"V_MV_CPTE", "AUX_MV_CPTE", "C_MV_CPTE"}) {
        tc = pedido.Seleccion.Valor(QLatin1String(t), QStringLiteral("TC"));
        id = pedido.Seleccion.Valor(QLatin1String(t), QStringLiteral("IDCOMPROBANTE"));
        if (tc && id) {
            tabla = QLatin1String(t);
            break;
        }
    }
    // Thirteen characters is the branch, number and letter layout that ImprimeDocumento cuts
    // apart; other lengths are refused.
    if (!tc || !id || id->trimmed().size() != 13) {
        error = QStringLiteral("el reporte ") + pedido.Reporte + QStringLiteral(" no nombra el comprobante a enviar por correo");
        return false;
    }
    // Only C_MV_CPTE vouchers take their account from that table; a selection on AUX_MV_CPTE is
    // looked up in V_MV_CPTE.
    const QString cabecera = tabla.compare(QLatin1String("C_MV_CPTE"), Qt::CaseInsensitive) == 0 ? QStringLiteral("C_MV_CPTE")
                                                                                                     : QStringLiteral("V_MV_CPTE");
    QString cuenta = gDB().DatosTabla(cabecera, id->trimmed(), QStringLiteral("CUENTA"), QStringLiteral("IDCOMPROBANTE"), 8,
                                      QStringLiteral("TC = ") + database::Literal(tc->trimmed()), true, true)
                         .trimmed();
    const QString tipo = tc->trimmed();
    // Without a template the mail is forced, so that the operator gets a window to complete
    // instead of Prepara ending silently.
    const bool hayPlantilla = BuscaPlantilla(tipo).Hallada;
    Prepara(cuenta, tipo, id->trimmed(), false, !hayPlantilla, archivoPdf);
    return true;
}

void InstalaCorreo() { report::EstableceEnvioCorreo(&EnviaDocumento); }

}  // namespace mail
