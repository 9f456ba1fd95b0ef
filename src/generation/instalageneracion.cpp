#include "generation/instalageneracion.h"

#include "controlwindow/frmcrtolhotel.h"
#include "generation/fasescierre.h"
#include "generation/generacion.h"
#include "platform/ui/grilla.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVariant>

namespace generation {

namespace {

const char kPropiedad[] = "recepcion_generacion";

// Owned by the window: released with it.
class Portador : public QObject {
public:
    explicit Portador(QObject* padre) : QObject(padre) {}
    GeneracionComprobante gen;
};

Portador* PortadorDe(controlwindow::FrmCrtolHotel& v)
{
    return v.findChild<Portador*>(QString::fromLatin1(kPropiedad), Qt::FindDirectChildrenOnly);
}

}  // namespace

void LeeVentana(controlwindow::FrmCrtolHotel& v, GeneracionComprobante& g)
{
    auto& c = g.Cuenta;
    auto& campos = v.txtfields();
    for (int i : campos.Indices())
        if (QLineEdit* caja = campos[i])
            c.SetCampo(caja->property("DataField").toString().trimmed(), caja->text());
    if (QComboBox* tc = v.CmbTC())
        c.TipoComprobante = controlwindow::CodigoTipoComprobante(tc->currentText());
    c.SinDetallarVenta = v.Marcada(controlwindow::Opcion::SinDetallarVenta);
    c.ImprimirComanda = v.Marcada(controlwindow::Opcion::Comanda);
    const auto& e = v.Estado();
    c.TextoSinDetalle = e.mSinDetalle;
    c.mNombre = e.mCliNombre;
    c.mDomicilio = e.mCliDomicilio;
    c.mLocalidad = e.mCliLocalidad;
    c.mCodigoPostal = e.mCliCPostal;
    c.mIdProvincia = e.mCliProvincia;
    c.mDocumentoTipo = e.mCliTipoDoc;
    c.mDocumentoNumero = e.mCliNroDoc;
    c.mCondicionIva = e.mCliCondIva;
    g.ConvirtiendoCpte = e.mConvirtiendoCpte;
    g.Grilla = &v.MSFlexGrid2();
}

namespace {

void EscribeVentana(controlwindow::FrmCrtolHotel& v, const GeneracionComprobante& g)
{
    auto& campos = v.txtfields();
    for (const char* campo : {"COMANDA", "FhAlta", "FHCIERRE", "Observaciones"})
        campos.SetTexto(QString::fromLatin1(campo), g.Cuenta.Campo(QString::fromLatin1(campo)));
    if (QComboBox* tc = v.CmbTC()) {
        if (controlwindow::CodigoTipoComprobante(tc->currentText()).compare(g.Cuenta.TipoComprobante,
                                                                          Qt::CaseInsensitive)
            != 0) {
            for (int i = 0; i < tc->count(); ++i)
                if (controlwindow::CodigoTipoComprobante(tc->itemText(i)).compare(g.Cuenta.TipoComprobante,
                                                                                 Qt::CaseInsensitive)
                    == 0) {
                    tc->setCurrentIndex(i);
                    break;
                }
        }
    }
    auto& e = v.Estado();
    e.mHayError = g.ErrorGrabacion;
    e.mVentaCtaCte = g.mVentaCtaCte;
    if (g.CuadroDesactualizado)
        e.mRecargarCuadro = true;
}

}  // namespace

void InstalaGeneracion(controlwindow::FrmCrtolHotel& ventana)
{
    if (PortadorDe(ventana))
        return;
    auto* p = new Portador(&ventana);
    p->setObjectName(QString::fromLatin1(kPropiedad));
    InstalaFasesCierre(p->gen);
    ventana.Ganchos().ActualizarDatos = [&ventana, p](const QString& key) {
        LeeVentana(ventana, p->gen);
        p->gen.Ejecuta(key);
        EscribeVentana(ventana, p->gen);
    };
}

GeneracionComprobante& Generacion(controlwindow::FrmCrtolHotel& ventana)
{
    InstalaGeneracion(ventana);
    return PortadorDe(ventana)->gen;
}

}  // namespace generation
