/*
 * Calls printing::NombreReporte against a demo database and real files on disk, and compares the
 * returned path and the four copy paths with what each case expects. The fixture builds sibling
 * folders under a temporary one and names prog as the program folder, so a case decides which
 * forms exist. A case changes rows inside a transaction, creates its forms, queues the operator's
 * answers and makes the call. The rollback and the emptied folders then keep it from the next
 * case. The suite runs on each engine that testsupport::Engines() returns.
 */
#include "startup/startup_fixture.h"

#include "printing/nombrereporte.h"

#include <QDir>
#include <QFile>

namespace {

// A program folder with the report forms a case puts there, an electronic
// forms folder beside it and a folder outside both.
class ArchivoReporte : public startuptest::BaseConFixture {
protected:
    // The cases update or delete rows such as FC-A and PE-X without inserting them first, so they
    // count on a database that already holds them.
    bool ConDemo() const override { return true; }
    void SetUp() override
    {
        BaseConFixture::SetUp();
        // A failed ASSERT in the base only returns from the base's own SetUp, so without this
        // check the folders would be prepared on a half-built fixture.
        if (HasFatalFailure()) return;
        for (const char* d : {"prog", "efc", "fuera"}) ASSERT_TRUE(QDir(base.path()).mkpath(d));
        platform::lib::Estacion::EstableceCarpetaPrograma(Carpeta("prog"));
    }
    void TearDown() override
    {
        // The program folder is set by a static call and so outlives the fixture. It is cleared
        // here, since the temporary folder it names is about to be deleted.
        platform::lib::Estacion::EstableceCarpetaPrograma(QString());
        BaseConFixture::TearDown();
    }
    QString Carpeta(const QString& d) const { return base.path() + "/" + d; }
    // Creates an empty file, as only the form's presence matters here. The folders come first
    // because QFile does not create them and cases name subfolders, such as "prog/SUB/FC.rpt". An
    // ASSERT that fails here marks the test as failed but returns only from this helper.
    void Forma(const QString& ruta)
    {
        QDir(base.path()).mkpath(QFileInfo(base.path() + "/" + ruta).path());
        QFile f(base.path() + "/" + ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // "{EST}", "{EFC}" and "{FUERA}" in a case's text.
    QString Completa(QString t) const
    {
        return t.replace("{EST}", platform::lib::Estacion::EquipoUsuario())
            .replace("{EFC}", Carpeta("efc"))
            .replace("{FUERA}", Carpeta("fuera"));
    }
    // An expected file: "efc/x" in the electronic folder, "fuera/x" in the
    // folder outside both, else in the program folder.
    QString Esperado(const QString& e) const
    {
        // The slash stays in the part that is kept: "fuera/FC.rpt" without its first 5 characters
        // is "/FC.rpt", and "efc/x" without its first 3 is "/x".
        if (e.startsWith("fuera/"))
            return Carpeta("fuera") + e.mid(5);
        return e.startsWith("efc/") ? Carpeta("efc") + e.mid(3) : Carpeta("prog") + "/" + e;
    }

    QTemporaryDir base;
};

TEST_P(ArchivoReporte, EleccionDelArchivo)
{
    struct Caso {
        const char* que;
        std::vector<const char*> sql;
        std::vector<const char*> formas;  // relative to the base folder
        const char* reporte;
        const char* estacion;
        const char* id;
        std::array<const char*, 5> esperado;  // result, copies 1 to 4
        // How many missing-file notices the call must raise. It is not one for each fallback path:
        // a missing configured path gives 2, while having neither row nor form gives 5, though
        // both end in the same five names.
        int avisos;
    };
    // Names are compared with their exact case, and the case on disk wins: a row with 'sub\fc.rpt'
    // must yield "SUB/FC.rpt". A station's own row serves the result and copy 1 only; copies 2 to
    // 4 take the general one.
    const Caso casos[] = {
        {"sin fila, forma del tipo", {"DELETE FROM TA_REPORTES WHERE NOMBRE = 'FC-A'"}, {"prog/FC.RPT"}, "FC-A", "",
         "", {"FC.RPT", "FC.RPT", "FC.RPT", "FC.RPT", "FC.RPT"}, 0},
        {"sin fila ni formas", {"DELETE FROM TA_REPORTES WHERE NOMBRE = 'FC-A'"}, {}, "FC-A", "", "",
         {"FC-A.rpt", "FC-A.rpt", "FC-A.rpt", "FC-A.rpt", "FC-A.rpt"}, 5},
        {"fila general, nombre en otra caja", {}, {"prog/Fc.Rpt"}, "FC-B", "", "",
         {"Fc.Rpt", "Fc.Rpt", "Fc.Rpt", "Fc.Rpt", "Fc.Rpt"}, 0},
        {"fila de la estacion",
         {"INSERT INTO TA_REPORTES (NOMBRE, ARCHIVO) VALUES ('{EST}|TK-B', 'TKestacion.rpt')"},
         {"prog/TKestacion.rpt", "prog/TK.rpt"}, "TK-B", "", "",
         {"TKestacion.rpt", "TKestacion.rpt", "TK.rpt", "TK.rpt", "TK.rpt"}, 0},
        {"con estacion dada solo la general",
         {"INSERT INTO TA_REPORTES (NOMBRE, ARCHIVO) VALUES ('{EST}|TK-B', 'TKestacion.rpt')"},
         {"prog/TKestacion.rpt", "prog/TK.rpt"}, "TK-B", "CLAVE", "",
         {"TK.rpt", "TK.rpt", "TK.rpt", "TK.rpt", "TK.rpt"}, 0},
        {"nombre sin extension", {"UPDATE TA_REPORTES SET ARCHIVO = 'PEforma' WHERE NOMBRE = 'PE-X'"},
         {"prog/PEforma.rpt"}, "PE-X", "", "",
         {"PEforma.rpt", "PEforma.rpt", "PEforma.rpt", "PEforma.rpt", "PEforma.rpt"}, 0},
        {"subcarpeta del programa", {"UPDATE TA_REPORTES SET ARCHIVO = 'sub\\fc.rpt' WHERE NOMBRE = 'FC-A'"},
         {"prog/SUB/FC.rpt"}, "FC-A", "", "",
         {"SUB/FC.rpt", "SUB/FC.rpt", "SUB/FC.rpt", "SUB/FC.rpt", "SUB/FC.rpt"}, 0},
        {"tipo de compras", {},
         {"prog/CpteCompras.RPT"}, "FCC-A", "", "",
         {"CpteCompras.RPT", "CpteCompras.RPT", "CpteCompras.RPT", "CpteCompras.RPT", "CpteCompras.RPT"}, 0},
        {"liquidacion por OPG-X",
         {"INSERT INTO TA_REPORTES (NOMBRE, ARCHIVO, ARCHIVO2) VALUES ('OPG-X', 'LIQ.rpt', 'LIQ2.rpt')"},
         {"prog/LIQ.rpt", "prog/LIQ2.rpt"}, "LiqOPG", "", "",
         {"LIQ.rpt", "LIQ.rpt", "LIQ2.rpt", "LiqOPG.rpt", "LiqOPG.rpt"}, 2},
        {"electronico con carpeta de la unidad",
         {"INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('FC', '000100000012A', 0)",
          "UPDATE V_TA_UNIDADNEGOCIO SET USAEFC = 1, RUTA_REPORTE = '{EFC}' WHERE CODIGO = '   1'"},
         {"prog/FC.rpt", "efc/eFC-A.RPT"}, "FC-A", "", "000100000012A",
         {"efc/eFC-A.RPT", "efc/eFC-A.RPT", "efc/eFC-A.RPT", "efc/eFC-A.RPT", "efc/eFC-A.RPT"}, 0},
        {"electronico sin su forma",
         {"INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('FC', '000100000012A', 0)",
          "UPDATE V_TA_UNIDADNEGOCIO SET USAEFC = 1, RUTA_REPORTE = '{EFC}' WHERE CODIGO = '   1'"},
         {"prog/FC.rpt"}, "FC-A", "", "000100000012A",
         {"FC-A.rpt", "FC-A.rpt", "FC-A.rpt", "FC-A.rpt", "FC-A.rpt"}, 1},
        {"electronico sin carpeta conocida",
         {"INSERT INTO V_MV_CPTE_ELECTRONICOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO) VALUES ('FC', '000100000012A', 0)"},
         {"prog/FC.rpt", "efc/eFC-A.RPT"}, "FC-A", "", "000100000012A",
         {"FC.rpt", "FC.rpt", "FC.rpt", "FC.rpt", "FC.rpt"}, 0},
        // A configured form that can be opened is used wherever it lies: in
        // a folder of its own, or by a path from the program folder.
        {"ruta fuera de las carpetas", {"UPDATE TA_REPORTES SET ARCHIVO = '{FUERA}/FC.rpt' WHERE NOMBRE = 'FC-A'"},
         {"fuera/FC.rpt"}, "FC-A", "", "", {"fuera/FC.rpt", "fuera/FC.rpt", "fuera/FC.rpt", "fuera/FC.rpt", "fuera/FC.rpt"}, 0},
        {"ruta que sube", {"UPDATE TA_REPORTES SET ARCHIVO = '..\\fuera\\FC.rpt' WHERE NOMBRE = 'FC-A'"},
         {"fuera/FC.rpt"}, "FC-A", "", "", {"fuera/FC.rpt", "fuera/FC.rpt", "fuera/FC.rpt", "fuera/FC.rpt", "fuera/FC.rpt"}, 0},
        // One that cannot be opened is told and replaced by the default form.
        {"ruta fuera que falta", {"UPDATE TA_REPORTES SET ARCHIVO = '{FUERA}/FC.rpt' WHERE NOMBRE = 'FC-A'"},
         {}, "FC-A", "", "", {"FC-A.rpt", "FC-A.rpt", "FC-A.rpt", "FC-A.rpt", "FC-A.rpt"}, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.que);
        Ejecuta("BEGIN TRANSACTION");
        for (const char* s : c.sql) Ejecuta(Completa(s));
        for (const char* f : c.formas) Forma(f);
        // Answers are queued before the call, one for each notice. Pendientes() at 0 afterwards
        // shows that none of the expected notices was left out.
        for (int i = 0; i < c.avisos; ++i) op.Responde(platform::ui::vbOK, "No se encuentra el Archivo");
        std::array<QString, 4> copias;
        const QString resultado = printing::NombreReporte(c.reporte, c.estacion, &copias, c.id);
        EXPECT_EQ(op.Pendientes(), 0);
        EXPECT_EQ(resultado.toStdString(), Esperado(c.esperado[0]).toStdString());
        // esperado[0] is the function's result, so copy k of the array is checked against element
        // k + 1.
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(copias[k].toStdString(), Esperado(c.esperado[k + 1]).toStdString()) << "copia " << k + 1;
        // The loop body uses EXPECT, not ASSERT, so that a wrong path does not return from the
        // test before this rollback and the folder cleanup.
        Ejecuta("ROLLBACK TRANSACTION");
        // The rollback does not touch files. The last case needs fuera/FC.rpt to be missing, and
        // the two cases before it create that very file.
        for (const char* d : {"prog", "efc", "fuera"}) {
            QDir(Carpeta(d)).removeRecursively();
            QDir(base.path()).mkpath(d);
        }
    }
}

TEST_P(ArchivoReporte, AvisoDelArchivoQueFalta)
{
    Ejecuta("UPDATE TA_REPORTES SET ARCHIVO = 'falta.rpt' WHERE NOMBRE = 'RP_CIERRECAJA'");
    op.Responde(platform::ui::vbOK);
    EXPECT_EQ(printing::NombreReporte("RP_CIERRECAJA", "", nullptr, ""), Carpeta("prog") + "/RP_CIERRECAJA.rpt");
    // An ASSERT, because the next lines read element 0. With nullptr for the copies, the one
    // missing form is told once.
    ASSERT_EQ(op.Preguntas().size(), 1);
    EXPECT_EQ(op.Preguntas()[0].titulo, "Aviso al Operador");
    EXPECT_EQ(op.Preguntas()[0].texto,
              "No se encuentra el Archivo falta.rpt (RP_CIERRECAJA) por favor verifique la "
              "configuración de Reportes\r\n Se tomara en su lugar el formulario " + Carpeta("prog")
                  + "/RP_CIERRECAJA.rpt");
}

INSTANTIATE_TEST_SUITE_P(Motores, ArchivoReporte, ::testing::ValuesIn(testsupport::Engines()));

}  // namespace
