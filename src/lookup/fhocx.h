// A one-line control for a range of dates: a list of named periods and two
// date boxes, from and to. Choosing a period fills both boxes; the dates
// may also be typed. The host reads the range from Fh_Desde and Fh_Hasta.
//
//   auto* f = new lookup::FhOcx(this);
//   f->CargarPeriodo("", hoy, hoyMas30);  f->Fh_Desde = hoy;  f->Fh_Hasta = hoyMas30;
//   ... f->Fh_Desde, f->Fh_Hasta ("dd/mm/yyyy")
//
// Every period writes its dates as dd/mm/yyyy, and "Todo" runs from
// 01/01/1980 to today.
#pragma once

#include <QDate>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace lookup {

// The first and last day of a named period (any letter case) on `hoy`, as
// dd/mm/yyyy; no value for a name that is none of the nine.
std::optional<std::pair<QString, QString>> RangoPeriodo(const QString& periodo, const QDate& hoy);

class FhOcx : public QWidget {
    Q_OBJECT
public:
    explicit FhOcx(QWidget* padre = nullptr);

    QString Fh_Desde;
    QString Fh_Hasta;
    QString PeriodoSeleccionado;

    // "1" Sunday ... "7" Saturday; "" when the text is no date.
    static QString fDiaSem(const QString& fecha);
    // The last day of the month (28..31).
    static int16_t fUltimoDiaDelMes(const QString& Mes, const QString& Anio);
    // Selects the period (running its rule) when not empty, then puts each
    // valid date into its box. An unknown period throws std::invalid_argument
    // and changes nothing.
    void CargarPeriodo(const QString& Periodo, const QString& FechaD, const QString& FechaH);
    // The background colour (0x00BBGGRR); 0 becomes the button face, in the
    // caller's variable too.
    void DefineColorFondo(unsigned& Color);

    QComboBox* CmbComboFH = nullptr;
    std::array<QLineEdit*, 2> txtFechas{};
    QLabel* Label2 = nullptr;
    QWidget* PicFondo = nullptr;

    // Today's date (tests may fix it).
    static inline std::function<QDate()> Hoy;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void CmbComboFH_Click();
    void txtFechas_KeyDown(int Index);
    void CopiaCajas();
};

}  // namespace lookup
