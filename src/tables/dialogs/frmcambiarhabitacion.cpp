/*
 * Offers a list of rooms in a modal window and gives back the code of the one chosen. ReglasMesas
 * builds the entries from the database: Libres for moving an account, Abiertas for merging with
 * another open order. Muestra creates the window, fills it through Carga and, once it closes,
 * reads Elegido, provided Aceptado was set. An empty string means that nothing was chosen, so
 * callers need no separate cancel flag.
 */
#include "tables/dialogs/frmcambiarhabitacion.h"

#include "database/db_dll.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/ui/operador.h"
#include "rooms/modhotel.h"
#include "startup/habitacion.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tables {

using platform::lib::FuncionesGenerales;
namespace ui = platform::ui;

QList<ItemMesa> ReglasMesas::Libres(QString& fecha)
{
    // A blank date is replaced in the caller's own variable, so the caller then knows which day
    // the list was made for.
    if (fecha.trimmed().isEmpty())
        fecha = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    QList<ItemMesa> items;
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM H_MA_HABITACIONES"), rs);
    QList<std::pair<QString, QString>> habitaciones;
    for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext())
        habitaciones.append({rs.Text(QStringLiteral("idHabitacion")), rs.Text(QStringLiteral("Nombre")).trimmed()});
    // The rooms were copied into memory first, so this recordset is already closed when the
    // reservation and state lookups below run for each room.
    if (rs.State() == adodb::adStateOpen)
        db.CierraRecordset(rs);
    // Runs parallel to items: every room kept adds one entry to both. The sort below works on
    // these numbers but picks from items by position, so adding to just one of them would pair
    // rooms with the wrong places. With 10 and 2 read in that order, the positions 1, 0 put room 2
    // first.
    QStringList numeros;
    for (const auto& [id, nombre] : habitaciones) {
        if (modHotel::ReservaActivaHabitacion(id, fecha))
            continue;
        // The room's state on that day, as the board shows it: only a free
        // room can take another room's account.
        const QString estado = modHotel::ObtieneEstadoHabitacion(id, fecha);
        const QString numero = ModGlobal::NumeroMostrado(id, nombre);
        items.append({numero + QStringLiteral(" - ") + estado, QStringLiteral("  ") + modHotel::CaptionEstado(estado), id});
        numeros << numero;
    }
    QList<ItemMesa> ordenados;
    for (const qsizetype i : ModGlobal::OrdenPorNumero(numeros))
        ordenados << items[i];
    return ordenados;
}

QList<ItemMesa> ReglasMesas::Abiertas(const QString& mesa, const QString& fecha)
{
    QList<ItemMesa> items;
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    // The room's own code goes through FormateaClave with 6 before the comparison, so that it has
    // the form of the codes in the view; otherwise the room could be offered for merging with
    // itself.
    db.AbrirRecordset(QStringLiteral("select mesa, mozo, comanda, fhoperativa from V_MV_COMANDA WHERE FHOPERATIVA = ")
                          + FuncionesGenerales::FechaSQL(fecha)
                          + QStringLiteral("  AND ESTADO = 'A' and total<>0 and mesa<>")
                          + db.SQLValue(FuncionesGenerales::FormateaClave(mesa.trimmed(), 6), QStringLiteral("'")),
                      rs);
    QStringList mesas;
    for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext())
        mesas << FuncionesGenerales::ValorTexto(rs.Value(QStringLiteral("mesa")));
    if (rs.State() == adodb::adStateOpen)
        db.CierraRecordset(rs);
    // The operator reads the displayed number, while the code from the view travels untouched as
    // the key. The help text stays empty, so Carga sets no tooltip.
    for (const QString& m : mesas)
        items.append({ModGlobal::NumeroHabitacion(m), QString(), m});
    return items;
}

FrmcambiarHabitacion::FrmcambiarHabitacion(QWidget* padre) : QDialog(padre)
{
    setObjectName(QStringLiteral("FrmcambiarHabitacion"));
    setWindowTitle(QStringLiteral("Mesas"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(503, 418);
    auto* v = new QVBoxLayout(this);
    LblDesc = new QLabel(QStringLiteral("SELECCIONE LA HABITACION"), this);
    LblDesc->setObjectName(QStringLiteral("LblDesc"));
    LblDesc->setAlignment(Qt::AlignCenter);
    LblDesc->setStyleSheet(QStringLiteral("QLabel { color: white; background-color: #008000; padding: 4px; }"));
    v->addWidget(LblDesc);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("Habitación")});
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->addWidget(ListView1);
    auto* h = new QHBoxLayout;
    CmdAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    cmdcancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    cmdcancelar->setObjectName(QStringLiteral("cmdcancelar"));
    h->addWidget(CmdAceptar);
    h->addStretch();
    h->addWidget(cmdcancelar);
    v->addLayout(h);
    connect(CmdAceptar, &QPushButton::clicked, this, [this] {
        Aceptado = true;
        accept();
    });
    connect(cmdcancelar, &QPushButton::clicked, this, [this] {
        Aceptado = false;
        reject();
    });
    // A double click goes through the button, so Aceptado is set just as with "Aceptar"; calling
    // accept() alone would make Muestra drop the choice.
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { CmdAceptar->click(); });
}

void FrmcambiarHabitacion::Carga(const QString& descripcion, const QList<ItemMesa>& items)
{
    LblDesc->setText(descripcion);
    ListView1->clear();
    for (const ItemMesa& i : items) {
        auto* it = new QTreeWidgetItem(ListView1, QStringList{i.texto});
        // The code is kept beside the text because the number shown may be the room's name rather
        // than its code.
        it->setData(0, Qt::UserRole, i.clave);
        if (!i.ayuda.isEmpty())
            it->setToolTip(0, i.ayuda);
    }
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
}

QString FrmcambiarHabitacion::Elegido() const
{
    const QTreeWidgetItem* it = ListView1->currentItem();
    if (!it)
        return QString();
    const QString clave = it->data(0, Qt::UserRole).toString();
    return clave.isEmpty() ? it->text(0) : clave;
}

QString FrmcambiarHabitacion::Muestra(const QString& descripcion, const QList<ItemMesa>& items)
{
    // Both lambdas hold references to this function's locals, and elegido is returned right after
    // Ventana. This relies on Ventana coming back only when the window has closed and alCerrar has
    // run.
    QString elegido;
    ui::FabricaVentana f;
    f.nombre = QStringLiteral("FrmcambiarHabitacion");
    f.crear = [&](QWidget* padre) -> QObject* {
        auto* d = new FrmcambiarHabitacion(padre);
        d->Carga(descripcion, items);
        return d;
    };
    // The close box and Esc choose nothing; an accepted empty list neither.
    f.alCerrar = [&elegido](QObject* ventana, int resultado) {
        auto* d = qobject_cast<FrmcambiarHabitacion*>(ventana);
        if (d && resultado == QDialog::Accepted && d->Aceptado)
            elegido = d->Elegido();
    };
    ui::operador().Ventana(f);
    return elegido;
}

QString FrmcambiarHabitacion::CambiarMesas(const QString& fecha)
{
    // Libres may write today's date into its argument; the copy keeps that away from the caller's
    // constant date.
    QString f = fecha;
    const QList<ItemMesa> items = ReglasMesas::Libres(f);
    return Muestra(QStringLiteral("Seleccione la habitación Destino."), items);
}

QString FrmcambiarHabitacion::UnificarMesas(const QString& mesa, const QString& fecha)
{
    return Muestra(QStringLiteral("Seleccione la mesa a unificar."), ReglasMesas::Abiertas(mesa, fecha)).trimmed();
}

}  // namespace tables
