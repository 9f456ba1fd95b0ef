#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro

#include "printing/disenos.h"

#include "database/db_dll.h"
#include "database/textosql.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/importe.h"
#include "platform/report/dll_print.h"
#include "platform/sql/adodb.h"
#include "printing/cifrasimpresas.h"
#include "startup/condicioniva.h"
#include "startup/contexto.h"
#include "startup/habitacion.h"
#include "startup/formatos.h"
#include "startup/modglobal.h"
#include "vouchers/dinerocomprobante.h"
#include "vouchers/valores.h"

#include <QDateTime>
#include <QRegularExpression>

namespace printing {

namespace {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
using platform::report::Documento;
using platform::report::Pedido;

// One row read: columns by upper-cased name.
class Fila {
public:
    QVariant Valor(const QString& campo) const { return valores_.value(campo.toUpper()); }
    QString Texto(const QString& campo) const { return FuncionesGenerales::ValorTexto(Valor(campo)).trimmed(); }
    bool Vacia() const { return valores_.isEmpty(); }
    QMap<QString, QVariant> valores_;
    QStringList orden_;  // column names in the order read
};

QList<Fila> Lee(const QString& sql)
{
    QList<Fila> filas;
    adodb::Recordset rs;
    gDB().AbrirRecordset(sql, rs);
    if (rs.State() != adodb::adStateOpen) return filas;
    while (!rs.EOF()) {
        Fila f;
        for (long i = 0; i < rs.FieldCount(); ++i) {
            const auto& c = rs.FieldAt(i);
            f.valores_.insert(c.Name.toUpper(), c.Value);
            f.orden_.append(c.Name);
        }
        filas.append(f);
        rs.MoveNext();
    }
    gDB().CierraRecordset(rs);
    return filas;
}

QString Columna(const QString& campo)
{
    return campo.contains(QLatin1Char(' ')) ? QLatin1Char('[') + campo + QLatin1Char(']') : campo;
}

// A selection's value as SQL: always a quoted literal, which every engine
// reads as the column's type (a number written bare would not compare with
// a text column on every engine).
QString ValorSql(const platform::report::Condicion& c)
{
    if (c.Operador == QLatin1String("LIKE")) {
        QString patron;
        for (const QChar ch : c.Valor) {
            if (ch == QLatin1Char('*')) patron += QLatin1Char('%');
            else if (ch == QLatin1Char('?')) patron += QLatin1Char('_');
            else if (ch == QLatin1Char('%') || ch == QLatin1Char('_')) patron += QLatin1Char('?');
            else patron += ch;
        }
        return database::Literal(patron);
    }
    return database::Literal(c.Valor);
}

QString E(const QString& t) { return t.toHtmlEscaped(); }

// An amount as every figure of a form shows it: the configured decimals,
// thousands grouped, in the station's regional form.
QString MontoDisenos(const Importe& i) { return ModGlobal::FmtMoneda(i.Texto(4, false), ModGlobal::DecimalesConfigurados, true); }

// A stored amount (empty when Null).
QString Dinero(const QVariant& v)
{
    if (v.isNull()) return QString();
    return MontoDisenos(vouchers::ImporteDeValor(v));
}

// An amount of a print row, written there in the station's form without
// thousands separators; an empty cell or one that holds no amount stays as
// it is.
QString DineroDeTexto(const QString& texto)
{
    const auto i = Importe::Lee(texto.trimmed());
    return i ? MontoDisenos(*i) : texto.trimmed();
}

Importe ImporteDeTexto(const QString& texto) { return Importe::Lee(texto.trimmed()).value_or(Importe()); }

QString Cantidad(const QVariant& v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok) return FuncionesGenerales::ValorTexto(v).trimmed();
    return Importe::DeDouble(d).TextoPlano();
}

QString Fecha(const QVariant& v)
{
    if (v.isNull()) return QString();
    QDateTime f = v.toDateTime();
    if (!f.isValid()) f = FuncionesGenerales::LeeFecha(v.toString());
    return f.isValid() ? f.toString(QStringLiteral("dd/MM/yyyy")) : v.toString();
}

QString FechaHora(const QVariant& v)
{
    if (v.isNull()) return QString();
    QDateTime f = v.toDateTime();
    if (!f.isValid()) f = FuncionesGenerales::LeeFecha(v.toString());
    return f.isValid() ? f.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : v.toString();
}

// "0001-00000012" and the letter of a 13-character voucher id.
QString NumeroDisenos(const QString& id) { return id.left(4) + QLatin1Char('-') + id.mid(4, 8); }
QString Letra(const QString& id) { return id.mid(12, 1); }

QString TituloTipo(const QString& tc)
{
    static const QMap<QString, QString> t = {
        {QStringLiteral("FC"), QStringLiteral("FACTURA")},
        {QStringLiteral("NC"), QStringLiteral("NOTA DE CRÉDITO")},
        {QStringLiteral("NCFP"), QStringLiteral("NOTA DE CRÉDITO")},
        {QStringLiteral("ND"), QStringLiteral("NOTA DE DÉBITO")},
        {QStringLiteral("FP"), QStringLiteral("FACTURA PRO-FORMA")},
        {QStringLiteral("TK"), QStringLiteral("TIQUE")},
        {QStringLiteral("TKFC"), QStringLiteral("TIQUE FACTURA")},
        {QStringLiteral("RM"), QStringLiteral("REMITO")},
        {QStringLiteral("NP"), QStringLiteral("NOTA DE PEDIDO")},
        {QStringLiteral("PE"), QStringLiteral("CUENTA DE HABITACIÓN")},
        {QStringLiteral("CB"), QStringLiteral("RECIBO")},
        {QStringLiteral("CBFP"), QStringLiteral("RECIBO")},
        {QStringLiteral("CBCT"), QStringLiteral("RECIBO")},
        {QStringLiteral("PG"), QStringLiteral("ORDEN DE PAGO")},
        {QStringLiteral("OPG"), QStringLiteral("ORDEN DE PAGO")},
    };
    return t.value(tc.trimmed().toUpper(), tc.trimmed().toUpper());
}

QString Titulo(const Pedido& p, const QString& tc)
{
    const QString t = p.Opciones.value(QStringLiteral("TITULO"));
    return t.isEmpty() ? TituloTipo(tc) : t;
}

// A form's title, centred and large.
QString TituloCentrado(const QString& titulo)
{
    return QStringLiteral("<p align=\"center\"><b style=\"font-size:large\">") + E(titulo) + QStringLiteral("</b></p>");
}
// The title the report file names (option TITULO), else the form's own.
QString TituloDe(const Pedido& p, const QString& defecto)
{
    return TituloCentrado(p.Opciones.value(QStringLiteral("TITULO"), defecto));
}

// A tax id of eleven digits in its written form: 30-71234567-1; any other
// text as it stands.
QString CuitEscrito(const QString& cuit)
{
    static const QRegularExpression once(QStringLiteral("^\\d{11}$"));
    const QString t = cuit.trimmed();
    return once.match(t).hasMatch() ? t.left(2) + QLatin1Char('-') + t.mid(2, 8) + QLatin1Char('-') + t.right(1) : t;
}

// A heading value written "Rotulo:valor" gets a blank after the colon, and
// a tax id its dashes: "IVA: Responsable Inscripto", "CUIT: 30-71234567-1".
QString Rotulo(const QString& v)
{
    for (const char* r : {"IVA:", "CUIT:", "Telefono:"}) {
        const QLatin1String rotulo(r);
        if (!v.startsWith(rotulo) || v.size() == rotulo.size()) continue;
        const QString valor = v.mid(rotulo.size()).trimmed();
        return rotulo + QLatin1Char(' ') + (rotulo == QLatin1String("CUIT:") ? CuitEscrito(valor) : valor);
    }
    return v;
}

// The company heading handed as formulas.
QString Encabezado(const Pedido& p)
{
    const auto& f = p.Formulas;
    QString nombre = f.Valor(QStringLiteral("NombreEmpresa"));
    if (nombre.trimmed().isEmpty()) nombre = f.Valor(QStringLiteral("Empresa"));
    if (nombre.trimmed().isEmpty()) nombre = ModGlobal::Cfg(QStringLiteral("NOMBRE"));
    QString h = QStringLiteral("<p style=\"margin:0\"><b style=\"font-size:large\">") + E(nombre.trimmed()) + QStringLiteral("</b><br>");
    QStringList lineas;
    for (const char* clave : {"Direccion", "Localidad", "CodigoPostal", "Telefono", "Condicion IVA", "CUIT", "Encabezado"}) {
        const QString v = Rotulo(f.Valor(QLatin1String(clave)).simplified());
        if (!v.isEmpty() && v != QLatin1String("Telefono:")) lineas << E(v);
    }
    return h + lineas.join(QStringLiteral("<br>")) + QStringLiteral("</p>");
}

// A table of rows; without headings (an empty list) it has no heading row.
QString Tabla(const QStringList& cabeceras, const QList<QStringList>& filas, const QList<bool>& derecha)
{
    QString h = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\" style=\"border-collapse:collapse\">");
    if (!cabeceras.isEmpty()) {
        h += QStringLiteral("<tr>");
        for (int i = 0; i < cabeceras.size(); ++i)
            h += QStringLiteral("<th style=\"border-bottom:1px solid black\" align=\"") + (derecha.value(i) ? QStringLiteral("right") : QStringLiteral("left"))
                + QStringLiteral("\">") + E(cabeceras[i]) + QStringLiteral("</th>");
        h += QStringLiteral("</tr>");
    }
    for (const QStringList& f : filas) {
        h += QStringLiteral("<tr>");
        for (int i = 0; i < f.size(); ++i)
            h += QStringLiteral("<td align=\"") + (derecha.value(i) ? QStringLiteral("right") : QStringLiteral("left"))
                + QStringLiteral("\">") + f[i] + QStringLiteral("</td>");
        h += QStringLiteral("</tr>");
    }
    return h + QStringLiteral("</table>");
}

// The first row of the table the selection names, or nothing when it
// names none of its fields.
Fila Primera(const Pedido& p, const QString& tabla)
{
    const QString donde = CondicionesSql(p.Seleccion, tabla);
    if (donde.isEmpty()) return {};
    const auto filas = Lee(QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" WHERE ") + donde);
    return filas.isEmpty() ? Fila{} : filas.first();
}

QString OrdenSql(const Pedido& p, const QString& tabla, const QString& porDefecto)
{
    QStringList r;
    for (const auto& o : p.Orden)
        if (o.Tabla.compare(tabla, Qt::CaseInsensitive) == 0)
            r << Columna(o.Campo) + (o.Ascendente ? QString() : QStringLiteral(" DESC"));
    return QStringLiteral(" ORDER BY ") + (r.isEmpty() ? porDefecto : r.join(QStringLiteral(", ")));
}

// The voucher's header: the row the selection names, else the voucher
// whose print rows it names.
Fila Cabecera(const Pedido& p)
{
    Fila c = Primera(p, QStringLiteral("V_MV_CPTE"));
    if (!c.Vacia()) return c;
    const auto tc = p.Seleccion.Valor(QStringLiteral("AUX_MV_CPTE"), QStringLiteral("TC"));
    const auto id = p.Seleccion.Valor(QStringLiteral("AUX_MV_CPTE"), QStringLiteral("IDCOMPROBANTE"));
    if (!tc || !id) return c;
    const auto filas = Lee(QStringLiteral("SELECT * FROM V_MV_CPTE WHERE TC = ") + database::Literal(*tc)
                           + QStringLiteral(" AND IDCOMPROBANTE = ") + database::Literal(*id));
    return filas.isEmpty() ? c : filas.first();
}

// The print rows of a voucher: those the selection names on AUX_MV_CPTE,
// within the voucher's key.
QList<Fila> FilasImpresion(const Pedido& p, const Fila& cabecera)
{
    // A selection that names a voucher which is not there prints no rows.
    if (cabecera.Vacia() && !CondicionesSql(p.Seleccion, QStringLiteral("V_MV_CPTE")).isEmpty()) return {};
    QStringList donde;
    const QString aux = CondicionesSql(p.Seleccion, QStringLiteral("AUX_MV_CPTE"));
    if (!aux.isEmpty()) donde << aux;
    if (!cabecera.Vacia()) {
        donde << QStringLiteral("TC = ") + database::Literal(cabecera.Texto(QStringLiteral("TC")))
              << QStringLiteral("IDCOMPROBANTE = ") + database::Literal(cabecera.Texto(QStringLiteral("IDCOMPROBANTE")))
              << QStringLiteral("IDCOMPLEMENTO = ") + QString::number(cabecera.Valor(QStringLiteral("IDCOMPLEMENTO")).toLongLong());
    }
    if (donde.isEmpty()) return {};
    return Lee(QStringLiteral("SELECT * FROM AUX_MV_CPTE WHERE ") + donde.join(QStringLiteral(" AND "))
               + OrdenSql(p, QStringLiteral("AUX_MV_CPTE"), QStringLiteral("ID")));
}

QList<Fila> LineasComprobante(const Fila& cabecera, const QString& extra = QString())
{
    if (cabecera.Vacia()) return {};
    return Lee(QStringLiteral("SELECT i.*, a.TALLEDEFAULT FROM V_MV_CPTEINSUMOS i LEFT JOIN V_MA_ARTICULOS a ON a.IDARTICULO = i.IDARTICULO WHERE i.TC = ")
               + database::Literal(cabecera.Texto(QStringLiteral("TC"))) + QStringLiteral(" AND i.IDCOMPROBANTE = ")
               + database::Literal(cabecera.Texto(QStringLiteral("IDCOMPROBANTE"))) + QStringLiteral(" AND i.IDCOMPLEMENTO = ")
               + QString::number(cabecera.Valor(QStringLiteral("IDCOMPLEMENTO")).toLongLong()) + extra
               + QStringLiteral(" ORDER BY i.ID"));
}

// An 80 mm roll with a narrow margin.
void EnRollo(Documento& d)
{
    d.Rollo = true;
    d.PapelMm = QSizeF(80, 0);
    d.MargenMm = 4;
}

// The description of a VAT condition code, empty when there is none.
QString CondicionIva(const QString& codigo)
{
    if (codigo.trimmed().isEmpty()) return QString();
    const auto filas = Lee(QStringLiteral("SELECT Descripcion FROM TA_CONDIVA WHERE Codigo = ")
                           + database::Literal(FuncionesGenerales::FormateaClave(codigo.trimmed(), 4)));
    return filas.isEmpty() ? QString() : filas.first().Texto(QStringLiteral("Descripcion"));
}

QString SinFilas(const QString& que) { return QStringLiteral("<p><i>") + E(que) + QStringLiteral("</i></p>"); }

// The stored lines of a voucher and the figures its page shows: each
// line's price and amount, and the rows under the lines.
struct LineasConCifras {
    QList<Fila> filas;
    CifrasImpresas cifras;
};

// `sinIva`: the voucher carries no VAT (its lines are untaxed whatever
// rate the header names).
LineasConCifras CifrasDe(const Fila& cabecera, bool discriminaIva, bool preciosNetos, bool sinIva)
{
    LineasConCifras r;
    r.filas = LineasComprobante(cabecera);
    const auto importe = [&cabecera](const char* campo) { return vouchers::ImporteDeValor(cabecera.Valor(QLatin1String(campo))); };
    const auto numero = [](const Fila& f, const char* campo) { return vouchers::NumeroDeValor(f.Valor(QLatin1String(campo))); };
    PedidoCifras p;
    p.discriminaIva = discriminaIva;
    p.preciosNetos = preciosNetos;
    p.preciosFinales = vouchers::EsSI(ModGlobal::Cfg(QStringLiteral("PreciosFinales")));
    const double tasaGeneral = numero(cabecera, "ALICIVA");
    for (const Fila& f : r.filas) {
        LineaCifras l;
        l.cantidad = vouchers::ImporteDeValor(f.Valor(QStringLiteral("CANTIDAD")));
        l.importe = vouchers::ImporteDeValor(f.Valor(QStringLiteral("IMPORTE")));
        l.importeSinIva = vouchers::ImporteDeValor(f.Valor(QStringLiteral("IMPORTE_S_IVA")));
        l.impuestos = vouchers::ImporteDeValor(f.Valor(QStringLiteral("IMPUESTOS")));
        l.porcDto = numero(f, "PORCDTO");
        // A line without a rate of its own went at the voucher's first rate.
        const double tasa = numero(f, "ALICIVA");
        l.tasa = sinIva || numero(f, "EXENTO") != 0 ? 0 : tasa > 0 ? tasa : tasaGeneral;
        p.lineas.push_back(l);
    }
    p.total = importe("IMPORTE");
    p.netoGravado = importe("NETOGRAVADO");
    p.netoNoGravado = importe("NETONOGRAVADO");
    const std::pair<const char*, const char*> tasas[] = {
        {"ALICIVA", "IMPORTEIVA"}, {"ALICIVA2", "IMPORTEIVA2"}, {"ALICIVA3", "IMPIVA3"}, {"ALICIVA4", "IMPIVA4"}};
    for (int i = 0; i < 4; ++i) {
        p.tasa[i] = numero(cabecera, tasas[i].first);
        p.iva[i] = importe(tasas[i].second);
    }
    p.ivaRecargo = importe("IMPORTEIVAREC");
    p.internos = importe("IMPORTEIMPUESTOSINTERNOS");
    p.percepcionIB = importe("RETIBR_IMPORTE");
    p.percepcionIVA = importe("RETIVA_IMPORTE");
    // The discounts as stored.
    for (const char* campo : {"IMPDESCUENTO1", "IMPDESCUENTO2", "IMPDESCUENTO3", "IMPDESCUENTO4"})
        p.descuento += importe(campo);
    r.cifras = CifrasComprobante(p);
    return r;
}

// Lines of a voucher from its print rows (or, without them, from its
// stored lines). With `neto` (a voucher priced without VAT: letters A and E)
// prices and amounts are without VAT. An article row shows the figures of
// its stored line; a row without one shows its own columns.
QString CuerpoComprobante(const QList<Fila>& aux, const LineasConCifras& lineas, bool angosto, bool neto, QString& pie,
                          QString& letras)
{
    QList<QStringList> filas;
    QString h;
    const auto vuelca = [&] {
        if (filas.isEmpty()) return;
        if (angosto) {
            // On the roll each line takes two rows: the description, then
            // quantity and amount.
            QList<QStringList> dos;
            for (const QStringList& f : filas) {
                dos << QStringList{f.value(1), QString()};
                dos << QStringList{f.value(0), f.value(2)};
            }
            h += Tabla({QStringLiteral("Descripción"), QStringLiteral("Importe")}, dos, {false, true});
        } else h += Tabla({QStringLiteral("Código"), QStringLiteral("Descripción"), QStringLiteral("Cantidad"), QStringLiteral("Precio"), QStringLiteral("Importe")},
                        filas, {false, false, true, true, true});
        filas.clear();
    };
    const auto linea = [&](const QString& codigo, const QString& descripcion, const QString& cantidad,
                           const QString& precioTexto, const QString& importeTexto) {
        const QString precio = DineroDeTexto(precioTexto);
        const QString importe = DineroDeTexto(importeTexto);
        if (angosto) filas << QStringList{E(cantidad) + (precio.isEmpty() ? QString() : QStringLiteral(" x ") + E(precio)), E(descripcion), E(importe)};
        else filas << QStringList{E(codigo), E(descripcion), E(cantidad), E(precio), E(importe)};
    };
    const auto cifras = [&lineas](qsizetype i) {
        const LineaImpresa& l = lineas.cifras.lineas.at(static_cast<size_t>(i));
        return std::pair{l.precio.Texto(4, false), l.importe.Texto(4, false)};
    };
    // Price and amount of a print row from its own columns: the price of
    // column 5 and the amount of column 6, or the net price (column 7) and
    // the quantity at it.
    const auto montos = [neto](const Fila& f) {
        if (!neto) return std::pair{f.Texto(QStringLiteral("COLUMNA5")), f.Texto(QStringLiteral("COLUMNA6"))};
        const QString pn = f.Texto(QStringLiteral("COLUMNA7"));
        const Importe cantidad = ImporteDeTexto(f.Texto(QStringLiteral("COLUMNA4")));
        return std::pair{pn, ImporteDeTexto(pn).Por(cantidad.ADouble()).Texto(4, false)};
    };
    if (!aux.isEmpty()) {
        qsizetype articulo = 0;  // the stored line the next article row prints
        for (const Fila& f : aux) {
            const QString tipo = f.Texto(QStringLiteral("TIPO")).toUpper();
            if (letras.isEmpty()) letras = f.Texto(QStringLiteral("IMPORTEENLETRAS"));
            if (tipo == QLatin1String("M")) {
                vuelca();
                h += QStringLiteral("<p style=\"margin-top:6px\"><b>") + E(f.Texto(QStringLiteral("SECCION"))) + QStringLiteral("</b></p>");
            } else if (tipo == QLatin1String("IN")) {
                const QString codigo = f.Texto(QStringLiteral("COLUMNA1"));
                const bool almacenada = articulo < lineas.filas.size()
                    && lineas.filas.at(articulo).Texto(QStringLiteral("IDARTICULO")).compare(codigo, Qt::CaseInsensitive) == 0;
                const auto [precio, importe] = almacenada ? cifras(articulo) : montos(f);
                if (almacenada) ++articulo;
                linea(codigo, f.Texto(QStringLiteral("COLUMNA2")), f.Texto(QStringLiteral("COLUMNA4")), precio, importe);
            } else if (tipo == QLatin1String("TA")) {
                // A task: its time, the hour's value and the total.
                const auto [precio, importe] = montos(f);
                linea(f.Texto(QStringLiteral("COLUMNA1")), f.Texto(QStringLiteral("COLUMNA2")), f.Texto(QStringLiteral("COLUMNA4")),
                      precio, importe);
            } else if (tipo == QLatin1String("OC")) {
                linea(QString(), f.Texto(QStringLiteral("COLUMNA2")), QString(), QString(), f.Texto(QStringLiteral("COLUMNA6")));
            } else if (tipo == QLatin1String("ZZ")) {
                vuelca();
                h += QStringLiteral("<p>Lotes: ") + E(f.Texto(QStringLiteral("SECCION"))) + QStringLiteral("</p>");
            } else if (tipo.isEmpty() && !f.Texto(QStringLiteral("PIEDEPAGINA")).isEmpty()) {
                pie = f.Texto(QStringLiteral("PIEDEPAGINA"));
            }
        }
    } else {
        for (qsizetype i = 0; i < lineas.filas.size(); ++i) {
            const Fila& f = lineas.filas.at(i);
            const auto [precio, importe] = cifras(i);
            linea(f.Texto(QStringLiteral("IDARTICULO")), f.Texto(QStringLiteral("DESCRIPCION")), Cantidad(f.Valor(QStringLiteral("CANTIDAD"))),
                  precio, importe);
        }
    }
    vuelca();
    return h;
}

bool Comprobante(const Pedido& p, Documento& d, bool angosto)
{
    const Fila c = Cabecera(p);
    const QList<Fila> aux = FilasImpresion(p, c);
    if (angosto) EnRollo(d);
    QString h = Encabezado(p);
    if (c.Vacia() && aux.isEmpty()) {
        d.Html = h + SinFilas(QStringLiteral("No hay comprobante para imprimir."));
        return true;
    }
    const QString tc = c.Vacia() ? aux.first().Texto(QStringLiteral("TC")) : c.Texto(QStringLiteral("TC"));
    const QString id = c.Vacia() ? aux.first().Texto(QStringLiteral("IDCOMPROBANTE")) : c.Texto(QStringLiteral("IDCOMPROBANTE"));
    const QString letra = Letra(id);
    const QString copia = p.Formulas.Valor(QStringLiteral("CodigoPostal"));
    if (angosto) {
        h += QStringLiteral("<hr><p align=\"center\"><b>") + E(Titulo(p, tc)) + QStringLiteral(" ") + E(letra)
            + QStringLiteral("</b><br>Nro. ") + E(NumeroDisenos(id)) + QStringLiteral("<br>Fecha: ") + E(Fecha(c.Valor(QStringLiteral("FECHA"))))
            + QStringLiteral("</p>");
    } else {
        h += QStringLiteral("<table width=\"100%\" cellpadding=\"4\"><tr><td width=\"45%\"></td>"
                            "<td align=\"center\" style=\"border:2px solid black\"><span style=\"font-size:xx-large\"><b>")
            + E(letra) + QStringLiteral("</b></span></td><td width=\"45%\" align=\"right\"><b style=\"font-size:large\">")
            + E(Titulo(p, tc)) + QStringLiteral("</b><br>Nro. ") + E(NumeroDisenos(id)) + QStringLiteral("<br>Fecha: ")
            + E(Fecha(c.Valor(QStringLiteral("FECHA")))) + QStringLiteral("</td></tr></table>");
    }
    if (!c.Vacia()) {
        QStringList cliente;
        cliente << QStringLiteral("Cliente: ") + E(c.Texto(QStringLiteral("NOMBRE")) + QStringLiteral(" (") + c.Texto(QStringLiteral("CUENTA")) + QLatin1Char(')'));
        if (!c.Texto(QStringLiteral("DOMICILIO")).isEmpty()) cliente << QStringLiteral("Domicilio: ") + E(c.Texto(QStringLiteral("DOMICILIO")));
        if (!c.Texto(QStringLiteral("LOCALIDAD")).isEmpty()) cliente << QStringLiteral("Localidad: ") + E(c.Texto(QStringLiteral("LOCALIDAD")));
        const QString condicion = CondicionIva(c.Texto(QStringLiteral("CONDICIONIVA")));
        if (!condicion.isEmpty()) cliente << QStringLiteral("IVA: ") + E(condicion);
        if (!c.Texto(QStringLiteral("DOCUMENTONUMERO")).isEmpty()) cliente << QStringLiteral("Documento: ") + E(c.Texto(QStringLiteral("DOCUMENTONUMERO")));
        if (!ModGlobal::NumeroHabitacion(c.Texto(QStringLiteral("TRANSPORTE"))).isEmpty()) cliente << QStringLiteral("Habitación: ") + E(ModGlobal::NumeroHabitacion(c.Texto(QStringLiteral("TRANSPORTE"))));
        h += QStringLiteral("<hr><p>") + cliente.join(QStringLiteral("<br>")) + QStringLiteral("</p><hr>");
    }
    QString pie, letras;
    // A letter A breaks the VAT down, unless the hotel's sales carry none.
    const vouchers::PreciosDeLetra precios = vouchers::PreciosSegunLetra(letra, startup::CondicionIvaHotel());
    const bool discriminaIva = letra.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0 && !precios.sinIva;
    const LineasConCifras lineas = c.Vacia() ? LineasConCifras{} : CifrasDe(c, discriminaIva, precios.netos, precios.sinIva);
    h += CuerpoComprobante(aux, lineas, angosto, precios.netos, pie, letras);
    if (!c.Vacia()) {
        QList<QStringList> totales;
        for (const FilaPie& f : lineas.cifras.pie) {
            const QString rotulo = E(f.rotulo), importe = E(MontoDisenos(f.importe));
            totales << (f.total ? QStringList{QStringLiteral("<b>") + rotulo + QStringLiteral("</b>"), QStringLiteral("<b>") + importe + QStringLiteral("</b>")}
                                : QStringList{rotulo, importe});
        }
        h += QStringLiteral("<hr>") + Tabla({QString(), QString()}, totales, {false, true});
    }
    if (!letras.isEmpty()) h += QStringLiteral("<p>Son: ") + E(letras) + QStringLiteral("</p>");
    if (!pie.isEmpty()) h += QStringLiteral("<p>") + E(pie) + QStringLiteral("</p>");
    if (!copia.trimmed().isEmpty() && (copia == QLatin1String("ORIGINAL") || copia == QLatin1String("DUPLICADO") || copia == QLatin1String("TRIPLICADO")))
        h += QStringLiteral("<p align=\"right\"><b>") + E(copia) + QStringLiteral("</b></p>");
    d.Titulo = Titulo(p, tc) + QLatin1Char(' ') + letra + QLatin1Char(' ') + NumeroDisenos(id);
    d.Html = h;
    return true;
}

// Room order and kitchen and bar orders: the lines of the room account, of
// the kitchen or bar articles the selection names.
bool Comanda(const Pedido& p, Documento& d)
{
    EnRollo(d);
    const Fila c = Primera(p, QStringLiteral("V_MV_CPTE"));
    QString titulo = p.Opciones.value(QStringLiteral("TITULO"));
    if (titulo.isEmpty())
        titulo = p.Reporte.compare(QLatin1String("COMANDA_COCINA"), Qt::CaseInsensitive) == 0 ? QStringLiteral("COCINA")
            : p.Reporte.compare(QLatin1String("COMANDA_BAR"), Qt::CaseInsensitive) == 0     ? QStringLiteral("BAR")
                                                                                            : QStringLiteral("COMANDA");
    QString h = TituloCentrado(titulo);
    if (c.Vacia()) {
        d.Html = h + SinFilas(QStringLiteral("No hay cuenta para imprimir."));
        return true;
    }
    const QString articulo = CondicionesSql(p.Seleccion, QStringLiteral("V_MA_ARTICULOS"), QStringLiteral("a."));
    const auto lineas = LineasComprobante(c, articulo.isEmpty() ? QString() : QStringLiteral(" AND ") + articulo);
    const QString id = c.Texto(QStringLiteral("IDCOMPROBANTE"));
    h += QStringLiteral("<p>Habitación: <b>") + E(ModGlobal::NumeroHabitacion(c.Texto(QStringLiteral("TRANSPORTE")))) + QStringLiteral("</b><br>Cuenta: ")
        + E(QString::number(id.mid(4, 8).toLongLong())) + QStringLiteral("<br>Mozo: ") + E(c.Texto(QStringLiteral("IDVENDEDOR")))
        + QStringLiteral("<br>") + E(QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"))) + QStringLiteral("</p>");
    QList<QStringList> filas;
    for (const Fila& f : lineas)
        filas << QStringList{E(Cantidad(f.Valor(QStringLiteral("CANTIDAD")))), E(f.Texto(QStringLiteral("DESCRIPCION")))};
    h += filas.isEmpty() ? SinFilas(QStringLiteral("Sin líneas.")) : Tabla({QStringLiteral("Cant."), QStringLiteral("Descripción")}, filas, {true, false});
    if (!c.Texto(QStringLiteral("OBSERVACIONES")).isEmpty()) h += QStringLiteral("<p>") + E(c.Texto(QStringLiteral("OBSERVACIONES"))) + QStringLiteral("</p>");
    d.Titulo = titulo + QLatin1Char(' ') + ModGlobal::NumeroHabitacion(c.Texto(QStringLiteral("TRANSPORTE")));
    d.Html = h;
    return true;
}

// The consumption sheet of a room account: its lines with amounts.
bool ParteConsumo(const Pedido& p, Documento& d)
{
    const Fila c = Primera(p, QStringLiteral("V_MV_CPTE"));
    QString h = Encabezado(p) + TituloDe(p, QStringLiteral("PARTE DE CONSUMO"));
    if (c.Vacia()) {
        d.Html = h + SinFilas(QStringLiteral("No hay cuenta para imprimir."));
        return true;
    }
    h += QStringLiteral("<p>Habitación: <b>") + E(ModGlobal::NumeroHabitacion(c.Texto(QStringLiteral("TRANSPORTE")))) + QStringLiteral("</b><br>Titular: ")
        + E(c.Texto(QStringLiteral("NOMBRE"))) + QStringLiteral("<br>Fecha: ") + E(Fecha(c.Valor(QStringLiteral("FECHA")))) + QStringLiteral("</p>");
    QList<QStringList> filas;
    for (const Fila& f : LineasComprobante(c))
        filas << QStringList{E(f.Texto(QStringLiteral("IDARTICULO"))), E(f.Texto(QStringLiteral("DESCRIPCION"))),
                             E(Cantidad(f.Valor(QStringLiteral("CANTIDAD")))), E(Dinero(f.Valor(QStringLiteral("IMPORTE")))),
                             E(Dinero(f.Valor(QStringLiteral("TOTAL"))))};
    h += Tabla({QStringLiteral("Código"), QStringLiteral("Descripción"), QStringLiteral("Cantidad"), QStringLiteral("Precio"), QStringLiteral("Importe")},
               filas, {false, false, true, true, true});
    h += QStringLiteral("<p align=\"right\"><b>TOTAL ") + E(Dinero(c.Valor(QStringLiteral("IMPORTE")))) + QStringLiteral("</b></p>");
    d.Titulo = QStringLiteral("Parte de consumo ") + ModGlobal::NumeroHabitacion(c.Texto(QStringLiteral("TRANSPORTE")));
    d.Html = h;
    return true;
}

// A cell of a receipt's print row: an amount (digits with decimals after the
// station's separator) in the form's amount layout, any other text as it is.
QString CeldaRecibo(const QString& texto)
{
    const QRegularExpression importe(QStringLiteral("^-?\\d+") + QRegularExpression::escape(platform::lib::Regional::SeparadorDecimal())
                                     + QStringLiteral("\\d+$"));
    return importe.match(texto).hasMatch() ? DineroDeTexto(texto) : texto;
}

// Receipts and payments: their print rows of kind "1" (the columns in the
// order written) and the voucher's heading.
bool Recibo(const Pedido& p, Documento& d)
{
    const Fila c = Cabecera(p);
    QList<Fila> aux = FilasImpresion(p, c);
    QString h = Encabezado(p);
    const QString tc = c.Vacia() ? (aux.isEmpty() ? QString() : aux.first().Texto(QStringLiteral("TC"))) : c.Texto(QStringLiteral("TC"));
    const QString id = c.Vacia() ? (aux.isEmpty() ? QString() : aux.first().Texto(QStringLiteral("IDCOMPROBANTE"))) : c.Texto(QStringLiteral("IDCOMPROBANTE"));
    h += QStringLiteral("<p align=\"right\"><b style=\"font-size:large\">") + E(Titulo(p, tc)) + QStringLiteral(" ") + E(Letra(id))
        + QStringLiteral("</b><br>Nro. ") + E(NumeroDisenos(id)) + QStringLiteral("</p>");
    if (!c.Vacia())
        h += QStringLiteral("<p>Recibimos de: ") + E(c.Texto(QStringLiteral("NOMBRE"))) + QStringLiteral("<br>Fecha: ")
            + E(Fecha(c.Valor(QStringLiteral("FECHA")))) + QStringLiteral("</p>");
    QList<QStringList> filas;
    QString letras;
    for (const Fila& f : aux) {
        if (letras.isEmpty()) letras = f.Texto(QStringLiteral("IMPORTEENLETRAS"));
        QStringList celdas;
        for (int i = 1; i <= 11; ++i) celdas << E(CeldaRecibo(f.Texto(QStringLiteral("COLUMNA") + QString::number(i))));
        while (!celdas.isEmpty() && celdas.last().isEmpty()) celdas.removeLast();
        if (!celdas.isEmpty()) filas << celdas;
    }
    int ancho = 0;
    for (const auto& f : filas) ancho = std::max(ancho, int(f.size()));
    for (auto& f : filas) while (f.size() < ancho) f << QString();
    h += filas.isEmpty() ? SinFilas(QStringLiteral("Sin detalle.")) : Tabla(QStringList(ancho, QString()).toList(), filas, {});
    if (!c.Vacia()) h += QStringLiteral("<p align=\"right\"><b>TOTAL ") + E(Dinero(c.Valor(QStringLiteral("IMPORTE")))) + QStringLiteral("</b></p>");
    // A receipt image hands its amount in words and concept as formulas.
    if (letras.isEmpty()) letras = p.Formulas.Valor(QStringLiteral("Prm_ImporteEnLetras"));
    if (!letras.isEmpty()) h += QStringLiteral("<p>Son: ") + E(letras) + QStringLiteral("</p>");
    const QString concepto = p.Formulas.Valor(QStringLiteral("Prm_Concepto")).trimmed();
    if (!concepto.isEmpty()) h += QStringLiteral("<p>Concepto: ") + E(concepto) + QStringLiteral("</p>");
    d.Titulo = Titulo(p, tc) + QLatin1Char(' ') + NumeroDisenos(id);
    d.Html = h;
    return true;
}

// An accounting entry: its rows in sequence, with debit and credit.
bool Asiento(const Pedido& p, Documento& d)
{
    const QString donde = CondicionesSql(p.Seleccion, QStringLiteral("MV_ASIENTOS"), QStringLiteral("m."));
    QString h = Encabezado(p);
    QList<Fila> filas;
    if (!donde.isEmpty())
        filas = Lee(QStringLiteral("SELECT m.*, c.DESCRIPCION AS NOMBRECUENTA FROM MV_ASIENTOS m LEFT JOIN MA_CUENTAS c ON c.CODIGO = m.CUENTA WHERE ")
                    + donde + QStringLiteral(" ORDER BY m.SECUENCIA, m.ID"));
    h += TituloDe(p, QStringLiteral("ASIENTO CONTABLE"));
    if (filas.isEmpty()) {
        d.Html = h + SinFilas(QStringLiteral("No hay asiento para imprimir."));
        return true;
    }
    const Fila& a = filas.first();
    h += QStringLiteral("<p>Asiento Nro. ") + E(a.Texto(QStringLiteral("NUMERO ASIENTO"))) + QStringLiteral(" - Fecha: ")
        + E(Fecha(a.Valor(QStringLiteral("FECHA")))) + QStringLiteral(" - Período ") + E(a.Texto(QStringLiteral("PERIODO")))
        + QStringLiteral(" / Mes ") + E(a.Texto(QStringLiteral("MES_OPERATIVO"))) + QStringLiteral("<br>Comprobante: ")
        + E(a.Texto(QStringLiteral("TC")) + QLatin1Char(' ') + a.Texto(QStringLiteral("SUCURSAL")) + QLatin1Char('-')
            + a.Texto(QStringLiteral("NUMERO")) + QLatin1Char(' ') + a.Texto(QStringLiteral("LETRA")))
        + QStringLiteral("</p>");
    QList<QStringList> tabla;
    Importe debe, haber;
    const QStringList cabeceras = {QStringLiteral("Cuenta"), QStringLiteral("Nombre"), QStringLiteral("Detalle"), QStringLiteral("Debe"),
                                   QStringLiteral("Haber")};
    const QList<bool> derecha = {false, false, false, true, true};
    bool encabezado = true;
    // The rows so far as one table; the headings go on the first only.
    const auto vuelca = [&] {
        if (tabla.isEmpty()) return;
        h += Tabla(encabezado ? cabeceras : QStringList(), tabla, derecha);
        encabezado = false;
        tabla.clear();
    };
    for (const Fila& f : filas) {
        const bool esDebe = f.Texto(QStringLiteral("DEBE-HABER")).compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
        const Importe i = vouchers::ImporteDeValor(f.Valor(QStringLiteral("IMPORTE")));
        (esDebe ? debe : haber) += i;
        tabla << QStringList{E(f.Texto(QStringLiteral("CUENTA"))), E(f.Texto(QStringLiteral("NOMBRECUENTA"))), E(f.Texto(QStringLiteral("DETALLE"))),
                             esDebe ? E(MontoDisenos(i)) : QString(), esDebe ? QString() : E(MontoDisenos(i))};
        // The entry row's own sub-reports (its cost centres) right under it.
        const QString detalle = platform::report::DibujaSubReportesDetalle(p, f.valores_);
        if (!detalle.isEmpty()) {
            vuelca();
            h += detalle;
        }
    }
    tabla << QStringList{QString(), QString(), QStringLiteral("<b>Totales</b>"), E(MontoDisenos(debe)), E(MontoDisenos(haber))};
    vuelca();
    d.Titulo = QStringLiteral("Asiento ") + a.Texto(QStringLiteral("NUMERO ASIENTO"));
    d.Html = h;
    return true;
}

// A reservation coupon: the reservation's rooms the selection names.
bool Reserva(const Pedido& p, Documento& d)
{
    const QString donde = CondicionesSql(p.Seleccion, QStringLiteral("VT_RESERVAS"));
    QString h = Encabezado(p) + TituloDe(p, QStringLiteral("CUPÓN DE RESERVA"));
    const QList<Fila> filas = donde.isEmpty() ? QList<Fila>{}
                                              : Lee(QStringLiteral("SELECT * FROM VT_RESERVAS WHERE ") + donde
                                                    + OrdenSql(p, QStringLiteral("VT_RESERVAS"), QStringLiteral("IdReserva, IdHabitacion")));
    if (filas.isEmpty()) {
        d.Html = h + SinFilas(QStringLiteral("No hay reserva para imprimir."));
        return true;
    }
    const Fila& r = filas.first();
    h += QStringLiteral("<p>Reserva Nro. <b>") + E(r.Texto(QStringLiteral("IdReserva"))) + QStringLiteral("</b><br>Huésped: ")
        + E(r.Texto(QStringLiteral("Nombre"))) + QStringLiteral(" - Documento ") + E(r.Texto(QStringLiteral("NroDocumento")))
        + QStringLiteral("<br>Reservada el: ") + E(FechaHora(r.Valor(QStringLiteral("FechaHsReserva")))) + QStringLiteral("<br>Desde: ")
        + E(FechaHora(r.Valor(QStringLiteral("FechaHoraDesde")))) + QStringLiteral(" - Hasta: ") + E(FechaHora(r.Valor(QStringLiteral("FechaHoraHasta"))))
        + QStringLiteral("<br>Estado: ") + E(r.Texto(QStringLiteral("Estado"))) + QStringLiteral("</p>");
    QList<QStringList> tabla;
    for (const Fila& f : filas)
        tabla << QStringList{E(ModGlobal::NumeroHabitacion(f.Texto(QStringLiteral("IdHabitacion")))), E(Cantidad(f.Valor(QStringLiteral("Cantidad"))))};
    h += Tabla({QStringLiteral("Habitación"), QStringLiteral("Pasajeros")}, tabla, {false, true});
    if (!r.Texto(QStringLiteral("Observaciones")).isEmpty())
        h += QStringLiteral("<p>Observaciones: ") + E(r.Texto(QStringLiteral("Observaciones"))) + QStringLiteral("</p>");
    d.Titulo = QStringLiteral("Reserva ") + r.Texto(QStringLiteral("IdReserva"));
    d.Html = h;
    return true;
}

// The cash closing sheet.
bool CierreCaja(const Pedido& p, Documento& d)
{
    const Fila c = Primera(p, QStringLiteral("V_MV_CIERRECAJA"));
    QString h = Encabezado(p) + TituloDe(p, QStringLiteral("CIERRE DE CAJA"));
    if (c.Vacia()) {
        d.Html = h + SinFilas(QStringLiteral("No hay cierre para imprimir."));
        return true;
    }
    h += QStringLiteral("<p>Cierre Nro. <b>") + E(c.Texto(QStringLiteral("IDCIERRE"))) + QStringLiteral("</b> - Caja ") + E(c.Texto(QStringLiteral("IDCAJA")))
        + QStringLiteral(" - Fecha operativa ") + E(Fecha(c.Valor(QStringLiteral("FECHAOPERATIVA")))) + QStringLiteral("<br>Usuario: ")
        + E(c.Texto(QStringLiteral("USUARIO"))) + QStringLiteral("<br>Apertura: ") + E(FechaHora(c.Valor(QStringLiteral("FECHAAPERTURA"))))
        + QStringLiteral(" - Cierre: ") + E(FechaHora(c.Valor(QStringLiteral("FECHACIERRE")))) + QStringLiteral("</p>");
    static const QList<QPair<const char*, const char*>> kImportes = {
        {"CAMBIOINICIAL", "Cambio inicial"}, {"TOTALVENTA", "Ventas"}, {"TOTALPROFORMA", "Pro-forma"},
        {"TOTALCOB", "Cobranzas"}, {"TOTALCOBP", "Cobranzas pro-forma"}, {"TOTALOTROSINGRESOS", "Otros ingresos"},
        {"TOTALGASTOS", "Gastos"}, {"TOTALTARJETAS", "Tarjetas"}, {"TOTALOTROS", "Otros medios"},
        {"TOTALEFECTIVO", "Efectivo"}, {"TOTALEFECTIVOINFORMADO", "Efectivo informado"},
        {"DIFCAJA", "Diferencia de caja"}, {"CAMBIOFINAL", "Cambio final"}};
    QList<QStringList> tabla;
    for (const auto& [campo, texto] : kImportes)
        tabla << QStringList{E(QString::fromUtf8(texto)), E(Dinero(c.Valor(QLatin1String(campo))))};
    h += Tabla({QStringLiteral("Concepto"), QStringLiteral("Importe")}, tabla, {false, true});
    d.Titulo = QStringLiteral("Cierre de caja ") + c.Texto(QStringLiteral("IDCIERRE"));
    d.Html = h;
    return true;
}

// Any other report: the rows of each table its selection names.
bool Listado(const Pedido& p, Documento& d)
{
    QString h = Encabezado(p) + TituloDe(p, p.Reporte);
    QStringList tablas;
    for (const auto& c : p.Seleccion.Condiciones)
        if (!tablas.contains(c.Tabla, Qt::CaseInsensitive)) tablas << c.Tabla;
    bool alguna = false;
    for (const QString& t : tablas) {
        // Only tables of the suite's own naming are read.
        if (!platform::report::NombreValido(t) || t.contains(QLatin1Char(' '))) continue;
        const auto filas = Lee(QStringLiteral("SELECT * FROM ") + t + QStringLiteral(" WHERE ") + CondicionesSql(p.Seleccion, t));
        if (filas.isEmpty()) continue;
        alguna = true;
        QStringList cols;
        for (const QString& n : filas.first().orden_)
            if (!FuncionesGenerales::ValorTexto(filas.first().Valor(n)).trimmed().isEmpty()) cols << n;
        cols = cols.mid(0, 8);
        QList<QStringList> tabla;
        for (const Fila& f : filas) {
            QStringList celdas;
            for (const QString& n : cols) celdas << E(f.Texto(n));
            tabla << celdas;
        }
        h += QStringLiteral("<p><b>") + E(t) + QStringLiteral("</b></p>") + Tabla(cols, tabla, {});
    }
    if (!alguna) h += SinFilas(QStringLiteral("No hay datos para imprimir."));
    d.Html = h;
    return true;
}

// The rows of a sub-report from its table: its selection must name only
// that table (a condition on another would be left out and widen it), the
// columns its option IMPORTES lists are amounts. A read that fails is told
// by the database object and draws no rows.
bool FilasDeSubReporte(const platform::report::SubReporte& sub, const platform::report::Seleccion& seleccion,
                       platform::report::FilasSubReporte& salida, QString& error)
{
    for (const auto& c : seleccion.Condiciones)
        if (c.Tabla.compare(sub.Tabla, Qt::CaseInsensitive) != 0) {
            error = QStringLiteral("el subreporte ") + sub.Nombre + QStringLiteral(" no lee la tabla ") + c.Tabla + QLatin1Char('.');
            return false;
        }
    const QString donde = CondicionesSql(seleccion, sub.Tabla);
    QStringList orden;
    for (const auto& o : sub.Orden)
        if (o.Tabla.compare(sub.Tabla, Qt::CaseInsensitive) == 0 && platform::report::NombreValido(o.Campo))
            orden << Columna(o.Campo) + (o.Ascendente ? QString() : QStringLiteral(" DESC"));
    const auto filas = Lee(QStringLiteral("SELECT * FROM ") + sub.Tabla + (donde.isEmpty() ? QString() : QStringLiteral(" WHERE ") + donde)
                           + (orden.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + orden.join(QStringLiteral(", "))));
    QStringList importes;
    for (const QString& i : sub.Opciones.value(QStringLiteral("IMPORTES")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        importes << i.trimmed().toUpper();
    for (const Fila& f : filas) {
        if (salida.Columnas.isEmpty()) salida.Columnas = f.orden_;
        QStringList valores;
        for (const QString& n : f.orden_) {
            const QVariant v = f.Valor(n);
            if (importes.contains(n.toUpper())) valores << Dinero(v);
            else if (v.metaType().id() == QMetaType::QDateTime || v.metaType().id() == QMetaType::QDate) valores << Fecha(v);
            else if (v.metaType().id() == QMetaType::Double) valores << Cantidad(v);
            else valores << f.Texto(n);
        }
        salida.Valores << valores;
    }
    return true;
}

}  // namespace

QString CondicionesSql(const platform::report::Seleccion& seleccion, const QString& tabla, const QString& alias)
{
    QStringList r;
    for (const auto& c : seleccion.De(tabla)) {
        if (!platform::report::NombreValido(c.Campo)) continue;  // never reached: the engine checks names
        r << alias + Columna(c.Campo) + QLatin1Char(' ') + c.Operador + QLatin1Char(' ') + ValorSql(c);
    }
    return r.join(QStringLiteral(" AND "));
}

void RegistraDisenos()
{
    using platform::report::RegistraDiseno;
    RegistraDiseno(QStringLiteral("Comprobante"), [](const Pedido& p, Documento& d, QString&) { return Comprobante(p, d, false); });
    RegistraDiseno(QStringLiteral("Ticket"), [](const Pedido& p, Documento& d, QString&) { return Comprobante(p, d, true); });
    RegistraDiseno(QStringLiteral("Comanda"), [](const Pedido& p, Documento& d, QString&) { return Comanda(p, d); });
    RegistraDiseno(QStringLiteral("ParteConsumo"), [](const Pedido& p, Documento& d, QString&) { return ParteConsumo(p, d); });
    RegistraDiseno(QStringLiteral("Recibo"), [](const Pedido& p, Documento& d, QString&) { return Recibo(p, d); });
    RegistraDiseno(QStringLiteral("Asiento"), [](const Pedido& p, Documento& d, QString&) { return Asiento(p, d); });
    RegistraDiseno(QStringLiteral("Reserva"), [](const Pedido& p, Documento& d, QString&) { return Reserva(p, d); });
    RegistraDiseno(QStringLiteral("CierreCaja"), [](const Pedido& p, Documento& d, QString&) { return CierreCaja(p, d); });
    RegistraDiseno(QStringLiteral("Listado"), [](const Pedido& p, Documento& d, QString&) { return Listado(p, d); });
    platform::report::EstableceFuenteDatos(FilasDeSubReporte);
    // Reports asked by name when their form file is missing.
    const QList<QPair<const char*, const char*>> alias = {
        {"H_RESERVAS", "Reserva"}, {"Asientos", "Asiento"}, {"AsientoCCosto", "Asiento"},
        {"RP_CIERRECAJA", "CierreCaja"}, {"COMANDA_COCINA", "Comanda"},
        {"COMANDA_BAR", "Comanda"}, {"ParteConsumoPE", "ParteConsumo"}};
    for (const auto& [nombre, diseno] : alias) {
        const QString d = QLatin1String(diseno);
        RegistraDiseno(QLatin1String(nombre), [d](const Pedido& p, Documento& doc, QString& error) {
            return platform::report::EjecutaDiseno(d, p, doc, error);
        });
    }
}

}  // namespace printing
