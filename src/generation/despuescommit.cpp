// After the commit of a save: the fiscal document of a closed voucher (with
// the rewrite of its amounts to the printer's, or its annulment when the
// printer fails), the printed copy through the report engine, or the
// account's kitchen order.
#include <cstdio>
#undef EOF
#include "generation/fasescierre.h"

#include "generation/claves.h"

#include "database/db_dll.h"
#include "generation/anulacion.h"
#include "generation/conversionfiscal.h"
#include "generation/documentofiscal.h"
#include "generation/pendientefiscal.h"
#include "generation/servicioscierre.h"
#include "numbering/asientos.h"
#include "numbering/fechaoperativa.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/ui/operador.h"
#include "startup/modglobal.h"
#include "startup/servicios.h"
#include "vouchers/clstotales.h"

#include <cmath>

namespace generation {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;

namespace {

bool Es(const QString& a, const char* b)
{
    return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

void FasesCierre::DespuesDelCommit(GeneracionComprobante& gen, const QString& TC, const QString& Id)
{
    ErrorAjusteFiscal = false;
    AnuladoPorFiscal = false;
    DiferenciaFiscalInformada = Importe();
    if (gen.CerrandoMesa && gen.DestinoFiscal && !Es(TC, "FP"))
        ImprimeFiscal(gen, TC, Id);
    else
        CopiaYComanda(gen, TC, Id);
}

void FasesCierre::ImprimeFiscal(GeneracionComprobante& gen, const QString& TC, const QString& Id)
{
    auto& s = ServiciosCierre();
    gen.ErrorGrabacion = false;
    // The document is the stored voucher's, as every other print of it.
    DocumentoFiscal d;
    QString error;
    if (!DocumentoDelComprobante(gen.db(), TC, Id, d, &error)) {
        // Nothing is printed or annulled from a voucher that could not be
        // read: it stays marked, and the station settles it against its
        // printer at its next start, fiscal close or charge of it.
        gen.ErrorGrabacion = true;
        InformaAlOperador(gen.db(), TC.trimmed() + QLatin1Char(' ') + Id,
                          error + QStringLiteral("\r\nEl comprobante ") + TC.trimmed() + QLatin1Char(' ') + Id
                              + QStringLiteral(" queda pendiente de impresion fiscal: la estacion lo imprime o lo anula "
                                               "al iniciar, antes del proximo cierre fiscal o al cobrarlo."),
                          ui::vbCritical);
        return;
    }
    d.Totales = gen.Totales;
    if (Es(TC, "NC"))
        d.CpteOrigen = ui::InputBox(QStringLiteral("INGRESE EL NUMERO DEL COMPROBANTE QUE ORIGINA LA NOTA DE CREDITO"),
                                    QStringLiteral("NOTA DE CREDITO"), QStringLiteral("00000000"));
    totalPrevioFiscal_ = gen.Totales ? gen.Totales->mTotal : Importe();
    bool ok = false;
    if (s.ImprimeComprobanteFiscal)
        ok = ImprimeDocumentoFiscal(gen.db(), d);
    else
        ui::MsgBox(QStringLiteral("No se puede imprimir en el controlador fiscal"), ui::vbCritical + ui::vbOKOnly,
                   QStringLiteral("Aviso al operador"));
    reconstruyendo_ = false;
    // A document the printer completed is a legal ticket: its voucher stays,
    // with the printer's figures when they differ. Only a document the
    // printer did not complete annuls the voucher.
    if (ok && d.Respuesta.compare(QLatin1String("AJUSTARIMPORTES"), Qt::CaseInsensitive) == 0)
        AjustaAlFiscal(gen, TC, Id, totalPrevioFiscal_);
    else if (ok)
        QuitaMarcaFiscal(gen, TC, Id);
    if (!ok) {
        gen.ErrorGrabacion = true;
        Anula(gen, TC, Id);
    }
    totalPrevioFiscal_ = Importe();
    diferenciaFiscal_ = Importe();
}

void FasesCierre::AjustaAlFiscal(GeneracionComprobante& gen, const QString& TC, const QString& Id, Importe previo)
{
    ErrorAjusteFiscal = false;
    DiferenciaFiscalInformada = Importe();
    totalPrevioFiscal_ = previo;
    AjustaImportes(gen, TC, Id);
    totalPrevioFiscal_ = Importe();
    diferenciaFiscal_ = Importe();
}

// The printer's totals replace the stored ones: the entry is built again,
// the room row and the pending voucher take the printer's total. One
// transaction; a failure is reported and leaves the first figures. A
// difference larger than rounding explains is balanced like any other and
// reported to the operator and in AUX_ERR for the administrator's review.
void FasesCierre::AjustaImportes(GeneracionComprobante& gen, const QString& TC, const QString& Id)
{
    if (!gen.Totales)
        return;
    diferenciaFiscal_ = Importe();
    DB_Dll& db = gen.db();
    const auto lit = [&](const QString& t) { return db.SQLValue(t, QStringLiteral("'")); };
    const vouchers::clsTotales& t = *gen.Totales;
    QStringList s{QString()};
    ast::Asientos asientos(db);
    QString tcContable = asientos.ObtieneTCEquivalente(TC).trimmed();
    if (tcContable.isEmpty())
        tcContable = TC.trimmed();
    const QString suc = QStringLiteral("%1").arg(gen.mSucursal.trimmed().toLongLong(), 4, 10, QLatin1Char('0'));
    const QString delAsiento = QStringLiteral(" FROM MV_ASIENTOS WHERE TC = ") + lit(Clave(tcContable, 4))
        + QStringLiteral(" AND SUCURSAL = ") + lit(suc) + QStringLiteral(" AND NUMERO = ") + lit(gen.mNumero)
        + QStringLiteral(" AND LETRA = ") + lit(gen.mLetra);
    // The rebuilt entry keeps the number of the stored one.
    bool asientoOk = false;
    {
        adodb::Recordset rs;
        db.gCnn.errors().Clear();
        if (rs.Open(QStringLiteral("SELECT MAX([NUMERO ASIENTO])") + delAsiento, &db.gCnn).ok()
            && db.gCnn.errors().Count() == 0 && !rs.EOF()) {
            const qint64 numero = FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed().toLongLong();
            if (numero > 0) {
                asiento_.NumeroDeAsiento = static_cast<long>(numero);
                asientoOk = true;
            }
        }
        db.gCnn.errors().Clear();
    }
    GeneracionComprobante::Agrega(s, QStringLiteral("DELETE") + delAsiento);
    reconstruyendo_ = true;
    asientoOk = asientoOk && AsientoVentas(gen, s, TC, true);
    reconstruyendo_ = false;
    const QString habitacion = Clave(gen.Cuenta.Campo(QStringLiteral("mesa")), 4);
    const qint64 reserva =
        static_cast<qint64>(FuncionesGenerales::TextoAImporte(gen.Cuenta.Campo(QStringLiteral("idreserva"))).ADouble());
    GeneracionComprobante::Agrega(s, QStringLiteral("UPDATE H_MV_HABITACION SET total = ") + t.mTotal.TextoPlano()
                                         + QStringLiteral(" WHERE IDHABITACION=") + lit(habitacion)
                                         + QStringLiteral(" AND IDRESERVA=") + QString::number(reserva));
    const QString comanda = QStringLiteral("%1").arg(
        static_cast<qint64>(FuncionesGenerales::TextoAImporte(gen.Cuenta.Campo(QStringLiteral("comanda"))).ADouble()), 8,
        10, QLatin1Char('0'));
    const auto n = [](Importe i) { return i.TextoPlano(); };
    const auto tasa = [](const QString& x) { return FuncionesGenerales::TextoAImporte(x).TextoPlano(); };
    // The room account's pending voucher, by its own key.
    const QString pendiente = QStringLiteral("Update  V_MV_CPTE SET Importe = ") + n(t.mTotal)
        + QStringLiteral(", NetoGravado = ") + n(t.mNetoGravado) + QStringLiteral(", NetoNoGravado = ")
        + n(t.mNetoNoGravado) + QStringLiteral(", Importe_S_IVa = ") + n(t.mNetoGravado + t.mNetoNoGravado)
        + QStringLiteral(", ImporteIVA = ") + n(t.mImporteIVA) + QStringLiteral(", ImporteIVArec = ") + n(t.mImporteIVARec)
        + QStringLiteral(", ImporteImpuestosInternos = ") + n(t.mImpuestoInterno) + QStringLiteral(", AlicIVA = ")
        + tasa(t.mAlicIVA) + QStringLiteral(", AlicIVA2 = ") + tasa(t.mAlicIVA2) + QStringLiteral(", AlicIVA3 = ")
        + tasa(t.mAlicIVA3) + QStringLiteral(", AlicIVA4 = ") + tasa(t.mAlicIVA4) + QStringLiteral(", ImporteIVA2 = ")
        + n(t.mImporteIVA2) + QStringLiteral(", IMPIVA3 = ") + n(t.mImporteIVA3) + QStringLiteral(", IMPIVA4 = ")
        + n(t.mImporteIVA4)
        + QStringLiteral(" WHERE TC = 'PE' AND IDCOMPROBANTE = ") + lit(QStringLiteral("9999") + comanda + QStringLiteral("X"))
        + QStringLiteral(" AND IDCOMPLEMENTO = 0");
    GeneracionComprobante::Agrega(s, pendiente);
    // The ticket is printed: its mark goes with the rewrite, and so does the
    // pro-forma it was converted from, its receipts paying the printer's total.
    QString error;
    QStringList impreso, unaFila{pendiente};
    QStringList unaFilaImpreso;
    const bool conversionLeida = SentenciasImpresoFiscal(db, TC, Id, t.mTotal, impreso, error, &unaFilaImpreso);
    unaFila << unaFilaImpreso;
    for (const QString& st : impreso)
        GeneracionComprobante::Agrega(s, st);
    const QString comprobante = TC.trimmed() + QLatin1Char(' ') + Id;
    QString proceso = ModGlobal::NombrePrograma();
    EnFecha r = EnFecha::Fallo;
    if (!asientoOk) {
        error = QStringLiteral("No se pudo rehacer el asiento del comprobante con los importes del controlador fiscal");
    } else if (conversionLeida) {
        r = EjecutaEnFechaAbierta(db, FechaOperativaDe(gen.Cuenta), s, error, unaFila);
        if (r == EnFecha::Fallo)
            error = MensajeConfirmacionRechazada(db, TC, Id, impreso, unaFilaImpreso, error);
    }
    if (r == EnFecha::FechaCerrada) {
        // The cash closing counted the voucher as it was stored: its date
        // keeps those figures, and the administrator is told of the ticket's.
        ErrorAjusteFiscal = true;
        QuitaMarcaFiscal(gen, TC, Id);
        const QString hecho = QStringLiteral("El comprobante ") + comprobante
            + QStringLiteral(" se imprimio con el total del controlador fiscal (") + t.mTotal.TextoPlano()
            + QStringLiteral("), distinto del grabado (") + totalPrevioFiscal_.TextoPlano()
            + QStringLiteral("), pero su fecha fue cerrada mientras se imprimia: sus importes no se ajustaron.");
        if (&db == &gDB())
            ModGlobal::GrabaErrorAuxiliar(s.join(QChar(13)), proceso, 0, hecho);
        ui::MsgBox(hecho + QStringLiteral("\r\n") + error + QStringLiteral("\r\nEl administrador debe revisarlo."),
                   ui::vbExclamation + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
        return;
    }
    if (!error.isEmpty()) {
        ErrorAjusteFiscal = true;
        QuitaMarcaFiscal(gen, TC, Id);
        if (&db == &gDB())
            ModGlobal::GrabaErrorAuxiliar(s.join(QChar(13)), proceso, 0, error);
        ui::MsgBox(QStringLiteral("El comprobante ") + comprobante
                       + QStringLiteral(" se imprimio, pero sus importes no pudieron ajustarse a los del controlador "
                                        "fiscal:\r\n")
                       + error,
                   ui::vbCritical + ui::vbOKOnly, QStringLiteral("Aviso al Operador!"));
    }
    if (diferenciaFiscal_.EsCero())
        return;
    DiferenciaFiscalInformada = diferenciaFiscal_;
    const QString diferencia = QStringLiteral("El total del controlador fiscal del comprobante ") + comprobante
        + QStringLiteral(" (") + t.mTotal.TextoPlano() + QStringLiteral(") difiere del calculado (")
        + totalPrevioFiscal_.TextoPlano() + QStringLiteral("); el asiento se balanceo con ")
        + diferenciaFiscal_.TextoPlano() + QStringLiteral(", mas de lo que el redondeo de sus lineas explica.");
    if (&db == &gDB())
        ModGlobal::GrabaErrorAuxiliar(s.join(QChar(13)), proceso, 0, diferencia);
    ui::MsgBox(diferencia + QStringLiteral("\r\nEl comprobante queda vigente con los importes del controlador fiscal; "
                                          "el administrador debe revisarlo."),
               ui::vbExclamation + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
}

// A fiscal failure annuls the stored voucher in one transaction, under its
// date's lock: header and stock marked annulled, entry rows (by the
// accounting type) zeroed, payment applications removed, the room account
// opened again. A voucher converted from a pro-forma opens no account: the
// pro-forma stays as it stands, with its receipts, and the room account's
// row names it again. On a date the cash closing closed meanwhile the voucher
// stays as the closing counted it, marked as not printed, and the operator
// and the administrator are told.
void FasesCierre::Anula(GeneracionComprobante& gen, const QString& TC, const QString& Id)
{
    DB_Dll& db = gen.db();
    const auto lit = [&](const QString& t) { return db.SQLValue(t, QStringLiteral("'")); };
    AnulacionFiscal a;
    a.TC = TC;
    a.Id = Id;
    a.Nombre = gen.Cuenta.Cliente.Nombre;
    a.Total = gen.Totales ? gen.Totales->mTotal : Importe();
    if (gen.Totales && gen.Totales->mTienePagos)
        a.CobroDelCierre = gen.Totales->mTotalCobrado;
    a.Habitacion = Clave(gen.Cuenta.Campo(QStringLiteral("mesa")), 4);
    a.Reserva = QString::number(
        static_cast<qint64>(FuncionesGenerales::TextoAImporte(gen.Cuenta.Campo(QStringLiteral("idreserva"))).ADouble()));
    // The close's check-out is undone with it: the account is open again, so
    // its room is occupied again and its reservation's line unfinished.
    const auto& previo = gen.CheckOut;
    if (previo.Hecho) {
        const QString hab = lit(previo.Habitacion);
        if (!previo.EstadoHabitacion.isEmpty())
            a.CheckOut << QStringLiteral("UPDATE H_MA_HABITACIONES SET IDESTADO = ") + lit(previo.EstadoHabitacion)
                    + QStringLiteral(" WHERE IDHABITACION = ") + hab + QStringLiteral(" AND IDESTADO = 'OPLI'");
        a.CheckOut << QStringLiteral("UPDATE H_RESERVAS_DET SET FINALIZADA = ")
                + (previo.Finalizada.isNull() ? QStringLiteral("NULL")
                                              : QString::number(previo.Finalizada.toLongLong() != 0 ? 1 : 0))
                + QStringLiteral(" WHERE IDRESERVA = ") + previo.Reserva + QStringLiteral(" AND IDHABITACION = ") + hab;
        if (previo.EstadoReserva.compare(QLatin1String("CE"), Qt::CaseInsensitive) != 0)
            a.CheckOut << QStringLiteral("UPDATE H_RESERVAS SET ESTADO = ")
                    + (previo.EstadoReserva.isEmpty() ? QStringLiteral("NULL") : lit(previo.EstadoReserva))
                    + QStringLiteral(" WHERE IDRESERVA = ") + previo.Reserva + QStringLiteral(" AND ESTADO = 'CE'");
    }
    // Without the header's conversion read the voucher is not annulled: the
    // room account would open with the pro-forma in force.
    const AnulacionNoImpreso anulacion = AnulaNoImpreso(db, a, FechaOperativaDe(gen.Cuenta));
    a.Conversion = anulacion.Conversion;
    const QStringList& s = anulacion.Sentencias;
    QString error = anulacion.Error;
    const EnFecha r = anulacion.Resultado;
    if (r == EnFecha::Hecho && a.Conversion.Hay()) {
        AnuladoPorFiscal = true;
        gen.CheckOut = {};
        // The stored account names the pro-forma again.
        gen.Cuenta.Cargada = CuentaGuardada::Lee(db, a.Habitacion, a.Reserva);
        ui::MsgBox(QStringLiteral("Por error fiscal, se anula el comprobante generado. El comprobante ")
                       + a.Conversion.TCOrigen + QLatin1Char(' ') + a.Conversion.IdOrigen
                       + QStringLiteral(" vuelve a quedar vigente, con sus cobros aplicados: puede intentar "
                                        "convertirlo de nuevo."),
                   ui::vbInformation + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
        return;
    }
    if (r == EnFecha::Hecho) {
        AnuladoPorFiscal = true;
        gen.CheckOut = {};
        // The stored account is open again as this station left it: its
        // next save or close is no stale one.
        if (auto& cargada = gen.Cuenta.Cargada) {
            cargada->Cerrada = false;
            cargada->TCG.clear();
            cargada->IdComprobanteG.clear();
        }
        ui::MsgBox(QStringLiteral("Por error fiscal, se anula el comprobante generado, puede intentar generar uno "
                                        "nuevo con la misma adicion"),
                   ui::vbInformation + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
        return;
    }
    QString proceso = ModGlobal::NombrePrograma();
    const QString comprobante = TC.trimmed() + QLatin1Char(' ') + Id;
    if (r == EnFecha::FechaCerrada) {
        const QString hecho = QStringLiteral("El controlador fiscal no completo el comprobante ") + comprobante
            + QStringLiteral(" y debia anularse, pero su fecha fue cerrada mientras se imprimia: el comprobante queda "
                             "vigente, como lo conto el cierre, y pendiente de impresion fiscal.");
        if (&db == &gDB())
            ModGlobal::GrabaErrorAuxiliar(s.join(QChar(13)), proceso, 0, hecho);
        ui::MsgBox(hecho + QStringLiteral("\r\n") + error + QStringLiteral("\r\nEl administrador debe revisarlo."),
                   ui::vbCritical + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
        return;
    }
    if (&db == &gDB())
        ModGlobal::GrabaErrorAuxiliar(s.join(QChar(13)), proceso, 0, error);
    // Another station settled it meanwhile: what it did, as recorded.
    if (anulacion.NoCorresponde) {
        ui::MsgBox(QStringLiteral("Por error fiscal debia anularse el comprobante ") + comprobante
                       + QStringLiteral(", pero ya no estaba a cargo de esta estacion, que no lo anulo: ")
                       + MotivoTrasPerder(db, TC, Id),
                   ui::vbExclamation + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
        return;
    }
    ui::MsgBox(QStringLiteral("Por error fiscal debia anularse el comprobante ") + comprobante
                   + QStringLiteral(", pero la anulacion fallo y el comprobante sigue vigente:\r\n") + error,
               ui::vbCritical + ui::vbOKOnly, QStringLiteral("Aviso al operador"));
}

// The ticket is printed: its mark goes (with the pro-forma it was converted
// from). A failure leaves the mark, which the next look at the station's
// pending vouchers settles against the printer's numbers.
void FasesCierre::QuitaMarcaFiscal(GeneracionComprobante& gen, const QString& TC, const QString& Id)
{
    QString error;
    if (!ConfirmaImpresoFiscal(gen.db(), TC, Id, &error))
        InformaAlOperador(gen.db(), SentenciaImpresoFiscal(gen.db(), TC, Id),
                          QStringLiteral("El comprobante ") + TC.trimmed() + QLatin1Char(' ') + Id
                              + QStringLiteral(" se imprimio, pero no pudo quitarse su marca de pendiente de "
                                               "impresion:\r\n")
                              + error,
                          ui::vbCritical);
}

// The printed copy of a voucher issued on its receipt book, or the order
// of the room account after a plain save.
void FasesCierre::CopiaYComanda(GeneracionComprobante& gen, const QString& /*TC*/, const QString& Id)
{
    auto& s = ServiciosCierre();
    const QString suc = Id.left(4), num = Id.mid(4, 8), letra = Id.mid(12, 1);
    if (gen.CerrandoMesa && !gen.DestinoFiscal) {
        // Half to even, as every amount of the program.
        int lineas = static_cast<int>(std::nearbyint(FuncionesGenerales::TextoADoble(
            Cfg(gen, QStringLiteral("LineasSeparacionCapitulos")).trimmed())));
        if (lineas == 0)
            lineas = 3;
        const QString tc = gen.Cuenta.TipoComprobante.trimmed();
        if (Es(tc, "FP") && s.DestinoDefault && Es(s.DestinoDefault(tc, gen.mLetra), "Ninguno"))
            return;
        if (s.GeneraAuxiliarComprobantes)
            s.GeneraAuxiliarComprobantes(tc, suc, num, letra, QStringLiteral("0"), lineas);
        if (s.ImprimirComprobante)
            s.ImprimirComprobante(Impresion{tc, Id, QStringLiteral("0"), QString(), DestinoImpresion::Configurado});
        return;
    }
    if (gen.Cobrando || gen.CerrandoMesa || !gen.Cuenta.ImprimirComanda)
        return;
    const bool aImpresora = Es(Cfg(gen, QStringLiteral("TRUF_ComandasAImpresora")), "SI");
    const bool aFiscal = Es(Cfg(gen, QStringLiteral("TRUF_ComandasAFiscal")), "SI");
    const Impresion orden{QStringLiteral("PEC"), Id, QStringLiteral("0"), QStringLiteral("PE"),
                          DestinoImpresion::Pantalla};
    if (aImpresora || aFiscal) {
        if (aFiscal && s.EstacionConFiscal && s.EstacionConFiscal()) {
            if (s.ImprimeNoFiscal)
                s.ImprimeNoFiscal(QStringLiteral("PE"), suc, num, letra);
            return;
        }
        if (!aImpresora)
            return;
        Impresion i = orden;
        i.Destino = DestinoImpresion::Impresora;
        if (s.ImprimirComprobante)
            s.ImprimirComprobante(i);
        return;
    }
    if (s.ImprimirComprobante)
        s.ImprimirComprobante(orden);
}

}  // namespace generation
