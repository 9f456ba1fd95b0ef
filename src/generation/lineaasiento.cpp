// One accounting entry row of a close or a charge.
#include <cstdio>
#undef EOF
#include "generation/lineaasiento.h"

#include "database/db_dll.h"
#include "generation/generacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "startup/contexto.h"
#include "vouchers/clstotales.h"

namespace generation {

using platform::lib::FuncionesGenerales;

namespace {

QString ClaveLineaAsiento(const QString& valor, int ancho)
{
    return FuncionesGenerales::FormateaClave(valor.trimmed(), ancho);
}

}  // namespace

// Works on state kept in EstadoAsiento: every call stores its row there as column and value lists,
// then writes the whole INSERT text again from all the stored rows. The statement list therefore
// holds finished SQL after each call, and no closing step is needed.
void AgregarLineaAsiento(GeneracionComprobante& gen, EstadoAsiento& a, QStringList& Sentencias)
{
    // Leaving before anything in the state changes means a skipped line uses up no sequence
    // number, and the header columns stay pending for the next row that is written.
    if (a.CuentaLinea.trimmed().isEmpty() || a.ImporteLinea.EsCero())
        return;
    ++a.SecuenciaLinea;
    DB_Dll& db = gen.db();
    const auto lit = [&](const QString& t) { return db.SQLValue(t, QStringLiteral("'")); };
    const auto num = [](Importe i) { return i.TextoPlano(); };
    const auto& c = gen.Cuenta;
    QStringList campos, valores;
    // Keeps campos and valores in step, so the same index gives a column and its value; the lookup
    // by position further down relies on it. The value is pasted into the SQL as it stands, so
    // text has to come through lit and amounts through num.
    const auto pon = [&](const char* campo, const QString& valor) {
        campos << QString::fromLatin1(campo);
        valores << valor;
    };
    // One date fills Fecha, FechaSubDiario and the month: "15/03/2024" gives Mes_Operativo '3',
    // without a leading zero.
    const QDate fecha = FuncionesGenerales::LeeFecha(a.FechaContable).date();
    // The rate is corrected in the state itself, so the 1 also serves the following lines until
    // the caller sets another rate.
    if (a.CotizacionLinea.EsCero())
        a.CotizacionLinea = Importe(1);
    // Totales may be null, when no totals engine is attached. tot then gives an amount of zero for
    // whichever member it is asked for, and the columns are still written.
    const vouchers::clsTotales* t = gen.Totales;
    const auto tot = [&](Importe vouchers::clsTotales::*m) { return t ? t->*m : Importe(); };

    pon("Fecha", FuncionesGenerales::FechaSQL(fecha));
    pon("FechaSubDiario", FuncionesGenerales::FechaSQL(fecha));
    pon("Mes_Operativo", lit(QString::number(fecha.month())));
    // The mark goes in without quotes, just as the number would, so the column's place in the row
    // is the same in both cases.
    pon("[NUMERO ASIENTO]", a.MarcaNumeroAsiento.isEmpty() ? QString::number(a.NumeroDeAsiento) : a.MarcaNumeroAsiento);
    pon("Cuenta", lit(a.CuentaLinea.trimmed()));
    pon("Secuencia", QString::number(a.SecuenciaLinea));
    pon("CabImporte", num(tot(&vouchers::clsTotales::mTotal)));
    pon("[Debe-Haber]", lit(a.DebeHaberLinea.toUpper()));
    pon("Importe", num(a.ImporteLinea));
    pon("Periodo", lit(a.PeriodoContable));
    pon("TC", lit(ClaveLineaAsiento(a.TCContable, 4)));
    pon("Sucursal", lit(a.SucursalCpte));
    pon("Numero", lit(a.NumeroCpte));
    pon("Letra", lit(a.LetraCpte));
    pon("Tipo_Reg", lit(a.TipoRegistro));
    // The cut comes before the apostrophes are removed, so the text can end up shorter: 200
    // characters with two apostrophes among them leave 198.
    pon("Detalle", lit(c.Campo(QStringLiteral("Observaciones")).trimmed().left(200).remove(QLatin1Char('\''))));
    pon("Moneda", lit(ClaveLineaAsiento(a.MonedaLinea, 4)));
    pon("cotizacion", num(a.CotizacionLinea));
    const bool conBanco = !a.BancoLinea.trimmed().isEmpty();
    // Vencimiento is set either here or in the bank block, not in both. Were a row to set a column
    // twice, the lookup below would take the first value and ignore the second.
    if (!conBanco)
        pon("Vencimiento", QStringLiteral("NULL"));
    const QString mozo = c.Campo(QStringLiteral("MOZO")).trimmed();
    pon("IdVendedor", mozo.isEmpty() ? QStringLiteral("Null") : lit(ClaveLineaAsiento(mozo, 4)));
    pon("IdMotivo", a.MotivoVentaCpte.trimmed().isEmpty() ? QStringLiteral("NULL") : lit(ClaveLineaAsiento(a.MotivoVentaCpte, 4)));
    // The flag is raised only by a row that is really written. An entry started with
    // NuevaEntrada(true) gets no header at all.
    if (!a.CabeceraEscrita) {
        a.CabeceraEscrita = true;
        // Only the sign of SignoLibroIva counts, and 0 is taken as positive: with -1 a total of
        // 121 goes to LIVA_TOTAL as -121, while CabImporte above stays 121.
        const Importe s = Importe(a.SignoLibroIva < 0 ? -1 : 1);
        pon("CabCuenta", lit(c.Campo(QStringLiteral("CUENTA")).trimmed()));
        pon("CabNombre", lit(c.Cliente.Nombre.trimmed()));
        pon("CabCuit", lit(c.Cliente.DocumentoNumero.trimmed()));
        pon("CabCondIVA", lit(ClaveLineaAsiento(c.Cliente.CondicionIva, 4)));
        pon("LIVA_TIPO", QStringLiteral("'Ventas'"));
        pon("LIVA_TOTAL", num(tot(&vouchers::clsTotales::mTotal) * s));
        pon("LIVA_IMPNETOGRAV", num(tot(&vouchers::clsTotales::mNetoGravado) * s));
        pon("LIVA_IMPNETONGRAV", num(tot(&vouchers::clsTotales::mNetoNoGravado) * s));
        pon("LIVA_IMPIVA", num(tot(&vouchers::clsTotales::mImporteIVA) * s));
        // The other rates' VAT, which the VAT book adds to the first's.
        pon("LIVA_IMPIVA2", num(tot(&vouchers::clsTotales::mImporteIVA2) * s));
        pon("LIVA_IMPIVA3", num(tot(&vouchers::clsTotales::mImporteIVA3) * s));
        pon("LIVA_IMPIVA4", num(tot(&vouchers::clsTotales::mImporteIVA4) * s));
        pon("LIVA_IMPIVAREC", num(tot(&vouchers::clsTotales::mImporteIVARec) * s));
        pon("LIVA_EXENTO", num(tot(&vouchers::clsTotales::mImpuestoInterno) * s));
        pon("LIVA_RET_GANANCIAS", QStringLiteral("0"));
        pon("LIVA_RET_IBTOS", num(tot(&vouchers::clsTotales::mPercepcionIBrutos)));
        pon("LIVA_RET_PERC", num(tot(&vouchers::clsTotales::mPercepcionIVA)));
        pon("LIVA_ALICIVA", num(FuncionesGenerales::TextoAImporte(t ? t->mAlicIVA : QString())));
        pon("LIVA_ALICIVAREC", num(FuncionesGenerales::TextoAImporte(t ? t->mAlicIVARec : QString())));
    }
    // Bank and card data stay in the state from one line to the next: Linea does not touch them
    // and LimpiaPago clears them. Without that call the next row would carry the previous
    // payment's data.
    if (conBanco) {
        pon("IdBanco", lit(ClaveLineaAsiento(a.BancoLinea, 4)));
        pon("NroComprobanteBancario", lit(a.ChequeLinea.trimmed()));
        pon("Clearing", QString::number(a.ClearingLinea));
        pon("ChPropio", a.ChequePropio ? QStringLiteral("1") : QStringLiteral("0"));
        pon("Vencimiento", FuncionesGenerales::FechaSQL(a.VencimientoLinea));
        pon("CuentaOrigen", lit(c.Campo(QStringLiteral("CUENTA")).trimmed()));
    }
    if (a.EsTarjeta) {
        pon("TJ_NroSocio", lit(a.SocioTarjeta.trimmed()));
        pon("TJ_NroCupon", lit(a.CuponTarjeta.trimmed()));
        pon("TJ_Cuotas", lit(a.CuotasTarjeta.trimmed()));
        pon("TJ_Autorizo", lit(a.AutorizacionTarjeta.trimmed()));
        pon("TJ_Observaciones", lit(a.ObservacionesTarjeta.trimmed()));
    }
    const auto& ctx = startup::ctx();
    pon("USUARIO_LOGEADO", ctx.gUsuarioLogeado.trimmed().isEmpty() ? QStringLiteral("NULL")
                                                                   : lit(ctx.gUsuarioLogeado.trimmed().left(50)));
    pon("IdCajas", ctx.gIdCaja.trimmed().isEmpty() ? QStringLiteral("NULL") : lit(ClaveLineaAsiento(ctx.gIdCaja, 4)));
    pon("UNEGOCIO", lit(ClaveLineaAsiento(ctx.gUNegocio, 4)));
    // Left unquoted so that the database server evaluates it: the time recorded is the server's,
    // not the station's.
    pon("FechaHora_Grabacion", QStringLiteral("getDate()"));
    // The row joins the entry's INSERT when that is still the list's last
    // statement, as this routine left it.
    const bool junta = a.IndiceInsercion >= 0 && a.IndiceInsercion == Sentencias.size() - 2
        && Sentencias.last().isEmpty() && Sentencias[a.IndiceInsercion] == a.TextoInsercion;
    // Something else was added since, or this is the entry's first row. The rows already written
    // stay in their own statement, and the new INSERT must not repeat them.
    if (!junta)
        a.FilasInsercion.clear();
    a.FilasInsercion.emplace_back(campos, valores);
    // The rows need not have the same columns, but a VALUES list needs the same number in each.
    // The union is taken in order of first appearance: if row 1 has the header and row 2 a bank,
    // row 1 gets NULL in IdBanco and row 2 gets NULL in CabCuenta.
    QStringList columnas;
    for (const auto& fila : a.FilasInsercion)
        for (const QString& campo : fila.first)
            if (!columnas.contains(campo))
                columnas << campo;
    QStringList filas;
    for (const auto& [suyos, suyas] : a.FilasInsercion) {
        QStringList v;
        for (const QString& campo : columnas) {
            const qsizetype i = suyos.indexOf(campo);
            v << (i < 0 ? QStringLiteral("NULL") : suyas[i]);
        }
        filas << QLatin1Char('(') + v.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    a.TextoInsercion = QStringLiteral("INSERT INTO MV_ASIENTOS (") + columnas.join(QLatin1Char(','))
        + QStringLiteral(") VALUES ") + filas.join(QLatin1Char(','));
    if (junta) {
        Sentencias[a.IndiceInsercion] = a.TextoInsercion;
    } else {
        GeneracionComprobante::Agrega(Sentencias, a.TextoInsercion);
        // The INSERT is followed by one empty entry, so it is last but one: in a list of 6 it
        // stands at index 4. The joining test above counts the same way, and the two must change
        // together.
        a.IndiceInsercion = Sentencias.size() - 2;
    }
    // NuevaEntrada does not reset this count, so it runs on across the entries made with the same
    // state.
    ++a.Filas;
    // A side other than D or H still gets its row but enters neither total, so the caller's
    // balance check does not see that amount.
    if (a.DebeHaberLinea.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0)
        a.TotalDebe += a.ImporteLinea;
    else if (a.DebeHaberLinea.compare(QLatin1String("H"), Qt::CaseInsensitive) == 0)
        a.TotalHaber += a.ImporteLinea;
}

}  // namespace generation
