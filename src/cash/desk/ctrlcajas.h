// The cash report "Informe de Caja" of the current cash register: an HTML
// page with its style sheet StyleZoZ.css, in six sections (consolidated
// balance, the period's balance, expenses, income, collections by user,
// balance by waiter). The period's balance can be echoed on the station's
// fiscal printer as one non-fiscal document.
//
//   cash::clsCtrlCajas w;
//   w.writeStyleCSS(carpeta);
//   QString titulo = "Saldos de Caja", desde = ..., hasta = ..., oper = ..., cuenta = ...;
//   w.writeHTML(listado, archivo, titulo, desde, hasta, oper, cuenta, fiscal);
//
// Every text read from the database or typed by the operator is escaped
// before it reaches the page; the period's dates enter SQL only as date
// literals (a text that is no date sets no bound). A run that is already
// going refuses a second one (see Ocupado).
#pragma once

#include "platform/lib/importe.h"

#include <QString>

class DB_Dll;

namespace cash {

// The amount in the first column of a query's first row; 0 without a row,
// for a Null or when the query fails (the database object tells its error).
// `leido`, when given, tells whether the query could be read at all.
platform::lib::Importe ImporteDeConsulta(DB_Dll& db, const QString& sql, bool* leido = nullptr);

class clsCtrlCajas {
public:
    clsCtrlCajas();                 // on the main database object
    explicit clsCtrlCajas(DB_Dll& db);
    ~clsCtrlCajas();

    // The link target of the navigation bar's first button.
    QString FicheroProyecto;

    // Writes StyleZoZ.css into the folder; false when it cannot be written.
    bool writeStyleCSS(const QString& strDirectorioDocumentacion);

    // Writes the whole page into strNombreArchivo. The text arguments come
    // back changed as the sections leave them (Titulo holds the last
    // section's title; a blank FhD or FHH becomes FhOper). TituloListado is
    // not read. False when nothing was written (a run already going, or the
    // file could not be opened).
    bool writeHTML(QString& TituloListado, QString& strNombreArchivo, QString& Titulo, QString& FhD, QString& FHH,
                   QString& FhOper, QString& CuentaEgreso, bool& ImprimirEnFiscal);
    // Whether a run is going (the window processes events while it runs).
    bool Ocupado() const { return ocupado_; }

    // The collections, other income and expenses of a waiter ("0": the
    // movements without a waiter) on one cash register, rate, currency and
    // account between two dates.
    void ObtieneSaldosMozo(const QString& Mozo, const QString& IdCaja, const QString& Cotizacion,
                           const QString& Moneda, const QString& Cta, const QString& FhD, const QString& FHH,
                           platform::lib::Importe& Cobranzas, platform::lib::Importe& Ingresos,
                           platform::lib::Importe& Egresos);

    // Chart-of-accounts levels of a code: its colour, the length of the next
    // level and of the previous one.
    QString ObtenerColorNivel(const QString& Cuenta);
    int ObtenerProximaCuenta(const QString& Cuenta);
    int ObtenerAnteriorCuenta(const QString& Cuenta);

    // HTML pieces.
    static QString getCabeceraHTML(const QString& Titulo, bool blnWithFrames);
    QString getBarraNavegadorHTML(bool blnWithIndex, bool blnDescripcion, bool blnControles, bool blnVariables,
                                  bool blnRutinas) const;
    static QString getCierreHTML(bool blnWithFrames);
    static QString getCadenaConColor(const QString& Color, const QString& Cadena);
    static QString getCadenaNegrita(const QString& Cadena);
    static QString getHipertexto(const QString& strURL, const QString& strCaption, const QString& strFrame);
    static QString getAnchor(const QString& strCaption);
    static QString getTable(const QString& strCaption, const QString& strDescriptionRows, bool blnConSalto);
    static QString getCadenaVacia(const QString& strCaption);

    // The state of one run, shared by its sections (inside the writer).
    struct Informe;

private:
    static QString getBotonHTML(bool habilitado, const QString& destino, const QString& rotulo);
    // The level of a code: 0 to 7 by the rows of the level table.
    int Nivel(const QString& Cuenta, int* ends);

    void SeccionConsolidado(Informe& inf);
    void SeccionSaldoPeriodo(Informe& inf);
    void SeccionCuenta(Informe& inf, bool egresos);
    void SeccionCobranzasUsuario(Informe& inf);
    void SeccionSaldoMozo(Informe& inf);
    // ObtieneSaldosMozo, telling which of its three sums could be read.
    void SaldosMozo(const QString& Mozo, const QString& IdCaja, const QString& Cotizacion, const QString& Moneda,
                    const QString& Cta, const QString& FhD, const QString& FHH, platform::lib::Importe& Cobranzas,
                    platform::lib::Importe& Ingresos, platform::lib::Importe& Egresos, bool (&leidos)[3]);
    void FiltroPeriodo(Informe& inf);
    void FiltroSaldoFecha(Informe& inf);

    DB_Dll& db_;
    bool ocupado_ = false;
};

}  // namespace cash
