// The schema definition: its files, its application to SQLite and
// PostgreSQL, and the upgrade of an older database.
#include "schema/esquema.h"
#include "support/testdb.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

using schema::Definicion;

std::string S(const QString& t) { return t.toStdString(); }

// ---------------------------------------------------------------- definition

TEST(SchemaDefinicion, SeparaSentenciasRespetandoComillasYComentarios) {
    const QStringList s = schema::SepararSentencias(
        "-- heading; not a statement\n"
        "INSERT INTO T (A) VALUES ('x;y'); /* a; comment */\n"
        "INSERT INTO T (A) VALUES ('it''s -- kept');\n"
        "\n;\n"
        "UPDATE T SET A = 'z'");
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0], "INSERT INTO T (A) VALUES ('x;y')");
    EXPECT_EQ(s[1], "INSERT INTO T (A) VALUES ('it''s -- kept')");
    EXPECT_EQ(s[2], "UPDATE T SET A = 'z'");
}

TEST(SchemaDefinicion, ColumnasDeclaradasConCorchetesYRestricciones) {
    const QString t =
        "CREATE TABLE [dbo].[MV_X] (\n"
        "  ID INT IDENTITY(1,1) NOT NULL,\n"
        "  [NUMERO ASIENTO] INT,\n"
        "  IMPORTE DECIMAL(18,4) DEFAULT 0,\n"
        "  ESTADO CHAR(1) DEFAULT 'A,B',\n"
        "  CONSTRAINT PK_MV_X PRIMARY KEY (ID),\n"
        "  UNIQUE (ESTADO)\n"
        ")";
    EXPECT_EQ(schema::NombreTablaCreada(t), "MV_X");
    const auto c = schema::ColumnasDeclaradas(t);
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c[1].nombre, "NUMERO ASIENTO");
    EXPECT_EQ(c[1].declarado, "[NUMERO ASIENTO]");
    EXPECT_EQ(c[1].definicion, "INT");
    EXPECT_EQ(c[2].definicion, "DECIMAL(18,4) DEFAULT 0");
    EXPECT_EQ(c[3].definicion, "CHAR(1) DEFAULT 'A,B'");
    EXPECT_TRUE(schema::NombreTablaCreada("CREATE VIEW V AS SELECT 1").isEmpty());
}

// Every file defines the object it is named after, once; names and index
// names are unique across the definition (both engines refuse a repeated
// index name in one database).
TEST(SchemaDefinicion, ArchivosCoherentes) {
    const Definicion& def = Definicion::Incorporada();
    ASSERT_GT(def.Tablas().size(), 50u);
    ASSERT_GT(def.Vistas().size(), 10u);
    QSet<QString> objetos, indices;
    static const QRegularExpression indice(R"(^\s*CREATE\s+(UNIQUE\s+)?INDEX\s+(\S+))",
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression restriccion(R"(CONSTRAINT\s+(\S+))", QRegularExpression::CaseInsensitiveOption);
    for (const auto& a : def.Tablas()) {
        SCOPED_TRACE(S(a.nombre));
        int creates = 0;
        for (const QString& s : a.sentencias) {
            const QString t = schema::NombreTablaCreada(s);
            if (!t.isEmpty()) {
                ++creates;
                EXPECT_EQ(t, a.nombre.toUpper());
                QSet<QString> cols;
                for (const auto& c : schema::ColumnasDeclaradas(s)) {
                    EXPECT_FALSE(cols.contains(c.nombre)) << "column twice: " << S(c.nombre);
                    cols.insert(c.nombre);
                }
                auto it = restriccion.globalMatch(s);
                while (it.hasNext()) {
                    const QString n = it.next().captured(1).toUpper();
                    EXPECT_FALSE(indices.contains(n)) << "constraint name twice: " << S(n);
                    indices.insert(n);
                }
                continue;
            }
            const auto m = indice.match(s);
            ASSERT_TRUE(m.hasMatch()) << "unexpected statement: " << S(s.left(80));
            const QString n = m.captured(2).toUpper();
            EXPECT_FALSE(indices.contains(n)) << "index name twice: " << S(n);
            indices.insert(n);
        }
        EXPECT_EQ(creates, 1);
        EXPECT_FALSE(objetos.contains(a.nombre.toUpper()));
        objetos.insert(a.nombre.toUpper());
    }
    static const QRegularExpression vista(R"(^\s*CREATE\s+VIEW\s+(\S+)\s+AS\b)", QRegularExpression::CaseInsensitiveOption);
    for (const auto& a : def.Vistas()) {
        SCOPED_TRACE(S(a.nombre));
        ASSERT_EQ(a.sentencias.size(), 1);
        const auto m = vista.match(a.sentencias[0]);
        ASSERT_TRUE(m.hasMatch());
        EXPECT_EQ(m.captured(1).toUpper(), a.nombre.toUpper());
        EXPECT_FALSE(objetos.contains(a.nombre.toUpper())) << "a table and a view share the name";
        objetos.insert(a.nombre.toUpper());
    }
}

TEST(SchemaDefinicion, VistasDespuesDeLasVistasQueLeen) {
    std::map<QString, size_t> pos;
    const auto& v = Definicion::Incorporada().Vistas();
    for (size_t i = 0; i < v.size(); ++i) pos[v[i].nombre.toUpper()] = i;
    ASSERT_TRUE(pos.count("VT_CLIENTESVS") && pos.count("VT_CLIENTES"));
    EXPECT_LT(pos["VT_CLIENTES"], pos["VT_CLIENTESVS"]);
    EXPECT_LT(pos["VE_SALDOAPLICACION"], pos["VE_CPTES_IMPAGOS"]);
    EXPECT_LT(pos["VT_CONSOLIDADO_CAJA"], pos["VT_CONSOLIDADO_CAJA02"]);
}

// ---------------------------------------------------------------- engines

class SchemaEngine : public ::testing::TestWithParam<std::string> {
protected:
    void Abrir(const QString& texto) {
        auto st = cn.Open(texto);
        ASSERT_TRUE(st.ok()) << S(st.Description);
    }
    void Ejecutar(const QString& sql) {
        auto st = cn.Execute(sql);
        ASSERT_TRUE(st.ok()) << S(sql) << ": " << S(st.Description);
    }
    QVariant Valor(const QString& sql, const QString& campo) {
        adodb::Recordset rs;
        auto st = rs.Open(sql, &cn);
        EXPECT_TRUE(st.ok()) << S(sql) << ": " << S(st.Description);
        if (!st.ok() || rs.EOF()) return {};
        return rs.Value(campo);
    }
    QSet<QString> Columnas(const QString& tabla) {
        QSet<QString> r;
        adodb::Recordset rs;
        if (!cn.OpenSchema(adodb::adSchemaColumns, rs, {QString(), QString(), tabla}).ok()) return r;
        for (; !rs.EOF(); rs.MoveNext())
            if (rs.Text("TABLE_NAME").compare(tabla, Qt::CaseInsensitive) == 0) r.insert(rs.Text("COLUMN_NAME").toUpper());
        return r;
    }
    QSet<QString> Objetos() {
        QSet<QString> r;
        adodb::Recordset rs;
        if (!cn.OpenSchema(adodb::adSchemaTables, rs).ok()) return r;
        for (; !rs.EOF(); rs.MoveNext()) r.insert(rs.Text("TABLE_NAME").toUpper());
        return r;
    }
    adodb::Connection cn;
};

TEST_P(SchemaEngine, SeCreaEnUnaBaseVaciaYCadaVistaSelecciona) {
    Abrir(testsupport::FreshDatabase(GetParam()));
    const Definicion& def = Definicion::Incorporada();
    EXPECT_EQ(schema::VersionDe(cn), 0);
    auto st = schema::Crear(cn);
    ASSERT_TRUE(st.ok()) << S(st.Description);
    EXPECT_EQ(schema::VersionDe(cn), def.Version());

    const QSet<QString> hay = Objetos();
    for (const auto& t : def.Tablas()) EXPECT_TRUE(hay.contains(t.nombre.toUpper())) << S(t.nombre);
    for (const auto& v : def.Vistas()) {
        EXPECT_TRUE(hay.contains(v.nombre.toUpper())) << S(v.nombre);
        adodb::Recordset rs;
        auto sv = rs.Open("SELECT * FROM " + v.nombre, &cn);
        EXPECT_TRUE(sv.ok()) << S(v.nombre) << ": " << S(sv.Description);
    }
    // A database already at the version is left as it is.
    Ejecutar("INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('PRUEBA', 'SI')");
    st = schema::Actualizar(cn);
    ASSERT_TRUE(st.ok()) << S(st.Description);
    EXPECT_EQ(Valor("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'PRUEBA'", "Valor").toString().trimmed(), "SI");
}

// The voucher key and the other keys the program relies on refuse a duplicate.
TEST_P(SchemaEngine, LasClavesRechazanDuplicados) {
    Abrir(testsupport::FreshSchemaDatabase(GetParam()));
    struct Caso { const char* fila; const char* repetida; };
    const Caso casos[] = {
        {"INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('FC  ', '00010000001B', 0)",
         "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('FC  ', '00010000001B', 0)"},
        {"INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('TRUF_X', 'SI')",
         "INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('truf_x', 'NO')"},
        {"INSERT INTO H_MA_HABITACIONES (IdHabitacion, Nombre) VALUES ('   1', 'Habitacion 1')",
         "INSERT INTO H_MA_HABITACIONES (IdHabitacion, Nombre) VALUES ('   1', 'Otra')"},
        {"INSERT INTO V_TA_CPTE (CODIGO, Talonario, Letras) VALUES ('TK  ', 1, 'B')",
         "INSERT INTO V_TA_CPTE (CODIGO, Talonario, Letras) VALUES ('TK  ', 1, 'A')"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.fila);
        Ejecutar(c.fila);
        auto st = cn.Execute(c.repetida);
        ASSERT_FALSE(st.ok());
        ASSERT_GT(cn.errors().Count(), 0);
        const long n = cn.errors().Item(0).NativeError;
        EXPECT_TRUE(n == adodb::nativeDuplicateKey || n == adodb::nativeDuplicateIndex) << n;
    }
    // A new reservation's number is read back on the same connection.
    Ejecutar("INSERT INTO H_RESERVAS (NroDocumento, Estado) VALUES ('20111222', 'PR')");
    const int id = Valor("SELECT @@IDENTITY AS N", "N").toInt();
    EXPECT_GT(id, 0);
    EXPECT_EQ(Valor("SELECT NroDocumento FROM H_RESERVAS WHERE IdReserva = " + QString::number(id), "NroDocumento")
                  .toString().trimmed(), "20111222");
}

// Each schema database is a database of its own, however it was made.
TEST_P(SchemaEngine, CadaBaseConEsquemaEsIndependiente) {
    const QString a = testsupport::FreshSchemaDatabase(GetParam());
    const QString b = testsupport::FreshSchemaDatabase(GetParam());
    ASSERT_NE(a, b);
    Abrir(a);
    Ejecutar("INSERT INTO TA_CONFIGURACION (Clave, Valor) VALUES ('SOLO_EN_A', 'SI')");
    cn.Close();
    Abrir(b);
    EXPECT_EQ(schema::VersionDe(cn), Definicion::Incorporada().Version());
    EXPECT_EQ(Valor("SELECT COUNT(*) AS N FROM TA_CONFIGURACION", "N").toInt(), 0);
    EXPECT_EQ(Columnas("MV_ASIENTOS").size(), static_cast<qsizetype>([] {
                  for (const auto& t : Definicion::Incorporada().Tablas())
                      if (t.nombre.compare("MV_ASIENTOS", Qt::CaseInsensitive) == 0)
                          return schema::ColumnasDeclaradas(t.sentencias[0]).size();
                  return size_t{0};
              }()));
}

// The views show what the program writes: a reservation with its room, a
// charged voucher's open balance.
TEST_P(SchemaEngine, LasVistasReflejanLasTablas) {
    Abrir(testsupport::FreshSchemaDatabase(GetParam()));
    Ejecutar("INSERT INTO H_HUESPED (NroDocumento, Nombre) VALUES ('30111222', 'Ana Perez')");
    Ejecutar("INSERT INTO H_RESERVAS (NroDocumento, Estado) VALUES ('30111222', 'CO')");
    const int id = Valor("SELECT MAX(IdReserva) AS N FROM H_RESERVAS", "N").toInt();
    Ejecutar(QString("INSERT INTO H_RESERVAS_DET (IdReserva, IdHabitacion, Cantidad, Finalizada) VALUES (%1, ' 101', 2, 0)").arg(id));
    EXPECT_EQ(Valor(QString("SELECT Nombre FROM VT_RESERVAS WHERE IdReserva = %1 AND IDHABITACION = ' 101'").arg(id), "Nombre")
                  .toString().trimmed(), "Ana Perez");

    Ejecutar("INSERT INTO V_TA_CPTE (CODIGO, Talonario, SISTEMA, DebeHaber) VALUES ('FC  ', 1, 'VENTAS', 'D')");
    Ejecutar("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SUCURSAL, NUMERO, LETRA, CUENTA, IMPORTE, ANULADA) "
             "VALUES ('FC  ', '000100000007B', 0, '0001', '00000007', 'B', 'C1', 100, 0)");
    Ejecutar("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, TCO_ORIGEN, SUCURSAL_ORIGEN, NUMERO_ORIGEN, LETRA_ORIGEN, CUENTA, IMPORTE) "
             "VALUES ('CB  ', '0001', '00000003', 'X', 'FC  ', '0001', '00000007', 'B', 'C1', 40)");
    EXPECT_DOUBLE_EQ(Valor("SELECT SALDO FROM VE_SALDOAPLICACION WHERE TCO_ORIGEN = 'FC  ' AND NUMERO_ORIGEN = '00000007'", "SALDO").toDouble(), 60.0);
    EXPECT_DOUBLE_EQ(Valor("SELECT Saldo FROM ve_Cptes_Impagos WHERE Cuenta = 'C1'", "Saldo").toDouble(), 60.0);
}

// The stock views count only the stock rows in force: a row annulled after a
// fiscal failure leaves the article's stock and the voucher's movement. A
// database whose views still count every row gets them rebuilt by the
// upgrade.
TEST_P(SchemaEngine, LasVistasDeStockCuentanSoloLasFilasVigentes) {
    Abrir(testsupport::FreshSchemaDatabase(GetParam()));
    Ejecutar("DROP VIEW STK_MA_ARTICULOS");
    Ejecutar("CREATE VIEW STK_MA_ARTICULOS AS SELECT a.IDARTICULO, (SELECT SUM(s.CANTIDAD) FROM V_MV_STOCK s "
             "WHERE s.IDARTICULO = a.IDARTICULO) AS STOCK FROM V_MA_ARTICULOS a");
    Ejecutar("DROP VIEW VT_V_MV_STOCK_CONS");
    Ejecutar("CREATE VIEW VT_V_MV_STOCK_CONS AS SELECT s.TC, s.IDCOMPROBANTE, s.IDARTICULO, SUM(s.CANTIDAD) AS CANTIDAD "
             "FROM V_MV_STOCK s GROUP BY s.TC, s.IDCOMPROBANTE, s.IDARTICULO");
    Ejecutar("UPDATE SCHEMA_VERSION SET Huella = 'anterior'");
    auto st = schema::Actualizar(cn);
    ASSERT_TRUE(st.ok()) << S(st.Description);

    Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES ('BAR001', 'Cafe')");
    // Ten in; a close annulled after a fiscal failure and stored again takes
    // two out once; another sale takes one.
    Ejecutar("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDARTICULO, CANTIDAD, ANULADO) VALUES "
             "('TK  ', '000100000001B', 'BAR001', 10, 0)");
    Ejecutar("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDARTICULO, CANTIDAD, ANULADO) VALUES "
             "('TK  ', '000100000002B', 'BAR001', -2, 1)");
    Ejecutar("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDARTICULO, CANTIDAD, ANULADO) VALUES "
             "('TK  ', '000100000002B', 'BAR001', -2, 0)");
    Ejecutar("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDARTICULO, CANTIDAD) VALUES "
             "('TK  ', '000100000003B', 'BAR001', -1)");
    EXPECT_DOUBLE_EQ(Valor("SELECT STOCK FROM STK_MA_ARTICULOS WHERE IDARTICULO = 'BAR001'", "STOCK").toDouble(), 7.0);
    EXPECT_DOUBLE_EQ(Valor("SELECT CANTIDAD FROM VT_V_MV_STOCK_CONS WHERE IDCOMPROBANTE = '000100000002B'", "CANTIDAD")
                         .toDouble(),
                     -2.0);
}

// An entry number belongs to one entry of its series. An older database
// where two vouchers' entries took one number is brought up with the later
// entry moved, whole, to a number of its own (and a line repeated in its
// own entry to a sequence of its own); then the key refuses a second entry
// on a number taken.
TEST_P(SchemaEngine, UnNumeroDeAsientoEsDeUnSoloAsiento) {
    Abrir(testsupport::FreshSchemaDatabase(GetParam()));
    Ejecutar("DROP INDEX MV_ASIENTOS.UX_MV_ASIENTOS_NUMERO");
    const char* fila = "INSERT INTO MV_ASIENTOS (MES_OPERATIVO, [NUMERO ASIENTO], PERIODO, TIPO_REG, TC, SUCURSAL, NUMERO, "
                       "LETRA, SECUENCIA) VALUES ('12', %1, '2026', 'VT  ', '%2', '0001', '%3', 'B', %4)";
    struct Linea { int asiento; const char* tc; const char* numero; int secuencia; };
    const Linea lineas[] = {
        {7, "TK  ", "00000001", 1}, {7, "TK  ", "00000001", 2},  // the first entry on number 7
        {8, "TK  ", "00000002", 1}, {8, "TK  ", "00000002", 2},
        {7, "CBCT", "00000005", 1}, {7, "CBCT", "00000005", 2}, {7, "CBCT", "00000005", 3},  // took 7 too
        {8, "TK  ", "00000002", 2},  // a line repeated in its own entry
    };
    for (const Linea& l : lineas)
        Ejecutar(QString::fromLatin1(fila).arg(l.asiento).arg(QString::fromLatin1(l.tc), QString::fromLatin1(l.numero)).arg(l.secuencia));
    Ejecutar("UPDATE SCHEMA_VERSION SET Version = 1, Huella = 'anterior'");
    auto st = schema::Actualizar(cn);
    ASSERT_TRUE(st.ok()) << S(st.Description);

    auto asientoDe = [&](const char* tc) {
        return Valor(QString("SELECT MIN([NUMERO ASIENTO]) AS A FROM MV_ASIENTOS WHERE TC = '%1'").arg(tc), "A").toInt();
    };
    auto numerosDe = [&](const char* tc) {
        return Valor(QString("SELECT COUNT(DISTINCT [NUMERO ASIENTO]) AS N FROM MV_ASIENTOS WHERE TC = '%1'").arg(tc), "N").toInt();
    };
    EXPECT_EQ(Valor("SELECT COUNT(*) AS N FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] = 7", "N").toInt(), 2);
    EXPECT_EQ(Valor("SELECT COUNT(*) AS N FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] = 8", "N").toInt(), 3);
    EXPECT_EQ(Valor("SELECT COUNT(DISTINCT SECUENCIA) AS N FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] = 8", "N").toInt(), 3);
    EXPECT_GT(asientoDe("CBCT"), 8);
    EXPECT_EQ(numerosDe("CBCT"), 1);
    EXPECT_EQ(Valor("SELECT COUNT(*) AS N FROM MV_ASIENTOS", "N").toInt(), 8);

    adodb::Status dup = cn.Execute(QString::fromLatin1(fila).arg(8).arg("FC  ", "00000009").arg(1));
    EXPECT_FALSE(dup.ok());
    ASSERT_GT(cn.errors().Count(), 0);
    const long nativo = cn.errors().Item(0).NativeError;
    EXPECT_TRUE(nativo == adodb::nativeDuplicateKey || nativo == adodb::nativeDuplicateIndex) << nativo;
}

// The series the program numbers entries in spans both stored forms of the
// month and the cost-centre entries. Shared numbers of an older database are
// given the series' next free numbers, one each in the order the entries
// were written; the cost-centre rows of a moved entry's lines and the audit
// rows naming its old number go with it; the step runs once.
TEST_P(SchemaEngine, AsientosMovidosAlProximoNumeroLibreDeSuSerie) {
    Abrir(testsupport::FreshSchemaDatabase(GetParam()));
    Ejecutar("DROP INDEX MV_ASIENTOS.UX_MV_ASIENTOS_NUMERO");
    struct Linea { const char* mes; int asiento; const char* tipo; const char* tc; const char* numero; int secuencia; const char* cuenta; };
    const Linea lineas[] = {
        {"09", 7, "VT  ", "TK  ", "00000001", 1, "1.1.01"},  // keeps 7: written first
        {"09", 7, "VT  ", "TK  ", "00000001", 2, "4.1.01"},
        {"9", 7, "VT  ", "CBCT", "00000005", 1, "1.1.01"},   // 7 in the other form of the month
        {"9", 7, "VT  ", "CBCT", "00000005", 2, "1.1.03"},
        {"09", 8, "VT  ", "TK  ", "00000002", 1, "1.1.01"},  // keeps 8
        {"09", 8, "VT  ", "TK  ", "00000002", 2, "4.1.01"},
        {"09", 8, "VT  ", "FC  ", "00000009", 1, "1.1.01"},  // took 8 too
        {"09", 8, "VT  ", "TK  ", "00000002", 2, "4.1.01"},  // a line repeated in its own entry
        {"09", 7, "CP  ", "FC  ", "00000003", 1, "2.1.01"},  // another series: stays
    };
    for (const Linea& l : lineas)
        Ejecutar(QString("INSERT INTO MV_ASIENTOS (MES_OPERATIVO, [NUMERO ASIENTO], PERIODO, TIPO_REG, TC, SUCURSAL, NUMERO, "
                         "LETRA, SECUENCIA, CUENTA) VALUES ('%1', %2, '2026', '%3', '%4', '0001', '%5', 'B', %6, '%7')")
                     .arg(l.mes).arg(l.asiento).arg(l.tipo, l.tc, l.numero).arg(l.secuencia).arg(l.cuenta));
    struct Centro { const char* mes; int asiento; int secuencia; const char* cuenta; };
    const Centro centros[] = {
        {"9", 10, 1, "5.1.01"},   // a cost-centre entry of its own: the series' highest number
        {"09", 7, 2, "4.1.01"},   // of the entry that keeps 7
        {"9", 7, 2, "1.1.03"},    // of the CBCT entry, which moves
    };
    for (const Centro& c : centros)
        Ejecutar(QString("INSERT INTO MV_ASIENTOSCCOSTO (MES_OPERATIVO, PERIODO, TIPO_REG, [NUMERO ASIENTO], SECUENCIA, CUENTA, "
                         "IDCCOSTO) VALUES ('%1', '2026', 'VT  ', %2, %3, '%4', '0001')")
                     .arg(c.mes).arg(c.asiento).arg(c.secuencia).arg(c.cuenta));
    Ejecutar("INSERT INTO V_MV_CPTEACCIONES (TC, IDCOMPROBANTE, TIPO_ACCION, NUMEROASIENTO) VALUES ('CBCT', '000100000005B', 'A', 7)");
    Ejecutar("INSERT INTO V_MV_CPTEACCIONES (TC, IDCOMPROBANTE, TIPO_ACCION, NUMEROASIENTO) VALUES ('TK  ', '000100000001B', 'A', 7)");
    Ejecutar("UPDATE SCHEMA_VERSION SET Version = 1, Huella = 'anterior'");
    auto st = schema::Actualizar(cn);
    ASSERT_TRUE(st.ok()) << S(st.Description);

    auto numeros = [&](const QString& donde) {
        QStringList r;
        adodb::Recordset rs;
        EXPECT_TRUE(rs.Open("SELECT DISTINCT [NUMERO ASIENTO] AS N FROM " + donde, &cn).ok()) << S(donde);
        for (; !rs.EOF(); rs.MoveNext()) r << rs.Value("N").toString();
        r.sort();
        return r.join(',');
    };
    struct Esperado { const char* donde; const char* numeros; };
    const Esperado esperados[] = {
        {"MV_ASIENTOS WHERE TC = 'TK' AND NUMERO = '00000001'", "7"},
        {"MV_ASIENTOS WHERE TC = 'CBCT'", "11"},   // past the cost-centre entry's 10
        {"MV_ASIENTOS WHERE TC = 'TK' AND NUMERO = '00000002'", "8"},
        {"MV_ASIENTOS WHERE TC = 'FC' AND TIPO_REG = 'VT'", "12"},
        {"MV_ASIENTOS WHERE TIPO_REG = 'CP'", "7"},
        {"MV_ASIENTOSCCOSTO WHERE CUENTA = '4.1.01'", "7"},
        {"MV_ASIENTOSCCOSTO WHERE CUENTA = '1.1.03'", "11"},
        {"MV_ASIENTOSCCOSTO WHERE CUENTA = '5.1.01'", "10"},
    };
    for (const Esperado& e : esperados)
        EXPECT_EQ(S(numeros(e.donde)), e.numeros) << e.donde;
    EXPECT_EQ(Valor("SELECT NUMEROASIENTO FROM V_MV_CPTEACCIONES WHERE TC = 'CBCT'", "NUMEROASIENTO").toInt(), 11);
    EXPECT_EQ(Valor("SELECT NUMEROASIENTO FROM V_MV_CPTEACCIONES WHERE TC = 'TK'", "NUMEROASIENTO").toInt(), 7);
    // The stored month forms stay; the repeated line follows its entry's highest sequence.
    EXPECT_EQ(Valor("SELECT MIN(MES_OPERATIVO) AS M FROM MV_ASIENTOS WHERE TC = 'CBCT'", "M").toString(), "9");
    EXPECT_EQ(Valor("SELECT MAX(SECUENCIA) AS S FROM MV_ASIENTOS WHERE [NUMERO ASIENTO] = 8", "S").toInt(), 3);
    EXPECT_EQ(Valor("SELECT COUNT(*) AS N FROM MV_ASIENTOS", "N").toInt(), 9);
    EXPECT_EQ(Valor("SELECT COUNT(*) AS N FROM MV_ASIENTOSCCOSTO", "N").toInt(), 3);
    EXPECT_FALSE(Objetos().contains("AUX_ASIENTOS_RENUMERADOS"));

    // Once at the program's version, a later upgrade does not run the step again.
    Ejecutar("INSERT INTO MV_ASIENTOS (MES_OPERATIVO, [NUMERO ASIENTO], PERIODO, TIPO_REG, TC, SUCURSAL, NUMERO, LETRA, "
             "SECUENCIA, CUENTA) VALUES ('9', 8, '2026', 'VT  ', 'NC  ', '0001', '00000004', 'B', 1, '1.1.01')");
    Ejecutar("UPDATE SCHEMA_VERSION SET Huella = 'anterior'");
    st = schema::Actualizar(cn);
    ASSERT_TRUE(st.ok()) << S(st.Description);
    EXPECT_EQ(S(numeros("MV_ASIENTOS WHERE TC = 'CBCT'")), "11");
    EXPECT_EQ(S(numeros("MV_ASIENTOS WHERE TC = 'NC'")), "8");
}

// A database that kept a converted pro-forma's settling statements as rows
// (the pro-forma set aside, the way back only in them) is never upgraded
// while such a voucher waits for its print: the upgrade is refused naming
// it, its pro-forma and what to do, and nothing changes. Once it is printed
// (or annulled) by the version that stored it, the upgrade runs without
// running any statement: a printed voucher's pro-forma goes (lines, stock
// rows, entry, header); an annulled one's stays; the table goes.
TEST_P(SchemaEngine, LasConversionesGuardadasSeResuelvenSinEjecutarSentencias) {
    Abrir(testsupport::FreshSchemaDatabase(GetParam()));
    Ejecutar("CREATE TABLE V_MV_CPTECONVERSION (ID INT IDENTITY(1,1) NOT NULL, TC CHAR(4) NOT NULL, IDCOMPROBANTE "
             "CHAR(13) NOT NULL, TCORIGEN CHAR(4) NOT NULL, IDCOMPROBANTEORIGEN CHAR(13) NOT NULL, ACCION CHAR(1) NOT "
             "NULL, ORDEN INT NOT NULL, SENTENCIA TEXT NOT NULL)");
    struct Caso { const char* tk; int pendiente; int anulada; const char* fp; };
    const Caso casos[] = {
        {"000200000001X", 1, 0, "000100000001X"},  // waits for its print
        {"000200000002X", 0, 0, "000100000002X"},  // printed
        {"000200000003X", 0, 1, "000100000003X"},  // annulled
        {"000200000004X", 1, 1, "000100000004X"},  // annulled before its print
    };
    for (const Caso& c : casos) {
        const QString tk = QString::fromLatin1(c.tk), fp = QString::fromLatin1(c.fp);
        Ejecutar(QString("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, PENDIENTEFISCAL, ANULADA) VALUES "
                         "('TK', '%1', 0, %2, %3)").arg(tk).arg(c.pendiente).arg(c.anulada));
        Ejecutar(QString("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('FP', '%1', 0)").arg(fp));
        Ejecutar(QString("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, IDARTICULO) VALUES "
                         "('FP', '%1', 0, 'BAR001')").arg(fp));
        Ejecutar(QString("INSERT INTO V_MV_STOCK (TC, IDCOMPROBANTE, IDARTICULO, CANTIDAD) VALUES ('FP', '%1', "
                         "'BAR001', -2)").arg(fp));
        Ejecutar(QString("INSERT INTO MV_ASIENTOS (TC, SUCURSAL, NUMERO, LETRA, SECUENCIA) VALUES ('FP', '%1', '%2', "
                         "'X', 1)").arg(fp.left(4), fp.mid(4, 8)));
        for (const char* accion : {"A", "I"})
            Ejecutar(QString("INSERT INTO V_MV_CPTECONVERSION (TC, IDCOMPROBANTE, TCORIGEN, IDCOMPROBANTEORIGEN, ACCION, "
                             "ORDEN, SENTENCIA) VALUES ('TK', '%1', 'FP', '%2', '%3', 1, 'DELETE FROM MV_APLICACION')")
                         .arg(tk, fp, QString::fromLatin1(accion)));
    }
    Ejecutar("INSERT INTO MV_APLICACION (TC, SUCURSAL, NUMERO, LETRA, IMPORTE) VALUES ('CBFP', '0001', '00000077', 'X', 500)");
    Ejecutar("UPDATE SCHEMA_VERSION SET Version = 2, Huella = 'anterior'");

    const auto filas = [&](const QString& fp) {
        return QStringList{
            Valor("SELECT COUNT(*) AS N FROM V_MV_CPTE WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp + "'", "N").toString(),
            Valor("SELECT COUNT(*) AS N FROM V_MV_CPTEINSUMOS WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp + "'", "N").toString(),
            Valor("SELECT COUNT(*) AS N FROM V_MV_STOCK WHERE TC = 'FP' AND IDCOMPROBANTE = '" + fp + "'", "N").toString(),
            Valor("SELECT COUNT(*) AS N FROM MV_ASIENTOS WHERE TC = 'FP' AND NUMERO = '" + fp.mid(4, 8) + "'", "N").toString()}
            .join('|');
    };

    // The voucher waiting for its print stops the upgrade, named.
    auto st = schema::Actualizar(cn);
    ASSERT_FALSE(st.ok());
    EXPECT_TRUE(st.Description.contains("esperan su impresión: TK 000200000001X (convertido de FP 000100000001X)."))
        << S(st.Description);
    EXPECT_TRUE(st.Description.contains("Inicie la versión anterior del programa en la estación que emitió cada uno, "
                                        "imprímalo o anúlelo"))
        << S(st.Description);
    for (const char* otro : {"000200000002X", "000200000003X", "000200000004X"})
        EXPECT_FALSE(st.Description.contains(otro)) << otro;
    EXPECT_EQ(schema::VersionDe(cn), 2);
    EXPECT_TRUE(Objetos().contains("V_MV_CPTECONVERSION"));
    EXPECT_EQ(Valor("SELECT COUNT(*) AS N FROM V_MV_CPTECONVERSION", "N").toInt(), 8);
    for (const Caso& c : casos) EXPECT_EQ(S(filas(c.fp)), "1|1|1|1") << c.fp;

    // Printed by the version that stored it: the upgrade goes on.
    Ejecutar("UPDATE V_MV_CPTE SET PENDIENTEFISCAL = 0 WHERE TC = 'TK' AND IDCOMPROBANTE = '000200000001X'");
    st = schema::Actualizar(cn);
    ASSERT_TRUE(st.ok()) << S(st.Description);
    EXPECT_EQ(S(filas("000100000001X")), "0|0|0|0");
    EXPECT_EQ(S(filas("000100000002X")), "0|0|0|0");
    EXPECT_EQ(S(filas("000100000003X")), "1|1|1|1");
    EXPECT_EQ(S(filas("000100000004X")), "1|1|1|1");
    EXPECT_TRUE(Valor("SELECT TCCONVERTIDO AS T FROM V_MV_CPTE WHERE IDCOMPROBANTE = '000200000003X'", "T").isNull());
    EXPECT_EQ(Valor("SELECT COUNT(*) AS N FROM MV_APLICACION", "N").toInt(), 1);
    EXPECT_FALSE(Objetos().contains("V_MV_CPTECONVERSION"));
}

// Entries without a period, a month or a registration type (left by the
// suite's tools) are a series of their own, compared NULL to NULL: two
// vouchers' entries that share a number in such a series are two entries,
// the later one moving to the series' next free number, and a line that
// repeats a sequence of its own entry moves past the entry's highest. A
// database at version 4, whose step compared those columns with "=", has
// them apart after its upgrade.
TEST_P(SchemaEngine, UnaSerieSinPeriodoMesOTipoSeComparaNuloConNulo) {
    Abrir(testsupport::FreshSchemaDatabase(GetParam()));
    struct Caso { const char* nombre; const char* periodo; const char* mes; const char* tipo; };
    const Caso casos[] = {
        {"p", "NULL", "'12'", "'VT  '"},
        {"m", "'2026'", "NULL", "'VT  '"},
        {"t", "'2026'", "'12'", "NULL"},
    };
    struct Linea { const char* tc; const char* numero; int secuencia; const char* cuenta; };
    const Linea lineas[] = {
        {"TK  ", "00000001", 1, "a1"}, {"TK  ", "00000001", 2, "a2"},  // the first entry on number 7
        {"FC  ", "00000002", 1, "f1"},                                 // took 7 too
        {"TK  ", "00000001", 2, "a3"},                                 // repeats a sequence of its entry
    };
    for (const Caso& c : casos)
        for (const Linea& l : lineas)
            Ejecutar(QString("INSERT INTO MV_ASIENTOS (MES_OPERATIVO, [NUMERO ASIENTO], PERIODO, TIPO_REG, TC, SUCURSAL, "
                             "NUMERO, LETRA, SECUENCIA, CUENTA) VALUES (%1, 7, %2, %3, '%4', '0001', '%5', 'B', %6, '%7%8')")
                         .arg(c.mes, c.periodo, c.tipo, l.tc, l.numero).arg(l.secuencia).arg(c.nombre, l.cuenta));
    Ejecutar("UPDATE SCHEMA_VERSION SET Version = 4, Huella = 'anterior'");
    auto st = schema::Actualizar(cn);
    ASSERT_TRUE(st.ok()) << S(st.Description);
    struct Esperado { const char* cuenta; int numero; int secuencia; };
    const Esperado esperados[] = {{"a1", 7, 1}, {"a2", 7, 2}, {"f1", 8, 1}, {"a3", 7, 3}};
    for (const Caso& c : casos)
        for (const Esperado& e : esperados) {
            const QString cuenta = QString::fromLatin1(c.nombre) + e.cuenta;
            EXPECT_EQ(Valor("SELECT [NUMERO ASIENTO] AS N FROM MV_ASIENTOS WHERE CUENTA = '" + cuenta + "'", "N").toInt(), e.numero)
                << S(cuenta);
            EXPECT_EQ(Valor("SELECT SECUENCIA AS N FROM MV_ASIENTOS WHERE CUENTA = '" + cuenta + "'", "N").toInt(), e.secuencia)
                << S(cuenta);
        }
    EXPECT_EQ(Valor("SELECT COUNT(*) AS N FROM MV_ASIENTOS", "N").toInt(), 12);
}

// An upgrade leaves a hotel's own articles as they are: a database at
// version 4 or 5 whose RES001 is the set menu "Menu del dia" at 21 %, as the
// demo's once was, keeps its rate (the demo's rate is the demo tool's).
TEST_P(SchemaEngine, LaActualizacionNoCambiaLaTasaDeUnArticuloDelHotel) {
    Abrir(testsupport::FreshSchemaDatabase(GetParam()));
    Ejecutar("INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, TASAIVA) VALUES ('RES001', 'Menu del dia', 21)");
    for (int version : {4, 5}) {
        SCOPED_TRACE(version);
        Ejecutar(QString("UPDATE SCHEMA_VERSION SET Version = %1, Huella = 'anterior'").arg(version));
        auto st = schema::Actualizar(cn);
        ASSERT_TRUE(st.ok()) << S(st.Description);
        EXPECT_EQ(Valor("SELECT TASAIVA AS T FROM V_MA_ARTICULOS WHERE IDARTICULO = 'RES001'", "T").toDouble(), 21);
        EXPECT_EQ(schema::VersionDe(cn), Definicion::Incorporada().Version());
    }
}

// An entry without a voucher (its voucher keys NULL) is an entry of its own:
// one on a voucher entry's number moves like any other, a voucher entry on
// its number moves, and its own lines stay together. A database whose
// earlier upgrade left such an entry on another entry's number has it moved
// by the next upgrade.
TEST_P(SchemaEngine, UnAsientoSinComprobanteEsUnAsientoPropio) {
    Abrir(testsupport::FreshSchemaDatabase(GetParam()));
    struct Linea { int asiento; const char* tc; int secuencia; const char* cuenta; };  // tc null: no voucher
    auto inserta = [&](const Linea& l) {
        const QString claves = l.tc ? QString("'%1', '0001', '00000001', 'B'").arg(l.tc) : QString("NULL, NULL, NULL, NULL");
        Ejecutar(QString("INSERT INTO MV_ASIENTOS (MES_OPERATIVO, [NUMERO ASIENTO], PERIODO, TIPO_REG, TC, SUCURSAL, NUMERO, "
                         "LETRA, SECUENCIA, CUENTA) VALUES ('12', %1, '2026', 'VT  ', %2, %3, '%4')")
                     .arg(l.asiento).arg(claves).arg(l.secuencia).arg(l.cuenta));
    };
    auto numeroDe = [&](const char* cuenta) {
        return Valor(QString("SELECT [NUMERO ASIENTO] AS N FROM MV_ASIENTOS WHERE CUENTA = '%1'").arg(cuenta), "N").toInt();
    };
    struct Esperado { const char* cuenta; int numero; };

    // Before the key: numbers shared as any database of version 1 may hold them.
    Ejecutar("DROP INDEX MV_ASIENTOS.UX_MV_ASIENTOS_NUMERO");
    const Linea lineas[] = {
        {7, "TK  ", 1, "a1"}, {7, "TK  ", 2, "a2"},  // a voucher's entry keeps 7
        {7, nullptr, 3, "m1"},                      // an entry without voucher on 7: moves
        {9, nullptr, 1, "n1"}, {9, nullptr, 2, "n2"},  // an entry without voucher: its lines stay on 9
        {5, nullptr, 1, "p1"},                      // keeps 5
        {5, "FC  ", 2, "f1"},                       // a voucher's entry on 5, written later: moves
    };
    for (const Linea& l : lineas) inserta(l);
    Ejecutar("UPDATE SCHEMA_VERSION SET Version = 1, Huella = 'anterior'");
    auto st = schema::Actualizar(cn);
    ASSERT_TRUE(st.ok()) << S(st.Description);
    const Esperado esperados[] = {{"a1", 7}, {"a2", 7}, {"m1", 10}, {"n1", 9}, {"n2", 9}, {"p1", 5}, {"f1", 11}};
    for (const Esperado& e : esperados) EXPECT_EQ(numeroDe(e.cuenta), e.numero) << e.cuenta;

    // A database that holds, under the key, an entry without voucher on a
    // voucher entry's number (the earlier upgrade merged them) at version 2.
    inserta({20, "TK  ", 1, "b1"});
    inserta({20, nullptr, 2, "b2"});
    inserta({20, "TK  ", 3, "b3"});
    Ejecutar("UPDATE SCHEMA_VERSION SET Version = 2, Huella = 'anterior'");
    st = schema::Actualizar(cn);
    ASSERT_TRUE(st.ok()) << S(st.Description);
    const Esperado separados[] = {{"b1", 20}, {"b2", 21}, {"b3", 20}, {"m1", 10}, {"f1", 11}};
    for (const Esperado& e : separados) EXPECT_EQ(numeroDe(e.cuenta), e.numero) << e.cuenta;
    EXPECT_EQ(Valor("SELECT COUNT(*) AS N FROM MV_ASIENTOS", "N").toInt(), 10);
}

// An older database: a table with fewer columns, holding rows, and no
// version table. The upgrade adds what is missing and keeps the rows.
TEST_P(SchemaEngine, ActualizaUnaBaseAnteriorSinPerderFilas) {
    Abrir(testsupport::FreshDatabase(GetParam()));
    Ejecutar("CREATE TABLE H_MA_HABITACIONES (IdHabitacion CHAR(4) NOT NULL, Nombre VARCHAR(100))");
    Ejecutar("INSERT INTO H_MA_HABITACIONES (IdHabitacion, Nombre) VALUES (' 101', 'Habitacion 101')");
    Ejecutar("CREATE TABLE MV_ASIENTOSCCOSTO (CUENTA VARCHAR(25), IMPORTE MONEY)");
    Ejecutar("INSERT INTO MV_ASIENTOSCCOSTO (CUENTA, IMPORTE) VALUES ('1.1.01', 1500.5)");

    auto st = schema::Actualizar(cn);
    ASSERT_TRUE(st.ok()) << S(st.Description);
    EXPECT_EQ(schema::VersionDe(cn), Definicion::Incorporada().Version());

    EXPECT_EQ(Valor("SELECT Nombre FROM H_MA_HABITACIONES WHERE IdHabitacion = ' 101'", "Nombre").toString().trimmed(),
              "Habitacion 101");
    EXPECT_TRUE(Columnas("H_MA_HABITACIONES").contains("IDESTADO"));
    EXPECT_TRUE(Columnas("MV_ASIENTOSCCOSTO").contains("NUMERO ASIENTO"));
    EXPECT_DOUBLE_EQ(Valor("SELECT IMPORTE FROM MV_ASIENTOSCCOSTO", "IMPORTE").toDouble(), 1500.5);
    // The tables the old database lacked are there whole, and every view selects.
    EXPECT_TRUE(Columnas("V_MV_CPTE").contains("ADICIONALDMD"));
    for (const auto& v : Definicion::Incorporada().Vistas()) {
        adodb::Recordset rs;
        auto sv = rs.Open("SELECT * FROM " + v.nombre, &cn);
        EXPECT_TRUE(sv.ok()) << S(v.nombre) << ": " << S(sv.Description);
    }
}

// A definition in two versions: the upgrade from the first runs the second's
// step, adds its new table, column and index, rebuilds the views and keeps
// the rows.
TEST_P(SchemaEngine, PasosOrdenadosDeUnaVersionALaSiguiente) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto escribir = [&](const QString& ruta, const QString& texto) {
        QDir().mkpath(QFileInfo(dir.filePath(ruta)).absolutePath());
        QFile f(dir.filePath(ruta));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toUtf8());
    };
    escribir("v1/tables/T_HAB.sql",
             "CREATE TABLE T_HAB (IDHABITACION CHAR(4) NOT NULL, NOMBRE VARCHAR(50), CONSTRAINT PK_T_HAB PRIMARY KEY (IDHABITACION));\n");
    escribir("v1/views/VT_HAB.sql", "CREATE VIEW VT_HAB AS SELECT IDHABITACION, NOMBRE FROM T_HAB\n");
    escribir("v1/steps/0001_base.sql", "-- first version\n");

    Abrir(testsupport::FreshDatabase(GetParam()));
    auto st = schema::Crear(cn, Definicion::DeCarpeta(dir.filePath("v1")));
    ASSERT_TRUE(st.ok()) << S(st.Description);
    EXPECT_EQ(schema::VersionDe(cn), 1);
    Ejecutar("INSERT INTO T_HAB (IDHABITACION, NOMBRE) VALUES ('   1', 'Uno')");
    Ejecutar("INSERT INTO T_HAB (IDHABITACION, NOMBRE) VALUES ('   2', 'Dos')");

    escribir("v2/tables/T_HAB.sql",
             "CREATE TABLE T_HAB (IDHABITACION CHAR(4) NOT NULL, NOMBRE VARCHAR(50), CAPACIDAD INT NOT NULL DEFAULT 2,\n"
             "  PISO INT NOT NULL, CONSTRAINT PK_T_HAB PRIMARY KEY (IDHABITACION));\n"
             "CREATE INDEX IX_T_HAB_PISO ON T_HAB (PISO);\n");
    escribir("v2/tables/T_TIPO.sql", "CREATE TABLE T_TIPO (IDTIPO CHAR(4) NOT NULL, DESCRIPCION VARCHAR(50));\n");
    escribir("v2/views/VT_HAB.sql", "CREATE VIEW VT_HAB AS SELECT IDHABITACION, NOMBRE, CAPACIDAD, PISO FROM T_HAB\n");
    escribir("v2/steps/0001_base.sql", "-- first version\n");
    escribir("v2/steps/0002_piso.sql",
             "ALTER TABLE T_HAB ADD PISO INT;\n"
             "UPDATE T_HAB SET PISO = 1;\n"
             "INSERT INTO T_TIPO (IDTIPO, DESCRIPCION) VALUES ('   1', 'Doble');\n");
    const Definicion v2 = Definicion::DeCarpeta(dir.filePath("v2"));
    ASSERT_EQ(v2.Version(), 2);
    st = schema::Actualizar(cn, v2);
    ASSERT_TRUE(st.ok()) << S(st.Description);
    EXPECT_EQ(schema::VersionDe(cn), 2);

    EXPECT_EQ(Valor("SELECT COUNT(*) AS N FROM VT_HAB WHERE PISO = 1 AND CAPACIDAD = 2", "N").toInt(), 2);
    EXPECT_EQ(Valor("SELECT NOMBRE FROM VT_HAB WHERE IDHABITACION = '   2'", "NOMBRE").toString().trimmed(), "Dos");
    EXPECT_EQ(Valor("SELECT DESCRIPCION FROM T_TIPO", "DESCRIPCION").toString().trimmed(), "Doble");

    // A version table of an earlier layout, without the digest, is completed.
    Ejecutar("DROP TABLE SCHEMA_VERSION");
    Ejecutar("CREATE TABLE SCHEMA_VERSION (Version INT NOT NULL, Fecha DATETIME NULL)");
    Ejecutar("INSERT INTO SCHEMA_VERSION (Version) VALUES (2)");
    st = schema::Actualizar(cn, v2);
    ASSERT_TRUE(st.ok()) << S(st.Description);
    EXPECT_EQ(schema::HuellaDe(cn), v2.Huella());

    // Running the upgrade again changes nothing.
    st = schema::Actualizar(cn, v2);
    ASSERT_TRUE(st.ok()) << S(st.Description);
    EXPECT_EQ(Valor("SELECT COUNT(*) AS N FROM T_TIPO", "N").toInt(), 1);

    // A column added to a table file without a new step reaches the database too.
    escribir("v2/tables/T_TIPO.sql", "CREATE TABLE T_TIPO (IDTIPO CHAR(4) NOT NULL, DESCRIPCION VARCHAR(50), PRECIO MONEY DEFAULT 0);\n");
    const Definicion v2b = Definicion::DeCarpeta(dir.filePath("v2"));
    EXPECT_EQ(v2b.Version(), 2);
    EXPECT_NE(v2b.Huella(), v2.Huella());
    st = schema::Actualizar(cn, v2b);
    ASSERT_TRUE(st.ok()) << S(st.Description);
    EXPECT_TRUE(Columnas("T_TIPO").contains("PRECIO"));
    EXPECT_EQ(schema::HuellaDe(cn), v2b.Huella());
    EXPECT_EQ(Valor("SELECT DESCRIPCION FROM T_TIPO", "DESCRIPCION").toString().trimmed(), "Doble");
}

// A failing step leaves the database as it was, at its old version.
TEST_P(SchemaEngine, UnPasoFallidoNoDejaCambios) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("tables"));
    QDir().mkpath(dir.filePath("steps"));
    auto escribir = [&](const QString& ruta, const QString& texto) {
        QFile f(dir.filePath(ruta));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto.toUtf8());
    };
    escribir("tables/T_A.sql", "CREATE TABLE T_A (ID INT NOT NULL, CONSTRAINT PK_T_A PRIMARY KEY (ID));\n");
    Abrir(testsupport::FreshDatabase(GetParam()));
    ASSERT_TRUE(schema::Crear(cn, Definicion::DeCarpeta(dir.path())).ok());
    Ejecutar("INSERT INTO T_A (ID) VALUES (1)");

    escribir("steps/0002_mal.sql", "DELETE FROM T_A;\nINSERT INTO T_NO_EXISTE (ID) VALUES (1);\n");
    auto st = schema::Actualizar(cn, Definicion::DeCarpeta(dir.path()));
    EXPECT_FALSE(st.ok());
    EXPECT_TRUE(st.Description.contains("0002_mal")) << S(st.Description);
    EXPECT_EQ(schema::VersionDe(cn), 1);
    EXPECT_EQ(Valor("SELECT COUNT(*) AS N FROM T_A", "N").toInt(), 1);
}

// The statistics database gets the configuration table alone, once.
TEST_P(SchemaEngine, BaseDeEstadisticasSoloConLaConfiguracion) {
    Abrir(testsupport::FreshDatabase(GetParam()));
    auto st = schema::CrearConfiguracionEstadisticas(cn);
    ASSERT_TRUE(st.ok()) << S(st.Description);
    Ejecutar("INSERT INTO TA_CONFIGURACION (Clave, Valor, ValorAux, Grupo, PoliticaNegocio) VALUES ('FMT_ESTADISTICAFH', 'SI', '', 'DATOS', 0)");
    st = schema::CrearConfiguracionEstadisticas(cn);
    ASSERT_TRUE(st.ok()) << S(st.Description);
    EXPECT_EQ(Valor("SELECT Valor FROM TA_CONFIGURACION WHERE Clave = 'FMT_ESTADISTICAFH'", "Valor").toString().trimmed(), "SI");
    EXPECT_EQ(Objetos().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Motores, SchemaEngine, ::testing::ValuesIn(testsupport::Engines()),
                         [](const auto& info) { return info.param; });

}  // namespace
