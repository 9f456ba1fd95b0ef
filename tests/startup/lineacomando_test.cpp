/*
 * Checks the suite's command line from both ends: how it is read into its fields, and how it is
 * rebuilt when the program restarts itself. On a restart the password is taken out of the line and
 * a marker is added at the end, while the password and the working day pass to the new copy
 * through environment variables. Those variables exist only while the copy is being started. The
 * last test follows that whole path with a launcher that records the start.
 */
#include "startup/modglobal.h"

#include <gtest/gtest.h>

using ModGlobal::LineaComandoSuite;

namespace {

struct CasoLinea {
    const char* nombre;
    const char* linea;
    LineaComandoSuite esperado;
};

// Fills the fields by position, in their declared order, with the additional parameter first; keep
// the two in step.
LineaComandoSuite L(QString param, QString srv, QString db, QString usr, QString pwd, QString logeado, QString caja)
{
    return LineaComandoSuite{param, srv, db, usr, pwd, logeado, caja};
}

// Keys are found by text, in any order and letter case, and a value ends at the first semicolon
// with its equals signs dropped, so "a=b;c" gives "ab". A line holding only @UsuarioLogeado=ANA
// also matches @Usuario and yields "LogeadoANA"; in the first row @usuario comes earlier and wins.
// The desk is "1" when its key is absent, but empty when the key is there without a closing
// semicolon.
const CasoLinea kCasos[] = {
    {"lanzador", "@server=SRV01; @dbname= EMPRESA; @usuario= ADMIN; @Password= x1; @ParametroAdicional=; quor@;@UsuarioLogeado=ANA;@Caja=3;",
     L("", "SRV01", "EMPRESA", "ADMIN", "x1", "ANA", "3")},
    {"vacia", "", L("", "", "", "", "", "", "1")},
    {"mayusculas", "@SERVER=S;@DBNAME=D;@USUARIO=U;@PASSWORD=P;@CAJA=7;", L("", "S", "D", "U", "P", "", "7")},
    {"orden libre y blancos", "@Caja = 2 ;@Usuario = pepe ;", L("", "", "", "pepe", "", "", "2")},
    {"clave con igual y punto y coma", "@Usuario=U;@Password=a=b;c;", L("", "", "", "U", "ab", "", "1")},
    {"usuario dentro de usuariologeado", "@UsuarioLogeado=ANA;", L("", "", "", "LogeadoANA", "", "ANA", "1")},
    {"ultima clave sin punto y coma", "@Usuario=U;@Caja=5", L("", "", "", "U", "", "", "")},
    {"parametro sin punto y coma", "@ParametroAdicional=ABCDEFGHIJKLMNOPQRSTUVWXYZ",
     L("ABCDEFGHIJKLMNOPQR", "", "", "", "", "", "1")},
    {"parametro y marcador", "@Server=S;@ParametroAdicional=X; ;@PREVIAINSTANCIA", L("X", "S", "", "", "", "", "1")},
    {"menu sin efecto", "@Menu=1;@DbName=D;", L("", "", "D", "", "", "", "1")},
    {"oracle", "@Server=#ORCL;@DbName=DS;", L("", "#ORCL", "DS", "", "", "", "1")},
};

}  // namespace

TEST(LineaComando, LeeCadaClaveComoLaSuite)
{
    for (const auto& c : kCasos) {
        // Names the row in a failure message, since all rows share one loop.
        SCOPED_TRACE(c.nombre);
        const auto l = LineaComandoSuite::Lee(QString::fromUtf8(c.linea));
        EXPECT_EQ(l.ParametroAdicional, c.esperado.ParametroAdicional);
        EXPECT_EQ(l.Servidor, c.esperado.Servidor);
        EXPECT_EQ(l.DbName, c.esperado.DbName);
        EXPECT_EQ(l.Usuario, c.esperado.Usuario);
        EXPECT_EQ(l.Password, c.esperado.Password);
        EXPECT_EQ(l.UsuarioLogeado, c.esperado.UsuarioLogeado);
        EXPECT_EQ(l.Caja, c.esperado.Caja);
    }
}

TEST(LineaComando, MarcadorDeReinicioEnCualquierCaso)
{
    EXPECT_TRUE(ModGlobal::EsReinicio("@Caja=1; ;@PREVIAINSTANCIA"));
    EXPECT_TRUE(ModGlobal::EsReinicio("@Caja=1;@previaInstancia"));
    // The marker counts wherever it stands, even inside another key's value.
    EXPECT_TRUE(ModGlobal::EsReinicio("@ParametroAdicional=x@PreviaInstanciay;"));
    EXPECT_FALSE(ModGlobal::EsReinicio("@Caja=1;"));
}

TEST(LineaComando, ReinicioLlevaLaClaveFueraDeLaLinea)
{
    // The password is handed over separately as well, and the result carries the line and the
    // password apart.
    const auto r = ModGlobal::ArmaReinicio("@server=S; @usuario= U; @Password= s3cr3t; @Caja=2;", "s3cr3t");
    EXPECT_FALSE(r.LineaComando.contains("s3cr3t"));
    EXPECT_EQ(r.Password, "s3cr3t");
    EXPECT_TRUE(ModGlobal::EsReinicio(r.LineaComando));
    // Reading the new line back shows that the other keys are intact and only the password is
    // empty.
    const auto l = LineaComandoSuite::Lee(r.LineaComando);
    EXPECT_EQ(l.Servidor, "S");
    EXPECT_EQ(l.Usuario, "U");
    EXPECT_EQ(l.Password, "");
    EXPECT_EQ(l.Caja, "2");
}

TEST(LineaComando, NormalizaServidor)
{
    // The protocol before the slash and the port after the colon are removed; an instance name
    // after a backslash stays.
    EXPECT_EQ(ModGlobal::NormalizaServidor("tcp/SRV01:1433"), "SRV01");
    EXPECT_EQ(ModGlobal::NormalizaServidor("SRV01\\SQL2005"), "SRV01\\SQL2005");
    EXPECT_EQ(ModGlobal::NormalizaServidor("SRV01:1433"), "SRV01");
    EXPECT_EQ(ModGlobal::NormalizaServidor(""), "");
}

#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "database/db_dll.h"
#include "platform/lib/lanzador.h"
#include "startup/contexto.h"

namespace {

// Records the start and the password variable as the new copy would see it.
class LanzadorConEntorno : public platform::lib::LanzadorRegistro {
public:
    platform::lib::ResultadoInicio Inicia(const QString& programa, const QStringList& argumentos,
                                          const QString& carpeta, const QStringList& entorno) override
    {
        // Read during the call, because ReiniciaSistema removes both variables once the start has
        // returned.
        claveVista = qEnvironmentVariable(ModGlobal::VariableClaveReinicio());
        fechaVista = qEnvironmentVariable(ModGlobal::VariableFechaReinicio());
        // The base class still records the call, so Llamadas() works as with the plain recorder.
        return LanzadorRegistro::Inicia(programa, argumentos, carpeta, entorno);
    }
    QString claveVista, fechaVista;
};

}  // namespace

TEST(LineaComando, ReiniciaSistemaConLaClaveYElDiaEnElEntorno)
{
    // The connection and the context are shared by the whole process, so the test starts from
    // fresh ones.
    LiberaDB();
    startup::ReiniciaContexto();
    // The password is in this line and in gDB() alike, as after a normal start with a full command
    // line.
    startup::ctx().gLineaComando = "@Server=S;@Usuario=U;@Password=s3cr3t;@Caja=2;";
    gDB().gUserPassWord = "s3cr3t";
    startup::ctx().gFechaOperativa = "16/12/2026";
    LanzadorConEntorno registro;
    platform::lib::LanzadorInstalado instalado(registro);
    ASSERT_TRUE(ModGlobal::ReiniciaSistema());
    ASSERT_EQ(registro.Llamadas().size(), 1u);
    // The whole line travels as one argument. The @Password key keeps its place with an empty
    // value, and the marker is appended after the original text.
    EXPECT_EQ(registro.Llamadas()[0].argumentos, QStringList{"@Server=S;@Usuario=U;@Password=;@Caja=2; ;@PREVIAINSTANCIA"});
    EXPECT_EQ(registro.claveVista, "s3cr3t");
    // The new copy works on the day this one works on.
    EXPECT_EQ(registro.fechaVista, "16/12/2026");
    // Left in place, the variables would be inherited by any program started later from this
    // process.
    EXPECT_FALSE(qEnvironmentVariableIsSet(ModGlobal::VariableClaveReinicio()));
    EXPECT_FALSE(qEnvironmentVariableIsSet(ModGlobal::VariableFechaReinicio()));
    LiberaDB();
}
