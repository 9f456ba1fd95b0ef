/*
 * Produces the cash report as an HTML file in the station's temporary folder and shows it in a
 * text browser. PrepararHtmlCaja fixes the folder and file name and writes the style sheet;
 * CargarGrafico calls it if that has not happened yet, has the writer create the page and then
 * passes the file to MostrarHtmlCaja. One writer is kept for the life of the object, so a second
 * load can see that a report is still running. The account titles and the condition on code
 * lengths are separate helpers that read configuration and the accounts table.
 */
#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro
#include "cash/desk/paginacaja.h"

#include "cash/desk/ctrlcajas.h"
#include "database/db_dll.h"
#include "platform/lib/cp1252.h"
#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"
#include "startup/modglobal.h"

#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <cmath>

namespace cash {

using platform::lib::Estacion;
using platform::lib::FuncionesGenerales;

PaginaCaja::PaginaCaja(QWidget* padre)
{
    auto* v = new QTextBrowser(padre);
    v->setObjectName(QStringLiteral("WbCaja"));
    // A click on a link in the report does not make the browser leave the page.
    v->setOpenLinks(false);
    // With a parent, Qt deletes the view; holding it in propia_ as well would delete it twice.
    // vista_ is the plain pointer used in both cases.
    if (!padre)
        propia_.reset(v);
    vista_ = v;
}

// Defined here and not in the header, where clsCtrlCajas and QTextBrowser are only declared: the
// unique_ptr members need the complete types to delete them.
PaginaCaja::~PaginaCaja() = default;

// The writer is created on first use and then kept, because Ocupado has to be asked of the same
// object that is running the report.
clsCtrlCajas& PaginaCaja::Escritor()
{
    if (!escritor_)
        escritor_ = std::make_unique<clsCtrlCajas>();
    return *escritor_;
}

// The folder must exist before the style sheet is written into it. Setting archivo_ also marks the
// preparation as done for CargarGrafico.
void PaginaCaja::PrepararHtmlCaja()
{
    const QString carpeta = Estacion::CarpetaTemporal();
    Estacion::AseguraCarpetaPrivada(carpeta);
    directorio_ = FuncionesGenerales::AgregaBarra(carpeta);
    // The name is fixed, so each report uses the same file as the one before.
    archivo_ = directorio_ + QStringLiteral("Truf_CtrolCptesCja.htm");
    Escritor().writeStyleCSS(directorio_);
    vista_->setSearchPaths({carpeta});
    vista_->clear();
}

bool PaginaCaja::CargarGrafico(const QString& desde, const QString& hasta, const QString& fechaOperativa,
                               bool imprimirFiscal)
{
    if (archivo_.isEmpty())
        PrepararHtmlCaja();
    // The page folder may have been removed since the window loaded.
    Estacion::AseguraCarpetaPrivada(directorio_);
    // The writer is given local copies, so whatever it does to its arguments changes neither the
    // members nor the caller's texts. The page shown afterwards is the one named by archivo_.
    QString listado, archivo = archivo_, titulo = QStringLiteral("Saldos de Caja"), d = desde, h = hasta,
                     oper = fechaOperativa, cuenta = ModGlobal::Cfg(QStringLiteral("TRUF_CUENTAEGRESO"));
    bool fiscal = imprimirFiscal;
    // A report still running shows its own page when it ends.
    if (Escritor().Ocupado())
        return false;
    if (!Escritor().writeHTML(listado, archivo, titulo, d, h, oper, cuenta, fiscal)) {
        // The page of an earlier load is not left on screen as this one's.
        vista_->setPlainText(QStringLiteral("No se pudo escribir el informe de caja en ") + archivo_
                             + QStringLiteral(". Revise la carpeta temporal de la estación y vuelva a cargarlo."));
        return false;
    }
    MostrarHtmlCaja(archivo_);
    return true;
}

void PaginaCaja::MostrarHtmlCaja(const QString& ruta)
{
    // The file as it stands now: a view asked for the file it already shows
    // keeps its first reading, so every load reads the page again itself.
    QFile f(ruta);
    // A file that cannot be opened leaves the view blank, so an earlier page is not taken for this
    // one.
    if (!f.open(QIODevice::ReadOnly)) {
        vista_->clear();
        return;
    }
    const QString carpeta = QFileInfo(ruta).absolutePath();
    vista_->setSearchPaths({carpeta});
    // The closing slash makes the URL name a folder. Without it, relative names in the page, such
    // as that of the style sheet, would resolve against the parent folder.
    vista_->document()->setBaseUrl(QUrl::fromLocalFile(carpeta + QLatin1Char('/')));
    // The bytes are decoded from Windows-1252 here, because setHtml takes text that is already
    // decoded and accented letters would otherwise come out wrong.
    vista_->setHtml(platform::lib::cp1252::Decodifica(f.readAll()));
}

void PaginaCaja::CargarTitulosCuentas()
{
    // Configuration key and number of blanks used when it is empty: without a TituloBancos the
    // title is 15 spaces. The order gives the index in Titulos(), and the table must have as many
    // entries as that array.
    static const std::pair<const char*, int> kTitulos[] = {
        {"TituloCaja", 16},     {"TituloBancos", 15},   {"TituloBancosDiferido", 15},
        {"TituloTarjetas", 16}, {"TituloIngresos", 16}, {"TituloGastos", 17},
    };
    for (size_t i = 0; i < titulos_.size(); ++i) {
        titulos_[i] = ModGlobal::Cfg(QString::fromLatin1(kTitulos[i].first)).trimmed();
        if (titulos_[i].isEmpty())
            titulos_[i] = QString(kTitulos[i].second, QLatin1Char(' '));
    }
}

// Works out one code length and appends it to Texto. With level digits 1, 1, 2, 2, 3, 3 the levels
// end at 1, 2, 4, 6, 9 and 12, so a code of length 2 that has longer accounts below it gives
// LEN(CODIGO) = 4. A blank code leaves Texto untouched.
void PaginaCaja::CondicionProximoNivel(const QString& Codigo, QString& Texto)
{
    if (Codigo.trimmed().isEmpty())
        return;
    const int L = static_cast<int>(Codigo.size());
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    // Looks for one account that starts with this code and is longer. If there is none, or the
    // query fails, N stays at the code's own length.
    db.AbrirRecordset(QStringLiteral("SELECT TOP 1 * FROM MA_CUENTAS WHERE CODIGO LIKE ")
                          + db.SQLValue(Codigo + QLatin1Char('%'), QStringLiteral("'"))
                          + QStringLiteral(" AND LEN(CODIGO)>") + QString::number(L),
                      rs, &db.gCnn);
    int N = L;
    if (rs.State() != 0 && !rs.EOF()) {
        static const char* const kClaves[] = {"Digitos_Capitulo", "Digitos_SubCapitulo", "Digitos_Rubro",
                                              "Digitos_SubRubro", "Digitos_Cuenta",      "Digitos_Subcuenta"};
        int S[6];
        double suma = 0;
        for (int i = 0; i < 6; ++i) {
            // The digits of the levels are added up, so S[i] is the full code length at which
            // level i ends.
            suma += FuncionesGenerales::TextoADoble(ModGlobal::Cfg(QString::fromLatin1(kClaves[i])));
            S[i] = static_cast<int>(std::lround(suma));
        }
        // A length that is no level's end has no next level: the code's own.
        if (L == S[0]) N = S[1];
        else if (L == S[1]) N = S[2];
        else if (L == S[2]) N = S[3];
        else if (L == S[3]) N = S[4];
        else if (L == S[4] || L == S[5]) N = S[5];
    }
    // A failed lookup must not leave its error on the shared connection, where later code counts
    // errors.
    db.gCnn.errors().Clear();
    // The first call opens the WHERE and later calls add alternatives, for example WHERE
    // LEN(CODIGO) = 4 OR LEN(CODIGO) = 6. The OR has no brackets, so an AND already in Texto would
    // bind more tightly than it.
    if (Texto.trimmed().isEmpty())
        Texto = QStringLiteral(" WHERE LEN(CODIGO) = ") + QString::number(N);
    else
        Texto += QStringLiteral(" OR LEN(CODIGO) = ") + QString::number(N);
}

}  // namespace cash
