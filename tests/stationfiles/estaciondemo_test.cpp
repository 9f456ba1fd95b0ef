/*
 * Checks the demo files written for a station: one fiscal printer record, two comandera records
 * and the ini entries that send their ports to text files. The tests call EscribeArchivosDemo on a
 * temporary folder and read the result as raw bytes, which pins the layout, and through
 * ArchivoRegistros and the record formats, as fields. Others repeat the call over existing content
 * to show that it is kept, or pass a path or point of sale that must be refused. One test also
 * runs the model printer, which depends on the global data folder of Estacion.
 */
#include "stationfiles/estaciondemo.h"
#include "platform/fiscal/modeloimpresorafiscal.h"
#include "platform/serial/puertoserie.h"

#include "platform/lib/archivoini.h"
#include "platform/lib/archivoregistros.h"
#include "platform/lib/estacion.h"
#include "stationfiles/archivosestacion.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::lib::ArchivoRegistros;
using platform::lib::TextoCampoFijo;
using stationfiles::RegistroComandera;
using stationfiles::RegistroImpresoraFiscal;

namespace {

// Reads record n, counted from 1, splits it by the format and strips the padding of each field. A
// record that can't be read gives an empty list, so callers check the size or use value() before
// relying on a field.
QStringList Campos(const ArchivoRegistros& f, const platform::lib::FormatoRegistro& formato, long n) {
    const auto bytes = f.LeeBytes(n);
    if (!bytes) return {};
    QStringList c = formato.Separa(*bytes);
    for (QString& t : c) t = TextoCampoFijo(t);
    return c;
}

// Returns an empty array when the file can't be opened, the same as for an empty file.
QByteArray Contenido(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class EstacionDemo : public ::testing::Test {
protected:
    // Removed with its contents when the fixture is destroyed, so each test starts with an empty
    // folder.
    QTemporaryDir dir;
    QString Ruta(const char* archivo) const { return QDir(dir.path()).filePath(QLatin1String(archivo)); }
};

TEST_F(EstacionDemo, EscribeLaFiscalYLasComanderasDeLaEstacion) {
    // A name with a character outside ASCII: one byte in the Windows code page.
    const QString estacion = QStringLiteral("  recepción|operador ");
    QString error;
    ASSERT_TRUE(stationfiles::EscribeArchivosDemo(dir.path(), estacion, &error)) << error.toStdString();

    const QByteArray fiscal = Contenido(Ruta(RegistroImpresoraFiscal::Archivo));
    // A single record, with its closing CR LF counted in the 585 bytes.
    ASSERT_EQ(fiscal.size(), 585);
    EXPECT_EQ(fiscal.right(2), QByteArray("\r\n"));
    // The blanks around the name are trimmed before writing: 18 characters, the ó as the single
    // byte F3, then two blanks of padding. In UTF-8 the ó would take two bytes and shift what
    // follows.
    EXPECT_EQ(fiscal.left(20), QByteArray("recepci\xf3n|operador  "));
    ArchivoRegistros f(Ruta(RegistroImpresoraFiscal::Archivo), RegistroImpresoraFiscal::Largo);
    const QStringList c = Campos(f, RegistroImpresoraFiscal::Formato(), 1);
    ASSERT_EQ(c.size(), RegistroImpresoraFiscal::CantidadCampos);
    EXPECT_EQ(c[RegistroImpresoraFiscal::Estacion], QStringLiteral("recepción|operador"));
    EXPECT_EQ(c[RegistroImpresoraFiscal::Modelo], QStringLiteral("HASAR SMH/P-615F"));
    EXPECT_EQ(c[RegistroImpresoraFiscal::Puerto], QStringLiteral("COM1"));
    EXPECT_EQ(c[RegistroImpresoraFiscal::Velocidad], QStringLiteral("9600"));
    EXPECT_EQ(c[RegistroImpresoraFiscal::LargoDatosCliente], QStringLiteral("40"));
    EXPECT_EQ(c[RegistroImpresoraFiscal::AnchoDescripcion], QStringLiteral("21"));
    EXPECT_EQ(c[RegistroImpresoraFiscal::ImprimeCodigo], QStringLiteral("N"));
    EXPECT_EQ(c[RegistroImpresoraFiscal::DescripcionLarga], QStringLiteral("N"));
    // The fields sit where the readers look for them.
    EXPECT_EQ(fiscal.mid(254, 16), QByteArray("HASAR SMH/P-615F"));
    // Offsets count from 0: the port starts at 554 and the speed at 559, so COM1 is followed by
    // one blank of padding.
    EXPECT_EQ(fiscal.mid(554, 10), QByteArray("COM1 9600 "));
    // The 40 starts at 574, the 21 at 577, and the two flags sit at 580 and 581.
    EXPECT_EQ(fiscal.mid(574, 8), QByteArray("40 21 NN"));

    const QByteArray comanderas = Contenido(Ruta(RegistroComandera::Archivo));
    ASSERT_EQ(comanderas.size(), 2 * 910);
    ArchivoRegistros k(Ruta(RegistroComandera::Archivo), RegistroComandera::Largo);
    struct Caso { const char* nombre; const char* puerto; };
    const Caso casos[] = {{"COCINA", "COM2"}, {"BAR", "COM3"}};
    // Record numbers start at 1 but the table and the byte offsets at 0, hence n - 1; the second
    // port is read at 910 + 404 = 1314.
    for (long n = 1; n <= 2; ++n) {
        const Caso& caso = casos[n - 1];
        SCOPED_TRACE(caso.nombre);
        const QStringList r = Campos(k, RegistroComandera::Formato(), n);
        ASSERT_EQ(r.size(), RegistroComandera::CantidadCampos);
        EXPECT_EQ(r[RegistroComandera::Estacion], QStringLiteral("recepción|operador"));
        EXPECT_EQ(r[RegistroComandera::NombreComandera], QLatin1String(caso.nombre));
        EXPECT_EQ(r[RegistroComandera::Puerto], QLatin1String(caso.puerto));
        EXPECT_EQ(comanderas.mid((n - 1) * 910 + 404, 5), QByteArray(caso.puerto) + ' ');
        for (auto bandera : {RegistroComandera::ImprimeEncabezado1, RegistroComandera::ImprimeEncabezado2,
                             RegistroComandera::ImprimeComprobante, RegistroComandera::ImprimeCliente})
            EXPECT_EQ(r[bandera], QStringLiteral("S"));
        EXPECT_EQ(r[RegistroComandera::ImprimePie], QStringLiteral("N"));
        EXPECT_EQ(r[RegistroComandera::DetalleSeparado], QStringLiteral("N"));
        EXPECT_TRUE(r[RegistroComandera::Encabezado1].isEmpty());
        // The port prints into a file of the data folder.
        EXPECT_EQ(platform::lib::ArchivoIni::LeeIni(QDir(dir.path()).filePath(platform::lib::ArchivoIni::ArchivoEstacion()),
                                                    platform::serial::SeccionPuertos(), QLatin1String(caso.puerto)),
                  QStringLiteral("comanda-") + caso.nombre + QStringLiteral(".txt"));
    }
}

TEST_F(EstacionDemo, ConLaClaveDeLaEstacionDelEquipo) {
    // The files are written under EquipoUsuario but compared with ClaveEstacion: if the two built
    // the key differently, the station would not find its own records.
    ASSERT_TRUE(stationfiles::EscribeArchivosDemo(dir.path(), platform::lib::Estacion::EquipoUsuario()));
    ArchivoRegistros f(Ruta(RegistroImpresoraFiscal::Archivo), RegistroImpresoraFiscal::Largo);
    ArchivoRegistros k(Ruta(RegistroComandera::Archivo), RegistroComandera::Largo);
    const QString fiscal = Campos(f, RegistroImpresoraFiscal::Formato(), 1).value(RegistroImpresoraFiscal::Estacion);
    const QString cocina = Campos(k, RegistroComandera::Formato(), 1).value(RegistroComandera::Estacion);
    // The readers compare without regard to case; the station key is upper-cased.
    EXPECT_EQ(fiscal.compare(platform::lib::Estacion::ClaveEstacion(), Qt::CaseInsensitive), 0) << fiscal.toStdString();
    EXPECT_EQ(cocina.compare(platform::lib::Estacion::ClaveEstacion(), Qt::CaseInsensitive), 0) << cocina.toStdString();
}

TEST_F(EstacionDemo, DejaComoEstanLosArchivosQueYaTienenDatos) {
    const QByteArray propio("mi impresora");
    for (const char* archivo : {RegistroImpresoraFiscal::Archivo, RegistroComandera::Archivo}) {
        // The destructor closes the file at the end of each pass, which flushes the bytes before
        // the call below looks at it.
        QFile f(Ruta(archivo));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(propio);
    }
    // These 12 bytes are far from a whole record, yet they count as data: the call succeeds and
    // leaves both files alone.
    ASSERT_TRUE(stationfiles::EscribeArchivosDemo(dir.path(), QStringLiteral("PC|USER")));
    EXPECT_EQ(Contenido(Ruta(RegistroImpresoraFiscal::Archivo)), propio);
    EXPECT_EQ(Contenido(Ruta(RegistroComandera::Archivo)), propio);

    // A second run over its own files changes nothing either.
    QTemporaryDir otro;
    ASSERT_TRUE(stationfiles::EscribeArchivosDemo(otro.path(), QStringLiteral("PC|USER")));
    const QString fis = QDir(otro.path()).filePath(QLatin1String(RegistroImpresoraFiscal::Archivo));
    const QByteArray antes = Contenido(fis);
    // A different station name is passed on purpose: rewriting the record would change its first
    // bytes.
    ASSERT_TRUE(stationfiles::EscribeArchivosDemo(otro.path(), QStringLiteral("OTRA|ESTACION")));
    EXPECT_EQ(Contenido(fis), antes);
}

TEST_F(EstacionDemo, EscribeEnUnArchivoVacioQueDejoUnLector) {
    // The readers create the file empty when it is missing.
    ArchivoRegistros vacio(Ruta(RegistroComandera::Archivo), RegistroComandera::Largo);
    ASSERT_TRUE(vacio.Crea());
    ASSERT_TRUE(stationfiles::EscribeArchivosDemo(dir.path(), QStringLiteral("PC|USER")));
    // An empty file counts as having no data, so both comandera records are written into it.
    EXPECT_EQ(vacio.CantidadRegistros(), 2);
}

TEST_F(EstacionDemo, LaCarpetaQueCreaEsPrivada) {
    const QString carpeta = QDir(dir.path()).filePath(QStringLiteral("nueva/estacion"));
    ASSERT_TRUE(stationfiles::EscribeArchivosDemo(carpeta, QStringLiteral("PC|USER")));
    // The mask keeps the owner, group and other bits and leaves out Qt's User bits (0x0700), which
    // describe the current user's access and would upset the comparison. The result must be
    // 0x7000, with nothing for group or others.
    EXPECT_EQ(QFileInfo(carpeta).permissions() & 0x7077, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(EstacionDemo, InformaLaCarpetaQueNoPuedeEscribir) {
    const QString archivo = QDir(dir.path()).filePath(QStringLiteral("no-carpeta"));
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A plain file stands where the folder should be, so nothing can be created below it, even
    // when the tests run as root, whom a read-only folder would not stop.
    f.close();
    QString error;
    EXPECT_FALSE(stationfiles::EscribeArchivosDemo(archivo, QStringLiteral("PC|USER"), &error));
    EXPECT_FALSE(error.isEmpty());
}

}  // namespace

TEST_F(EstacionDemo, ElPuertoFiscalLlevaAlModeloYSeConservaSiYaEsta) {
    using platform::lib::ArchivoIni;
    const QString ini = Ruta("CN000pr.INI");
    // An unrelated entry is written first, to show that adding the port keeps the rest of the ini.
    ASSERT_TRUE(ArchivoIni::EscribeIni(ini, "Regional", "DigitosMoneda", "2"));
    ASSERT_TRUE(stationfiles::EscribeArchivosDemo(dir.path(), QStringLiteral("PC|USER")));
    EXPECT_EQ(ArchivoIni::LeeIni(ini, "ImpresoraFiscal", "COM1"), "MODELO:fiscal-COM1.txt");
    EXPECT_EQ(ArchivoIni::LeeIni(ini, "Regional", "DigitosMoneda"), "2");

    // A port that is already set wins over the demo value, even when it names another file.
    ASSERT_TRUE(ArchivoIni::EscribeIni(ini, "ImpresoraFiscal", "COM1", "MODELO:otra.txt"));
    ASSERT_TRUE(stationfiles::EscribeArchivosDemo(dir.path(), QStringLiteral("PC|USER")));
    EXPECT_EQ(ArchivoIni::LeeIni(ini, "ImpresoraFiscal", "COM1"), "MODELO:otra.txt");
}

namespace {

// Two stations of one database, each set up in its own data folder: the
// second one's fiscal printer has a point of sale of its own, so that the
// two printers never propose the same ticket number.
TEST_F(EstacionDemo, CadaEstacionConSuPuntoDeVenta) {
    struct Caso {
        int pedido;
        const char* respuesta;
    };
    // A request of 0 yields 0002, while 3 yields 0003, the number asked for padded to four digits.
    for (const Caso& caso : {Caso{0, "0002"}, Caso{3, "0003"}}) {
        SCOPED_TRACE(caso.pedido);
        QTemporaryDir carpeta;
        ASSERT_TRUE(stationfiles::EscribeArchivosDemo(carpeta.path(), QStringLiteral("PC|USER"), nullptr, caso.pedido));
        // The data folder is shared by the whole process, so the earlier one is put back at the
        // end of each pass; otherwise it would name a temporary folder already deleted.
        const QString previa = platform::lib::Estacion::CarpetaDatos();
        platform::lib::Estacion::EstableceCarpetaDatos(carpeta.path());
        platform::fiscal::ModeloImpresoraFiscal impresora;
        impresora.Puerto(1);
        impresora.Comenzar();
        // The answer read next belongs to this request, so the order of the two calls matters.
        impresora.ObtenerDatosInicializacion();
        EXPECT_EQ(impresora.Respuesta(7), QString::fromLatin1(caso.respuesta));
        platform::lib::Estacion::EstableceCarpetaDatos(previa);
    }
    QString error;
    // 10000 needs five digits, one more than the printer's four-digit answer, and is refused.
    EXPECT_FALSE(stationfiles::EscribeArchivosDemo(dir.path(), QStringLiteral("PC|USER"), &error, 10000));
}

}  // namespace
