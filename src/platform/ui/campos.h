// Data-field text boxes. A window keeps its boxes in one numbered array (a
// control array) and finds a box by the data field it
// carries, ignoring case. Each box carries its data field, tag and index as
// the properties "DataField", "Tag" and "Index".
//
//   ConjuntoCampos campos;
//   campos.Agrega(new QLineEdit(this), "IdHabitacion", "HABITACION");   // index 0
//   campos.Agrega(new QLineEdit(this), "FhAlta", "FECHA");              // index 1
//   campos.Caja("idhabitacion")->setText("101");
//   int i = campos.IndiceCampo("FHALTA");                               // 1
//
// This header pulls in no Widgets header.
#pragma once

#include <QHash>
#include <QMap>
#include <QString>

class QLineEdit;
class QObject;

namespace platform::ui {

inline constexpr char kDataField[] = "DataField";
inline constexpr char kTag[] = "Tag";
inline constexpr char kIndex[] = "Index";

QString DataField(const QObject* control);
void SetDataField(QObject* control, const QString& dataField);
QString Tag(const QObject* control);
void SetTag(QObject* control, const QString& tag);
// The control's index in its array, -1 when it is not in one.
int IndiceControl(const QObject* control);

class ConjuntoCampos {
public:
    // Adds a box at `indice` (-1: after the last one) with its data field
    // and tag; returns the box.
    QLineEdit* Agrega(QLineEdit* caja, const QString& dataField, const QString& tag = QString(), int indice = -1);

    // The index of the box bound to a data field, ignoring case and blanks
    // around it; -1 when no box carries it.
    int IndiceCampo(const QString& dataField) const;
    // The box bound to a data field, nullptr when none.
    QLineEdit* Caja(const QString& dataField) const;
    // The box with that index, nullptr when none.
    QLineEdit* operator[](int indice) const { return cajas_.value(indice, nullptr); }
    // The index of a box of this set, -1 for any other control.
    int IndiceDe(const QObject* control) const;

    // The text of the box bound to a data field ("" when none), and writing it.
    QString Texto(const QString& dataField) const;
    bool SetTexto(const QString& dataField, const QString& texto);

    // Empties every box.
    void Limpia() const;
    // Indices in order (they may have gaps, as control arrays).
    QList<int> Indices() const { return cajas_.keys(); }
    int Cantidad() const { return static_cast<int>(cajas_.size()); }

private:
    QMap<int, QLineEdit*> cajas_;
    QHash<QString, int> porCampo_;  // upper-cased data field -> index
};

}  // namespace platform::ui
