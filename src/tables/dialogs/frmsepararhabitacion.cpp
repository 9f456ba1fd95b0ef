#include "tables/dialogs/frmsepararhabitacion.h"

#include "database/db_dll.h"
#include "generation/anulacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/sql/adodb.h"
#include "platform/ui/campos.h"
#include "platform/ui/funcionesformulario.h"
#include "platform/ui/grilla.h"
#include "platform/ui/operador.h"
#include "platform/ui/vistagrilla.h"
#include "rooms/modhotel.h"
#include "startup/formatos.h"
#include "tables/dialogs/generacpte.h"
#include "vouchers/valores.h"
#include "workflow/comun.h"

#include <QApplication>
#include <utility>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tables {

using platform::lib::FuncionesGenerales;
using platform::lib::Importe;
namespace ui = platform::ui;
using workflow::comun::Lit;

namespace {

const QString kAvisoUsuario = QStringLiteral("JQ - Aviso al Usuario");

QString Mesa6(const QString& mesa) { return FuncionesGenerales::FormateaClave(mesa.trimmed(), 6); }

// A quantity as the grid shows it: the station's form, up to four decimals.
QString Cantidad(const Importe& i)
{
    QString t = i.Texto(4, false);
    const QString sep = platform::lib::Regional::SeparadorDecimal();
    if (t.contains(sep)) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(sep))
            t.chop(sep.size());
    }
    return t;
}

Importe Typed(const QString& texto) { return FuncionesGenerales::TextoAImporte(texto.trimmed()); }

bool EsNumeroDeMesa(const QString& t)
{
    const QString m = t.trimmed();
    if (m.isEmpty() || m.size() > 6)
        return false;
    for (QChar c : m)
        if (!c.isDigit())
            return false;
    return m.toLongLong() > 0;
}

}  // namespace

SeparaMesa::SeparaMesa() : grilla_(std::make_unique<platform::ui::Grilla>(2, Columnas)) { IniciaGrid(); }

SeparaMesa::~SeparaMesa() = default;

void SeparaMesa::IniciaGrid()
{
    auto& g = *grilla_;
    g.SetCols(Columnas);
    g.SetFixedCols(0);
    g.SetRows(2);
    for (int c = 0; c < Columnas; ++c)
        g.SetTextMatrix(1, c, QString());
    const struct {
        const char* titulo;
        int ancho;
    } columnas[Columnas] = {
        {"IdArticulo", 1000}, {"Descripcion", 2500}, {"IdUnidad", 500}, {"TC", 0},       {"IDCPTE", 0},
        {"Complemento", 0},   {"Costo", 0},          {"Importe", 800},  {"Importesiva", 0}, {"Impuestos", 0},
        {"Total", 0},         {"Exento", 0},         {"Clase", 0},      {"Lista", 0},      {"ALICIVA", 0},
        {"PRECIOOLD", 0},     {"CantOrigen", 0},     {"MesaOrigen", 0}, {"Mesa", 1000},    {"Cantidad", 1000},
        {"ID", 0},
    };
    for (int c = 0; c < Columnas; ++c) {
        g.SetTextMatrix(0, c, QString::fromLatin1(columnas[c].titulo));
        g.SetColWidth(c, columnas[c].ancho);
    }
}

bool SeparaMesa::CargaCpteAPasar(const QString& TC, const QString& IdCpte, const QString& Mesa)
{
    if (TC.isEmpty() || IdCpte.isEmpty())
        return false;
    IniciaGrid();
    tc_ = TC;
    idOrigen_ = IdCpte;
    auto& g = *grilla_;
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS WHERE TC=") + Lit(TC)
                          + QStringLiteral(" AND IDCOMPROBANTE =") + Lit(IdCpte) + QStringLiteral(" ORDER BY ID"),
                      rs);
    const auto monto = [&rs](const char* campo) {
        return ModGlobal::FmtMoneda(vouchers::ImporteDeValor(rs.Value(QString::fromLatin1(campo))).Texto(4, false),
                                    ModGlobal::DecimalesConfigurados, false);
    };
    const auto texto = [&rs](const char* campo) {
        return FuncionesGenerales::ValorTexto(rs.Value(QString::fromLatin1(campo)));
    };
    int fila = 1;
    for (; rs.State() == adodb::adStateOpen && !rs.EOF(); rs.MoveNext()) {
        const QString celdas[Columnas] = {
            texto("Idarticulo").trimmed(),
            texto("Descripcion").trimmed(),
            texto("IdUnidad").trimmed(),
            QStringLiteral("PE"),
            texto("IdComprobante"),
            texto("IdComplemento"),
            monto("Costo"),
            monto("Importe"),
            texto("Importe_S_IVA"),
            texto("Impuestos"),
            texto("Total"),
            texto("Exento"),
            texto("ClasePrecio"),
            texto("TipoLista"),
            texto("AlicIVA"),
            monto("precioold"),
            Cantidad(vouchers::ImporteDeValor(rs.Value(QStringLiteral("Cantidad")))),
            Mesa,
            Mesa,
            Cantidad(vouchers::ImporteDeValor(rs.Value(QStringLiteral("Cantidad")))),
            texto("ID").trimmed(),
        };
        for (int c = 0; c < Columnas; ++c)
            g.SetTextMatrix(fila, c, celdas[c]);
        ++fila;
        g.SetRows(fila + 1);
        for (int c = 0; c < Columnas; ++c)
            g.SetTextMatrix(fila, c, QString());
    }
    if (rs.State() == adodb::adStateOpen)
        db.CierraRecordset(rs);
    return true;
}

QString SeparaMesa::OrdenAbierta(const QString& mesa, const QString& fecha)
{
    DB_Dll& db = gDB();
    adodb::Recordset rs;
    db.AbrirRecordset(QStringLiteral("SELECT IDCOMPROBANTE FROM V_MV_COMANDA WHERE MESA=") + Lit(Mesa6(mesa))
                          + QStringLiteral(" AND FHOPERATIVA=") + FuncionesGenerales::FechaSQL(fecha)
                          + QStringLiteral(" AND (TCG='' or TCG is Null) and (IDCOMPROBANTEG='' or IDCOMPROBANTEG is "
                                           "null) AND ESTADO<>'L' ORDER BY ID"),
                      rs);
    QString id;
    if (rs.State() == adodb::adStateOpen && !rs.EOF())
        id = rs.Text(QStringLiteral("IDCOMPROBANTE")).trimmed();
    if (rs.State() == adodb::adStateOpen)
        db.CierraRecordset(rs);
    return id;
}

QString SeparaMesa::CuentaAbierta(const QString& mesa, const QString& fecha, bool& ocupada)
{
    QString reserva;
    ocupada = modHotel::ReservaActivaHabitacion(mesa.trimmed(), fecha, reserva);
    if (!ocupada)
        return QString();
    return gDB()
        .DatosTabla(QStringLiteral("H_MV_HABITACION"), FuncionesGenerales::FormateaClave(mesa.trimmed(), 4),
                    QStringLiteral("IDCOMPROBANTE"), QStringLiteral("IDHABITACION"), 8,
                    QStringLiteral(" IDRESERVA=") + QString::number(reserva.trimmed().toLongLong())
                        + QStringLiteral(" AND (TCG='' or TCG is Null)"),
                    true)
        .trimmed();
}

bool SeparaMesa::DatosOrigen(const QString& id, DatosComanda& d)
{
    DB_Dll& db = gDB();
    const auto lee = [&](const QString& sql) {
        adodb::Recordset rs;
        db.AbrirRecordset(sql, rs);
        const bool hay = rs.State() == adodb::adStateOpen && !rs.EOF();
        if (hay) {
            const auto fecha = [&rs](const char* c) {
                const QDateTime f = rs.Value(QString::fromLatin1(c)).toDateTime();
                return f.isValid() ? f.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
            };
            d.FhOperativa = fecha("FHOPERATIVA").left(10);
            d.FhAlta = fecha("FHALTA");
            d.Estado = rs.Text(QStringLiteral("ESTADO")).trimmed();
            d.Cuenta = rs.Text(QStringLiteral("CUENTA")).trimmed();
            d.Mozo = rs.Text(QStringLiteral("MOZO")).trimmed();
            d.ClasePR = rs.Text(QStringLiteral("CLASEPR")).trimmed();
            d.Dep = rs.Text(QStringLiteral("IDDEPOSITO")).trimmed();
        }
        if (rs.State() == adodb::adStateOpen)
            db.CierraRecordset(rs);
        return hay;
    };
    // A table order, else the room account whose pending voucher it is.
    return lee(QStringLiteral("SELECT * FROM V_MV_COMANDA WHERE IDCOMPROBANTE=") + Lit(id) + QStringLiteral(" ORDER BY ID"))
        || lee(QStringLiteral("SELECT * FROM H_MV_HABITACION WHERE IDCOMPROBANTE=") + Lit(id));
}

bool SeparaMesa::CampoValida(int fila, const QString& dataField, const QString& texto)
{
    lHayError = false;
    QString mensaje;
    if (dataField.compare(QLatin1String("Cantidad"), Qt::CaseInsensitive) == 0) {
        const QString origen = grilla_->TextMatrix(fila, ColCantOrigen);
        if (Typed(texto) > Typed(origen))
            mensaje = QStringLiteral("La cantidad informada supera la cantidad en la mesa origen (") + origen
                + QStringLiteral(")");
    } else if (dataField.compare(QLatin1String("Mesa"), Qt::CaseInsensitive) == 0 && !texto.trimmed().isEmpty()) {
        // A destination is free when it has no open order of the origin's
        // date; a room taken by a stay takes the lines on its open account.
        const QString mesa = texto.trimmed();
        bool libre = EsNumeroDeMesa(mesa);
        if (libre && mesa.compare(grilla_->TextMatrix(fila, ColMesaOrigen).trimmed(), Qt::CaseInsensitive) != 0) {
            DatosComanda origen;
            const QString fecha = DatosOrigen(idOrigen_, origen) ? origen.FhOperativa : QString();
            bool ocupada = false;
            libre = OrdenAbierta(mesa, fecha).isEmpty() && (!CuentaAbierta(mesa, fecha, ocupada).isEmpty() || !ocupada);
        }
        if (!libre)
            mensaje = QStringLiteral("LA HABITACION DESTINO DEBE ESTAR LIBRE!!!");
    }
    if (mensaje.isEmpty())
        return true;
    lHayError = true;
    ui::MsgBox(mensaje, ui::vbCritical, kAvisoUsuario);
    return false;
}

bool SeparaMesa::Aceptar()
{
    auto& g = *grilla_;
    auto cartel = ui::operador().MuestraCartel(QStringLiteral("Procesando"), false);
    QString origen;
    for (int j = 1; j < g.Rows(); ++j) {
        if (g.TextMatrix(j, ColArticulo).isEmpty())
            continue;
        if (g.TextMatrix(j, ColMesaOrigen).isEmpty())
            break;
        origen = g.TextMatrix(j, ColMesaOrigen);
    }
    if (origen.isEmpty()) {
        cartel.reset();
        ui::MsgBox(QStringLiteral("No se puede reconocer la mesa origen"), ui::vbCritical, QStringLiteral("Aviso"));
        return false;
    }
    const auto errorGeneral = [&] {
        cartel.reset();
        ui::MsgBox(QStringLiteral("Error general. Comuniquese con su proveedor de sistemas."), ui::vbCritical,
                   QStringLiteral("Aviso al Operador"));
        return false;
    };
    DatosComanda datos;
    const bool hayOrigen = DatosOrigen(idOrigen_, datos);
    QStringList sentencias;
    QHash<QString, QString> destinos;  // table -> its voucher in this accept
    for (int j = 1; j < g.Rows(); ++j) {
        const QString destino = g.TextMatrix(j, ColMesa).trimmed();
        if (destino.compare(origen.trimmed(), Qt::CaseInsensitive) == 0)
            continue;
        if (destino.isEmpty())
            break;
        const Importe q = Typed(g.TextMatrix(j, ColCantidad));
        const Importe o = Typed(g.TextMatrix(j, ColCantOrigen));
        const QString linea = g.TextMatrix(j, ColIdLinea).trimmed();
        if (!(q > Importe()) || q > o || linea.isEmpty())
            continue;
        if (!EsNumeroDeMesa(destino) || !hayOrigen)
            return errorGeneral();
        if (cartel)
            cartel->Texto(QStringLiteral("De Mesa ") + origen + QStringLiteral("\nA Mesa ") + destino);
        QString id = destinos.value(destino);
        if (id.isEmpty())
            id = OrdenAbierta(destino, datos.FhOperativa);
        if (id.isEmpty()) {
            bool ocupada = false;
            id = CuentaAbierta(destino, datos.FhOperativa, ocupada);
            if (id.isEmpty() && ocupada) {
                cartel.reset();
                ui::MsgBox(QStringLiteral("LA HABITACION DESTINO DEBE ESTAR LIBRE!!!"), ui::vbCritical, kAvisoUsuario);
                return false;
            }
        }
        if (id.isEmpty() && !CpteDestino(gDB()).GeneraCpte(datos, destino, id, sentencias))
            return errorGeneral();
        destinos.insert(destino, id);

        // The line moves by its id; the origin's line must still hold the
        // quantity the grid showed.
        const QString donde = QStringLiteral(" WHERE ID = ") + QString::number(linea.toLongLong())
            + QStringLiteral(" AND TC = 'PE' AND IDCOMPROBANTE = ") + Lit(idOrigen_);
        const QString cantidad = q.TextoPlano();
        sentencias << QStringLiteral("INSERT INTO V_MV_CPTEINSUMOS (TC,IDCOMPROBANTE,IDCOMPLEMENTO,IDARTICULO,DESCRIPCION,"
                                     "IDUNIDAD,CANTIDAD,COSTO,IMPORTE,IMPORTE_S_IVA,IMPUESTOS,TOTAL,EXENTO,CLASEPRECIO,"
                                     "TIPOLISTA,ALICIVA,PRECIOOLD,SECUENCIA,IDUNIDADBASE,IDLISTA,IDDEPOSITO,PORCDTO) "
                                     "SELECT 'PE', ")
                + Lit(id) + QStringLiteral(", IDCOMPLEMENTO, IDARTICULO, DESCRIPCION, IDUNIDAD, ") + cantidad
                + QStringLiteral(", COSTO, IMPORTE, IMPORTE_S_IVA, IMPUESTOS, ") + cantidad
                + QStringLiteral(" * IMPORTE, EXENTO, CLASEPRECIO, TIPOLISTA, ALICIVA, PRECIOOLD, ") + QString::number(j)
                + QStringLiteral(", IDUNIDADBASE, IDLISTA, IDDEPOSITO, PORCDTO FROM V_MV_CPTEINSUMOS") + donde
                + QStringLiteral(" AND CANTIDAD = ") + o.TextoPlano();
        if (q == o) {
            sentencias << QStringLiteral("DELETE FROM V_MV_CPTEINSUMOS") + donde + QStringLiteral(" AND CANTIDAD = ")
                    + o.TextoPlano();
        } else {
            const QString resto = (o - q).TextoPlano();
            sentencias << QStringLiteral("UPDATE V_MV_CPTEINSUMOS SET CANTIDAD = ") + resto + QStringLiteral(", TOTAL = ")
                    + resto + QStringLiteral(" * IMPORTE") + donde + QStringLiteral(" AND CANTIDAD = ") + o.TextoPlano();
        }
    }
    // The accounts whose lines changed are other accounts now: a tab that
    // loaded one of them before (this station's or another's) is refused
    // at its next save and shows it again as stored.
    // (a table's order has no room row: nothing to mark there).
    const QStringList unaFila = sentencias;
    QStringList cambiadas = destinos.values();
    cambiadas << idOrigen_;
    if (!sentencias.isEmpty())
        for (const QString& id : cambiadas)
            sentencias << QStringLiteral("UPDATE H_MV_HABITACION SET VERSION = VERSION + 1 WHERE IDCOMPROBANTE = ")
                    + Lit(id);
    QString error;
    if (!sentencias.isEmpty() && !generation::EjecutaEnTransaccion(gDB(), sentencias, error, unaFila)) {
        cartel.reset();
        ui::MsgBox(error, ui::vbOKOnly, QString());
        return false;
    }
    g.SetRows(2);
    for (int c = 0; c < Columnas; ++c)
        g.SetTextMatrix(1, c, QString());
    return true;
}

// --- window ---------------------------------------------------------------------

namespace {
QPointer<FrmSepararHabitacion>& Instancia()
{
    static QPointer<FrmSepararHabitacion> w;
    return w;
}
}  // namespace

FrmSepararHabitacion::FrmSepararHabitacion(QWidget* padre) : QDialog(padre)
{
    setObjectName(QStringLiteral("FrmSepararHabitacion"));
    setWindowTitle(QStringLiteral("Dividir Mesas"));
    setModal(false);
    resize(510, 441);
    auto* v = new QVBoxLayout(this);
    MSFlexGrid2 = new ui::VistaGrilla(&Reglas.Grilla(), this);
    MSFlexGrid2->setObjectName(QStringLiteral("MSFlexGrid2"));
    v->addWidget(MSFlexGrid2);
    txtEdit2 = new ui::EditorCelda(MSFlexGrid2);
    txtEdit2->setObjectName(QStringLiteral("txtEdit2"));
    auto* h = new QHBoxLayout;
    CmdAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    CmdAceptar->setObjectName(QStringLiteral("CmdAceptar"));
    CmdAceptar->setAutoDefault(false);
    CmdCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    CmdCancelar->setObjectName(QStringLiteral("CmdCancelar"));
    CmdCancelar->setAutoDefault(false);
    h->addStretch();
    h->addWidget(CmdAceptar);
    h->addWidget(CmdCancelar);
    h->addStretch();
    v->addLayout(h);

    // Only the destination and the quantity of a line with a unit are edited.
    txtEdit2->setFiltro([this](int fila, int col, int& keyAscii) {
        if (col != SeparaMesa::ColMesa && col != SeparaMesa::ColCantidad)
            return false;
        if (Reglas.Grilla().TextMatrix(fila, SeparaMesa::ColUnidad).trimmed().isEmpty())
            return false;
        // A comma or a point is the station's decimal separator, once.
        if (keyAscii == ',' || keyAscii == '.') {
            const QString sep = ui::FuncionesFormulario::SeparadorDecimal();
            keyAscii = txtEdit2->text().contains(sep) ? 0 : sep.at(0).unicode();
        }
        return true;
    });
    connect(txtEdit2, &ui::EditorCelda::abierto, this, [this](int, int col) {
        ui::SetDataField(txtEdit2, col == SeparaMesa::ColMesa ? QStringLiteral("Mesa") : QStringLiteral("Cantidad"));
    });
    connect(txtEdit2, &ui::EditorCelda::teclaAbajo, this, [this](int key, Qt::KeyboardModifiers) {
        if (!ui::FuncionesFormulario::EsTeclaAceptar(key))
            return;
        const int fila = txtEdit2->FilaEditada(), col = txtEdit2->ColumnaEditada();
        if (!Reglas.CampoValida(fila, ui::DataField(txtEdit2), txtEdit2->text()))
            return;
        txtEdit2->Confirma();
        auto& g = Reglas.Grilla();
        if (col == SeparaMesa::ColCantidad) {
            if (fila < g.Rows() - 1)
                g.MueveA(fila + 1, SeparaMesa::ColMesa);
        } else {
            g.MueveA(fila, col + 1);
        }
    });
    connect(MSFlexGrid2, &ui::VistaGrilla::teclaAbajo, this, [this](int key, Qt::KeyboardModifiers) {
        auto& g = Reglas.Grilla();
        if (key == Qt::Key_Delete && g.Rows() > 2)
            g.RemoveItem(g.Row());
        else if (key == Qt::Key_Insert)
            g.AddItem(QString(), g.Row());
    });
    connect(CmdAceptar, &QPushButton::clicked, this, &FrmSepararHabitacion::CmdAceptar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmSepararHabitacion::cmdCancelar_Click);
}

FrmSepararHabitacion::~FrmSepararHabitacion() = default;

void FrmSepararHabitacion::CmdAceptar_Click()
{
    if (txtEdit2->Abierto())
        txtEdit2->Confirma();
    if (!Reglas.Aceptar())
        return;
    hide();
    if (auto aceptada = std::exchange(aceptada_, {}))
        aceptada();
}

void FrmSepararHabitacion::cmdCancelar_Click() { hide(); }

FrmSepararHabitacion* FrmSepararHabitacion::Ventana() { return Instancia().data(); }

void FrmSepararHabitacion::CargaCpteAPasar(const QString& TC, const QString& IdCpte, const QString& Mesa,
                                           std::function<void()> aceptada)
{
    if (TC.isEmpty() || IdCpte.isEmpty())
        return;
    auto& w = Instancia();
    if (!w)
        w = new FrmSepararHabitacion(QApplication::activeWindow());
    w->Reglas.CargaCpteAPasar(TC, IdCpte, Mesa);
    w->aceptada_ = std::move(aceptada);
    w->show();
    w->raise();
}

}  // namespace tables
