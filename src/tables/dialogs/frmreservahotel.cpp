/*
 * Keeps the table bookings of COMANDA_RESERVAS: lists those from the operating date on, adds,
 * edits and deletes them, confirms or cancels them and gives them a table. ReservasMesa holds the
 * statements, checks and messages, while the window shows the rows and hands the selected one back
 * as a FilaReserva. Editar leaves the booking's number in Id, and Aceptar uses it to choose
 * between an update and an insert, then sets it to 0. Writes run through one transaction helper,
 * and after a success the window reloads its list. The operating date, the choice of a table and
 * its opening come from the callbacks in enlaces_.
 */
#include "tables/dialogs/frmreservahotel.h"

#include "database/db_dll.h"
#include "database/largocolumna.h"
#include "generation/anulacion.h"
#include "lookup/clscons3.h"
#include "lookup/frmmenus.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/ui/campos.h"
#include "platform/ui/operador.h"
#include "tables/dialogs/cajas.h"
#include "workflow/comun.h"

#include <QDateTime>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tables {

using platform::lib::FuncionesGenerales;
using workflow::comun::Lit;
using workflow::comun::Numero;
namespace ui = platform::ui;

namespace {

const QString kAvisoReservaHotel = QStringLiteral("Aviso al Operador");

// Day and month may have one or two digits, so 5/3 and 05/03 read alike before a four-digit year.
// Text in another form gives an invalid QDate, not an error.
QDate Fecha(const QString& texto) { return QDate::fromString(texto.trimmed(), QStringLiteral("d/M/yyyy")); }

// Runs the statements in one transaction; the database's text on failure.
bool Ejecuta(const QStringList& sentencias, const QStringList& unaFila, QString& error)
{
    // The called function takes `error` before `unaFila`, the reverse of the order here.
    return generation::EjecutaEnTransaccion(gDB(), sentencias, error, unaFila);
}

}  // namespace

QList<FilaReserva> ReservasMesa::CargaReservas() const
{
    QList<FilaReserva> filas;
    // Without the callback, or with a date that cannot be read, the list starts from the
    // computer's current date.
    const QString d = enlaces_.FechaOperativa ? enlaces_.FechaOperativa() : QString();
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("select * from comanda_reservas where fechahora>=")
                          + FuncionesGenerales::FechaSQL(Fecha(d).isValid() ? Fecha(d) : QDate::currentDate())
                          + QStringLiteral(" order by fechahora"),
                      rs);
    for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext()) {
        FilaReserva f;
        f.Cliente = rs.Text(QStringLiteral("CLIENTE"));
        f.Nombre = rs.Text(QStringLiteral("NOMBRECLIENTE")).trimmed();
        // An empty or unreadable date gives an invalid QDateTime, which is shown as empty text;
        // the booking still gets its row.
        const QDateTime fh = rs.Value(QStringLiteral("FECHAHORA")).toDateTime();
        f.Fecha = fh.isValid() ? fh.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
        f.Mesa = rs.Text(QStringLiteral("IDMESA")).trimmed();
        f.Telefono = rs.Text(QStringLiteral("TELEFONO")).trimmed();
        f.Id = rs.Text(QStringLiteral("ID")).trimmed();
        // A flag counts as set when its text is "1" or "true" in any case; everything else, an
        // empty text included, counts as not set.
        const auto marca = [&rs](const char* c) {
            const QString t = rs.Text(QString::fromLatin1(c)).trimmed();
            return t == QLatin1String("1") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        };
        // 3 is confirmed, 2 cancelled and 1 neither; IconoEstado picks its colours by the same
        // numbers. Confirmed is tested first and wins if both flags are set.
        f.Estado = marca("CONFIRMADO") ? 3 : marca("CANCELADO") ? 2 : 1;
        filas << f;
    }
    if (rs.State() == adodb::adStateOpen)
        db.CierraRecordset(rs);
    return filas;
}

// Checks just the box whose data field is "Fecha" and lets every other field through. Enter in a
// box calls it, and a false result keeps the focus there.
bool ReservasMesa::CampoValida(const QString& dataField, const QString& texto)
{
    // Reset on each call, so lHayError describes the latest field checked and not an earlier one.
    lHayError = false;
    if (dataField.compare(QLatin1String("Fecha"), Qt::CaseInsensitive) != 0)
        return true;
    QString mensaje;
    if (texto.trimmed().isEmpty())
        mensaje = QStringLiteral("Debe informar la fecha!!!");
    else if (!Fecha(texto).isValid())
        mensaje = QStringLiteral("La Fecha Ingresada no es válida!!!");
    if (mensaje.isEmpty())
        return true;
    lHayError = true;
    ui::MsgBox(mensaje, ui::vbCritical, QStringLiteral("Aviso al operador..."));
    return false;
}

// Saves the boxes as a new booking when Id is 0, or over the booking that Editar loaded. Nothing
// is written before the customer, date and time have been checked.
bool ReservasMesa::Aceptar(const QString& cliente, const QString& obs, const QString& fecha, const QString& horario,
                           const QString& telefono)
{
    // A missing customer is refused without a message.
    if (cliente.trimmed().isEmpty())
        return false;
    const QDate dia = Fecha(fecha);
    const QString h = horario.trimmed();
    // No time means midnight. Otherwise hours and minutes are tried first and a form with seconds
    // next: 21:30 is taken by the first format, while 21:30:00, the form Editar returns, fails
    // there and is taken by the second.
    QTime hora = h.isEmpty() ? QTime(0, 0) : QTime::fromString(h, QStringLiteral("H:mm"));
    if (!hora.isValid())
        hora = QTime::fromString(h, QStringLiteral("H:mm:ss"));
    if (!dia.isValid() || !hora.isValid()) {
        ui::MsgBox(QStringLiteral("La fehca ingresada no es correcta"), ui::vbInformation, kAvisoReservaHotel);
        return false;
    }
    // Date and time are stored together in one column, so they are joined only after both have
    // proved valid.
    const QString fh = FuncionesGenerales::FechaSQL(QDateTime(dia, hora));
    QString error;
    bool hecho = false;
    if (Id != 0) {
        // An edited booking keeps its table and flags; one that has gone
        // meanwhile is not written again.
        hecho = Ejecuta({QStringLiteral("UPDATE COMANDA_RESERVAS SET CLIENTE = ") + Lit(cliente.trimmed())
                             + QStringLiteral(", FECHAHORA = ") + fh + QStringLiteral(", NOMBRECLIENTE = ")
                             + Lit(obs.trimmed()) + QStringLiteral(", TELEFONO = ") + Lit(telefono.trimmed())
                             + QStringLiteral(" WHERE ID = ") + QString::number(Id)},
                        {}, error);
    } else {
        // A new booking takes its table from Mesa, which Reserva sets before the dialog is shown.
        // The flags are not named here, so the table's own defaults apply to them.
        const QString alta = QStringLiteral("INSERT INTO COMANDA_RESERVAS (CLIENTE, NOMBRECLIENTE, FECHAHORA, TELEFONO, "
                                            "IDMESA) VALUES (")
            + Lit(cliente.trimmed()) + QLatin1Char(',') + Lit(obs.trimmed()) + QLatin1Char(',') + fh + QLatin1Char(',')
            + Lit(telefono.trimmed()) + QLatin1Char(',') + QString::number(Numero(Mesa)) + QLatin1Char(')');
        hecho = Ejecuta({alta}, {alta}, error);
    }
    // Id keeps its value after a failure, so a second try on an edited booking is an update again
    // and not an insert.
    if (!hecho) {
        ui::MsgBox(error, ui::vbCritical + ui::vbOKOnly, kAvisoReservaHotel);
        return false;
    }
    // Back to 0, so that the next save adds a booking and does not overwrite the one just edited.
    // OK is what Reserva reports to its caller.
    Id = 0;
    OK = true;
    return true;
}

// Loads a booking for editing and remembers its number for the next Aceptar. When the row no
// longer exists, both Id and `cajas` keep what they held.
bool ReservasMesa::Editar(const QString& id, QStringList& cajas)
{
    // The number is rebuilt from the text before it goes into the statement; 0 stands for no
    // booking.
    const qint64 n = Numero(id);
    if (n == 0)
        return false;
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("select * from comanda_reservas where id=") + QString::number(n), rs);
    const bool hay = rs.State() == adodb::adStateOpen && !rs.EOF();
    if (hay) {
        Id = n;
        const QDateTime fh = rs.Value(QStringLiteral("FECHAHORA")).toDateTime();
        // The order is customer, name, date, time, telephone, and LvwReservas_DblClick fills its
        // boxes by position, so both lists must change together.
        cajas = QStringList{rs.Text(QStringLiteral("CLIENTE")).trimmed(), rs.Text(QStringLiteral("NOMBRECLIENTE")).trimmed(),
                            fh.isValid() ? fh.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                            fh.isValid() ? fh.toString(QStringLiteral("hh:mm:ss")) : QString(),
                            rs.Text(QStringLiteral("TELEFONO")).trimmed()};
    }
    if (rs.State() == adodb::adStateOpen)
        db.CierraRecordset(rs);
    return hay;
}

// Removes the row for good, unlike Cancelada, which keeps the booking and only marks it.
bool ReservasMesa::Eliminar(const FilaReserva& f)
{
    // An empty number means that no row was selected.
    if (f.Id.isEmpty())
        return false;
    if (ui::MsgBox(QStringLiteral("¿Cancelar Reserva mesa ") + f.Mesa + QStringLiteral("?"),
                   ui::vbYesNo + ui::vbInformation, kAvisoReservaHotel)
        != ui::vbYes)
        return false;
    // The table has to match as well as the number, so a booking that was moved to another table
    // after the list was loaded is not deleted by this statement.
    const QString baja = QStringLiteral("DELETE FROM COMANDA_RESERVAS WHERE ID = ") + QString::number(Numero(f.Id))
        + QStringLiteral(" AND IDMESA = ") + QString::number(Numero(f.Mesa));
    QString error;
    if (!Ejecuta({baja}, {baja}, error)) {
        ui::MsgBox(error, ui::vbOKOnly, QString());
        return false;
    }
    ui::MsgBox(QStringLiteral("Reserva Cancelada."), ui::vbInformation, kAvisoReservaHotel);
    return true;
}

// Opens the booking's table under the customer's name and marks the booking as confirmed. True
// tells the window to reload its list.
bool ReservasMesa::Confirmada(const FilaReserva& f)
{
    const QString m = f.Mesa.trimmed();
    // A booking without a table holds an empty text or 0; the operator has to run AsignarMesa on
    // it first.
    if (m.isEmpty() || m == QLatin1String("0")) {
        ui::MsgBox(QStringLiteral("Debe asignarle una mesa primero"), ui::vbCritical, kAvisoReservaHotel);
        return false;
    }
    // Without the callback the order number passed on is 0.
    const QString c = QString::number(enlaces_.UltimaComanda ? enlaces_.UltimaComanda() : 0);
    if (enlaces_.AbreMesa)
        enlaces_.AbreMesa(m, c, f.Nombre);
    // Sets both flags in one statement, so a booking cancelled before does not stay marked as
    // cancelled too.
    const QString marca = QStringLiteral("update comanda_reservas set confirmado=1,cancelado=0 where id=")
        + QString::number(Numero(f.Id));
    QString error;
    if (!Ejecuta({marca}, {marca}, error)) {
        ui::MsgBox(error, ui::vbCritical + ui::vbOKOnly, kAvisoReservaHotel);
        return false;
    }
    return true;
}

// Marks the booking as cancelled and, when its table has a pending order on the operating date,
// deletes that order and its voucher in the same transaction.
bool ReservasMesa::Cancelada(const FilaReserva& f)
{
    const qint64 r = Numero(f.Id);
    if (r == 0)
        return false;
    // The orders are searched by a table code formatted to width 6, while the booking itself
    // stores the table as a number.
    const QString m6 = FuncionesGenerales::FormateaClave(f.Mesa.trimmed(), 6);
    const QString d = enlaces_.FechaOperativa ? enlaces_.FechaOperativa() : QString();
    // Shared by the query and the delete below, so that both look at the same table and date.
    const QString condicion = QStringLiteral(" WHERE MESA=") + Lit(m6) + QStringLiteral(" AND FHOPERATIVA=")
        + FuncionesGenerales::FechaSQL(Fecha(d));
    // The table's pending order of the operating date.
    QString comanda, id;
    {
        // The block closes the recordset before the question appears, so it is not held open while
        // the operator decides. Only the first pending order found is taken.
        DB_Dll& db = gDB();
        adodb::Recordset rs;
        db.AbrirRecordset(QStringLiteral("SELECT COMANDA, IDCOMPROBANTE FROM V_MV_COMANDA") + condicion
                              + QStringLiteral(" AND (TCG='' or TCG is Null)"),
                          rs);
        if (rs.State() == adodb::adStateOpen && !rs.EOF()) {
            comanda = rs.Text(QStringLiteral("COMANDA")).trimmed();
            id = rs.Text(QStringLiteral("IDCOMPROBANTE")).trimmed();
        }
        if (rs.State() == adodb::adStateOpen)
            db.CierraRecordset(rs);
    }
    if (ui::MsgBox(QStringLiteral("Cancelará la reserva\r\n\r\n¿Confirma?"), ui::vbYesNo + ui::vbQuestion,
                   QStringLiteral("Atención"))
        != ui::vbYes)
        return false;
    // The order (by its number and date), its pending voucher and the
    // booking's flags: all or nothing.
    QStringList sentencias;
    // A table without a pending order adds no deletes; the transaction then holds just the change
    // of the flags.
    if (!comanda.isEmpty()) {
        sentencias << QStringLiteral("DELETE FROM V_MV_COMANDA") + condicion + QStringLiteral(" AND COMANDA = ")
                + QString::number(Numero(comanda));
        // Without a voucher number these deletes are left out, since they would otherwise look for
        // vouchers with an empty IDCOMPROBANTE.
        if (!id.isEmpty())
            sentencias << QStringLiteral("DELETE FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = ") + Lit(id)
                    + QStringLiteral(" AND IdComplemento = 0")
                       << QStringLiteral("DELETE FROM V_MV_CPTE WHERE TC = 'PE' AND IDCOMPROBANTE = ") + Lit(id)
                    + QStringLiteral(" AND IdComplemento = 0")
                       << QStringLiteral("DELETE FROM V_MV_STOCK WHERE TC = 'PE' AND IDCOMPROBANTE = ") + Lit(id);
    }
    // The booking's row stays, so the list goes on showing it, now with state 2 and the red mark.
    const QString marca = QStringLiteral("update comanda_reservas set cancelado=1, confirmado=0 where id=")
        + QString::number(r);
    sentencias << marca;
    QString error;
    if (!Ejecuta(sentencias, {marca}, error)) {
        ui::MsgBox(error, ui::vbCritical, QStringLiteral("ATENCIÓN"));
        return false;
    }
    // Runs only after the transaction has succeeded, so the board is not redrawn for a
    // cancellation that failed.
    if (enlaces_.RecargaCuadro)
        enlaces_.RecargaCuadro();
    return true;
}

// Lets the operator choose a table, stores it in the booking and then opens that table with
// `observaciones`.
bool ReservasMesa::AsignarMesa(const FilaReserva& f, const QString& observaciones)
{
    const qint64 r = Numero(f.Id);
    // Without the callback that chooses a table there is nothing to assign, so the method ends
    // quietly.
    if (r == 0 || !enlaces_.EligeMesa)
        return false;
    const QString mesa = enlaces_.EligeMesa();
    // An empty answer means that no table was chosen; the booking keeps the one it had.
    if (mesa.trimmed().isEmpty())
        return false;
    const QString c = QString::number(enlaces_.UltimaComanda ? enlaces_.UltimaComanda() : 0);
    const QString asigna = QStringLiteral("update comanda_reservas set idmesa=") + QString::number(Numero(mesa))
        + QStringLiteral(" where id=") + QString::number(r);
    QString error;
    if (!Ejecuta({asigna}, {asigna}, error)) {
        ui::MsgBox(error, ui::vbCritical + ui::vbOKOnly, kAvisoReservaHotel);
        return false;
    }
    // The table is opened only once the booking has been updated; a failed write returns above and
    // opens nothing.
    if (enlaces_.AbreMesa)
        enlaces_.AbreMesa(mesa, c, observaciones);
    return true;
}

// --- window ---------------------------------------------------------------------

namespace {
// Draws the mark of a booking's state: green for 3, red for 2, amber for anything else.
QIcon IconoEstado(int estado)
{
    QPixmap p(12, 12);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setBrush(estado == 3 ? QColor(0, 160, 0) : estado == 2 ? QColor(200, 0, 0) : QColor(230, 180, 0));
    // A circle of 10 within 12 pixels leaves one pixel free on each side, so its outline is not
    // cut off.
    pintor.drawEllipse(1, 1, 10, 10);
    return QIcon(p);
}
}  // namespace

FrmReservaHotel::FrmReservaHotel(EnlacesReserva enlaces, QWidget* padre) : QDialog(padre), Reglas(std::move(enlaces))
{
    setObjectName(QStringLiteral("FrmReservaHotel"));
    setWindowTitle(QStringLiteral("Reserva"));
    resize(720, 480);
    auto* v = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    const auto caja = [&](const char* campo, const char* titulo, int largo, int fila, int col) {
        return CajaConTitulo(this, g, campo, titulo, largo, fila, col);
    };
    // The customer and telephone boxes are created with length 0; their limit comes from the
    // database column in the loop further down.
    TxtCliente = caja("Cliente", "Cliente:", 0, 0, 0);
    ui::SetTag(TxtCliente, QStringLiteral("VT_CLIENTES"));
    TxtObs = caja("Obs", "A Nombre de:", 70, 0, 2);
    TxtFecha = caja("Fecha", "Fecha", 10, 1, 0);
    TxtHorario = caja("Horario", "Horario", 5, 1, 2);
    TxtTelefono = caja("Telefono", "Telefono", 0, 2, 0);
    // Each text box holds what its column of the reservation stores.
    for (const auto& [c, columna] : {std::pair{TxtCliente, "CLIENTE"}, std::pair{TxtObs, "NOMBRECLIENTE"},
                                     std::pair{TxtTelefono, "TELEFONO"}})
        database::LimitaCaja(c, QStringLiteral("COMANDA_RESERVAS"), QString::fromLatin1(columna));
    // The filter records which box has the focus and handles Enter, so a new text box has to be
    // added to this list too.
    for (QLineEdit* c : {TxtCliente, TxtObs, TxtFecha, TxtHorario, TxtTelefono})
        c->installEventFilter(this);
    v->addLayout(g);
    LvwReservas = new QTreeWidget(this);
    LvwReservas->setObjectName(QStringLiteral("LvwReservas"));
    LvwReservas->setRootIsDecorated(false);
    LvwReservas->setHeaderLabels({QStringLiteral("Cuenta"), QStringLiteral("Nombre"), QStringLiteral("Fecha "),
                                  QStringLiteral("Mesa"), QStringLiteral("Telefono"), QStringLiteral("ID")});
    LvwReservas->setToolTip(QStringLiteral("Boton derecho para mas opciones"));
    // Qt emits customContextMenuRequested, connected below, only under this policy.
    LvwReservas->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(LvwReservas);
    auto* h = new QHBoxLayout;
    CmdAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    CmdConsultar = new QPushButton(QStringLiteral("Consultar"), this);
    CmdCancelarReserva = new QPushButton(QStringLiteral("Cancelar Reserva"), this);
    CmdSalir = new QPushButton(QStringLiteral("Salir"), this);
    for (const auto& [b, nombre] :
         {std::pair{CmdAceptar, "CmdAceptar"}, std::pair{CmdConsultar, "CmdConsultar"},
          std::pair{CmdCancelarReserva, "CmdCancelarReserva"}, std::pair{CmdSalir, "CmdSalir"}}) {
        b->setObjectName(QString::fromLatin1(nombre));
        // Keeps Enter from pressing a button while the focus is elsewhere in the dialog, for
        // instance in the list.
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    v->addLayout(h);
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmReservaHotel::CmdAceptar_Click);
    connect(CmdConsultar, &QPushButton::clicked, this, &FrmReservaHotel::cmdConsultar);
    connect(CmdCancelarReserva, &QPushButton::clicked, this, &FrmReservaHotel::CmdCancelarReserva_Click);
    connect(CmdSalir, &QPushButton::clicked, this, [this] {
        // Reserva reads OK and not the dialog's result, so leaving by this button reports false
        // even though the dialog is accepted.
        Reglas.OK = false;
        accept();
    });
    connect(LvwReservas, &QTreeWidget::itemDoubleClicked, this, &FrmReservaHotel::LvwReservas_DblClick);
    connect(LvwReservas, &QWidget::customContextMenuRequested, this, [this] {
        // The menu's actions need a booking to work on, so none is offered without a current row.
        if (LvwReservas->topLevelItemCount() == 0 || !LvwReservas->currentItem())
            return;
        // The menu's answer comes back as text, and Accion turns it into a call of the rules.
        Accion(lookup::gFrmMenus().Emergente(QStringLiteral("MNU_EMERGENTE_COMANDA_RESERVAS"), LvwReservas));
    });
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    connect(f5, &QShortcut::activated, this, &FrmReservaHotel::cmdConsultar);
    Inicializa();
    CargaReservas();
}

bool FrmReservaHotel::eventFilter(QObject* objeto, QEvent* evento)
{
    if (auto* caja = qobject_cast<QLineEdit*>(objeto)) {
        const EventoCaja e = EventoDeCaja(evento);
        // Remembers the last text box entered. The lookup button takes the focus when clicked, and
        // cmdConsultar must still know which box was meant.
        if (e == EventoCaja::Foco)
            actual_ = caja;
        // Enter validates the box before the focus moves on.
        if (e == EventoCaja::Enter) {
            if (Reglas.CampoValida(ui::DataField(caja), caja->text()))
                focusNextChild();
            // Enter counts as handled whether or not the box was valid, so nothing else in the
            // dialog reacts to it.
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void FrmReservaHotel::Inicializa()
{
    for (QLineEdit* c : {TxtCliente, TxtObs, TxtHorario, TxtFecha, TxtTelefono})
        c->clear();
}

// Reloads the list after each successful change. It also empties the text boxes, so anything still
// needed from them has to be read before this call.
void FrmReservaHotel::CargaReservas()
{
    Inicializa();
    LvwReservas->clear();
    for (const FilaReserva& f : Reglas.CargaReservas()) {
        // Seleccionada reads these columns back by position, 0 for the customer up to 5 for the
        // number, so the order here, there and in the header labels must agree.
        auto* it = new QTreeWidgetItem(LvwReservas, QStringList{f.Cliente, f.Nombre, f.Fecha, f.Mesa, f.Telefono, f.Id});
        it->setIcon(0, IconoEstado(f.Estado));
        // The state has no column of its own; it travels with the row as data of column 0.
        it->setData(0, Qt::UserRole, f.Estado);
    }
    // Makes the first row current, the earliest booking given the query's order, so that the
    // buttons and the menu have one to work on.
    if (LvwReservas->topLevelItemCount() > 0)
        LvwReservas->setCurrentItem(LvwReservas->topLevelItem(0));
}

// Rebuilds the booking from the texts of the current row. Without one it returns an empty
// FilaReserva, whose empty Id makes the callers stop.
FilaReserva FrmReservaHotel::Seleccionada() const
{
    FilaReserva f;
    if (const QTreeWidgetItem* it = LvwReservas->currentItem()) {
        f.Cliente = it->text(0);
        f.Nombre = it->text(1);
        f.Fecha = it->text(2);
        f.Mesa = it->text(3);
        f.Telefono = it->text(4);
        f.Id = it->text(5);
        f.Estado = it->data(0, Qt::UserRole).toInt();
    }
    return f;
}

void FrmReservaHotel::CmdAceptar_Click()
{
    // After a refusal the list is not reloaded, so the boxes keep what was typed and it can be
    // corrected.
    if (Reglas.Aceptar(TxtCliente->text(), TxtObs->text(), TxtFecha->text(), TxtHorario->text(), TxtTelefono->text()))
        CargaReservas();
}

void FrmReservaHotel::CmdCancelarReserva_Click()
{
    if (LvwReservas->topLevelItemCount() == 0)
        return;
    if (Reglas.Eliminar(Seleccionada()))
        CargaReservas();
}

// Copies the selected booking into the boxes. Since Editar also sets Id, the next accept updates
// this booking and adds none.
void FrmReservaHotel::LvwReservas_DblClick()
{
    QStringList cajas;
    if (!Reglas.Editar(Seleccionada().Id, cajas))
        return;
    const QList<QLineEdit*> destino{TxtCliente, TxtObs, TxtFecha, TxtHorario, TxtTelefono};
    // Bounded by both lists, so a shorter result from Editar leaves the remaining boxes as they
    // are.
    for (int i = 0; i < destino.size() && i < cajas.size(); ++i)
        destino[i]->setText(cajas[i]);
}

// Runs the menu's answer on the selected booking, ignoring case. An answer that fits none of the
// three names, such as an empty one, changes nothing.
void FrmReservaHotel::Accion(const QString& respuesta)
{
    const FilaReserva f = Seleccionada();
    if (f.Id.isEmpty())
        return;
    bool recarga = false;
    if (respuesta.compare(QLatin1String("Confirmada"), Qt::CaseInsensitive) == 0)
        recarga = Reglas.Confirmada(f);
    else if (respuesta.compare(QLatin1String("Cancelada"), Qt::CaseInsensitive) == 0)
        recarga = Reglas.Cancelada(f);
    else if (respuesta.compare(QLatin1String("AsignarMesa"), Qt::CaseInsensitive) == 0)
        recarga = Reglas.AsignarMesa(f, TxtObs->text());
    // Reloads only when the rule reports success; a refused or failed action leaves the list and
    // the boxes untouched.
    if (recarga)
        CargaReservas();
}

void FrmReservaHotel::cmdConsultar()
{
    // Only the account box has a lookup; the other boxes keep their text.
    if (actual_ != TxtCliente)
        return;
    auto& c = lookup::gCons3();
    c.CampoDevuelto = QStringLiteral("CODIGO");
    QString busca, where;
    c.ConsultaSearch(QStringLiteral("VT_CLIENTES"), nullptr, QString(), busca, where);
    const QString elegido = c.ValorDevuelto.trimmed();
    // A lookup that returns nothing empties the box and leaves the focus where it is.
    TxtCliente->setText(elegido);
    if (!elegido.isEmpty() && Reglas.CampoValida(QStringLiteral("Cliente"), elegido))
        focusNextChild();
}

// Runs the dialog for one table and customer and returns the OK flag of its rules. `mesa` is only
// read here, although it is passed by a changeable reference.
bool FrmReservaHotel::Reserva(QString& mesa, const QString& cliente, const EnlacesReserva& enlaces)
{
    bool ok = false;
    ui::FabricaVentana f;
    f.nombre = QStringLiteral("FrmReservaHotel");
    // Captures by reference, so the callback is valid only until this method returns.
    f.crear = [&](QWidget* padre) -> QObject* {
        auto* d = new FrmReservaHotel(enlaces, padre);
        // Filled in after construction, because the constructor loads the list and that empties
        // the boxes.
        d->TxtCliente->setText(cliente);
        d->Reglas.Mesa = QString::number(Numero(mesa));
        return d;
    };
    // The dialog's result code is ignored; only the OK flag decides, and `ok` stays false if the
    // window is of another type.
    f.alCerrar = [&ok](QObject* ventana, int) {
        if (auto* d = qobject_cast<FrmReservaHotel*>(ventana))
            ok = d->Reglas.OK;
    };
    ui::operador().Ventana(f);
    return ok;
}

}  // namespace tables
