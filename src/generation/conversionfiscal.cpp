// The records of a pro-forma converted into a fiscal voucher not yet printed.
#include <cstdio>
#undef EOF
#include "generation/conversionfiscal.h"

#include "database/db_dll.h"
#include "database/textosql.h"
#include "generation/anulacion.h"
#include "generation/claves.h"
#include "generation/pendientefiscal.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"

#include <QMetaType>

namespace generation {

using platform::lib::FuncionesGenerales;

namespace {

QString Donde(const QString& TC, const QString& Id)
{
    return QStringLiteral(" WHERE TC = ") + database::Literal(Clave(TC, 4)) + QStringLiteral(" AND IDCOMPROBANTE = ")
        + database::Literal(Id.trimmed());
}

QString Tabla() { return QString::fromLatin1(kTablaConversion); }

}  // namespace

ConversionFiscal LeeConversionFiscal(DB_Dll& db, const QString& TC, const QString& Id)
{
    ConversionFiscal c;
    adodb::Connection& cn = db.gCnn;
    cn.errors().Clear();
    adodb::Recordset rs;
    if (!rs.Open(QStringLiteral("SELECT ACCION, SENTENCIA, TCORIGEN, IDCOMPROBANTEORIGEN FROM ") + Tabla() + Donde(TC, Id)
                     + QStringLiteral(" ORDER BY ORDEN, ID"),
                 &cn)
             .ok()
        || cn.errors().Count() > 0) {
        cn.errors().Clear();
        c.Fallo = true;
        return c;
    }
    for (; !rs.EOF(); rs.MoveNext()) {
        const QString accion = FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed().toUpper();
        const QString sentencia = FuncionesGenerales::ValorTexto(rs.Value(1L));
        c.TCOrigen = FuncionesGenerales::ValorTexto(rs.Value(2L)).trimmed();
        c.IdOrigen = FuncionesGenerales::ValorTexto(rs.Value(3L)).trimmed();
        if (accion == QLatin1String("A"))
            c.AlAnular << sentencia;
        else if (accion == QLatin1String("I"))
            c.AlImprimir << sentencia;
    }
    rs.Close();
    if (c.Hay()) {
        const QString baja = QStringLiteral("DELETE FROM ") + Tabla() + Donde(TC, Id);
        c.AlAnular << baja;
        c.AlImprimir << baja;
    }
    return c;
}

QStringList SentenciasRegistraConversion(DB_Dll& /*db*/, const QString& TC, const QString& Id, const QString& TCOrigen,
                                         const QString& IdOrigen, const QStringList& alAnular,
                                         const QStringList& alImprimir)
{
    QStringList s;
    const QString comun = QStringLiteral("INSERT INTO ") + Tabla()
        + QStringLiteral(" (TC, IDCOMPROBANTE, TCORIGEN, IDCOMPROBANTEORIGEN, ACCION, ORDEN, SENTENCIA) VALUES (")
        + database::Literal(Clave(TC, 4)) + QStringLiteral(", ") + database::Literal(Id.trimmed()) + QStringLiteral(", ")
        + database::Literal(TCOrigen.trimmed()) + QStringLiteral(", ") + database::Literal(IdOrigen.trimmed())
        + QStringLiteral(", ");
    int orden = 0;
    const auto registra = [&](const char* accion, const QStringList& sentencias) {
        for (const QString& st : sentencias)
            if (!st.trimmed().isEmpty())
                s << comun + database::Literal(QString::fromLatin1(accion)) + QStringLiteral(", ")
                        + QString::number(++orden) + QStringLiteral(", ") + database::Literal(st) + QLatin1Char(')');
    };
    registra("A", alAnular);
    registra("I", alImprimir);
    return s;
}

bool ConfirmaImpresoFiscal(DB_Dll& db, const QString& TC, const QString& Id, QString* Error)
{
    const ConversionFiscal c = LeeConversionFiscal(db, TC, Id);
    QString error;
    if (c.Fallo)
        error = QStringLiteral("No se pudo leer la conversión del comprobante ") + TC.trimmed() + QLatin1Char(' ')
            + Id.trimmed();
    else
        EjecutaEnTransaccion(db, QStringList{SentenciaImpresoFiscal(db, TC, Id)} + c.AlImprimir, error);
    if (Error)
        *Error = error;
    return error.isEmpty();
}

QString LiteralDeCampo(const adodb::Field& campo)
{
    const QVariant& v = campo.Value;
    if (v.isNull())
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return adodb::IsoDateLiteral(v.toDateTime());
    case QMetaType::QDate:
        return adodb::IsoDateLiteral(v.toDate());
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // Every digit the value has: written back, it is the same value.
        return QString::number(v.toDouble(), 'g', 17);
    default:
        return database::Literal(v.toString());
    }
}

namespace {

// A column's name as a statement names it: bracketed when it is no plain
// identifier ("DEBE-HABER", "NUMERO ASIENTO").
QString Columna(const QString& nombre)
{
    for (const QChar c : nombre)
        if (!(c.isLetterOrNumber() || c == u'_'))
            return QLatin1Char('[') + nombre.toUpper() + QLatin1Char(']');
    return nombre.toUpper();
}

bool Salvo(const QString& nombre, const QStringList& salvo)
{
    for (const QString& s : salvo)
        if (s.compare(nombre, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace

QString AsignacionesDeFila(const adodb::Recordset& rs, const QStringList& salvo)
{
    QStringList a;
    for (long i = 0; i < rs.FieldCount(); ++i) {
        const adodb::Field& f = rs.FieldAt(i);
        if (!Salvo(f.Name, salvo))
            a << Columna(f.Name) + QStringLiteral(" = ") + LiteralDeCampo(f);
    }
    return a.join(QStringLiteral(", "));
}

QString InsercionDeFila(const QString& tabla, const adodb::Recordset& rs, const QStringList& salvo)
{
    QStringList columnas, valores;
    for (long i = 0; i < rs.FieldCount(); ++i) {
        const adodb::Field& f = rs.FieldAt(i);
        if (Salvo(f.Name, salvo))
            continue;
        columnas << Columna(f.Name);
        valores << LiteralDeCampo(f);
    }
    return QStringLiteral("INSERT INTO ") + tabla + QStringLiteral(" (") + columnas.join(QStringLiteral(", "))
        + QStringLiteral(") VALUES (") + valores.join(QStringLiteral(", ")) + QLatin1Char(')');
}

}  // namespace generation
