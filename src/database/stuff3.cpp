/*
 * Runs an SQL script file on a database object and shows its progress. The file is read whole and
 * judged for table drops before anything runs; block mode then sends each batch as the next one
 * begins, while the other mode collects the batches first and runs the list in repeated passes.
 * Both modes share the connection's error collection, which has to be emptied after each statement
 * so that the next check sees only its own errors. The progress value and the last error file's
 * path are kept in globals, so they outlive a run and are common to all callers.
 */
#include "database/stuff3.h"
#include "platform/sql/tsql.h"

#include "database/carpetas.h"
#include "database/db_dll.h"
#include "database/textosql.h"
#include "platform/lib/archivoini.h"
#include "platform/lib/cp1252.h"
#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/funcionessistema.h"
#include "platform/ui/operador.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QTime>
#include <QWidget>
#include <cmath>

namespace ui = platform::ui;
using platform::lib::FuncionesGenerales;

namespace {

const QString kCrLfStuff3 = QStringLiteral("\r\n");
// The last value given to TextoProgreso other than -1. MuestraProgreso passes -1, so a change of
// text keeps the bar where the caller last put it; a run of Ejecutar changes only the text.
double g_progresoRecordado = 0;
QString g_ultimoArchivo;

// Lets the window repaint and answer during a long run. Handlers of pending events run inside this
// call, in the middle of a script, so the database object and the progress widget must outlive
// whatever those handlers do.
void Cede()
{
    QCoreApplication::processEvents();
}


}  // namespace

QString stuff3::ClaveEliminacion()
{
    return platform::lib::ArchivoIni::LeeIni(platform::lib::ArchivoIni::ArchivoEstacion(), QStringLiteral("Scripts"),
                                             QStringLiteral("ClaveEliminacion"), QStringLiteral("ZUNK@"));
}

// The numbers are not padded: a run at 9:05:07 writes Script957.TXT. Ejecutar opens the file for
// appending, so runs that come to the same name add to it instead of replacing it.
QString stuff3::RutaArchivoErrores(const QTime& momento)
{
    // The station's private temporary folder (it already follows TEMP).
    return FuncionesGenerales::AgregaBarra(platform::lib::Estacion::CarpetaTemporal()) + QStringLiteral("Script") + QString::number(momento.hour())
        + QString::number(momento.minute()) + QString::number(momento.second()) + QStringLiteral(".TXT");
}

// Takes what follows the key up to the next semicolon and drops the equals signs:
// "@ParametroAdicional=Automatica;X" gives "Automatica". The key is found in either case, but the
// value keeps its own, and Ejecutar compares it exactly. Empty when the key is absent.
QString stuff3::ParametroAdicional()
{
    const QString linea = platform::lib::Estacion::LineaComando();
    const QString clave = QStringLiteral("@ParametroAdicional");
    const qsizetype p = linea.indexOf(clave, 0, Qt::CaseInsensitive);
    if (p < 0)
        return QString();
    QString resto = linea.mid(p + clave.size());
    const qsizetype fin = resto.indexOf(u';');
    if (fin >= 0)
        resto = resto.left(fin);
    resto.remove(u'=');
    return resto.trimmed();
}

QString stuff3::UltimoArchivoErrores()
{
    return g_ultimoArchivo;
}

// Rounds to the nearest whole percent; a `maximo` of 0 counts as 0 % and avoids the division.
// Unless `exacto` is set, the ends are held back so that work under way never reads as not begun
// or finished: 1 of 300 rounds to 0 and shows 1%, 299 of 300 rounds to 100 and shows 99%.
QString stuff3::TextoProgreso(double valor, double maximo, bool exacto, const QString& texto)
{
    if (valor != -1)
        g_progresoRecordado = valor;
    const float fraccion = maximo == 0 ? 0.0f : static_cast<float>(g_progresoRecordado * 100.0 / maximo / 100.0);
    int porcentaje = static_cast<int>(std::floor(fraccion * 100.0 + 0.5));
    if (!exacto) {
        if (porcentaje == 0)
            porcentaje = 1;
        if (porcentaje == 100)
            porcentaje = 99;
    }
    return texto + u' ' + QString::number(porcentaje) + u'%';
}

void stuff3::ActualizaProgreso(QWidget* picStatus, double valor, double maximo, bool exacto, const QString& texto)
{
    // Comes before the widget is checked because it also stores `valor` in g_progresoRecordado,
    // which the bar's width below is computed from.
    const QString mostrado = TextoProgreso(valor, maximo, exacto, texto);
    auto* caja = qobject_cast<QLabel*>(picStatus);
    if (!caja)
        return;
    const double fraccion = maximo == 0 ? 0.0 : g_progresoRecordado / maximo;
    // A label with no size yet would give an empty pixmap, on which nothing can be painted.
    const QSize tam = caja->size().isEmpty() ? QSize(200, 20) : caja->size();
    QPixmap lienzo(tam);
    const QColor frente(0, 0, 128), fondo(Qt::white);
    lienzo.fill(fondo);
    QPainter p(&lienzo);
    p.setPen(frente);
    p.drawText(lienzo.rect(), Qt::AlignCenter, mostrado);
    if (fraccion > 0) {
        // The bar shows the text beneath it in inverse colours.
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        // XOR with this colour swaps the two colours in use: white (255,255,255) becomes
        // (0,0,128), and the text's (0,0,128) becomes white. Changing `frente` or `fondo` means
        // changing this colour to the XOR of both.
        p.fillRect(QRect(0, 0, static_cast<int>(tam.width() * fraccion), tam.height()), QColor(255, 255, 127));
    }
    p.end();
    caja->setPixmap(lienzo);
    caja->setProperty("texto", mostrado);
    // Paints at once instead of waiting for the event loop, which does not run while a statement
    // is being executed.
    caja->repaint();
}

void stuff3::MuestraProgreso(const QString& texto, QWidget* picStatus)
{
    if (!picStatus)
        return;
    ActualizaProgreso(picStatus, -1, 100, false, texto);
}

namespace {

// The first statement of the script that drops or empties a table, as
// "DROP TABLE name"; empty when there is none. The script is judged by its
// tokens, so line breaks, blanks, case and comments do not hide a drop, and
// a drop written inside a literal is no drop. A few work tables of the suite
// may be dropped or emptied freely, but only when the statement names them
// alone. A script the tokenizer cannot read is taken as dropping.
QString SentenciaProtegida(const QString& texto)
{
    std::vector<tsql::Token> t;
    QString error;
    // The tokenizer's error goes back in parentheses, so the result is not empty and the caller
    // asks for the code as it would for a drop.
    if (!tsql::Tokenize(texto, t, &error))
        return QStringLiteral("(") + error + u')';
    auto es = [&](size_t i, const char* palabra) {
        return i < t.size() && t[i].kind == tsql::Token::Word
            && t[i].text.compare(QLatin1String(palabra), Qt::CaseInsensitive) == 0;
    };
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        const bool drop = es(i, "drop");
        if ((!drop && !es(i, "truncate")) || !es(i + 1, "table"))
            continue;
        size_t j = i + 2;
        if (drop && es(j, "if") && es(j + 1, "exists"))
            j += 2;
        // The names: dotted parts, separated by commas.
        QStringList nombres;
        QString nombre;
        for (; j < t.size(); ++j) {
            const tsql::Token& k = t[j];
            if (k.kind == tsql::Token::Word || k.kind == tsql::Token::Name) {
                // Two words with no dot between them mean that the name is complete and the next
                // statement has begun: in "DROP TABLE A SELECT 1" the list ends at A.
                if (!nombre.isEmpty() && !nombre.endsWith(u'.'))
                    break;
                nombre += k.text;
            } else if (k.kind == tsql::Token::Dot) {
                // Only DROP takes a list here; after TRUNCATE TABLE a comma ends the names.
                nombre += u'.';
            } else if (k.kind == tsql::Token::Comma && drop) {
                nombres << nombre;
                nombre.clear();
            } else {
                break;
            }
        }
        nombres << nombre;
        const QStringList exentas = drop ? QStringList{QStringLiteral("#TTEmp")}
                                         : QStringList{QStringLiteral("AC_VentasFormTStock"), QStringLiteral("MA_CUENTAS_SALDOS")};
        bool libre = true;
        // Only the last dotted part counts, so an owner or database prefix does not matter. One
        // name outside the list is enough to protect the statement: "#TTEmp, Clientes" is
        // protected. So is a statement where no name could be read, since the empty name is not in
        // the list.
        for (const QString& n : std::as_const(nombres))
            libre = libre && exentas.contains(n.section(u'.', -1), Qt::CaseInsensitive);
        if (!libre)
            return (drop ? QStringLiteral("DROP TABLE ") : QStringLiteral("TRUNCATE TABLE ")) + nombres.join(u',');
    }
    return {};
}

// Reads the script as lines of single-byte text; CR LF, CR and LF all end a line.
bool LeeLineas(const QString& ruta, QStringList& lineas)
{
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QString texto = platform::lib::cp1252::Decodifica(f.readAll());
    // The pairs go first; otherwise each CR LF would become two line ends and add an empty line.
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texto.replace(u'\r', u'\n');
    lineas = texto.split(u'\n');
    // A final line end leaves one empty piece after the split, which is no line of the script. An
    // empty file gives an empty list and still counts as read.
    if (!lineas.isEmpty() && lineas.last().isEmpty())
        lineas.removeLast();
    return true;
}

// The confidential form shows only the accounts assigned to a group of the user logged in to the
// server; the other shows the whole table. Both create the same view name, so queries on it need
// not know which is in force.
QString VistaCuentas(bool confidencial)
{
    if (confidencial)
        return QStringLiteral("CREATE VIEW dbo.SS_MA_CUENTAS ") + QStringLiteral(" AS ")
            + QStringLiteral(" SELECT MA_CUENTAS.* ") + QStringLiteral(" FROM MA_CUENTAS_USUARIOS INNER JOIN ")
            + QStringLiteral(" MA_CUENTAS ON  ") + QStringLiteral(" MA_CUENTAS_USUARIOS.Cuenta = MA_CUENTAS.CODIGO INNER  ")
            + QStringLiteral(" Join TA_USUARIOS ON ") + QStringLiteral(" MA_CUENTAS_USUARIOS.GrupoUser = TA_USUARIOS.Grupo  ")
            + QStringLiteral(" Where (TA_USUARIOS.Nombre = SYSTEM_USER)");
    return QStringLiteral("CREATE VIEW dbo.SS_MA_CUENTAS ") + QStringLiteral(" AS ") + QStringLiteral(" SELECT * ")
        + QStringLiteral(" FROM MA_CUENTAS");
}

const QString kFechaCorta = QStringLiteral("dd/MM/yyyy");
const QString kHoraLarga = QStringLiteral("HH:mm:ss");

}  // namespace

void stuff3::Ejecutar(const QString& rutaScript, QWidget* picStatus, const QString& filtro, bool& autorizado,
                      bool modoBloque)
{
    Ejecutar(rutaScript, picStatus, filtro, autorizado, modoBloque, gDB());
}

void stuff3::Ejecutar(const QString& rutaScript, QWidget* picStatus, const QString& filtro, bool& autorizado,
                      bool modoBloque, DB_Dll& db)
{
    if (rutaScript.isEmpty())
        return;
    const QString titulo = database::TituloPrograma();
    const QString rutaErrores = RutaArchivoErrores(QTime::currentTime());
    // Set before the script is read, so UltimoArchivoErrores names this run's file even if the run
    // ends early or logs nothing.
    g_ultimoArchivo = rutaErrores;
    QFile errores(rutaErrores);
    errores.open(QIODevice::WriteOnly | QIODevice::Append);
    bool confidencial = false;
    if (rutaScript.contains(QStringLiteral("VISTAS")))
        confidencial = DB_Dll::gConfidencialidad;

    QStringList lineas;
    // Retry reads the file again, Ignore goes on with an empty script, and any other answer ends
    // the run before a statement is sent.
    while (!LeeLineas(rutaScript, lineas)) {
        const int r = db.TratamientoErrores(
            adodb::Status{53, QStringLiteral("No se encontró el archivo: ") + rutaScript, QStringLiteral("stuff3")}, 18,
            QStringLiteral("Ejecutar"));
        if (r == ui::vbRetry)
            continue;
        if (r == ui::vbIgnore)
            break;
        return;
    }

    QStringList lotes{QString()};
    int lote = 0;
    bool mostrarErrores = true;
    bool primeraLinea = true;
    bool erroresEscritos = false;
    // A reference to the connection's live collection, not a copy: it changes with each statement
    // run on `db`.
    auto& errs = db.gCnn.errors();

    // Runs one batch of block mode. After a No the remaining failures are no longer asked about,
    // but they still show in the progress text and are still cleared, so none is taken for the
    // next batch's.
    auto correBloque = [&](const QString& texto) {
        QString sql = texto;
        sql.remove(kCrLfStuff3);
        db.EjecutaConsultaSQL(sql);
        if (errs.Count() > 0) {
            if (mostrarErrores) {
                const int r = ui::MsgBox(QStringLiteral("Ocurrio el siguiente error ") + errs.Item(0).Description + kCrLfStuff3
                                             + QStringLiteral("- De continuar los errores, desea seguir visualizandolos?"),
                                         ui::vbYesNo, QStringLiteral("Atencion"));
                if (r == ui::vbNo)
                    mostrarErrores = false;
            }
            MuestraProgreso(QStringLiteral("Ejecutando... ERROR"), picStatus);
            errs.Clear();
        }
    };

    // Every way out after the script has been judged goes through here. The file is closed before
    // it is opened for the operator, and with "Automatica" on the command line neither the message
    // nor the file appears, so an unattended run does not stop at a box.
    auto fin = [&] {
        errores.close();
        if (erroresEscritos && ParametroAdicional() != QStringLiteral("Automatica")) {
            ui::MsgBox(QStringLiteral("Se detectaron errores, consulte el archivo ") + rutaErrores, ui::vbOKOnly, titulo);
            platform::lib::FuncionesSistema::EjecutaArchivo(0, QStringLiteral("open"), rutaErrores);
        }
    };

    {
        // The whole script is judged before any of it runs.
        QStringList texto = lineas;
        // These three characters are the UTF-8 byte order mark read as single-byte text; left in
        // place, they would stick to the script's first word.
        if (!texto.isEmpty() && database::RecortaBlancos(texto.first()).startsWith(QStringLiteral("ï»¿")))
            texto.first() = database::RecortaBlancos(texto.first()).mid(3);
        // The lines are joined again so that a drop split over several lines is seen whole. This
        // has to stay ahead of the loop below, which in block mode already runs batches while it
        // goes through the lines.
        const QString protegida = SentenciaProtegida(texto.join(u'\n'));
        if (!protegida.isEmpty() && !autorizado) {
            QString clave;
            const bool dada = ui::operador().InputBoxOculto(
                QStringLiteral("Ingresa la Clave para permitir ejecutar este comando..") + kCrLfStuff3 + protegida,
                QStringLiteral("Atencion"), clave);
            if (dada && clave == ClaveEliminacion()) {
                // Handed back to the caller, who can pass it to the next script so that the code
                // is not asked for again.
                autorizado = true;
            } else {
                ui::MsgBox(QStringLiteral("SE HA DETECTADO UN COMANDO DE ELIMINACION DE TABLA... NO ESTA PERMITIDO LA "
                                          "EJECUCION DE ESTOS COMANDOS...")
                               + kCrLfStuff3 + QStringLiteral("OPERACION ABORTADA!!!"),
                           ui::vbCritical, QStringLiteral("ATENCION!"));
                fin();
                return;
            }
        }
    }

    for (QString linea : lineas) {
        if (database::RecortaBlancos(linea).startsWith(QStringLiteral("ï»¿")))
            linea = database::RecortaBlancos(linea).mid(3);
        const QString recortada = database::RecortaBlancos(linea);
        // Comment lines are dropped in both modes. Block mode sends its batch without line breaks,
        // so a comment line kept there would turn everything after it into comment.
        if (recortada.startsWith(QStringLiteral("--")))
            continue;
        MuestraProgreso(QStringLiteral("Analizando Script ") + QString::number(lote), picStatus);

        if (modoBloque) {
            if (recortada.startsWith(QStringLiteral("go")))
                continue;
            // Compared on the untrimmed line: an indented IF NOT EXISTS stays part of the current
            // batch. The new batch's start is what runs the one before it, except on the first
            // line, when there is none.
            if (linea.left(13) == QStringLiteral("IF NOT EXISTS")) {
                if (!primeraLinea)
                    correBloque(lotes.join(QString()));
                lotes = QStringList{linea + kCrLfStuff3};
            } else if (!recortada.isEmpty()) {
                lotes.last() += linea + kCrLfStuff3;
            }
            Cede();
            MuestraProgreso(QStringLiteral("Ejecutando... ") + FuncionesGenerales::AlineaIzquierda(linea, 100), picStatus);
            primeraLinea = false;
            continue;
        }

        if (recortada == QStringLiteral("GO") || recortada == QStringLiteral("/")) {
            // `lote` stays the index of the last element of `lotes`, so both must grow together;
            // two separators in a row leave an empty batch, which is not sent.
            ++lote;
            lotes << QString();
        } else if (!recortada.isEmpty()) {
            lotes[lote] += linea + kCrLfStuff3;
        }
        Cede();
    }

    if (modoBloque) {
        const QString resto = lotes.join(QString());
        // The last batch has no following IF NOT EXISTS to set it off, so it runs here.
        if (!database::RecortaBlancos(resto).isEmpty())
            correBloque(resto);
        if (errs.Count() > 0) {
            ui::MsgBox(errs.Item(0).Description, ui::vbOKOnly, titulo);
            errs.Clear();
        }
        fin();
        return;
    }

    // Keeps the server from reporting a row count for each statement. Its errors are shown and
    // cleared here so that the first batch is not blamed for them.
    db.EjecutaConsultaSQL(QStringLiteral("SET NOCOUNT ON"));
    if (errs.Count() > 0) {
        ui::MsgBox(errs.Item(0).Description, ui::vbOKOnly, titulo);
        errs.Clear();
    }

    // Errors with these numbers are not written to the file. 208, an object that does not exist
    // yet, is among them because it is answered with another pass instead.
    static const QList<long> kCallados{208, 1779, 1781, 1913, 2714, 2729};
    const QString estrellas(112, u'*');
    // A pass goes through all the batches again, not only those that failed. If batch 0 creates a
    // view on a table that batch 1 creates, pass 1 ends with a 208 for batch 0, pass 2 creates the
    // view, and with no further 208 the loop stops there. The limit ends the loop when an object
    // never appears.
    for (int pasada = 1; pasada <= 20; ++pasada) {
        bool repetir = false;
        for (int n = 0; n < lotes.size(); ++n) {
            const QDate hoy = QDate::currentDate();
            // The placeholders are filled in a copy, so the next pass finds them again in `lotes`
            // and takes the date and time anew.
            QString copia = lotes.at(n);
            copia.replace(QStringLiteral("<DATE>"), hoy.toString(kFechaCorta));
            copia.replace(QStringLiteral("<NOW>"), QDateTime::currentDateTime().toString(kFechaCorta + u' ' + kHoraLarga));
            copia.replace(QStringLiteral("<DATE+YEAR>"), hoy.addYears(1).toString(kFechaCorta));
            copia.replace(QStringLiteral("<DATE-YEAR>"), hoy.addYears(-1).toString(kFechaCorta));
            copia.replace(QStringLiteral("<DATABASE>"), db.gDBName.toUpper());
            Cede();
            // The filter is matched, case included, after the placeholders are replaced, so it can
            // name the database or a date.
            if (!filtro.isEmpty() && !copia.contains(filtro)) {
                errs.Clear();
                Cede();
                continue;
            }
            // The whole batch is replaced by the text of VistaCuentas, so anything else the script
            // writes in that batch does not run.
            if ((rutaScript.contains(QStringLiteral("VISTAS")) || rutaScript.contains(QStringLiteral("COMPLETO")))
                && copia.contains(QStringLiteral("CREATE VIEW dbo.SS_MA_CUENTAS")))
                copia = VistaCuentas(confidencial);
            MuestraProgreso(QStringLiteral("Ciclo: ") + QString::number(pasada) + u'(' + QString::number(n)
                                + QStringLiteral(" de ") + QString::number(lotes.size() - 1) + u')',
                            picStatus);
            bool saltaErrores = false;
            if (pasada == 1 && copia.contains(QStringLiteral("FMT_ESTADISTICAFH"))) {
                // not run in the first pass
            } else if (pasada > 1 && copia.contains(QStringLiteral("drop "))) {
                saltaErrores = true;
            } else if (!database::RecortaBlancos(copia).isEmpty()) {
                db.EjecutaConsultaSQL(copia);
            }
            if (!saltaErrores && errs.Count() > 0 && !kCallados.contains(errs.Item(0).NativeError)) {
                const QDateTime ahora = QDateTime::currentDateTime();
                const QString bloque = estrellas + kCrLfStuff3 + ahora.toString(kFechaCorta) + QStringLiteral(" - ")
                    + ahora.toString(kHoraLarga) + kCrLfStuff3 + QStringLiteral("  Error ")
                    + QString::number(errs.Item(0).NativeError) + u' ' + errs.Item(0).Description + kCrLfStuff3 + estrellas
                    + kCrLfStuff3 + copia + kCrLfStuff3 + estrellas + kCrLfStuff3;
                errores.write(platform::lib::cp1252::Codifica(bloque));
                // Written out at once, so the errors found so far are in the file even if the run
                // is cut short.
                errores.flush();
                erroresEscritos = true;
            }
            // Only the batch's first error is looked at; one 208 anywhere in the pass is enough to
            // repeat it.
            if (!repetir && errs.Count() > 0 && errs.Item(0).NativeError == 208)
                repetir = true;
            errs.Clear();
            Cede();
        }
        if (!repetir)
            break;
    }
    fin();
}
