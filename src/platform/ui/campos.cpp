/*
 * Stores a control's data field, tag and index as properties, and keeps a set of text boxes that
 * can be found by index or by field. Agrega fills an ordered map of boxes and a table from
 * normalised field name to index, and the field-based reads and writes go through both. The set
 * holds plain pointers and never deletes a box.
 */
#include "platform/ui/campos.h"

#include <QLineEdit>
#include <QVariant>

namespace platform::ui {

namespace {
QString ClaveCampo(const QString& dataField)
{
    return dataField.trimmed().toUpper();
}
}  // namespace

QString DataField(const QObject* control)
{
    return control ? control->property(kDataField).toString() : QString();
}

void SetDataField(QObject* control, const QString& dataField)
{
    if (control)
        control->setProperty(kDataField, dataField);
}

QString Tag(const QObject* control)
{
    return control ? control->property(kTag).toString() : QString();
}

void SetTag(QObject* control, const QString& tag)
{
    if (control)
        control->setProperty(kTag, tag);
}

int IndiceControl(const QObject* control)
{
    if (!control)
        return -1;
    const QVariant v = control->property(kIndex);
    // The validity test matters because toInt() on a missing property would give 0, which is a
    // real index.
    return v.isValid() ? v.toInt() : -1;
}

QLineEdit* ConjuntoCampos::Agrega(QLineEdit* caja, const QString& dataField, const QString& tag, int indice)
{
    if (!caja)
        return nullptr;
    // Any negative index appends: with boxes at 0, 1 and 5 the new one gets 6. lastKey() needs at
    // least one entry, hence the empty check.
    if (indice < 0)
        indice = cajas_.isEmpty() ? 0 : cajas_.lastKey() + 1;
    if (QLineEdit* previa = cajas_.value(indice, nullptr)) {
        const QString k = ClaveCampo(DataField(previa));
        // Drops the entry only if it points at this index; the same field may be registered to a
        // lower-numbered box, which must stay findable.
        if (porCampo_.value(k, -1) == indice)
            porCampo_.remove(k);
    }
    SetDataField(caja, dataField);
    SetTag(caja, tag);
    caja->setProperty(kIndex, indice);
    cajas_.insert(indice, caja);
    const QString k = ClaveCampo(dataField);
    // The first box carrying a data field is the one found, as a search
    // through the array in index order would.
    if (!k.isEmpty() && (!porCampo_.contains(k) || porCampo_.value(k) > indice))
        porCampo_.insert(k, indice);
    return caja;
}

int ConjuntoCampos::IndiceCampo(const QString& dataField) const
{
    return porCampo_.value(ClaveCampo(dataField), -1);
}

QLineEdit* ConjuntoCampos::Caja(const QString& dataField) const
{
    const int i = IndiceCampo(dataField);
    return i < 0 ? nullptr : cajas_.value(i, nullptr);
}

int ConjuntoCampos::IndiceDe(const QObject* control) const
{
    // Compares pointers, not the Index property, so a box of another set with the same number is
    // not mistaken for one of these.
    for (auto it = cajas_.cbegin(); it != cajas_.cend(); ++it)
        if (it.value() == control)
            return it.key();
    return -1;
}

QString ConjuntoCampos::Texto(const QString& dataField) const
{
    QLineEdit* c = Caja(dataField);
    return c ? c->text() : QString();
}

bool ConjuntoCampos::SetTexto(const QString& dataField, const QString& texto)
{
    QLineEdit* c = Caja(dataField);
    if (!c)
        return false;
    c->setText(texto);
    return true;
}

void ConjuntoCampos::Limpia() const
{
    for (QLineEdit* c : std::as_const(cajas_))
        c->clear();
}

}  // namespace platform::ui
