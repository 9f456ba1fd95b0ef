/*
 * Records further guests of a reservation one after another without closing the window.
 * FichaHuesped checks the boxes, runs their lookups and gathers their data, while TeclasCampos
 * reports which box is current and asks whether it passes before the focus moves on. Both work on
 * the boxes in txtfields, so these are built first. A save writes to the database and touches the
 * caller's grid only when that succeeded; the grid is held by reference and must outlive the
 * window.
 */
#include "rooms/frmhotelcargahuesped.h"

#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro

#include "database/db_dll.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operador.h"
#include "rooms/fichahuesped.h"
#include "rooms/reservas.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rooms {

namespace ui = platform::ui;

FrmHotelCargaHuesped::FrmHotelCargaHuesped(ui::Grilla& huespedes, QWidget* padre)
    : QDialog(padre), huespedes_(huespedes)
{
    setObjectName(QStringLiteral("FrmHotelCargaHuesped"));
    setWindowTitle(QStringLiteral("Agregar Huesped"));
    setModal(true);
    auto* raiz = new QVBoxLayout(this);
    lblproceso = new QLabel(QStringLiteral("..."), this);
    lblproceso->setObjectName(QStringLiteral("lblproceso"));
    raiz->addWidget(lblproceso);
    auto* grilla = new QGridLayout;
    FichaHuesped::ArmaCajas(this, grilla, 0, txtfields, lblprovincia, lblcondiva, lbltipodoc);
    raiz->addLayout(grilla);
    auto* botones = new QHBoxLayout;
    cmdSalir = new QPushButton(QStringLiteral("Salir"), this);
    cmdSalir->setObjectName(QStringLiteral("cmdSalir"));
    cmdConsulta = new QPushButton(QStringLiteral("Consultar"), this);
    cmdConsulta->setObjectName(QStringLiteral("cmdConsulta"));
    cmdGrabar = new QPushButton(QStringLiteral("Grabar"), this);
    cmdGrabar->setObjectName(QStringLiteral("cmdGrabar"));
    for (QPushButton* b : {cmdSalir, cmdConsulta, cmdGrabar}) {
        // Push buttons in a Qt dialog are auto-default, so Enter typed in a box could press one of
        // them; here Enter belongs to the check of the box.
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    raiz->addLayout(botones);

    ficha_ = std::make_unique<FichaHuesped>(txtfields, lblprovincia, lblcondiva, lbltipodoc, lblproceso);
    ficha_->AvisoReservas = [](const QString& doc) { return Reservas::verificaReservasHuesped(doc); };
    auto* teclas = new TeclasCampos(
        this,
        [this](QLineEdit* c) {
            CampoValida(c);
            return !HayError;
        },
        [this](QLineEdit* c) { controlActivo_ = c; }, [this] { cmdConsultar(); });
    for (int i : txtfields.Indices())
        teclas->Vigila(txtfields[i]);
    connect(cmdSalir, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdConsulta, &QPushButton::clicked, this, &FrmHotelCargaHuesped::cmdConsultar);
    connect(cmdGrabar, &QPushButton::clicked, this, [this] { cmdGrabar_Click(); });
    Incializa();
}

// Defined here because the unique_ptr can destroy FichaHuesped only where that type is complete.
FrmHotelCargaHuesped::~FrmHotelCargaHuesped() = default;

void FrmHotelCargaHuesped::Incializa()
{
    ficha_->Limpia();
    if (QLineEdit* doc = txtfields.Caja(QStringLiteral("NroDocumento")))
        doc->setFocus();
}

// Checks with grabando off. A box without a guest rule passes whatever ficha_->HayError holds,
// which is why conRegla is tested first.
void FrmHotelCargaHuesped::CampoValida(QLineEdit* caja)
{
    bool conRegla = false;
    ficha_->CampoValida(caja, false, conRegla);
    HayError = conRegla && ficha_->HayError;
}

// Works on the box last entered, as TeclasCampos recorded it. The looked-up value goes through the
// same check as a typed one.
void FrmHotelCargaHuesped::cmdConsultar()
{
    if (ficha_->Consulta(controlActivo_)) {
        CampoValida(controlActivo_);
    }
}

bool FrmHotelCargaHuesped::cmdGrabar_Click()
{
    const DatosHuesped h = ficha_->Datos();
    if (h.NroDocumento.isEmpty()) {
        ui::MsgBox(QStringLiteral("Debe informar el número de documento!"), ui::vbInformation,
                   QStringLiteral("Aviso al Operador..."));
        return false;
    }
    QString motivo;
    if (!Reservas::GrabaHuesped(gDB(), h, motivo)) {
        HayError = true;
        ui::MsgBox(motivo, ui::vbCritical, QStringLiteral("Aviso al Operador!"));
        return false;
    }
    HayError = false;
    // The search starts below the caption row. A guest already listed is still saved to the
    // database; only the second grid row is left out.
    if (huespedes_.BuscaFila(1, h.NroDocumento, huespedes_.FixedRows()) < 0) {
        huespedes_.AddItem(QString());
        const int r = huespedes_.Rows() - 1;
        huespedes_.SetTextMatrix(r, 1, h.NroDocumento);
        huespedes_.SetTextMatrix(r, 2, h.Nombre);
    }
    Incializa();
    return true;
}

void FrmHotelCargaHuesped::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5) {
        cmdConsultar();
        return;
    }
    QDialog::keyPressEvent(e);
}

}  // namespace rooms
