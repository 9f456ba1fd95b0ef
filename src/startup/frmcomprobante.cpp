/*
 * Asks for a voucher number in three fields and hands it back as text. The constructor builds the
 * fields and connects the buttons, the event filter marks the field that has the focus, and
 * accepting copies the padded texts into the public members. Both buttons only hide the dialog, so
 * the caller can still read those members afterwards.
 */
#include "startup/frmcomprobante.h"

#include "platform/lib/funcionesgenerales.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace ModGlobal {

QString CerosALaIzquierda(const QString& texto, int digitos)
{
    using platform::lib::FuncionesGenerales;
    if (!FuncionesGenerales::EsNumerico(texto))
        return texto;
    const qint64 n = FuncionesGenerales::TextoALargo(texto);
    // The sign stays outside the width: -5 at four digits gives "-0005". A number longer than
    // `digitos` is not cut.
    return (n < 0 ? QStringLiteral("-") : QString()) + QStringLiteral("%1").arg(qAbs(n), digitos, 10, QChar('0'));
}

FrmComprobante::FrmComprobante(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmComprobante"));
    setWindowTitle(QStringLiteral("NUMERO DE COMPROBANTE"));
    setModal(true);
    auto* marco = new QGroupBox(this);
    auto* campos = new QHBoxLayout;
    static const char* const kCampos[] = {"SUCURSAL", "NUMERO", "LETRA"};
    // Each length is both the field's character limit and its stretch in the row. The 4 and 8
    // match the widths that CmdAceptar_Click pads to.
    static const int kLargos[] = {4, 8, 1};
    for (int i = 0; i < 3; ++i) {
        TxtFields[i] = new QLineEdit(marco);
        // The three fields share one object name; the "Index" property tells them apart.
        TxtFields[i]->setObjectName(QStringLiteral("TxtFields"));
        TxtFields[i]->setProperty("Index", i);
        TxtFields[i]->setProperty("DataField", QString::fromLatin1(kCampos[i]));
        TxtFields[i]->setMaxLength(kLargos[i]);
        TxtFields[i]->installEventFilter(this);
        campos->addWidget(TxtFields[i], kLargos[i]);
    }
    auto* dentro = new QVBoxLayout(marco);
    dentro->addWidget(new QLabel(QStringLiteral("Sucursal - Numero - Letra"), marco));
    dentro->addLayout(campos);
    CmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    auto* botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(CmdAceptar);
    botones->addWidget(CmdCancelar);
    auto* l = new QVBoxLayout(this);
    l->addWidget(marco);
    l->addLayout(botones);
    resize(305, 107);  // 4575 x 1605 twips
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmComprobante::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmComprobante::cmdCancelar_Click);
}

bool FrmComprobante::eventFilter(QObject* objeto, QEvent* evento)
{
    auto* campo = qobject_cast<QLineEdit*>(objeto);
    if (campo && (evento->type() == QEvent::FocusIn || evento->type() == QEvent::FocusOut)) {
        const bool entra = evento->type() == QEvent::FocusIn;
        QPalette p = campo->palette();
        p.setColor(QPalette::Base, entra ? QColor(0x00, 0xFF, 0xFF) : QColor(Qt::white));  // cyan, then white
        campo->setPalette(p);
        if (entra)
            QTimer::singleShot(0, campo, &QLineEdit::selectAll);  // after the click has placed the cursor
    }
    // The event is passed on, not consumed, so the line edit still does its own focus handling.
    return QDialog::eventFilter(objeto, evento);
}

// "12" and "345" are stored as "0012" and "00000345"; the letter is only trimmed and keeps its
// case. Setting the result after hide() is in time, because exec() reads it once its event loop
// has ended, after this slot returns.
void FrmComprobante::CmdAceptar_Click()
{
    cSuc = CerosALaIzquierda(TxtFields[0]->text(), 4);
    cNro = CerosALaIzquierda(TxtFields[1]->text(), 8);
    cLetra = TxtFields[2]->text().trimmed();
    cAceptar = true;
    hide();
    setResult(QDialog::Accepted);
}

// The three texts keep what they held before, so they mean something only when cAceptar is true.
void FrmComprobante::cmdCancelar_Click()
{
    cAceptar = false;
    hide();
    setResult(QDialog::Rejected);
}

}  // namespace ModGlobal
