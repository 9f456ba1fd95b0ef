/*
 * Builds the panel where the operator chooses a sales report and its date and Mozo ranges, then
 * prints it or shows it on screen. A toolbar click reaches TBarRep1_click, which sets the
 * destination on the shared report engine and then calls Aceptar. Aceptar turns the checked option
 * and the range boxes into a selection formula and passes it to that engine. The event filter
 * remembers the last box used, either one of the panel's own or one handed in through Entorno, and
 * CmdConsultar2 runs the lookup that fits its tag.
 */
#include "pages/pestanainformes.h"

#include "lookup/clscons3.h"
#include "lookup/defqconsulta.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/report/dll_print.h"
#include "platform/ui/barraherramientas.h"
#include "platform/ui/campos.h"
#include "platform/ui/funcionesformulario.h"
#include "platform/ui/operador.h"
#include "startup/modglobal.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace pages {

namespace {

// Doubles each single quote so that the value stays one quoted text in the formula: D'Oro becomes
// 'D''Oro'.
QString Comillas(const QString& valor)
{
    QString v = valor;
    v.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

}  // namespace

// The order matters, because Aceptar passes the three formulas on by position.
QStringList FormulasReporteVentas(const QString& empresa, const QString& titulo)
{
    return {QStringLiteral("empresa = ") + Comillas(empresa), QStringLiteral("NOMBREREP= ") + Comillas(titulo),
            QStringLiteral("Parametros = ' Fecha Desde - Hasta'")};
}

PestanaInformes::PestanaInformes(Entorno entorno, QWidget* padre) : QObject(padre), e_(std::move(entorno))
{
    using platform::ui::BarraHerramientas;
    frame3_ = new QGroupBox(QStringLiteral("Tipo de Reporte"), padre);
    frame3_->setObjectName(QStringLiteral("Frame3"));
    auto* v = new QVBoxLayout(frame3_);
    barra_ = new BarraHerramientas(BarraHerramientas::Reportes(), frame3_);
    barra_->setObjectName(QStringLiteral("TBarRep1"));
    barra_->SetTeclaFuncion(QStringLiteral("CERRAR"), platform::ui::vbKeyF4);
    v->addWidget(barra_);
    // Button i belongs to entry i of kReportesVentas, and Aceptar relies on this to find the title
    // and file name again.
    for (size_t i = 0; i < kReportesVentas.size(); ++i) {
        opciones_[i] = new QRadioButton(QString::fromUtf8(kReportesVentas[i].titulo), frame3_);
        opciones_[i]->setObjectName(QStringLiteral("OptTipo"));
        platform::ui::SetTag(opciones_[i], QString::fromLatin1(kReportesVentas[i].nombre));
        v->addWidget(opciones_[i]);
    }
    // Created without a parent, so the destructor has to delete it. The widgets belong to the
    // frame or to its group boxes.
    txtInf_ = new platform::ui::ConjuntoCampos;
    struct Caja { const char* marco; int fila; const char* campo; const char* tag; int indice; };
    // Entries of the same group must stay next to each other, because a new group box is opened
    // each time the name changes. The last number is the index the box is registered under, and it
    // does not follow the order on screen.
    static const Caja cajas[] = {{"Fecha operativa", 0, "FHOPERATIVAD", "fecha", 0},
                                 {"Fecha operativa", 1, "FHOPERATIVAH", "fecha", 1},
                                 {"Mozo", 0, "MOZOD", "v_ta_vendedores", 3},
                                 {"Mozo", 1, "MOZOH", "v_ta_vendedores", 2}};
    QGridLayout* g = nullptr;
    QString marcoActual;
    for (const Caja& c : cajas) {
        // The name starts out empty, so the first entry creates a group and g is set before it is
        // used.
        if (marcoActual != QLatin1String(c.marco)) {
            marcoActual = QLatin1String(c.marco);
            auto* marco = new QGroupBox(marcoActual, frame3_);
            marco->setObjectName(QStringLiteral("Frame2"));
            g = new QGridLayout(marco);
            v->addWidget(marco);
        }
        auto* caja = new QLineEdit(frame3_);
        caja->setObjectName(QStringLiteral("TxtInf"));
        // Date boxes take ten characters, enough for a full date with separators; the Mozo boxes
        // take four.
        caja->setMaxLength(QLatin1String(c.tag) == QLatin1String("fecha") ? 10 : 4);
        txtInf_->Agrega(caja, QLatin1String(c.campo), QLatin1String(c.tag), c.indice);
        caja->installEventFilter(this);
        // Both limits share one grid row: fila 0 fills columns 0 and 1, fila 1 fills columns 2 and
        // 3.
        g->addWidget(new QLabel(c.fila == 0 ? QStringLiteral("Desde") : QStringLiteral("Hasta"), frame3_), 0, c.fila * 2);
        g->addWidget(caja, 0, c.fila * 2 + 1);
    }
    // Boxes from outside the panel are watched too, so the lookup can also serve them. Null
    // entries are skipped.
    for (QLineEdit* c : e_.Cajas)
        if (c)
            c->installEventFilter(this);
    frame3_->setVisible(false);
    connect(barra_, &BarraHerramientas::clicked, this, &PestanaInformes::TBarRep1_click);
}

PestanaInformes::~PestanaInformes() { delete txtInf_; }

QLineEdit* PestanaInformes::ControlActivo() const { return qobject_cast<QLineEdit*>(activo_.data()); }

bool PestanaInformes::eventFilter(QObject* objeto, QEvent* evento)
{
    auto* caja = qobject_cast<QLineEdit*>(objeto);
    if (caja && (evento->type() == QEvent::FocusIn || evento->type() == QEvent::MouseButtonPress)) {
        activo_ = caja;
        // Only the panel's own boxes switch the CONSULTAR button, which is enabled when the box
        // has a tag to look up.
        if (txtInf_->IndiceDe(caja) >= 0)
            barra_->SetHabilitado(QStringLiteral("CONSULTAR"), !platform::ui::Tag(caja).trimmed().isEmpty());
    }
    if (caja && evento->type() == QEvent::KeyPress && txtInf_->IndiceDe(caja) >= 0) {
        const int k = static_cast<QKeyEvent*>(evento)->key();
        // Enter and the down arrow both move to the next box as code 13. Returning true stops the
        // box from handling the key itself. Keys in the outside boxes are not touched.
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Down) {
            int tecla = 13;
            platform::ui::FuncionesFormulario::MueveFoco(tecla, caja);
            return true;
        }
    }
    return QObject::eventFilter(objeto, evento);
}

void PestanaInformes::TeclaInformes(int& keyCode) { barra_->ProcesaTecla(keyCode); }

void PestanaInformes::TBarRep1_click(const QString& key)
{
    auto& motor = platform::report::MotorReportes();
    const QString k = key.toUpper();
    if (k == QLatin1String("PANTALLA") || k == QLatin1String("IMPRESORA")) {
        // The destination has to be set before Aceptar, which prints through the same engine
        // without choosing one.
        motor.Destino = k == QLatin1String("PANTALLA") ? motor.DestinoPantalla() : motor.DestinoImpresora();
        aceptando_ = true;
        Aceptar();
        aceptando_ = false;
    } else if (k == QLatin1String("CONSULTAR")) {
        CmdConsultar2();
    } else if (k == QLatin1String("CERRAR")) {
        if (e_.Form_Unload)
            e_.Form_Unload();
    }
}

bool PestanaInformes::Aceptar()
{
    using namespace platform::report;
    QString titulo, nombre;
    int elegido = -1;
    // Stops at the first checked button, and elegido stays at -1 when there is none.
    for (size_t i = 0; i < opciones_.size(); ++i)
        if (opciones_[i]->isChecked()) {
            elegido = static_cast<int>(i);
            titulo = QString::fromUtf8(kReportesVentas[i].titulo);
            nombre = QString::fromLatin1(kReportesVentas[i].nombre);
            break;
        }
    if (elegido < 0) {
        platform::ui::MsgBox(QStringLiteral("Debe elegir el tipo de reporte"), platform::ui::vbExclamation,
                             QStringLiteral("Aviso al operador"));
        return false;
    }
    const QString tabla = e_.TablaFormulario ? e_.TablaFormulario() : QStringLiteral("H_MV_HABITACION");
    auto texto = [this](const char* campo) { return txtInf_->Texto(QString::fromLatin1(campo)).trimmed(); };
    // Each row holds the lower limit, the upper limit and the report field in braces, for example
    // {H_MV_HABITACION.FHOPERATIVA} when no table function is supplied.
    const QList<FilaFiltroReporte> filas = {
        {texto("FHOPERATIVAD"), texto("FHOPERATIVAH"), QLatin1Char('{') + tabla + QStringLiteral(".FHOPERATIVA}"), 7},
        {texto("MOZOD"), texto("MOZOH"), QLatin1Char('{') + tabla + QStringLiteral(".MOZO}"), 129},
    };
    Seleccion seleccion;
    QString error;
    // Limits that cannot be turned into conditions end the command with the error text, before the
    // engine is called.
    if (!ArmaFormulaFiltro(filas, seleccion, &error)) {
        platform::lib::FuncionesGenerales::TrataError(13, error, platform::ui::vbOKOnly, QStringLiteral("CmdAceptar"));
        return false;
    }
    // "Ventas por Artículo" lists the lines of the pending room vouchers.
    if (elegido == 4) {
        // Index 4 is the fifth entry of kReportesVentas, so reordering that table would move this
        // condition to another report. It joins the range conditions already in the selection.
        Condicion c;
        c.Tabla = QStringLiteral("V_MV_CPTEINSUMOS");
        c.Campo = QStringLiteral("TC");
        c.Operador = QStringLiteral("=");
        c.Valor = QStringLiteral("PE");
        seleccion.Condiciones << c;
    }
    const QStringList f = FormulasReporteVentas(ModGlobal::Cfg(QStringLiteral("NOMBRE")).trimmed(), titulo);
    auto& motor = MotorReportes();
    // Without a function to resolve the file, the bare report name is passed on.
    const QString archivo = e_.ArchivoReporte ? e_.ArchivoReporte(nombre) : nombre;
    const bool ok = motor.ImprimeReporte(archivo, {QString()}, seleccion.Formula(), QString(), f[0], f[1], f[2],
                                         QString());
    // Set after the print call whatever its result, which is already kept in ok.
    motor.AccionReporte = 25;
    return ok;
}

void PestanaInformes::CmdConsultar2()
{
    QLineEdit* caja = ControlActivo();
    if (!caja)
        return;
    QString tag = platform::ui::Tag(caja).trimmed();
    auto es = [&](const char* t) { return tag.compare(QLatin1String(t), Qt::CaseInsensitive) == 0; };
    // A box without a tag, or with this one, has no lookup, and its text stays as it is.
    if (tag.isEmpty() || es("FMTHORA"))
        return;
    QString valor;
    // Tags are compared without regard to case, so the boxes created above with the tag "fecha"
    // come here.
    if (es("FHOPERATIVA") || es("FECHA")) {
        platform::ui::EligeFecha(valor);
    } else if (es("V_TA_VENDEDORES")) {
        // The field to bring back is set on the shared lookup object before the search, and the
        // choice is read from it afterwards.
        auto& c = lookup::gCons3();
        c.CampoDevuelto = QStringLiteral("IDVENDEDOR");
        QString campo, where;
        c.ConsultaSearch(QStringLiteral("SELECT IDVENDEDOR, NOMBRE FROM V_TA_VENDEDORES"), nullptr, QString(), campo,
                         where, QString(), false, QString());
        valor = c.ValorDevuelto;
    } else {
        QString descripcion, devuelto, display, where;
        lookup::Def_QConsulta::QConsulta(tag, descripcion, devuelto, display, true, where);
        valor = devuelto;
    }
    // For this tag the lookup runs, but its value is not put into the box.
    if (es("COMPROBANTES"))
        return;
    caja->setText(es("Fecha") ? valor : valor.trimmed());
    // An empty result has already cleared the box above, but the focus moves on only when there is
    // a value and only from the panel's own boxes.
    if (txtInf_->IndiceDe(caja) >= 0 && !valor.trimmed().isEmpty()) {
        int tecla = 13;
        platform::ui::FuncionesFormulario::MueveFoco(tecla, caja);
    }
}

}  // namespace pages
