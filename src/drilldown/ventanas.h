// The voucher drill-down windows: modeless browser windows that show one
// stored document as a page and open one another from the page's links.
//
//   auto* w = drilldown::FrmTruf_CtrolConsCpteVtasDetalle::Instancia();   //
//   the one sales-voucher window w->Mostrar("FC", "0001", "00001234", "A",
//   true); w->show();
//
// Each window, when it is created, runs the program's connection step
// again, which writes an access-log row of the window's own; closing the
// window (its close box, or Ctrl+Break) stamps that row's exit time and
// releases the window (and its class's one shared instance). Pages go into
// the station's private temporary folder; a window reads its page into its
// view once written, so a later window rewriting the same file changes no
// open window.
#pragma once

#include "drilldown/ruteo.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

namespace pages {
class EscritorHTML;
}
namespace platform::ui {
class VistaPagina;
}

namespace drilldown {

// What the program gives the windows: the suite's articles program (a name
// of the suite; empty: article links start nothing).
struct Servicios {
    QString ProgramaArticulos;
};
Servicios& servicios();

// The frame every drill-down window shares.
class VentanaDetalle : public QWidget {
    Q_OBJECT
public:
    ~VentanaDetalle() override;

    platform::ui::VistaPagina* Vista() const { return vista_; }
    QString DirectorioPaginas() const { return carpeta_; }
    QString ArchivoPagina() const { return ruta_; }
    // The Id of the window's access-log row (0 when none was written).
    long IdAcceso() const { return idAcceso_; }
    Ventana Tipo() const { return tipo_; }

    // The router of the page's links: true cancels the navigation.
    bool wbExplorer_BeforeNavigate2(const QString& url);
    // Opens what a link leads to.
    static void Abre(const Destino& d);

    // The drill-down windows open now, oldest first; and closing them all
    // (the end of the program).
    static QList<VentanaDetalle*> Abiertas();
    static void CierraTodas();

protected:
    VentanaDetalle(Ventana tipo, const QString& rotulo, const char* archivo, int ancho, int alto,
        std::unique_ptr<pages::EscritorHTML> escritor);
    // Folder, path and caption (rotulo + suffix), the style sheet written.
    void Prepara(const QString& sufijoTitulo);
    void Navegar();
    // Releases the class's shared instance when it is this window.
    virtual void Libera() { }

    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void Form_Load();
    void Form_Unload();

    Ventana tipo_;
    QString rotulo_, archivo_, carpeta_, ruta_;
    std::unique_ptr<pages::EscritorHTML> escritor_;
    platform::ui::VistaPagina* vista_ = nullptr;
    long idAcceso_ = 0;
    bool descargada_ = false;
};

// The accounting-entry window: one for the program, refilled by each link.
class FrmTruf_CtrolCptes final : public VentanaDetalle {
    Q_OBJECT
public:
    FrmTruf_CtrolCptes();
    static FrmTruf_CtrolCptes* Instancia();
    static FrmTruf_CtrolCptes* InstanciaAbierta();
    void Mostrar(const QString& iTC, const QString& iSucursal, const QString& iNumero, const QString& iLetra,
        const QString& iCuenta = QString());

protected:
    void Libera() override;
};

// The voucher-detail window: a sales or purchase voucher; a new window per
// link.
class FrmTruf_CtrolCptesDetalle final : public VentanaDetalle {
    Q_OBJECT
public:
    FrmTruf_CtrolCptesDetalle();
    static FrmTruf_CtrolCptesDetalle* Instancia();
    void Mostrar(const QString& iTC, const QString& iSucursal, const QString& iNumero, const QString& iLetra,
        bool EsVenta, const QString& Cuenta = QString());
    bool EsVenta() const { return esVenta_; }
    QString Cuenta() const { return cuenta_; }

protected:
    void Libera() override;

private:
    bool esVenta_ = true;
    QString cuenta_;
};

// The receipt window: a collection or payment voucher.
class FrmTruf_CtrolCptesRECIBODetalle final : public VentanaDetalle {
    Q_OBJECT
public:
    FrmTruf_CtrolCptesRECIBODetalle();
    static FrmTruf_CtrolCptesRECIBODetalle* Instancia();
    void Mostrar(
        const QString& iTC, const QString& iSucursal, const QString& iNumero, const QString& iLetra, bool EsVenta);
    bool EsVenta() const { return esVenta_; }

protected:
    void Libera() override;

private:
    bool esVenta_ = true;
};

// The stock voucher window.
class FrmTruf_CtrolCptesTCSTOCK final : public VentanaDetalle {
    Q_OBJECT
public:
    FrmTruf_CtrolCptesTCSTOCK();
    void Mostrar(
        const QString& iTC, const QString& iSucursal, const QString& iNumero, const QString& iLetra, bool EsVenta);
};

// The sales-voucher window the control page opens: one for the program.
class FrmTruf_CtrolConsCpteVtasDetalle final : public VentanaDetalle {
    Q_OBJECT
public:
    FrmTruf_CtrolConsCpteVtasDetalle();
    static FrmTruf_CtrolConsCpteVtasDetalle* Instancia();
    static FrmTruf_CtrolConsCpteVtasDetalle* InstanciaAbierta();
    void Mostrar(
        const QString& iTC, const QString& iSucursal, const QString& iNumero, const QString& iLetra, bool EsVenta);

protected:
    void Libera() override;
};

// The account window "Detalle de cuenta": it keeps the values it is given
// and shows the folder's "QelvarPopUp.htm", which the program does not
// write. Nothing in the program opens it.
class FrmTruf_CtrolCptesPopUp final : public VentanaDetalle {
    Q_OBJECT
public:
    FrmTruf_CtrolCptesPopUp();
    void Mostrar(const QString& NombreArchivo, const QVariant& Titulo, const QString& Cuenta, const QVariant& EsHoja,
        const QString& FhInicio, const QString& FhTope, int eTipoListado, const QStringList& eUnidadesNegocio,
        const QStringList& eCentrosCostos, bool eNormal, const QVariant& eCantidadNiveles);
    // The navigation step again (an account link of a known account).
    void NavegarPagina();
    QString CuentaMostrada() const { return cuenta_; }

private:
    QString nombreArchivo_, cuenta_, fhInicio_, fhTope_;
    QVariant titulo_, esHoja_, cantidadNiveles_;
    int tipoListado_ = 0;
    QStringList unidades_, centros_;
    bool normal_ = false;
};

}  // namespace drilldown
