// The printer's numbers, limits and the formats of what is sent to it.
#include "fiscal/rt_prnfiscalh.h"

#include "database/carpetas.h"
#include "fiscal/pasofiscal.h"
#include "fiscal/prnfiscal.h"
#include "platform/fiscal/impresorafiscal.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"
#include "startup/modglobal.h"

#include <QDateTime>
#include <QRegularExpression>
#include <functional>
#include <optional>

namespace Rt_PrnFiscalH {

namespace {

bool SoloDigitos(const QString& t)
{
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127) return false;
    return true;
}

// The number a text begins with, as a whole number (0 without one).
long long ValorEntero(const QString& texto)
{
    static const QRegularExpression inicio(QStringLiteral("^\\s*([0-9]{1,15})"));
    const auto m = inicio.match(texto);
    return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

// A numeric text zero-padded to `ancho` digits; any other text unchanged.
QString Relleno(const QString& texto, int ancho)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || !SoloDigitos(t)) return texto;
    return QStringLiteral("%1").arg(t.toLongLong(), ancho, 10, QLatin1Char('0'));
}

}  // namespace

QString LimpiaTextoFiscal(QString& Texto)
{
    Texto = Texto.toUpper();
    QString r;
    r.reserve(Texto.size());
    for (QChar c : std::as_const(Texto))
        if (c.unicode() >= 32 && c.unicode() <= 90) r += c;
    return r;
}

QString FormatoNumeroFiscal(QString& Valor, short Enteros, short Decimales)
{
    // A decimal comma becomes a point (other commas were thousands separators).
    if (!Valor.trimmed().contains(QLatin1Char('.')) && Valor.contains(QLatin1Char(','))) {
        QString t = Valor.trimmed();
        const qsizetype ultima = t.lastIndexOf(QLatin1Char(','));
        t = t.left(ultima).remove(QLatin1Char(',')) + QLatin1Char('.') + t.mid(ultima + 1);
        Valor = t;
    }
    Valor = Valor.trimmed();
    const qsizetype p = Valor.indexOf(QLatin1Char('.'));
    QString entero = (p < 0 ? Valor : Valor.left(p)).trimmed();
    QString decimal = p < 0 ? QString() : Valor.mid(p + 1).trimmed();
    QString signo;
    if (entero.startsWith(QLatin1Char('-')) || entero.startsWith(QLatin1Char('+'))) {
        if (entero.startsWith(QLatin1Char('-'))) signo = QStringLiteral("-");
        entero = entero.mid(1).trimmed();
    }
    // The printer's fields have fixed widths: a longer integer part keeps its
    // first digits and longer decimals are cut, never rounded; the printer
    // computes its own totals from exactly these figures.
    if (entero.size() > Enteros)
        entero = entero.left(Enteros);
    if (decimal.size() > Decimales)
        decimal = decimal.left(Decimales);
    entero = entero.rightJustified(Enteros, QLatin1Char('0'));
    while (decimal.size() < Decimales) decimal += QLatin1Char('0');
    return signo + entero + QLatin1Char('.') + decimal;
}

QString FechaFiscal()
{
    auto& p = fiscal::PRNFiscal::HASAR1();
    QString lecturas[3];
    for (QString& l : lecturas)
        fiscal::SinErrores([&] { l = p.FechaHoraFiscal().toString(QStringLiteral("dd/MM/yyyy")); });
    return lecturas[0].mid(8, 2) + lecturas[1].mid(3, 2) + lecturas[2].mid(0, 2);
}

void SolicitaApagarFiscal()
{
    using namespace platform::ui;
    const QString titulo = QStringLiteral("Aviso al operador");
    MsgBox(QStringLiteral("Error en Controlador Fiscal\nApague el controlador fiscal y pulse Aceptar"), vbInformation,
           titulo);
    for (int intento = 1; intento <= 5; ++intento) {
        if (FechaFiscal().isEmpty()) return;
        MsgBox(QStringLiteral("DEBE APAGAR EL CONTROLADOR FISCAL Y PULSAR ACEPTAR\n\n%1 de 5 ").arg(intento),
               vbInformation, titulo);
    }
}

bool VerificaPapelFiscal(bool FaltaPapel)
{
    using namespace platform::ui;
    if (!FaltaPapel) return false;
    auto& p = fiscal::PRNFiscal::HASAR1();
    for (;;) {
        if (MsgBox(QStringLiteral("FALTA PAPEL EN IMPRESORA FISCAL"), vbOKCancel, QStringLiteral("Atencion")) == vbCancel)
            return false;
        p.ConsultarEstado();
        if (!p.FaltaPapel()) return true;
    }
}

namespace {

QString& UltimoRegistro()
{
    static QString r;
    return r;
}

// The VAT responsibility of the printer whose point of sale was read last.
QString& UltimaResponsabilidad()
{
    static QString r;
    return r;
}

}  // namespace

QString PuntoVentaFiscal(const QString& /*TC*/)
{
    QString pv, registro, responsabilidad;
    fiscal::SinErrores([&] {
        auto& p = fiscal::PRNFiscal::HASAR1();
        p.ObtenerDatosInicializacion();
        // The whole answer at once: its point of sale (field 7) and the
        // device's registration number (field 5).
        const QStringList campos = p.Respuesta(0).split(QChar(28));
        pv = campos.value(7);
        registro = campos.value(5);
        responsabilidad = campos.value(8);
    });
    // The same answer names the device, and the VAT responsibility it was
    // set up for.
    UltimoRegistro() = pv.trimmed().isEmpty() ? QString() : registro.trimmed();
    UltimaResponsabilidad() = pv.trimmed().isEmpty() ? QString() : responsabilidad.trimmed().toUpper();
    return pv;
}

QString RegistroFiscal()
{
    return UltimoRegistro();
}

QString LetraDeResponsabilidad(const QString& letra, const QString& responsabilidad)
{
    const bool abc = letra == QLatin1String("A") || letra == QLatin1String("B") || letra == QLatin1String("C");
    return abc && !responsabilidad.isEmpty() && responsabilidad != QLatin1String("I") ? QStringLiteral("C") : letra;
}

QString LetraQueEmite(const QString& TC, const QString& Letra)
{
    PuntoVentaFiscal(TC);
    const QString r = UltimaResponsabilidad();
    return r.isEmpty() ? QString() : LetraDeResponsabilidad(Letra.trimmed().toUpper(), r);
}

QString ObtenerNumeroFiscal(const QString& TC, const QString& Letra, QString& Sucursal, QString& Numero)
{
    QString letra = Letra;
    return ObtenerNumeroFiscal(TC, letra, Sucursal, Numero);
}

QString ObtenerNumeroFiscal(const QString& TC, QString& Letra, QString& Sucursal, QString& Numero)
{
    using namespace platform::ui;
    auto& p = fiscal::PRNFiscal::HASAR1();
    QString resultado;
    // One step; false when the routine must return now.
    auto paso = [&](const std::function<void()>& f) {
        const int r = fiscal::PasoFiscal(f, vbRetryCancel, QStringLiteral("OBTENER NUMERO FISCAL HASSAR"),
                                         [](const platform::fiscal::ErrorFiscal& e) {
                                             if (e.Numero() != platform::fiscal::kErrorNoSoportado) return false;
                                             fiscal::gFiscalConectado = 0;
                                             return true;
                                         });
        if (r == 0) return true;
        if (r != -1) fiscal::gFiscalConectado = -1;
        return false;
    };
    const QString modelo = fiscal::gImpresoraFiscal().Modelo.trimmed();
    const bool es272 = modelo.compare(QLatin1String("HASAR SMH/PT-272F"), Qt::CaseInsensitive) == 0;
    auto noSoportado = [&](const QString& texto) { MsgBox(texto + modelo, vbOKOnly, database::TituloPrograma()); };

    if (!paso([&] { p.CancelarComprobante(); })) return resultado;
    fiscal::gFiscalConectado = 0;

    const QString tc = TC.trimmed().toUpper();
    QString letra = Letra.trimmed().toUpper();
    const bool abc = letra == QLatin1String("A") || letra == QLatin1String("B") || letra == QLatin1String("C");
    // The point of sale, and the letter as the printer issues it: one set
    // up for a taxpayer not registered for VAT issues letter C where a
    // registered one issues A or B.
    const auto puntoDeVenta = [&] {
        Sucursal = PuntoVentaFiscal(TC);
        if (const QString emitida = LetraDeResponsabilidad(letra, UltimaResponsabilidad()); emitida != letra) {
            letra = emitida;
            Letra = letra;
        }
    };
    // The counter read from the printer; no value when none was read.
    std::optional<QString> contador;
    auto lee = [&](int campo) { return paso([&] { contador = p.Respuesta(campo); }); };

    if (tc == QLatin1String("NC")) {
        puntoDeVenta();
        if (es272) {
            noSoportado(QStringLiteral("Comprobante NC no soportado por el modelo de impresora actual "));
        } else {
            if (!paso([&] { p.ConsultarNumeros(); })) return resultado;
            if (letra == QLatin1String("A") && !lee(14)) return resultado;
            if ((letra == QLatin1String("B") || letra == QLatin1String("C")) && !lee(13)) return resultado;
        }
    } else if (tc == QLatin1String("RM")) {
        Sucursal = PuntoVentaFiscal(TC);
        if (!paso([&] { p.ConsultarNumeros(); })) return resultado;
        if ((letra == QLatin1String("R") || letra == QLatin1String("X")) && !lee(20)) return resultado;
    } else if (abc || letra == QLatin1String("X")) {
        puntoDeVenta();
        if (abc && es272) {
            noSoportado(QStringLiteral("Comprobante no soportado por el modelo de impresora actual "));
        } else if (abc) {
            if (!paso([&] { p.ConsultarEstado(); })) return resultado;
            if (!lee(letra == QLatin1String("A") ? 5 : 3)) return resultado;
        }
        if (letra == QLatin1String("X") && (!paso([&] { p.ConsultarEstado(); }) || !lee(3))) return resultado;
    }

    // A document the printer did not number (not supported by the model, a
    // letter without a counter) gets no number: starting again at 1 would
    // repeat a number the printer already gave.
    if (contador) {
        bool bueno = false;
        if (!paso([&] { bueno = !p.ErrorComando() && !p.ErrorImpresora() && !p.FaltaPapel(); })) return resultado;
        if (!bueno) {
            bool cargado = false;
            if (!paso([&] { cargado = VerificaPapelFiscal(p.FaltaPapel()); })) return resultado;
            if (!cargado) return QString();
        }
        Numero = QStringLiteral("%1").arg(ValorEntero(*contador) + 1, 8, 10, QLatin1Char('0'));
        resultado = Sucursal + Numero + Letra;
    }
    Sucursal = Relleno(Sucursal, 4);
    Numero = Relleno(Numero, 8);
    return resultado;
}

platform::lib::Importe ImporteMaximoTicket(const QString& TC)
{
    using platform::lib::Importe;
    Importe maximo(15000);
    fiscal::SinErrores([&] {
        const QString tc = TC.trimmed().toUpper();
        if (tc == QLatin1String("TK"))
            maximo = platform::lib::FuncionesGenerales::TextoAImporte(ModGlobal::Cfg(QStringLiteral("ImporteMaxTKFis")).trimmed());
        else if (tc == QLatin1String("TKFC"))
            maximo = platform::lib::FuncionesGenerales::TextoAImporte(ModGlobal::Cfg(QStringLiteral("ImporteMaxTKFCFis")).trimmed());
    });
    if (maximo.EsCero()) maximo = Importe(5000);
    return maximo;
}

}  // namespace Rt_PrnFiscalH
