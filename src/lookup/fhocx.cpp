/*
 * Turns a named period such as "Semana Pasada" into two dd/MM/yyyy texts and keeps them in step
 * with two date boxes. RangoPeriodo works out the dates; picking an entry runs CmbComboFH_Click,
 * which writes the range to Fh_Desde, Fh_Hasta and the boxes. Typing goes the other way: the event
 * filter watches the boxes, and CopiaCajas carries their text into the two fields when a box loses
 * focus or Enter passes the checks.
 */
#include "lookup/fhocx.h"

#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/funcionesformulario.h"
#include "platform/ui/operador.h"

#include <QComboBox>
#include <QDateTime>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <stdexcept>

namespace lookup {

namespace {

// Twips to pixels at 15 twips each, dropping any remainder: P(345) is 23 and P(1095) is 73.
constexpr int P(int twips) { return twips / 15; }
const QString kFormato = QStringLiteral("dd/MM/yyyy");

// The constructor selects the first entry. Each text must match a name tested in RangoPeriodo,
// letter case aside ("Año pasado" meets "Año Pasado"); an entry without a match would leave the
// previous range standing.
const char* const kPeriodos[] = {"Fecha", "Semana Actual", "Semana Proxima", "Semana Pasada", "Mes Actual",
                                 "Año Actual", "Mes Pasado", "Año pasado", "Todo"};

QDate HoySistema()
{
    return FhOcx::Hoy ? FhOcx::Hoy() : QDate::currentDate();
}

// A date as typed in a box: dd/mm/yyyy (or what the library reads).
QDate LeeFecha(const QString& texto)
{
    const QString t = texto.trimmed();
    // Empty text gives a null date, so callers need just isValid() to tell a usable date.
    if (t.isEmpty())
        return {};
    return platform::lib::FuncionesGenerales::LeeFecha(t).date();
}

bool IgualFhocx(const QString& a, const char* b) { return a.compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0; }

}  // namespace

std::optional<std::pair<QString, QString>> RangoPeriodo(const QString& periodo, const QDate& hoy)
{
    const QString p = periodo.trimmed();
    // Qt counts Monday 1 to Sunday 7; the remainder turns Sunday's 7 into 0 and so into 1, and
    // Saturday's 6 into 7. That makes w - 1 the days since Sunday.
    const int w = hoy.dayOfWeek() % 7 + 1;  // Sunday 1 ... Saturday 7
    auto mes = [](const QDate& d) {
        const QDate primero(d.year(), d.month(), 1);
        return std::pair{primero.toString(kFormato), QDate(d.year(), d.month(), d.daysInMonth()).toString(kFormato)};
    };
    auto dias = [](const QDate& a, const QDate& b) { return std::pair{a.toString(kFormato), b.toString(kFormato)}; };
    if (IgualFhocx(p, "Mes Actual"))
        return mes(hoy);
    if (IgualFhocx(p, "Año Actual"))
        return dias(QDate(hoy.year(), 1, 1), QDate(hoy.year(), 12, 31));
    if (IgualFhocx(p, "Año Pasado"))
        return dias(QDate(hoy.year() - 1, 1, 1), QDate(hoy.year() - 1, 12, 31));
    // From the 31st, a month back may land on a shorter month's last day; mes reads just the year
    // and month, so the range still covers the whole month.
    if (IgualFhocx(p, "Mes Pasado"))
        return mes(hoy.addMonths(-1));
    if (IgualFhocx(p, "Semana Actual")) {
        // On Wednesday the 15th w is 4: three days back is Sunday the 12th, and the week ends on
        // Saturday the 18th.
        const QDate domingo = hoy.addDays(-(w - 1));
        return dias(domingo, domingo.addDays(6));
    }
    if (IgualFhocx(p, "Semana Pasada")) {
        // On the same Wednesday, four days back is Saturday the 11th, and six more give Sunday the
        // 5th.
        const QDate sabado = hoy.addDays(-w);
        return dias(sabado.addDays(-6), sabado);
    }
    if (IgualFhocx(p, "Fecha"))
        return dias(hoy, hoy);
    if (IgualFhocx(p, "Semana Proxima")) {
        const QDate domingo = hoy.addDays(-(w - 1) + 7);
        return dias(domingo, domingo.addDays(6));
    }
    if (IgualFhocx(p, "Todo"))
        return dias(QDate(1980, 1, 1), hoy);
    return std::nullopt;
}

FhOcx::FhOcx(QWidget* padre) : QWidget(padre)
{
    setObjectName(QStringLiteral("FhOcx"));
    const QFont fuente(QStringLiteral("Calibri"), 8);
    // The period list, "from", "Hasta" and "to" in one row, each as wide as
    // its text in the font the station has (a missing font is replaced by a
    // wider one): a full date fits in each box.
    const QFontMetrics fm(fuente);
    const int alto = std::max(P(345) + 4, fm.height() + 8);
    const int anchoFecha = std::max(P(1095), fm.horizontalAdvance(QStringLiteral("00/00/00000")) + 12);

    PicFondo = new QWidget(this);
    PicFondo->setObjectName(QStringLiteral("PicFondo"));
    PicFondo->setAutoFillBackground(true);

    CmbComboFH = new QComboBox(this);
    CmbComboFH->setObjectName(QStringLiteral("CmbComboFH"));
    CmbComboFH->setEditable(false);
    CmbComboFH->setFont(fuente);
    for (const char* p : kPeriodos)
        CmbComboFH->addItem(QString::fromUtf8(p));
    const int anchoCombo = std::max(P(1935), CmbComboFH->sizeHint().width());
    CmbComboFH->setGeometry(0, 0, anchoCombo, alto);

    Label2 = new QLabel(QStringLiteral("Hasta"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(fuente);
    Label2->adjustSize();
    const int xDesde = anchoCombo + 2;
    const int xLabel = xDesde + anchoFecha + 4;
    const int xHasta = xLabel + Label2->width() + 4;
    Label2->move(xLabel, (alto - Label2->height()) / 2);

    for (int i = 0; i < 2; ++i) {
        auto* caja = new QLineEdit(this);
        caja->setObjectName(QStringLiteral("txtFechas(%1)").arg(i));
        caja->setProperty("DataField", i == 0 ? QStringLiteral("FECHA_DESDE") : QStringLiteral("FECHA_HASTA"));
        caja->setProperty("Tag", QStringLiteral("FECHA"));
        caja->setProperty("Index", i);
        caja->setMaxLength(10);
        caja->setFont(fuente);
        caja->setGeometry(i == 0 ? xDesde : xHasta, 0, anchoFecha, alto);
        caja->installEventFilter(this);
        txtFechas[static_cast<size_t>(i)] = caja;
    }
    setFixedSize(xHasta + anchoFecha, alto);
    // PicFondo was created first, so it lies under the other controls; being larger than the
    // control, it fills it to the edges.
    PicFondo->setGeometry(0, 0, width() + 20, height() + 20);

    // activated comes from the user's choice and not from setCurrentIndex, so the constructor and
    // CargarPeriodo call CmbComboFH_Click themselves.
    connect(CmbComboFH, &QComboBox::activated, this, [this] { CmbComboFH_Click(); });
    CmbComboFH->setCurrentIndex(0);
    CmbComboFH_Click();
    // The period stays in PeriodoSeleccionado, but the control starts without dates: CopiaCajas
    // empties both fields along with the boxes.
    txtFechas[0]->clear();
    txtFechas[1]->clear();
    CopiaCajas();
}

QString FhOcx::fDiaSem(const QString& fecha)
{
    const QDate d = LeeFecha(fecha);
    if (!d.isValid())
        return QString();
    return QString::number(d.dayOfWeek() % 7 + 1);
}

int16_t FhOcx::fUltimoDiaDelMes(const QString& Mes, const QString& Anio)
{
    // One month on and one day back: February of a leap year goes to 1 March, then to the 29th. A
    // month that is no number makes the date invalid and the result 0.
    const QDate primero(Anio.trimmed().toInt(), Mes.trimmed().toInt(), 1);
    return static_cast<int16_t>(primero.addMonths(1).addDays(-1).day());
}

void FhOcx::CmbComboFH_Click()
{
    const QString texto = CmbComboFH->currentText().trimmed();
    if (const auto r = RangoPeriodo(texto, HoySistema())) {
        Fh_Desde = r->first;
        Fh_Hasta = r->second;
    }
    txtFechas[0]->setText(Fh_Desde);
    txtFechas[1]->setText(Fh_Hasta);
    PeriodoSeleccionado = texto;
}

void FhOcx::CargarPeriodo(const QString& Periodo, const QString& FechaD, const QString& FechaH)
{
    if (!Periodo.isEmpty()) {
        const int i = CmbComboFH->findText(Periodo, Qt::MatchFixedString);
        if (i < 0)
            throw std::invalid_argument("Invalid property value");
        CmbComboFH->setCurrentIndex(i);
        CmbComboFH_Click();
    }
    // Just the boxes change here: Fh_Desde and Fh_Hasta keep what they had until CopiaCajas runs,
    // so a host that reads them at once sets them too.
    if (LeeFecha(FechaD).isValid())
        txtFechas[0]->setText(FechaD);
    if (LeeFecha(FechaH).isValid())
        txtFechas[1]->setText(FechaH);
}

void FhOcx::DefineColorFondo(unsigned& Color)
{
    if (Color == 0)
        Color = 0x8000000F;
    QPalette p = PicFondo->palette();
    // With the high bit set the button face is used; otherwise the low byte is red, so 0x000000FF
    // paints red.
    if (Color & 0x80000000u)
        p.setColor(QPalette::Window, palette().color(QPalette::Button));
    else
        p.setColor(QPalette::Window, QColor(Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF));
    PicFondo->setPalette(p);
}

void FhOcx::CopiaCajas()
{
    Fh_Desde = txtFechas[0]->text();
    Fh_Hasta = txtFechas[1]->text();
}

void FhOcx::txtFechas_KeyDown(int Index)
{
    QLineEdit* caja = txtFechas[static_cast<size_t>(Index)];
    auto aviso = [](const QString& m) {
        platform::ui::MsgBox(m, platform::ui::vbCritical + platform::ui::vbOKOnly, QStringLiteral("Aviso al Operador"));
    };
    if (caja->text().trimmed().isEmpty()) {
        aviso(QStringLiteral("Debe ingresar una fecha!!!"));
        return;
    }
    if (!LeeFecha(caja->text()).isValid()) {
        aviso(QString::fromUtf8("Debe ingresar un formato de fecha válido!!!"));
        return;
    }
    // The order is checked from the "to" box alone; equal dates pass, and a "from" that is no date
    // is not compared.
    if (Index == 1) {
        const QDate desde = LeeFecha(txtFechas[0]->text());
        if (desde.isValid() && desde > LeeFecha(caja->text())) {
            aviso(QStringLiteral("La fecha hasta no puede ser menor a la fecha desde"));
            return;
        }
    }
    int tecla = platform::ui::vbKeyReturn;
    platform::ui::FuncionesFormulario::MueveFoco(tecla, caja);
    // The focus may stay where it is, so the fields are copied here as well as on FocusOut.
    CopiaCajas();
}

bool FhOcx::eventFilter(QObject* objeto, QEvent* evento)
{
    const int indice = objeto == txtFechas[0] ? 0 : objeto == txtFechas[1] ? 1 : -1;
    if (indice < 0)
        return false;
    auto* caja = txtFechas[static_cast<size_t>(indice)];
    switch (evento->type()) {
    case QEvent::FocusIn:
        caja->selectAll();
        break;
    case QEvent::FocusOut:
        CopiaCajas();
        break;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(evento);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            txtFechas_KeyDown(indice);
            return true;
        }
        const QString t = k->text();
        // Control characters such as Backspace (8) go straight to the box; other single characters
        // pass through FiltraTecla, which may turn the code into 0 (key dropped) or into another
        // character, inserted in its place.
        if (t.size() == 1 && t[0].unicode() >= 32) {
            int ascii = t[0].unicode();
            platform::ui::FuncionesFormulario::FiltraTecla(caja, ascii);
            if (ascii == 0)
                return true;
            if (ascii != t[0].unicode()) {
                caja->insert(QString(QChar(ascii)));
                return true;
            }
        }
        break;
    }
    default:
        break;
    }
    return false;
}

}  // namespace lookup
