/*
 * Takes a reservation from the operator: a main guest, entry and exit, the rooms with their
 * persons, and further guests. Callers set the public values first, then Form_Load proposes dates
 * and room; SoloHuesped narrows the window to the other guests of a stored reservation. Boxes and
 * room cells alike end in CampoValida, which picks the rule by data field and leaves its verdict
 * in mHayError. Saving runs DatosValidos over the boxes, then ActualizarDatos confirms the room
 * rows again and hands everything to Reservas. mGrabando is on during a save and makes a missing
 * number of persons an error.
 */
#include "rooms/frmhotelreservas.h"

#include <cstdio>
#undef EOF  // Recordset::EOF() is a member, not the C library's macro

#include "database/db_dll.h"
#include "database/textosql.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/lib/funcionessistema.h"
#include "platform/ui/barraherramientas.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operador.h"
#include "platform/ui/vistagrilla.h"
#include "platform/xlsx/libroxlsx.h"
#include "rooms/fichahuesped.h"
#include "rooms/frmhotelcargahuesped.h"
#include "rooms/modhotel.h"
#include "rooms/reservas.h"
#include "rooms/serviciosreservas.h"
#include "startup/habitacion.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace rooms {

namespace {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;

QString LitHotelReservas(const QString& texto) { return database::Literal(texto); }
bool IgualHotelReservas(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
const QString kAviso = QStringLiteral("Aviso al Operador...");

QLabel* TituloHotelReservas(QWidget* padre, const QString& texto, const char* fondo)
{
    auto* l = new QLabel(texto, padre);
    l->setAutoFillBackground(true);
    l->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background-color: %1;").arg(QString::fromLatin1(fondo)));
    return l;
}

}  // namespace

// The starting sizes match InicializaGrid: the rooms have a caption and one blank row, the guests
// a caption row alone. The two views keep pointers to these grids.
struct frmHotelReservas::Impl {
    ui::Grilla habitaciones{2, 3};
    ui::Grilla huespedes{1, 3};
};

frmHotelReservas::frmHotelReservas(QWidget* padre) : QDialog(padre), d(std::make_unique<Impl>())
{
    setObjectName(QStringLiteral("frmHotelReservas"));
    setWindowTitle(QStringLiteral("Reservas"));
    setModal(true);
    auto* raiz = new QVBoxLayout(this);
    UtilBel1 = new ui::BarraHerramientas(ui::BarraHerramientas::Comandos(), this);
    UtilBel1->setObjectName(QStringLiteral("UtilBel1"));
    raiz->addWidget(UtilBel1);

    // The date row: entry date and hour, the hidden limit hour, exit date and hour.
    auto* fechas = new QGridLayout;
    struct Fecha {
        const char* campo;
        const char* titulo;
        const char* tag;
        int largo;
    };
    // An empty field name marks the hidden box. The boxes are numbered from 11 in this order:
    // FHDesde 11, HsDesde 12, the hidden one 13, FhHasta 14, HsHasta 15. The guest's boxes take 0
    // to 9 and the remarks 10, so a new box needs a number outside 0 to 15.
    const Fecha cajasFecha[] = {{"FHDesde", "ENTRADA", "FECHA", 10}, {"HsDesde", "HORA", "", 6}, {"", "HORA LIMITE", "", 6},
                                {"FhHasta", "SALIDA", "FECHA", 10},  {"HsHasta", "HORA", "HORA", 6}};
    int col = 0;
    for (const Fecha& f : cajasFecha) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("txtfields"));
        e->setMaxLength(f.largo);
        txtfields.Agrega(e, QString::fromLatin1(f.campo), QString::fromLatin1(f.tag), 11 + col);
        auto* l = new QLabel(QString::fromLatin1(f.titulo), this);
        fechas->addWidget(l, 0, col);
        fechas->addWidget(e, 1, col);
        if (!*f.campo) {
            e->hide();
            l->hide();
        }
        ++col;
    }
    raiz->addLayout(fechas);

    auto* cuerpo = new QHBoxLayout;
    auto* izq = new QVBoxLayout;
    auto* datos = new QGridLayout;
    FichaHuesped::ArmaCajas(this, datos, 0, txtfields, lblprovincia, lblcondiva, lbltipodoc);
    lblproceso = new QLabel(QStringLiteral("..."), this);
    lblproceso->setObjectName(QStringLiteral("lblproceso"));
    // A long message wraps within the names' column instead of widening it.
    lblproceso->setWordWrap(true);
    lblproceso->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    datos->addWidget(lblproceso, 0, 2);
    izq->addLayout(datos);
    izq->addWidget(new QLabel(QStringLiteral("Observaciones"), this));
    auto* obs = new QLineEdit(this);
    obs->setObjectName(QStringLiteral("txtfields"));
    obs->setMaxLength(1000);
    txtfields.Agrega(obs, QStringLiteral("observaciones"), QString(), 10);
    izq->addWidget(obs);
    auto* marco = new QGroupBox(QStringLiteral("Estado de la Reserva"), this);
    marco->setObjectName(QStringLiteral("Frame1"));
    auto* opciones = new QHBoxLayout(marco);
    auto* grupo = new QButtonGroup(this);
    const char* const estados[] = {"Provisoria", "Confirmada", "Cancelada"};
    for (int i = 0; i < 3; ++i) {
        optEstado[i] = new QRadioButton(QString::fromLatin1(estados[i]), marco);
        optEstado[i]->setObjectName(QStringLiteral("optEstado_%1").arg(i));
        grupo->addButton(optEstado[i]);
        opciones->addWidget(optEstado[i]);
    }
    izq->addWidget(marco);
    cuerpo->addLayout(izq, 3);

    auto* der = new QVBoxLayout;
    der->addWidget(TituloHotelReservas(this, QStringLiteral("Habitaciones"), "#FF8000"));
    vistaGrilla1 = new ui::VistaGrilla(&d->habitaciones, this);
    vistaGrilla1->setObjectName(QStringLiteral("MSFlexGrid1"));
    vistaGrilla1->SetTitulosEnteros(true);
    der->addWidget(vistaGrilla1);
    txtEdit3 = new ui::EditorCelda(vistaGrilla1);
    txtEdit3->setObjectName(QStringLiteral("txtEdit3"));
    auto* botones = new QHBoxLayout;
    cmdAddHuesped = new QPushButton(QStringLiteral("Agregar Huesped"), this);
    cmdAddHuesped->setObjectName(QStringLiteral("cmdAddHuesped"));
    cmdDelHuesped = new QPushButton(QStringLiteral("Eliminar Huesped"), this);
    cmdDelHuesped->setObjectName(QStringLiteral("cmdDelHuesped"));
    for (QPushButton* b : {cmdAddHuesped, cmdDelHuesped}) {
        // Keeps Enter in a box from pressing one of these buttons, as Qt's auto-default would
        // allow in a dialog.
        b->setAutoDefault(false);
        botones->addWidget(b);
    }
    der->addLayout(botones);
    der->addWidget(TituloHotelReservas(this, QStringLiteral("OTROS HUESPEDES"), "#008000"));
    vistaGrilla2 = new ui::VistaGrilla(&d->huespedes, this);
    vistaGrilla2->setObjectName(QStringLiteral("MSFlexGrid2"));
    vistaGrilla2->SetTitulosEnteros(true);
    der->addWidget(vistaGrilla2);
    cuerpo->addLayout(der, 2);
    raiz->addLayout(cuerpo);
    // Enter on the last box goes on to the rooms and their guests; the
    // state of the reservation is chosen after them.
    setTabOrder(obs, vistaGrilla1);
    setTabOrder(vistaGrilla1, optEstado[0]);

    // The helper is handed the label pointers by value, so it is made after ArmaCajas and
    // lblproceso have set them, and before Inicializa, which empties the guest's part through it.
    ficha_ = std::make_unique<FichaHuesped>(txtfields, lblprovincia, lblcondiva, lbltipodoc, lblproceso);
    ficha_->AvisoReservas = [](const QString& doc) { return Reservas::verificaReservasHuesped(doc); };
    // The focus moves on only when the first function returns true. CampoValida resets mHayError
    // on entry, so the answer concerns the box just checked and not an earlier one.
    auto* teclas = new TeclasCampos(
        this,
        [this](QLineEdit* c) {
            CampoValida(c);
            return !mHayError;
        },
        [this](QLineEdit* c) { mControlActual = c; }, [this] { cmdConsultar(); });
    for (int i : txtfields.Indices())
        teclas->Vigila(txtfields[i]);

    connect(UtilBel1, &ui::BarraHerramientas::clicked, this, &frmHotelReservas::UtilBel1_click);
    connect(cmdAddHuesped, &QPushButton::clicked, this, &frmHotelReservas::cmdAddHuesped_Click);
    connect(cmdDelHuesped, &QPushButton::clicked, this, &frmHotelReservas::cmdDelHuesped_Click);
    // The rooms grid's editor: the operator types the room's number (the
    // code column stays hidden) and the persons; Enter checks the cell and
    // moves on.
    txtEdit3->setFiltro([this](int, int c, int&) { return c != 0 && !SoloHuesped; });
    connect(txtEdit3, &ui::EditorCelda::abierto, this, [this](int, int c) { TextPropiedades(c); });
    connect(txtEdit3, &ui::EditorCelda::teclaAbajo, this, [this](int key, Qt::KeyboardModifiers) {
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return;
        // Cell and text are taken before confirming, because ConfirmaCelda moves the grid's
        // current cell and may hide the editor.
        const int f = txtEdit3->FilaEditada(), c = txtEdit3->ColumnaEditada();
        const QString t = txtEdit3->text();
        if (ConfirmaCelda(f, c, t)) {
            txtEdit3->hide();
            vistaGrilla1->setFocus();
        }
    });
    connect(vistaGrilla1, &ui::VistaGrilla::teclaAbajo, this, [this](int key, Qt::KeyboardModifiers) {
        ui::Grilla& g = MSFlexGrid1();
        if (SoloHuesped || g.Row() < 1)
            return;
        // The grid keeps at least one row under its caption. With 3 rows or more the current one
        // is removed; with 2 the only room row is emptied cell by cell instead.
        if (key == Qt::Key_Delete) {
            if (g.Rows() > 2)
                g.RemoveItem(g.Row());
            else
                for (int c = 0; c < g.Cols(); ++c)
                    g.SetTextMatrix(g.Row(), c, QString());
        } else if (key == Qt::Key_Insert) {
            // The blank row goes directly below the current one, not at the end.
            g.AddItem(QString(), g.Row() + 1);
        }
    });
    Inicializa();
}

// Defined here, where Impl and FichaHuesped are complete types, as their unique_ptr members
// require.
frmHotelReservas::~frmHotelReservas() = default;

ui::Grilla& frmHotelReservas::MSFlexGrid1() const { return d->habitaciones; }
ui::Grilla& frmHotelReservas::MSFlexGrid2() const { return d->huespedes; }

QLineEdit* frmHotelReservas::Caja(const char* campo) const { return txtfields.Caja(QString::fromLatin1(campo)); }

// Prepares the one editor shared by all cells for a column. The data field set here is what later
// leads CampoValida to the rule for the room or for the persons. Column 1 gets none, because
// ConfirmaCelda turns a room number into its code and confirms column 0 instead. Tag and length
// are reset first so that nothing stays from the previous cell; 32767 is QLineEdit's own default
// limit.
void frmHotelReservas::TextPropiedades(int columna)
{
    ui::SetTag(txtEdit3, QString());
    txtEdit3->setMaxLength(32767);
    ui::SetDataField(txtEdit3, columna == 0 ? QStringLiteral("idHabitacion")
                                            : columna == 2 ? QStringLiteral("cantidad") : QString());
    if (columna == 0)
        txtEdit3->setMaxLength(4);
    else if (columna == 1)
        txtEdit3->setMaxLength(100);
}

void frmHotelReservas::InicializaGrid()
{
    ui::Grilla& g = d->habitaciones;
    g.Clear();
    g.SetRows(2);
    g.SetCols(3);
    g.SetFixedRows(1);
    g.SetFixedCols(0);
    // The room's code (hidden), the room as people know it (its number),
    // and the persons in it.
    const char* const titulos[] = {"Código", "Habitación", "Cantidad"};
    const int anchos[] = {0, 1500, 1000};
    for (int c = 0; c < 3; ++c) {
        g.SetTextMatrix(0, c, QString::fromUtf8(titulos[c]));
        g.SetColWidth(c, anchos[c]);
    }
    // Column 0 has width 0, so the cursor starts in column 1, where the room's number is typed.
    g.MueveA(1, 1);
    ui::Grilla& h = d->huespedes;
    h.Clear();
    // Only the caption row: unlike the rooms, guests are not typed in place but appended by the
    // guest window, so no blank row is needed.
    h.SetRows(1);
    h.SetCols(3);
    h.SetFixedRows(1);
    h.SetFixedCols(0);
    h.SetTextMatrix(0, 1, QStringLiteral("Nro Documento"));
    h.SetTextMatrix(0, 2, QStringLiteral("Nombre"));
    h.SetColWidth(0, 10);
    h.SetColWidth(1, 1500);
    h.SetColWidth(2, 2500);
}

// Brings the window back to an empty reservation, after a save as well as before loading. The
// option checked here, Provisoria, is the one ActualizarDatos stores as PR. IdGrabada and pAceptar
// are left alone, since the caller reads them once the window has closed.
void frmHotelReservas::Inicializa()
{
    // The guest's boxes and the names shown beside them.
    if (ficha_)
        ficha_->Limpia();
    else
        txtfields.Limpia();
    optEstado[0]->setChecked(true);
    InicializaGrid();
    mGrabando = false;
}

// Reads SoloHuesped, so that must be set before Form_Load. The boxes and the rooms grid are then
// locked, while the other guests' grid and its two buttons stay usable.
void frmHotelReservas::Deshabilitar()
{
    for (int i : txtfields.Indices())
        txtfields[i]->setEnabled(!SoloHuesped);
    vistaGrilla1->setEnabled(!SoloHuesped);
}

// Fills the window from the values its opener set. The order matters: Inicializa resets
// everything, the dates go in next, and only then the room, because ValidaHabitacion refuses a
// room while either date is empty. A stored reservation is loaded last.
void frmHotelReservas::Form_Load()
{
    setWindowTitle(Ocupa ? QStringLiteral("Abrir habitacion") : QStringLiteral("Reserva de habitaciones"));
    Deshabilitar();
    Inicializa();
    if (!FhDesde.trimmed().isEmpty()) {
        // The weekday is taken off in the member itself, so FhDesde holds the bare date from here
        // on.
        modHotel::QuitarDiaSemana(FhDesde);
        txtfields.SetTexto(QStringLiteral("FHDesde"), FhDesde.trimmed());
        txtfields.SetTexto(QStringLiteral("HsDesde"), QStringLiteral("10:01"));
    }
    if (!FhHasta.trimmed().isEmpty()) {
        modHotel::QuitarDiaSemana(FhHasta);
        txtfields.SetTexto(QStringLiteral("FhHasta"), FhHasta.trimmed());
        txtfields.SetTexto(QStringLiteral("HsHasta"), QStringLiteral("10:00"));
    }
    if (!HabitacionSel.trimmed().isEmpty()) {
        // The last row is the blank one: after Inicializa the grid has 2 rows, so the room goes
        // into row 1. It is confirmed in column 0 because HabitacionSel is a code, not a number to
        // translate.
        const int fila = MSFlexGrid1().Rows() - 1;
        if (!ConfirmaCelda(fila, 0, HabitacionSel.trimmed())) {
            // The message was already shown by the check. Error tells AbreVentana to close the
            // window and the caller that the room was refused.
            Error = true;
            hide();
            return;
        }
    }
    if (SoloHuesped && !pIdReserva.isEmpty())
        CargaReserva();
    // With the room and its dates proposed, the next thing typed is the guest.
    if (!SoloHuesped && !HabitacionSel.trimmed().isEmpty())
        if (QLineEdit* doc = Caja("NroDocumento"))
            doc->setFocus();
}

// Loads reservation pIdReserva into the boxes and both grids. When the number is unusable or no
// record is found, the window stays as it was, because Inicializa runs only after the first record
// is known to exist.
void frmHotelReservas::CargaReserva()
{
    // The number is joined to the SQL without quotes, so it has to be the form NumeroReserva
    // returns and not pIdReserva itself.
    const QString numero = modHotel::NumeroReserva(pIdReserva);
    if (numero.isEmpty())
        return;
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM VT_RESERVAS WHERE IDRESERVA=") + numero
                          + QStringLiteral(" ORDER BY IdHabitacion"),
                      rs, &db.gCnn);
    if (rs.State() != adodb::adStateOpen || rs.EOF()) {
        db.CierraRecordset(rs);
        return;
    }
    Inicializa();
    QString documento;
    ui::Grilla& g = MSFlexGrid1();
    // Splits one date-time column into its date box and its hour box, for example 13/12/2026 and
    // 10:01. An invalid or null value empties both.
    auto fecha = [&](const char* c, const char* caja, const char* hora) {
        const QDateTime dt = rs.Value(QString::fromLatin1(c)).toDateTime();
        txtfields.SetTexto(QString::fromLatin1(caja), dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy")) : QString());
        txtfields.SetTexto(QString::fromLatin1(hora), dt.isValid() ? dt.toString(QStringLiteral("HH:mm")) : QString());
    };
    // The view gives one record for each room. Guest, dates and remarks are written again on every
    // pass, so the last record's values remain, while each room gets a row of its own.
    for (; !rs.EOF(); rs.MoveNext()) {
        documento = FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("nrodocumento"))).trimmed();
        fecha("fechahoradesde", "FHDesde", "HsDesde");
        fecha("fechahoraHasta", "FhHasta", "HsHasta");
        txtfields.SetTexto(QStringLiteral("observaciones"),
                           FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("Observaciones"))));
        // Fills the blank last row, and the AddItem at the end of the pass puts a new blank one
        // below. Two rooms therefore end as 4 rows: the caption, rows 1 and 2 with the rooms, and
        // row 3 blank.
        const int r = g.Rows() - 1;
        const QString hab = FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("idHabitacion"))).trimmed();
        g.SetTextMatrix(r, 0, hab);
        g.SetTextMatrix(r, 1, db.DatosTabla(QStringLiteral("H_MA_HABITACIONES"), modHotel::ClaveHabitacion(hab),
                                            QStringLiteral("Nombre"), QStringLiteral("Idhabitacion"), 8, QString(), true,
                                            false)
                                  .trimmed());
        g.SetTextMatrix(r, 2, FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("Cantidad"))).trimmed());
        g.AddItem(QString());
    }
    db.CierraRecordset(rs);
    if (!documento.isEmpty()) {
        // Checking the document as if the operator had confirmed it brings in the guest's
        // remaining data through FichaHuesped.
        txtfields.SetTexto(QStringLiteral("NroDocumento"), documento);
        CampoValida(Caja("NroDocumento"));
    }
    db.AbrirRecordset(QStringLiteral("SELECT H_RESERVAS_HUESPED.NroDocumento, H_HUESPED.Nombre FROM H_RESERVAS_HUESPED "
                                     "LEFT OUTER JOIN H_HUESPED ON H_RESERVAS_HUESPED.NroDocumento = H_HUESPED.NroDocumento "
                                     "WHERE H_RESERVAS_HUESPED.IDRESERVA=")
                          + numero + QStringLiteral(" ORDER BY H_RESERVAS_HUESPED.ID"),
                      rs, &db.gCnn);
    ui::Grilla& h = MSFlexGrid2();
    // The state is tested on each turn because a failed query leaves the recordset closed, and
    // then there is nothing to read. The outer join keeps guests without a record in H_HUESPED,
    // with an empty name.
    for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext()) {
        h.AddItem(QString());
        const int r = h.Rows() - 1;
        h.SetTextMatrix(r, 1, FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed());
        h.SetTextMatrix(r, 2, FuncionesGenerales::ValorTexto(rs.Value(1L)).trimmed());
    }
    db.CierraRecordset(rs);
}

// Shows the reason and leaves the refusal in mHayError, which is the only result the Valida
// methods give. `control` may be null, as when a reservation has no room. The focus goes only to a
// visible box, since the cell editor can be hidden while ConfirmaCelda checks a value through it.
void frmHotelReservas::Rechaza(QLineEdit* control, const QString& mensaje)
{
    mHayError = true;
    ui::MsgBox(mensaje, ui::vbInformation, kAviso);
    if (control && control->isVisible())
        control->setFocus();
}

// An empty hour counts as 10:01, the same value Form_Load proposes.
QString frmHotelReservas::HoraDesde() const
{
    const QString h = txtfields.Texto(QStringLiteral("HsDesde")).trimmed();
    return h.isEmpty() ? QStringLiteral("10:01") : h;
}

QString frmHotelReservas::LimiteDesde() const
{
    return txtfields.Texto(QStringLiteral("FHDesde")).trimmed() + u' ' + HoraDesde();
}

// An empty hour counts as 10:00, one minute before the default entry hour. A stay ending on
// 14/12/2026 at 10:00 and another starting that day at 10:01 thus have no minute in common.
QString frmHotelReservas::LimiteHasta() const
{
    const QString h = txtfields.Texto(QStringLiteral("HsHasta")).trimmed();
    return txtfields.Texto(QStringLiteral("FhHasta")).trimmed() + u' ' + (h.isEmpty() ? QStringLiteral("10:00") : h);
}

// Checks a date box against its own text, the other date and the rooms already listed. An
// unreadable text is refused first. While one of the dates is empty there is no period to compare,
// so the box passes.
void frmHotelReservas::ValidaFechas(QLineEdit* control, bool hasta)
{
    const QString desde = txtfields.Texto(QStringLiteral("FHDesde")).trimmed();
    const QString fin = txtfields.Texto(QStringLiteral("FhHasta")).trimmed();
    if (!control->text().trimmed().isEmpty() && !Reservas::LeeFechaHora(control->text()).isValid()) {
        Rechaza(control, QStringLiteral("La fecha ingresada no es válida: ") + control->text().trimmed());
        return;
    }
    if (desde.isEmpty() || fin.isEmpty())
        return;
    const ui::Grilla& g = MSFlexGrid1();
    for (int r = 1; r < g.Rows(); ++r) {
        // Rows without a code are passed over; the grid normally ends in such a blank row.
        const QString hab = g.TextMatrix(r, 0).trimmed();
        if (hab.isEmpty())
            continue;
        // Changing a date changes the period of every listed room, so each is asked for again. The
        // first one that is taken ends the check with its number in the message.
        if (!Reservas::habitacionDisponible(hab, LimiteDesde(), LimiteHasta())) {
            Rechaza(control, QStringLiteral("La habitacion ") + ModGlobal::NumeroMostrado(hab, g.TextMatrix(r, 1))
                                 + QStringLiteral(" no esta disponible en el periodo indicado."));
            return;
        }
    }
    if (hasta) {
        // The hours take part: entry 13/12/2026 10:01 with exit 13/12/2026 10:00 is refused, the
        // same day at 18:00 passes. Only the exit box gets this comparison, so a changed entry
        // date meets it at the latest on saving, when both boxes are checked again.
        const QDateTime a = Reservas::LeeFechaHora(LimiteDesde()), b = Reservas::LeeFechaHora(LimiteHasta());
        if (!a.isValid() || !b.isValid() || b <= a)
            Rechaza(control, QStringLiteral("Verifique la Fecha Hasta, debe ser mayor a ") + desde + u' ' + HoraDesde());
    }
}

// Checks a room code for the grid's current row, so the caller must have moved the grid to that
// row. The tests run from cheap to dependent: text present, room exists, both dates given, not
// listed twice, free in the period. On success the room's name goes into column 1; the code itself
// is written by ConfirmaCelda.
void frmHotelReservas::ValidaHabitacion(QLineEdit* control, const QString& texto)
{
    ui::Grilla& g = MSFlexGrid1();
    const int fila = g.Row();
    const QString hab = texto.trimmed();
    if (hab.isEmpty()) {
        g.SetTextMatrix(fila, 1, QString());
        Rechaza(control, QStringLiteral("Debe informar la habitación!"));
        return;
    }
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT Nombre FROM H_MA_HABITACIONES WHERE IdHabitacion=")
                          + LitHotelReservas(modHotel::ClaveHabitacion(hab)),
                      rs, &db.gCnn);
    const bool existe = rs.State() == adodb::adStateOpen && !rs.EOF();
    const QString nombre = existe ? FuncionesGenerales::ValorTexto(rs.Value(0L)).trimmed() : QString();
    // The recordset is closed before any refusal, as Rechaza opens a message and the paths below
    // return early.
    db.CierraRecordset(rs);
    if (!existe) {
        g.SetTextMatrix(fila, 1, QString());
        Rechaza(control, QStringLiteral("La habitacion ingresada no existe."));
        return;
    }
    // Without both dates LimiteDesde and LimiteHasta would give no usable period, so availability
    // cannot be asked for yet.
    if (txtfields.Texto(QStringLiteral("FHDesde")).trimmed().isEmpty()) {
        Rechaza(control, QStringLiteral("Debe seleccionar la fecha de entrada para poder verificar la disponibilidad de la "
                                        "habitación."));
        return;
    }
    if (txtfields.Texto(QStringLiteral("FhHasta")).trimmed().isEmpty()) {
        Rechaza(control, QStringLiteral("Debe seleccionar la fecha de salida para poder verificar la disponibilidad de la "
                                        "habitación."));
        return;
    }
    // A room goes once into a reservation.
    for (int r = 1; r < g.Rows(); ++r)
        if (r != fila && modHotel::ClaveHabitacion(g.TextMatrix(r, 0)) == modHotel::ClaveHabitacion(hab)
            && !g.TextMatrix(r, 0).trimmed().isEmpty()) {
            // The row under check is left out of the comparison, so confirming a room again in its
            // own row, as every save does, does not clash with itself. Both codes go through
            // ClaveHabitacion and are compared in that form.
            Rechaza(control, QStringLiteral("La habitacion ") + ModGlobal::NumeroMostrado(hab, nombre)
                                 + QStringLiteral(" ya figura en la reserva."));
            return;
        }
    if (!Reservas::habitacionDisponible(hab, LimiteDesde(), LimiteHasta())) {
        // The name is cleared so that the row does not show a room that was turned down.
        g.SetTextMatrix(fila, 1, QString());
        Rechaza(control, QStringLiteral("La habitacion no esta disponible en el periodo indicado."));
        return;
    }
    g.SetTextMatrix(fila, 1, nombre);
}

// An empty number of persons passes while the operator is still typing and is refused only during
// a save. Any other text needs the room's code in the same row, because the capacity is looked up
// by it.
void frmHotelReservas::ValidaCantidad(QLineEdit* control, const QString& texto)
{
    const ui::Grilla& g = MSFlexGrid1();
    if (texto.trimmed().isEmpty()) {
        if (mGrabando)
            Rechaza(control, QStringLiteral("Debe informar la cantidad de huespedes"));
        return;
    }
    const QString hab = g.TextMatrix(g.Row(), 0).trimmed();
    if (hab.isEmpty()) {
        Rechaza(control, QStringLiteral("Debe informar la habitación!"));
        return;
    }
    if (!modHotel::VerificaCapacidad(hab, texto))
        Rechaza(control, QStringLiteral("La cantidad de personas no puede superar la capacidad de la habitación!"));
}

// The single entry point for checks, for the boxes and for the cell editor alike. The verdict is
// cleared first, so a null control or a field without a rule counts as passed.
void frmHotelReservas::CampoValida(QLineEdit* control)
{
    mHayError = false;
    if (!control)
        return;
    const QString campo = ui::DataField(control).trimmed();
    if (IgualHotelReservas(campo, QStringLiteral("FHDesde")))
        ValidaFechas(control, false);
    else if (IgualHotelReservas(campo, QStringLiteral("FhHasta")))
        ValidaFechas(control, true);
    else if (IgualHotelReservas(campo, QStringLiteral("idHabitacion")))
        ValidaHabitacion(control, control->text());
    else if (IgualHotelReservas(campo, QStringLiteral("cantidad")))
        ValidaCantidad(control, control->text());
    else {
        // Guest fields are left to FichaHuesped. For the others, such as the remarks or the hours,
        // conRegla stays false and ficha_->HayError is ignored. An hour is therefore judged only
        // through the date boxes, whose limits include it.
        bool conRegla = false;
        ficha_->CampoValida(control, mGrabando, conRegla);
        mHayError = conRegla && ficha_->HayError;
    }
}

// Checks a value for one room cell and, if it passes, stores it and moves on. Typing, the proposed
// room and the save all come through here. False means the cell was not written, either for a
// position outside the grid, which gives no message, or for a refusal already shown.
bool frmHotelReservas::ConfirmaCelda(int fila, int columna, const QString& texto)
{
    ui::Grilla& g = MSFlexGrid1();
    if (fila < 1 || fila >= g.Rows() || columna < 0 || columna > 2)
        return false;
    if (columna == 1) {
        // A room typed by its number goes in by its code.
        const QString codigo = ModGlobal::CodigoHabitacion(texto);
        if (codigo.isEmpty()) {
            Rechaza(txtEdit3, texto.trimmed().isEmpty() ? QStringLiteral("Debe informar la habitación!")
                                                        : QStringLiteral("La habitacion ingresada no existe."));
            return false;
        }
        // The editor still holds the number as typed. Hiding it makes the inner call see it closed
        // and load the code into it; otherwise the number would be checked as if it were a code.
        if (txtEdit3->Abierto())
            txtEdit3->hide();
        return ConfirmaCelda(fila, 0, codigo);
    }
    // The rules read the row from the grid and the kind of value from the editor's data field, so
    // both must be set before CampoValida.
    g.MueveA(fila, columna);
    TextPropiedades(columna);
    // An open editor already holds the operator's text and is left as it is. A closed one is only
    // a carrier for the value to check.
    const bool abierto = txtEdit3->Abierto();
    if (!abierto)
        txtEdit3->setText(texto);
    CampoValida(txtEdit3);
    if (mHayError)
        return false;
    if (abierto)
        txtEdit3->hide();
    // Written only after the check, so a refused value never replaces the one stored in the cell.
    g.SetTextMatrix(fila, columna, texto);
    // From the room the cursor goes to its persons, and from the persons to the next room.
    // Confirming the persons of the last row appends a blank row: with 2 rows, row 1 leads to a
    // new row 2.
    if (columna == 0) {
        g.MueveA(fila, 2);
    } else if (fila < g.Rows() - 1) {
        g.MueveA(fila + 1, 1);
    } else {
        g.AddItem(QString());
        g.MueveA(g.Rows() - 1, 1);
    }
    return true;
}

// Stops at the first box refused, so the operator gets one message at a time. With SoloHuesped the
// boxes are locked and are not part of what is saved, so they are not checked.
bool frmHotelReservas::DatosValidos()
{
    mHayError = false;
    if (SoloHuesped)
        return true;
    for (int i : txtfields.Indices()) {
        CampoValida(txtfields[i]);
        if (mHayError)
            return false;
    }
    return true;
}

// Stores the reservation, or with SoloHuesped just the other guests of pIdReserva. Every way out
// turns mGrabando off again; left on, it would make an empty number of persons an error during
// normal typing.
bool frmHotelReservas::ActualizarDatos()
{
    mGrabando = true;
    QStringList otros;
    const ui::Grilla& h = MSFlexGrid2();
    // Documents alone are collected, from column 1; row 0 is the caption.
    for (int r = 1; r < h.Rows(); ++r)
        otros << h.TextMatrix(r, 1);
    QString motivo;
    if (SoloHuesped) {
        if (!Reservas::GrabaHuespedesReserva(gDB(), pIdReserva, otros, motivo)) {
            mHayError = true;
            mGrabando = false;
            ui::MsgBox(motivo, ui::vbCritical, QStringLiteral("Aviso al Operador!"));
            return false;
        }
        mHayError = false;
        mGrabando = false;
        // The narrowed mode ends with the save and the window closes, unlike a new reservation,
        // after which it is emptied.
        SoloHuesped = false;
        pIdReserva.clear();
        accept();
        return true;
    }
    // Every room row is checked again as its cells are confirmed.
    ui::Grilla& g = MSFlexGrid1();
    DatosReserva reserva;
    // The count is fixed before the loop because confirming the persons of the last row appends a
    // blank row. With the caption and one room, filas is 2 and only row 1 is visited, although the
    // grid then grows to 3 rows.
    const int filas = g.Rows();
    for (int r = 1; r < filas; ++r) {
        const QString hab = g.TextMatrix(r, 0).trimmed();
        if (hab.isEmpty())
            continue;
        const QString cantidad = g.TextMatrix(r, 2);
        // The room is taken again under the dates as they stand now, and its persons must be
        // present because mGrabando is on. The first refusal ends the save before anything is
        // written.
        if (!ConfirmaCelda(r, 0, hab) || !ConfirmaCelda(r, 2, cantidad)) {
            mGrabando = false;
            return false;
        }
        reserva.Habitaciones << HabitacionReserva{hab, cantidad};
    }
    if (reserva.Habitaciones.isEmpty()) {
        // There is no box to return to, so only the message and mHayError result.
        Rechaza(nullptr, QStringLiteral("Debe informar la habitación!"));
        mGrabando = false;
        return false;
    }
    reserva.Titular = ficha_->Datos();
    reserva.Observaciones = txtfields.Texto(QStringLiteral("observaciones"));
    reserva.Desde = Reservas::LeeFechaHora(LimiteDesde());
    reserva.Hasta = Reservas::LeeFechaHora(LimiteHasta());
    // PR is the fallback: it is stored whenever neither Confirmada nor Cancelada is checked.
    reserva.Estado = optEstado[1]->isChecked() ? QStringLiteral("CO")
        : optEstado[2]->isChecked()            ? QStringLiteral("CA")
                                               : QStringLiteral("PR");
    reserva.Ocupa = Ocupa;
    reserva.OtrosHuespedes = otros;
    QString id;
    if (!Reservas::GrabaReserva(gDB(), reserva, id, motivo)) {
        // The window is not emptied after a failed save, so the operator can correct the data and
        // try again.
        mHayError = true;
        mGrabando = false;
        ui::MsgBox(motivo, ui::vbCritical, QStringLiteral("Aviso al Operador!"));
        return false;
    }
    // Kept apart from the boxes, since Inicializa below clears those and Ocupar reads the id after
    // the window has closed.
    IdGrabada = id;
    mHayError = false;
    // The reservation is stored by now, so declining the coupon changes nothing in the result.
    if (ui::MsgBox(QStringLiteral("¿Desea imprimir el cupon de reserva?"), ui::vbYesNo + ui::vbInformation, QString())
        == ui::vbYes)
        ImprimeReserva(id);
    Inicializa();
    return true;
}

// Runs the toolbar's commands by key, without regard to case or surrounding blanks. An unknown key
// does nothing.
void frmHotelReservas::UtilBel1_click(const QString& key)
{
    const QString k = key.trimmed().toUpper();
    if (k == u"CERRAR") {
        reject();
    } else if (k == u"CANCELAR") {
        if (ui::MsgBox(QStringLiteral("¿Desea cancelar la carga de datos?"), ui::vbYesNo + ui::vbInformation,
                       QStringLiteral("Aviso"))
            == ui::vbYes)
            Inicializa();
    } else if (k == u"CONSULTAR") {
        cmdConsultar();
    } else if (k == u"REPORTE") {
        Reporte();
    } else if (k == u"GRABAR") {
        // Switched on before DatosValidos, because the guest's checks receive it and behave
        // differently during a save.
        mGrabando = true;
        // Returns at once so that the focus stays on the refused box and is not moved to the
        // document below.
        if (!DatosValidos()) {
            mGrabando = false;
            return;
        }
        // Only a save that stored the reservation counts as done. A walk-in
        // goes on to the room's account at once.
        if (ActualizarDatos()) {
            pAceptar = true;
            if (Ocupa) {
                accept();
                return;
            }
        }
        // A save of guests alone has already closed the window, and then no box should take the
        // focus. In the other cases the window stays open and the document is selected for
        // retyping.
        if (isVisible())
            if (QLineEdit* doc = Caja("NroDocumento")) {
                doc->setFocus();
                doc->selectAll();
            }
    }
}

// One fixed path, which Reporte both writes and opens.
QString frmHotelReservas::ArchivoReporte()
{
    return platform::lib::FuncionesSistema::DirectorioTemporal() + QStringLiteral("/pcc2.xlsx");
}

// Writes the window as it stands, saved or not, to a workbook of three sheets: the boxes with the
// checked state, the rooms and the other guests. Nothing is validated first. False means the file
// could not be written or opened, and the operator has been told.
bool frmHotelReservas::Reporte()
{
    using platform::xlsx::Hoja;
    Hoja reserva{QStringLiteral("Reserva"), {{QStringLiteral("Campo"), QStringLiteral("Valor")}}};
    for (int i : txtfields.Indices())
        if (QLineEdit* c = txtfields[i])
            reserva.filas.append({ui::DataField(c), c->text().trimmed()});
    for (QRadioButton* o : optEstado)
        if (o && o->isChecked())
            reserva.filas.append({QStringLiteral("Estado"), o->text()});
    // A grid's rows as they are shown, without the empty ones.
    const auto filas = [](const ui::Grilla& g, const QString& nombre) {
        Hoja h{nombre, {}};
        // Row 0 holds the captions and is kept even if blank, so a sheet has its heading when no
        // room or guest is listed. The blank row at the end of the rooms drops out.
        for (int f = 0; f < g.Rows(); ++f) {
            QStringList fila;
            bool vacia = true;
            for (int c = 0; c < g.Cols(); ++c) {
                fila << g.TextMatrix(f, c).trimmed();
                vacia = vacia && fila.last().isEmpty();
            }
            if (!vacia || f == 0)
                h.filas.append(fila);
        }
        return h;
    };
    const QString archivo = ArchivoReporte();
    QString error;
    if (!platform::xlsx::EscribeLibro(archivo,
                                      {reserva, filas(MSFlexGrid1(), QStringLiteral("Habitaciones")),
                                       filas(MSFlexGrid2(), QStringLiteral("Huespedes"))},
                                      &error)) {
        ui::MsgBox(error, ui::vbCritical, QStringLiteral("Aviso"));
        return false;
    }
    // The workbook is complete by now, so a failure here concerns only opening it; the message
    // names the path for opening it by hand.
    const platform::lib::ResultadoInicio r = platform::lib::FuncionesSistema::EjecutaArchivo(0, QString(), archivo);
    if (!r.ok) {
        ui::MsgBox(QStringLiteral("No se puede abrir el archivo ") + archivo + QStringLiteral(": ") + r.error,
                   ui::vbCritical, QStringLiteral("Aviso"));
        return false;
    }
    return true;
}

// Runs the lookup that fits the current box's tag and then checks the result like typed text. The
// cell editor is left out, and a box without a known tag returns without a check.
void frmHotelReservas::cmdConsultar()
{
    QLineEdit* c = mControlActual;
    if (!c || c == txtEdit3)
        return;
    const QString tag = ui::Tag(c).trimmed().toUpper();
    if (tag == u"FECHA") {
        QString f = c->text();
        ui::EligeFecha(f);
        c->setText(f);
    } else if (tag == u"HORA") {
        // Clearing the exit hour brings back its default: LimiteHasta reads the empty box as
        // 10:00.
        c->clear();
    } else if (!ficha_->Consulta(c)) {
        return;
    }
    CampoValida(c);
}

void frmHotelReservas::cmdAddHuesped_Click()
{
    ui::FabricaVentana f;
    f.nombre = QStringLiteral("FrmHotelCargaHuesped");
    // The guest window writes straight into this grid through the reference, so nothing has to be
    // read back when it closes.
    f.crear = [this](QWidget* padre) -> QObject* { return new FrmHotelCargaHuesped(MSFlexGrid2(), padre ? padre : this); };
    ui::operador().Ventana(f);
}

// Only the grid changes here. The shortened list reaches the database with the next save, which
// sends the documents still listed.
void frmHotelReservas::cmdDelHuesped_Click()
{
    ui::Grilla& h = MSFlexGrid2();
    const int fila = h.Row();
    if (fila < 1 || fila >= h.Rows())
        return;
    if (ui::MsgBox(QStringLiteral("¿Desea eliminar el huesped ") + h.TextMatrix(fila, 2).trimmed()
                       + QStringLiteral(" de la reserva actual?"),
                   ui::vbYesNo + ui::vbInformation, QString())
        != ui::vbYes)
        return;
    // The grid keeps its caption row: its only guest row is emptied.
    if (!h.RemoveItem(fila))
        h.SetRows(1);
}

bool frmHotelReservas::eventFilter(QObject* objeto, QEvent* evento) { return QDialog::eventFilter(objeto, evento); }

void frmHotelReservas::keyPressEvent(QKeyEvent* e)
{
    // Qt numbers F1 to F12 consecutively, so the distance from F1 carries over: F5 becomes vbKeyF1
    // + 4. For keys outside F1 to F12 the value is meaningless and the range test below keeps it
    // from being used.
    int codigo = ui::vbKeyF1 + (e->key() - Qt::Key_F1);
    if (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F12 && UtilBel1->ProcesaTecla(codigo) && codigo == 0)
        return;
    // Esc closes the window as its "Cerrar" does (and only while "Cerrar" may).
    if (e->key() == Qt::Key_Escape) {
        UtilBel1->Presiona(QStringLiteral("CERRAR"));
        return;
    }
    QDialog::keyPressEvent(e);
}

// ---------------------------------------------------------------------------

namespace {

// A walk-in's proposed exit: the usual check-out time of the next day.
QString SalidaPropuesta(QString entrada)
{
    // Works on its own copy, since QuitarDiaSemana changes its argument. The step goes through the
    // calendar, so 31/12/2026 gives 01/01/2027. A text that is not a date comes back without its
    // weekday but otherwise as it was.
    modHotel::QuitarDiaSemana(entrada);
    const QDateTime dia = FuncionesGenerales::LeeFecha(entrada.trimmed());
    return dia.isValid() ? dia.date().addDays(1).toString(QStringLiteral("dd/MM/yyyy")) : entrada;
}

// Opens the window through the operator, prepared by `prepara`; `lee` reads
// it after it closed. A window whose loading refused the room is not shown.
void AbreVentana(const std::function<void(frmHotelReservas&)>& prepara, const std::function<void(frmHotelReservas&)>& lee)
{
    // The factory's closures refer to prepara and lee by reference, and the callers read their
    // results right after this call, so Ventana must not return before the window has closed.
    ui::FabricaVentana f;
    f.nombre = QStringLiteral("frmHotelReservas");
    f.crear = [&](QWidget* padre) -> QObject* {
        auto* w = new frmHotelReservas(padre);
        // The values have to be in place before Form_Load, which reads SoloHuesped, the dates and
        // the room only at that moment.
        prepara(*w);
        w->Form_Load();
        // The window cannot be rejected while it is still being created, so the call waits for the
        // event loop. Passing w as context drops it if the window is destroyed earlier.
        if (w->Error)
            QTimer::singleShot(0, w, &QDialog::reject);
        return w;
    };
    f.alCerrar = [&](QObject* o, int) { lee(*static_cast<frmHotelReservas*>(o)); };
    ui::operador().Ventana(f);
}

}  // namespace

// Opens a room for a guest without a reservation, from the operating date to the next day. Only a
// save that closed the window without an error gives true and an id; otherwise idReserva stays
// empty.
bool VentanaReservasHotel::Ocupar(const QString& habitacion, const QString& fechaOperativa, QString& idReserva)
{
    bool aceptado = false;
    idReserva.clear();
    AbreVentana(
        [&](frmHotelReservas& w) {
            w.Ocupa = true;
            w.FhDesde = fechaOperativa;
            w.FhHasta = SalidaPropuesta(fechaOperativa);
            w.HabitacionSel = habitacion;
        },
        [&](frmHotelReservas& w) {
            aceptado = w.pAceptar && !w.Error;
            if (aceptado)
                idReserva = w.IdGrabada;
        });
    return aceptado;
}

// No result is handed back, because the window itself stores the changed guests.
void VentanaReservasHotel::ModificarPasajeros(const QString& idReserva)
{
    AbreVentana(
        [&](frmHotelReservas& w) {
            w.SoloHuesped = true;
            w.pIdReserva = idReserva;
        },
        [](frmHotelReservas&) {});
}

// True means the window accepted the proposed room and dates, not that a reservation was saved: an
// operator who closes it without saving also gives true. With desde 13/12/2026 and hasta empty or
// the same text, the proposed exit is 14/12/2026; any other hasta is used as given.
bool AbreReservaNueva(const QString& habitacion, const QString& desde, const QString& hasta)
{
    bool error = false;
    AbreVentana(
        [&](frmHotelReservas& w) {
            w.Error = false;
            // One day picked is one night: the exit the day after.
            w.FhHasta = hasta.trimmed().isEmpty() || hasta.trimmed() == desde.trimmed() ? SalidaPropuesta(desde) : hasta;
            w.FhDesde = desde;
            w.HabitacionSel = habitacion;
        },
        [&](frmHotelReservas& w) { error = w.Error; });
    return !error;
}

}  // namespace rooms
