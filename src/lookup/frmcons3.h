// The generic pick-list window: runs one query and shows its rows with a
// search box over each column. The caller sets the public values, runs the
// window modally through the operator seam, and reads ValorDevuelto,
// Valores and Cantidades after it hides (see Lib_ClsCons3).
//
// Keys: typing in the list goes to the search box that last had the focus;
// F5 in a search box narrows the query by that box; Up/Down/PgUp/PgDn go
// back to the list; Enter accepts, Esc cancels; Space ticks a row, Insert /
// Delete / Shift+Insert change its quantity; F12 in an article lookup
// reports the article as missing from stock. A click on a column title
// sorts by it, toggling the order.
#pragma once

#include "lookup/cons3composicion.h"

#include <QDialog>
#include <QFont>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QWidget;

namespace lookup {

class ListaCons3;

// The quick article creation that the "new" button of an article lookup
// offers: gets the proposed code, returns the code of the article created
// ("" when none). Installed by the part of the program that owns that
// window; without it the button starts the articles editor.
using AltaArticuloRapida = std::function<QString(const QString& codigoPropuesto)>;
void InstalaAltaArticuloRapida(AltaArticuloRapida alta);

// Programs of the suite that the "new" button starts.
namespace programas {
inline constexpr const char* kTablas = "SHELL:TABLAS";
inline constexpr const char* kClientes = "SHELL:CLIENTES";
inline constexpr const char* kTecnicos = "SHELL:TECNICOS";
inline constexpr const char* kVendedores = "SHELL:VENDEDORES";
inline constexpr const char* kArticulos = "SHELL:ARTICULOS";
}  // namespace programas

class Lib_FrmCons3 : public QDialog {
    Q_OBJECT
public:
    explicit Lib_FrmCons3(QWidget* parent = nullptr);
    ~Lib_FrmCons3() override;

    // --- public values, in declaration order (Reinicia puts each back to
    // its value here) ---------------------------------------------------------
    QVariant StkNivel1, StkNivel2, StkNivel3, StkNivel4;
    QString MuestraStock;
    QString SQL;
    QString CampoDevuelto;
    std::optional<QStringList> CmpsDevueltos;
    bool CheckBoxes = false;
    QString gConnString;
    QString ValorDevuelto;
    QString FiltroInicial;
    QString CampoBusqueda;
    bool OrdenarPorLwv = false;
    std::optional<QStringList> Valores;
    std::optional<QStringList> Cantidades;
    bool UsaCantidades = false;
    QString ValoresDefault;
    bool CfgUsaConsultaLIKE = false;
    bool GrabarCfg = false;
    bool UsarUDBC = false;

    // --- operations --------------------------------------------------------
    // Ends a look-up: saves the column widths when asked to and closes the
    // open result. The window's destructor does it too.
    void Descarga();
    // Makes a window that has already served a look-up the same as a new one
    // (public values, sort, search boxes, title, buttons, size); the rows and
    // columns it still lists go with its next load, which every showing
    // does. The look-up driver keeps one window and reuses it.
    void Reinicia();

    // Loads the query (first showing, F5, new search). Safe to call before
    // the window is shown.
    void Cargar();
    bool Cargada() const { return cargada_; }
    void CalcularAncho();
    int Busqueda(int Clave, const QString& QueValor);
    int IndiceColumna(const QString& Columna) const;

    // The option lists: one column of texts (with their marks when the
    // window shows check boxes).
    void CargaOpciones(const QString& titulo, const QStringList& opciones, const QList<bool>& marcas);
    void OcultaNuevaBusqueda();

    // Controls, for the callers and the tests.
    QTableView* ListView1() const { return lista_; }
    ListaCons3* Modelo() const { return modelo_; }
    QLineEdit* CmbSearch(int i) const { return cajas_.value(i); }
    int CantidadCajas() const { return static_cast<int>(cajas_.size()); }
    QPushButton* CmdAceptar() const { return aceptar_; }
    QPushButton* CmdCancelar() const { return cancelar_; }
    QPushButton* CmdNueva() const { return nueva_; }
    QPushButton* CmdNuevo() const { return nuevo_; }
    QPushButton* CmdTodos() const { return todos_; }
    const QString& TablaSQL() const { return tablaSQL_; }
    int IndiceBusqueda() const { return indiceBusqueda_; }
    int FilaSeleccionada() const;
    void SeleccionaFila(int fila);
    // Path of the column-widths file.
    static QString RutaAnchos();

public slots:
    void Aceptar();
    void Cancelar();
    void NuevaBusqueda();
    void Marcar();
    void Nuevo();
    void Filtrar(int caja);
    void OrdenarPorColumna(int columna);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void reject() override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void LeerAnchos();
    void GrabarAnchos();
    void RecolocaCajas();
    void AjustaCajas(int cantidad);
    void BusquedaIncremental(int caja);
    bool TeclaLista(QKeyEvent* e);
    void CambiaCantidad(int fila, double delta);
    void IngresaCantidad(int fila);
    void InformaFaltante();
    QString ValorFila(int fila, int columna1) const;
    void ArmaLista();
    // Widths in the list's font, in pixels: of a letter "X", of a text.
    void MideEnLaFuente();
    int AnchoLetra();
    int AnchoTexto(const QString& texto);

    ListaCons3* modelo_ = nullptr;
    QTableView* lista_ = nullptr;
    QWidget* picFields_ = nullptr;
    QList<QLineEdit*> cajas_;
    QLabel* label1_ = nullptr;
    QPushButton* nuevo_ = nullptr;
    QPushButton* todos_ = nullptr;
    QPushButton* aceptar_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    QPushButton* nueva_ = nullptr;

    bool cargada_ = false;
    bool descargada_ = false;
    bool esConsultaArticulos_ = false;
    QString tablaSQL_;
    QString sqlOriginal_;
    ConsultaBusqueda busqueda_;  // the query's parts while it is narrowed
    int indiceBusqueda_ = 0;
    int columnaOrden_ = -1;
    Qt::SortOrder orden_ = Qt::AscendingOrder;
    bool ordenPorClic_ = false;
    QFont fuenteAnchos_;                // the font the widths below were measured in
    int anchoLetra_ = 0;
    QHash<QString, int> anchosTexto_;
};

}  // namespace lookup
