/*
 * Runs the guest form: checks its boxes, loads a known guest by document, asks the taxpayer
 * registry for an unknown one and hands the result over as DatosHuesped. Checks answer through the
 * shared flag HayError, which CampoValida clears on entry and Rechaza raises, so it must be read
 * before the next check. Validating the document leads to CargaHuesped and, with no row found, to
 * cmdAfip_Click; both fill the boxes and then check the codes, which refreshes the names beside
 * them. ArmaCajas builds the boxes under the field names the checks look for, and TeclasCampos
 * turns keys and clicks into callbacks.
 */
#include "rooms/fichahuesped.h"

#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro

#include "database/db_dll.h"
#include "database/largocolumna.h"
#include "database/textosql.h"
#include "lookup/clscons3.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/campos.h"
#include "platform/ui/operador.h"
#include "rooms/serviciosreservas.h"
#include "startup/cuit.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

namespace rooms {

namespace {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;

QString LitFichaHuesped(const QString& texto) { return database::Literal(texto); }
bool IgualFichaHuesped(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
// What a name label shows while there is no name to show.
const QString kNada = QStringLiteral("...");

}  // namespace

// The labels may be null; each use tests them first, so a window can leave out those it does not
// have.
FichaHuesped::FichaHuesped(ui::ConjuntoCampos& campos, QLabel* lblprovincia, QLabel* lblcondiva, QLabel* lbltipodoc,
                           QLabel* lblproceso)
    : campos_(campos), lblprovincia_(lblprovincia), lblcondiva_(lblcondiva), lbltipodoc_(lbltipodoc),
      lblproceso_(lblproceso)
{
}

// Leaves HayError raised until a later check resets it. A disabled box does not get the focus, as
// it could not take input.
void FichaHuesped::Rechaza(QLineEdit* caja, const QString& mensaje)
{
    HayError = true;
    ui::MsgBox(mensaje, ui::vbInformation, QStringLiteral("Aviso al Operador..."));
    if (caja && caja->isEnabled())
        caja->setFocus();
}

// Checks a code against its table and shows the description beside the box. An empty code is
// accepted without a query. The table name goes into the SQL as it is, so it must be a constant of
// the program and not text typed by the operator.
bool FichaHuesped::ValidaCodigo(QLineEdit* caja, const char* tabla, QLabel* etiqueta, const QString& mensaje)
{
    const QString codigo = caja->text().trimmed();
    if (codigo.isEmpty())
        return true;
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT Descripcion FROM ") + QString::fromLatin1(tabla)
                          + QStringLiteral(" WHERE LTRIM(RTRIM(Codigo))=") + LitFichaHuesped(codigo),
                      rs, &db.gCnn);
    // A query that does not open counts as a code that does not exist, so the box is refused in
    // both cases.
    const bool hay = rs.State() == adodb::adStateOpen && !rs.EOF();
    // The description has to be read before the recordset is closed, and the recordset is closed
    // before Rechaza stops on its message.
    if (hay && etiqueta)
        etiqueta->setText(FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed());
    db.CierraRecordset(rs);
    if (!hay) {
        if (etiqueta)
            etiqueta->setText(kNada);
        Rechaza(caja, mensaje);
    }
    return hay;
}

// Used after the code boxes were filled by program, so that their names catch up. Boxes the form
// does not have are skipped.
void FichaHuesped::ValidaCodigos()
{
    bool conRegla = false;
    for (const char* campo : {"IdProvincia", "idCondIva", "TipoDocumento"})
        if (QLineEdit* c = campos_.Caja(QString::fromLatin1(campo)))
            CampoValida(c, false, conRegla);
}

// Picks the rule by the field linked to the box, ignoring case. The outcome is in HayError;
// conRegla comes back false when the field has no rule here. grabando affects just the
// reservations notice of CargaHuesped.
void FichaHuesped::CampoValida(QLineEdit* caja, bool grabando, bool& conRegla)
{
    HayError = false;
    conRegla = true;
    if (!caja)
        return;
    const QString campo = ui::DataField(caja).trimmed();
    const QString texto = caja->text();
    if (IgualFichaHuesped(campo, QStringLiteral("Nombre"))) {
        if (texto.trimmed().isEmpty())
            Rechaza(caja, QStringLiteral("Debe informar el nombre, es un dato obligatorio."));
    } else if (IgualFichaHuesped(campo, QStringLiteral("Telefonos"))) {
        if (texto.trimmed().isEmpty())
            Rechaza(caja, QStringLiteral("Debe informar el telefono, es un dato obligatorio."));
    } else if (IgualFichaHuesped(campo, QStringLiteral("IdProvincia"))) {
        ValidaCodigo(caja, "TA_ESTADOS", lblprovincia_, QStringLiteral("La provincia ingresada no existe."));
    } else if (IgualFichaHuesped(campo, QStringLiteral("idCondIva"))) {
        ValidaCodigo(caja, "TA_CONDIVA", lblcondiva_, QStringLiteral("La condición de iva ingresada no existe."));
    } else if (IgualFichaHuesped(campo, QStringLiteral("TipoDocumento"))) {
        ValidaCodigo(caja, "TA_TIPODOCUMENTO", lbltipodoc_, QStringLiteral("El tipo de documento ingresado no existe."));
    } else if (IgualFichaHuesped(campo, QStringLiteral("NroDocumento"))) {
        if (texto.trimmed().isEmpty()) {
            Rechaza(caja, QStringLiteral("Debe informar el número de documento!"));
            return;
        }
        // A known document overwrites the other boxes. CargaHuesped calls back into this method
        // for the three codes, not for the document, so the recursion stops one level down.
        CargaHuesped(texto.trimmed(), grabando);
    } else {
        conRegla = false;
    }
}

void FichaHuesped::CargaHuesped(const QString& doc, bool grabando)
{
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM H_HUESPED WHERE LTRIM(RTRIM(NroDocumento))=") + LitFichaHuesped(doc), rs, &db.gCnn);
    // A failed query is treated like an unknown guest: both go on to the registry.
    if (rs.State() != adodb::adStateOpen || rs.EOF()) {
        db.CierraRecordset(rs);
        cmdAfip_Click();
        return;
    }
    struct Par {
        const char* caja;
        const char* columna;
    };
    // The box's field name on the left, the column of H_HUESPED on the right; their spelling
    // differs in places.
    static const Par pares[] = {{"Nombre", "Nombre"},       {"Domicilio", "Domicilio"},   {"Localidad", "Localidad"},
                                {"CPostal", "CPostal"},     {"IdProvincia", "idprovincia"}, {"idCondIva", "idcondiva"},
                                {"TipoDocumento", "TipoDocumento"}, {"Telefonos", "telefonos"}, {"email", "eMail"}};
    for (const Par& p : pares)
        campos_.SetTexto(QString::fromLatin1(p.caja),
                         FuncionesGenerales::ValorTexto(rs.Value(QString::fromLatin1(p.columna))).trimmed());
    db.CierraRecordset(rs);
    // While saving, the notice is left out, so the operator is not stopped by it again.
    if (!grabando && AvisoReservas) {
        const QString aviso = AvisoReservas(doc);
        if (!aviso.trimmed().isEmpty())
            ui::MsgBox(aviso, ui::vbInformation, QStringLiteral("Aviso"));
    }
    // Each stored code is checked; the document stands or falls with them.
    bool error = false;
    bool conRegla = false;
    for (const char* campo : {"IdProvincia", "idCondIva", "TipoDocumento"}) {
        CampoValida(campos_.Caja(QString::fromLatin1(campo)), false, conRegla);
        // CampoValida clears HayError each time, so the result is gathered apart. With a bad
        // province and a good tax condition, the flag alone would end up false.
        error = error || HayError;
    }
    HayError = error;
}

// Fills the boxes from the registry. An invalid number or a failed query puts its message in the
// process label and leaves the boxes and HayError as they were, so the document is still accepted
// and the guest can be typed by hand.
void FichaHuesped::cmdAfip_Click()
{
    auto estado = [&](const QString& t) {
        if (lblproceso_) {
            lblproceso_->setText(t);
            // Draws the text at once. setText() alone would wait for the event loop, and the query
            // starts before control returns to it.
            lblproceso_->repaint();
        }
    };
    estado(QStringLiteral("Procesando..."));
    DatosPadron d;
    QString mensaje, tipo;
    const ResultadoPadron r = ConsultaPadronDe(campos_.Texto(QStringLiteral("NroDocumento")), d, mensaje, &tipo);
    if (r == ResultadoPadron::NumeroInvalido) {
        estado(mensaje);
        return;
    }
    if (r == ResultadoPadron::Error) {
        if (lblproceso_) {
            lblproceso_->setAutoFillBackground(true);
            lblproceso_->setStyleSheet(QStringLiteral("background-color: #FFFFFF;"));
        }
        estado(mensaje);
        return;
    }
    campos_.SetTexto(QStringLiteral("Nombre"), d.Nombre);
    campos_.SetTexto(QStringLiteral("Localidad"), d.Localidad);
    // The registry's province is translated to the code used by TA_ESTADOS before it reaches the
    // box.
    campos_.SetTexto(QStringLiteral("IdProvincia"), Reservas::CodProvincia(d.IdProvincia));
    campos_.SetTexto(QStringLiteral("Domicilio"), d.Direccion);
    // A blank tax condition becomes "3", which ValidaCodigos then looks up in TA_CONDIVA like a
    // typed code.
    campos_.SetTexto(QStringLiteral("idCondIva"), d.CondicionIva.trimmed().isEmpty() ? QStringLiteral("3") : d.CondicionIva);
    campos_.SetTexto(QStringLiteral("CPostal"), d.CodPostal.trimmed());
    campos_.SetTexto(QStringLiteral("TipoDocumento"), tipo);
    ValidaCodigos();
    estado(kNada);
}

// The box's tag names the table to search. Returns false when the box has no search; true means
// the search was opened, not that something was picked.
bool FichaHuesped::Consulta(QLineEdit* caja)
{
    if (!caja)
        return false;
    const QString tag = ui::Tag(caja).trimmed().toUpper();
    QString sql, columna;
    if (tag == u"H_HUESPED") {
        sql = QStringLiteral("SELECT NroDocumento, Nombre, Domicilio FROM H_HUESPED");
        columna = QStringLiteral("NroDocumento");
    } else if (tag == u"TA_ESTADOS" || tag == u"TA_TIPODOCUMENTO" || tag == u"TA_CONDIVA") {
        // The tag can go into the SQL because it has just matched one of three fixed names.
        sql = QStringLiteral("SELECT Codigo, Descripcion FROM ") + tag;
        columna = QStringLiteral("codigo");
    } else {
        return false;
    }
    // The search object is shared, so the column to return has to be set before each search;
    // otherwise the one from an earlier use would apply.
    auto& c = lookup::gCons3();
    c.CampoDevuelto = columna;
    QString busca, where;
    c.ConsultaSearch(sql, nullptr, QString(), busca, where);
    // setText() also clears the box's modified flag, so leaving with Tab does not check the value
    // picked, while Enter does.
    caja->setText(c.ValorDevuelto.trimmed());
    return true;
}

// Copies the boxes without checking them; the checks have to run before. Only the document is
// trimmed, in line with the trimmed comparison CargaHuesped makes.
DatosHuesped FichaHuesped::Datos() const
{
    DatosHuesped h;
    h.NroDocumento = campos_.Texto(QStringLiteral("NroDocumento")).trimmed();
    h.Nombre = campos_.Texto(QStringLiteral("Nombre"));
    h.Telefonos = campos_.Texto(QStringLiteral("Telefonos"));
    h.Domicilio = campos_.Texto(QStringLiteral("Domicilio"));
    h.Localidad = campos_.Texto(QStringLiteral("Localidad"));
    h.CPostal = campos_.Texto(QStringLiteral("CPostal"));
    h.IdProvincia = campos_.Texto(QStringLiteral("IdProvincia"));
    h.idCondIva = campos_.Texto(QStringLiteral("idCondIva"));
    h.TipoDocumento = campos_.Texto(QStringLiteral("TipoDocumento"));
    h.email = campos_.Texto(QStringLiteral("email"));
    return h;
}

// The name labels are not part of the set of boxes, so they are reset apart.
void FichaHuesped::Limpia()
{
    campos_.Limpia();
    for (QLabel* l : {lblprovincia_, lblcondiva_, lbltipodoc_})
        if (l)
            l->setText(kNada);
}

// Lays out ten rows from fila on: title, box and, for the three codes, a name label returned
// through the reference parameters. The widgets are children of padre, which must not be null and
// which deletes them.
void FichaHuesped::ArmaCajas(QWidget* padre, QGridLayout* grilla, int fila, ui::ConjuntoCampos& campos,
                             QLabel*& lblprovincia, QLabel*& lblcondiva, QLabel*& lbltipodoc)
{
    struct Caja {
        const char* campo;
        const char* titulo;
        const char* tag;
        int largo;
    };
    // The order matters: positions 6 to 8 must be the province, the tax condition and the document
    // type, as the loop finds the boxes with a name label by their position. A length of 0 sets no
    // limit here.
    static const Caja cajas[] = {
        {"NroDocumento", "Nro Documento", "H_HUESPED", 0}, {"Nombre", "Nombre", "", 1000},
        {"Telefonos", "Telefono", "", 1000},               {"Domicilio", "Domicilio", "", 1000},
        {"Localidad", "Localidad", "", 1000},              {"CPostal", "Codigo Postal", "", 1000},
        {"IdProvincia", "Provincia", "TA_ESTADOS", 0},     {"idCondIva", "Condicion IVA", "TA_CONDIVA", 0},
        {"TipoDocumento", "Tipo Documento", "TA_TIPODOCUMENTO", 0}, {"email", "Email", "", 1000},
    };
    // The names beside the short boxes take a column of their own, as wide
    // as the longest of them: a name that loads never narrows the boxes.
    grilla->setColumnStretch(1, 1);
    grilla->setColumnMinimumWidth(2, padre->fontMetrics().horizontalAdvance(QStringLiteral("Responsable No Inscripto")) + 8);
    int i = 0;
    for (const Caja& c : cajas) {
        auto* e = new QLineEdit(padre);
        e->setObjectName(QStringLiteral("txtfields"));
        if (c.largo > 0)
            e->setMaxLength(c.largo);
        campos.Agrega(e, QString::fromLatin1(c.campo), QString::fromLatin1(c.tag), i);
        grilla->addWidget(new QLabel(QString::fromUtf8(c.titulo), padre), fila + i, 0);
        // The boxes without a name beside them (the document's aside, whose
        // neighbour the window places) take the names' column too.
        const bool conNombre = i >= 6 && i <= 8;
        // Position 0 and the three codes take one column; the rest span two. With fila = 0,
        // "Nombre" fills columns 1 and 2 of row 1.
        grilla->addWidget(e, fila + i, 1, 1, conNombre || i == 0 ? 1 : 2);
        if (conNombre) {
            e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00000000")));
            auto* l = new QLabel(kNada, padre);
            l->setObjectName(i == 6 ? QStringLiteral("lblprovincia")
                                    : i == 7 ? QStringLiteral("lblcondiva") : QStringLiteral("lbltipodoc"));
            (i == 6 ? lblprovincia : i == 7 ? lblcondiva : lbltipodoc) = l;
            // Ignored leaves the label's own width out of the layout, so a long name is cut
            // instead of widening its column.
            l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            grilla->addWidget(l, fila + i, 2);
        }
        ++i;
    }
    // Each box holds what the guest's column stores.
    database::LimitaAlEsquema(campos, QStringLiteral("H_HUESPED"));
}

// The three callbacks are called without a test, so none may be empty: calling an empty
// std::function throws.
TeclasCampos::TeclasCampos(QObject* padre, std::function<bool(QLineEdit*)> valida, std::function<void(QLineEdit*)> actual,
                           std::function<void()> consulta)
    : QObject(padre), valida_(std::move(valida)), actual_(std::move(actual)), consulta_(std::move(consulta))
{
}

void TeclasCampos::Vigila(QLineEdit* caja) { caja->installEventFilter(this); }

// Returning true swallows the event; returning false lets the box handle it as usual.
bool TeclasCampos::eventFilter(QObject* objeto, QEvent* evento)
{
    auto* caja = qobject_cast<QLineEdit*>(objeto);
    if (!caja)
        return false;
    switch (evento->type()) {
    case QEvent::FocusIn:
        actual_(caja);
        caja->setSelection(0, static_cast<int>(caja->text().trimmed().size()));
        break;
    case QEvent::MouseButtonPress:
        // The current box is set before the search, because consulta_ takes no argument and
        // depends on it.
        actual_(caja);
        if (static_cast<QMouseEvent*>(evento)->button() == Qt::RightButton) {
            consulta_();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        const int k = static_cast<QKeyEvent*>(evento)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // The focus moves on when the check passes, to the next widget that takes Tab, is
            // enabled and is visible. The chain is circular, so reaching the box again ends the
            // loop. Enter is swallowed either way and does not trigger a dialog's default button.
            if (valida_(caja)) {
                QWidget* sig = caja->nextInFocusChain();
                while (sig && sig != caja
                       && !((sig->focusPolicy() & Qt::TabFocus) && sig->isEnabled() && sig->isVisible()))
                    sig = sig->nextInFocusChain();
                if (sig)
                    sig->setFocus(Qt::TabFocusReason);
            }
            return true;
        }
        // Tab out of a box the operator changed checks it as Enter does (a
        // known guest's document fills the guest); a refusal keeps the focus.
        if (k == Qt::Key_Tab && caja->isModified()) {
            if (!valida_(caja))
                return true;
            // Without this, a later Tab through the unchanged box would check it again and reload
            // the guest. The event then goes on, and Qt moves the focus.
            caja->setModified(false);
        }
        break;
    }
    default:
        break;
    }
    return false;
}

}  // namespace rooms
