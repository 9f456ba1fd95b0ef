// The HTML writer family: the page file, the page head, the style sheet
// "Style_Qelv.css" and the chart-of-accounts level helpers shared by every
// page of the control pages and of the voucher drill-down windows.
//
// Pages and sheets are files of the station's private temporary folder
// (CarpetaPaginas()), created anew on every write, one line per piece ended
// by carriage return and line feed, 8-bit text in the character set the head
// declares (ISO-8859-1): a character outside it is written as a character
// reference. Every stored or typed text that goes into a page is escaped by
// the page's writer (Texto()).
//
//   pages::ArchivoPagina f;
//   if (f.Abre(pages::CarpetaPaginas() + "Truf_CtrolCptes.htm")) {
//       f.Linea(pages::CabeceraHTML("Qelv", false));
//       ...
//       f.Cierra();
//   }
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>

namespace pages {

inline constexpr char kHojaEstilo[] = "Style_Qelv.css";

// The pages' folder: the station's private temporary folder (made private
// when missing), always ending in a separator.
QString CarpetaPaginas();

// A text written into a page: HTML-escaped.
QString Texto(const QString& valor);

// One page or sheet file being written.
class ArchivoPagina {
public:
    ArchivoPagina() = default;
    ~ArchivoPagina() { Cierra(); }
    ArchivoPagina(const ArchivoPagina&) = delete;
    ArchivoPagina& operator=(const ArchivoPagina&) = delete;

    // Creates the file (an existing one is replaced) after making its
    // folder private; false with Error() set when it cannot.
    bool Abre(const QString& ruta);
    // Writes one line; false (and Error()) once a write failed.
    bool Linea(const QString& texto);
    // Closes the file; false when a write or the close failed.
    bool Cierra();
    bool Abierto() const { return f_.isOpen(); }
    QString Error() const { return error_; }

    // The bytes of one line as the file holds them.
    static QByteArray Bytes(const QString& texto);

private:
    QFile f_;
    QString error_;
};

// The title band at the top of a list page.
QString LineaTitulo(const QString& titulo);
// A text filter as SQL: "  campo like 'v'" when the value holds "*" or "%"
// (every "*" turned into "%"), else "  campo = 'v'"; the value as a literal.
QString CondicionTexto(const QString& campo, const QString& valor);
// Date bounds as SQL: "campo>=" the day's literal, and "campo<" the next
// day's (the last day is included whatever the time of day stored). A text
// that is no date gives a NULL literal, which selects nothing.
QString CondicionDesde(const QString& campo, const QString& fecha);
QString CondicionHasta(const QString& campo, const QString& fecha);
// Writes a page through `escribe`; a failure closes the file and goes to the
// error dialog ("Generar"): retry writes the page again from the start, any
// other reply leaves what was written. True when the page was written whole.
bool EscribePagina(const QString& ruta, const std::function<bool(ArchivoPagina&)>& escribe);

// The page head, one line from "<HTML>" to "<BODY>" (to "</HEAD>" for a
// page of frames): generator, content type ISO-8859-1, today's date in a
// comment, the title (escaped) and the link to the style sheet `hoja` by its
// bare name.
QString CabeceraHTML(const QString& titulo, bool conMarcos, const QString& hoja = QString::fromLatin1(kHojaEstilo));

// The lines of "Style_Qelv.css"; without ".TableRow2" for the accounting
// writer.
QStringList LineasEstilo(bool conTableRow2);

// The members the three writers share. A writer keeps no state between calls.
class EscritorHTML {
public:
    virtual ~EscritorHTML() = default;
    // Writes the style sheet into `carpeta` (with or without a trailing
    // separator), replacing an earlier one. False, with `error`, when the
    // file cannot be written.
    bool writeStyleCSS(const QString& carpeta, QString* error = nullptr) const;
    QString getCabeceraHTML(const QString& titulo, bool conMarcos) const { return CabeceraHTML(titulo, conMarcos); }

    // Chart-of-accounts levels of a code, read from configuration on every call.
    QString ObtenerColorNivel(const QString& cuenta) const;
    int ObtenerProximaCuenta(const QString& cuenta) const;
    int ObtenerAnteriorCuenta(const QString& cuenta) const;

protected:
    virtual bool ConTableRow2() const { return true; }
};

// The filters of the list pages; each page reads the ones it has.
struct FiltrosPagina {
    QString Fecha_Desde, Fecha_Hasta;     // "dd/mm/yyyy", both days included
    QString Cuenta_Desde, Cuenta_Hasta;
    QString NombreLike;                   // exact, or a pattern with "*" or "%"
    QString Tc_Origen;
    QString Suc_Origen, Numero_Origen, Letra_Origen;
    QString Usuario;                      // exact, or a pattern with "*" or "%"
    bool ConDetalle = false;              // the article lines of each voucher
    QStringList Estados;                  // entry states (numbers): pending-entries page
    QString Unegs;                        // business unit, blank = every unit: control page
    QString Mesa;                         // room, blank = every room: control page
    QString Mozo;                         // waiter code, blank = every waiter: control page
};
using FiltrosLista = FiltrosPagina;

// The WHERE text of a voucher list of V_MV_CPTE: date, account, name,
// type, branch, number, letter and user, joined by " AND " after " WHERE ".
// The type test always stands: without a type (or for a payment type) the
// payments are left out, and with `sinPendientes` the pending room vouchers
// too; the payment types are recognised without regard to case when
// `sinPendientes` (the control page), exactly otherwise (the sales page).
QString FiltroComprobantes(const FiltrosPagina& f, bool sinPendientes);

// The accounting writer: the pending-entries page (entries of type "NCPE"
// not reconciled); the entry and receipt drill-down pages take its sheet,
// which lacks ".TableRow2".
class clsCtrlCptesHTM : public EscritorHTML {
public:
    bool writeHTML(const QString& archivo, const QString& Titulo, const FiltrosLista& f) const;
    // The WHERE text of the page's query; false (and `error`) when a state
    // is not a number.
    static QString FiltroSQL(const FiltrosLista& f);

protected:
    bool ConTableRow2() const override { return false; }
};

// The sales writer: the sales-vouchers page (vouchers of V_MV_CPTE with
// their lines on request); its sheet serves the sales-voucher drill-down.
class clsCtrolConsCptesVtas : public EscritorHTML {
public:
    // Runs pending window events once per row. Unset: nothing.
    std::function<void()> Cede;
    bool writeHTML(const QString& archivo, const QString& Titulo, const FiltrosLista& f) const;
    static QString FiltroSQL(const FiltrosLista& f);
};

// The level row of a code length given the six level ends: colour, next
// level's length and previous level's length.
struct NivelCuenta {
    const char* color;
    int proxima;
    int anterior;
};
NivelCuenta NivelDeLargo(int largo, const int (&fin)[6]);

}  // namespace pages
