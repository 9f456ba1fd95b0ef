/*
 * Saves the values of a form's controls to a file of fixed-length records and puts them back
 * later. Saving walks the child widgets and writes one key and value for each control it
 * recognises; restoring reads the records first, then walks the widgets again and matches them by
 * key. Both directions share the classification, the key and the record layout, so changing one of
 * these affects files already saved. The form's name and the suffix choose the file, so both calls
 * must pass the same suffix.
 */
#include "startup/memoriaform.h"

#include "platform/lib/archivoregistros.h"
#include "platform/lib/estacion.h"
#include "platform/lib/funcionesgenerales.h"
#include "platform/ui/operador.h"
#include "startup/formatos.h"
#include "startup/modglobal.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

namespace ModGlobal {

namespace {

using platform::lib::ArchivoRegistros;
using platform::lib::FormatoRegistro;
using platform::lib::FuncionesGenerales;

// These widths are the layout on disk: changing either one misaligns the records of existing
// files.
constexpr int kAnchoClave = 25;
constexpr int kAnchoValor = 254;

const FormatoRegistro& Formato()
{
    static const FormatoRegistro f({kAnchoClave, kAnchoValor}, true);  // 281 bytes
    return f;
}

// Ninguna marks a widget that is neither saved nor restored.
enum class Clase { Ninguna, Texto, Casilla, Opcion, Lista };

Clase ClaseDe(const QWidget* w)
{
    if (w->property(kSinMemoria).toBool())
        return Clase::Ninguna;
    if (qobject_cast<const QLineEdit*>(w)) {
        // the edit box inside a combo or spin box belongs to that control
        const QWidget* padre = w->parentWidget();
        // Without this test an editable combo would get two records, one for its index and one for
        // its inner text.
        if (qobject_cast<const QComboBox*>(padre) || qobject_cast<const QAbstractSpinBox*>(padre))
            return Clase::Ninguna;
        return Clase::Texto;
    }
    if (qobject_cast<const QCheckBox*>(w))
        return Clase::Casilla;
    if (qobject_cast<const QRadioButton*>(w))
        return Clase::Opcion;
    if (qobject_cast<const QComboBox*>(w))
        return Clase::Lista;
    return Clase::Ninguna;
}

// The members of a control array share one object name, so the index tells them apart: txtFecha
// with Index 2 gives "txtFecha2".
QString ClaveControl(const QWidget* w)
{
    QString clave = w->objectName();
    if (FuncionesGenerales::EsArregloControles(w))
        clave += w->property("Index").toString();
    return clave;
}

// PoneValor reads these texts back, so the two switches must change together.
QString ValorControl(const QWidget* w, Clase clase)
{
    switch (clase) {
    case Clase::Texto:
        return static_cast<const QLineEdit*>(w)->text();
    case Clase::Casilla: {
        const Qt::CheckState s = static_cast<const QCheckBox*>(w)->checkState();
        return QString::number(s == Qt::Checked ? 1 : s == Qt::PartiallyChecked ? 2 : 0);
    }
    case Clase::Opcion:
        return FuncionesGenerales::ValorTexto(static_cast<const QRadioButton*>(w)->isChecked());
    case Clase::Lista:
        // A combo is remembered by position, not by text, so reordering its items makes a saved
        // value select another item; -1 means no selection.
        return QString::number(static_cast<const QComboBox*>(w)->currentIndex());
    case Clase::Ninguna:
        break;
    }
    return QString();
}

// Sets the control from its stored value; false when it cannot take it.
bool PoneValor(QWidget* w, Clase clase, const QString& valor)
{
    switch (clase) {
    case Clase::Texto:
        // The stored field has a fixed width, and the trim removes its padding along with any
        // blanks the user typed at either end.
        static_cast<QLineEdit*>(w)->setText(valor.trimmed());
        return true;
    case Clase::Casilla: {
        const long long n = RedondeoPar(NumeroInicial(valor));
        if (n < 0 || n > 2)
            return false;
        static_cast<QCheckBox*>(w)->setCheckState(n == 1 ? Qt::Checked : n == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
        return true;
    }
    case Clase::Opcion:
        static_cast<QRadioButton*>(w)->setChecked(EsVerdadero(valor.trimmed(), true));
        return true;
    case Clase::Lista: {
        auto* combo = static_cast<QComboBox*>(w);
        const long long n = RedondeoPar(NumeroInicial(valor));
        // The combo must be filled before the restore: with no items yet, any saved index from 0
        // up is refused.
        if (n < -1 || n >= combo->count())
            return false;
        combo->setCurrentIndex(static_cast<int>(n));
        return true;
    }
    case Clase::Ninguna:
        break;
    }
    return true;
}

}  // namespace

QString ArchivoParametrosFormulario(const QWidget* Formulario, const QString& Sufijo)
{
    // Forms of one class without an object name share the same file.
    QString nombre = Formulario->objectName();
    if (nombre.isEmpty())
        nombre = QString::fromLatin1(Formulario->metaObject()->className());
    // The data folder outlasts a restart, unlike the temporary folder; the
    // values stay in a folder of the user's own even when the data folder
    // is shared.
    const QString carpeta = platform::lib::Estacion::ArchivoDatos(QStringLiteral("formularios"));
    platform::lib::Estacion::AseguraCarpetaPrivada(carpeta);
    return FuncionesGenerales::AgregaBarra(carpeta) + nombre + Sufijo + QStringLiteral(".PRM");
}

void GrabaParametrosFormulario(QWidget* Formulario, const QString& Sufijo)
{
    if (!Formulario)
        return;
    QList<QByteArray> registros;
    // The search descends into nested containers, so controls inside panels are saved too. The
    // records are gathered in memory and written in one call.
    for (const QWidget* w : Formulario->findChildren<QWidget*>()) {
        const Clase clase = ClaseDe(w);
        if (clase == Clase::Ninguna)
            continue;
        registros.append(Formato().Arma({ClaveControl(w), ValorControl(w, clase)}));
    }
    ArchivoRegistros archivo(ArchivoParametrosFormulario(Formulario, Sufijo), Formato().Largo());
    if (!archivo.Reescribe(registros))
        platform::ui::MsgBox(archivo.Error(), platform::ui::vbOKOnly);
}

void LeeParametrosFormulario(QWidget* Formulario, const QString& Sufijo, const QString& NombreControl)
{
    if (!Formulario)
        return;
    ArchivoRegistros archivo(ArchivoParametrosFormulario(Formulario, Sufijo), Formato().Largo());
    // On first use an empty file is made and the controls keep their present values.
    if (!archivo.Existe()) {
        archivo.Crea();
        return;
    }
    // The records, read once: key and value of each.
    QList<QPair<QString, QString>> guardados;
    for (long n = 1; n <= archivo.CantidadRegistros(); ++n) {
        const auto bytes = archivo.LeeBytes(n);
        // An unreadable record ends the restore before any control has been touched, because the
        // widgets are walked only after the reading.
        if (!bytes)
            return;
        const QStringList campos = Formato().Separa(*bytes);
        guardados.append({campos.value(0).trimmed(), campos.value(1)});
    }
    // Setting a value emits the control's usual change signals, so connected slots may run while
    // later controls still hold their old values.
    for (QWidget* w : Formulario->findChildren<QWidget*>()) {
        const Clase clase = ClaseDe(w);
        if (clase == Clase::Ninguna)
            continue;
        const QString clave = ClaveControl(w);
        // For a member of a control array, NombreControl must include the index, as ClaveControl
        // builds it.
        if (!NombreControl.isEmpty() && clave.compare(NombreControl, Qt::CaseInsensitive) != 0)
            continue;
        for (const auto& [guardada, valor] : guardados) {
            if (guardada.compare(clave.trimmed(), Qt::CaseInsensitive) != 0)
                continue;
            // Controls set before this point keep their restored values; the remaining ones are
            // left as they were.
            if (!PoneValor(w, clase, valor))
                return;  // the restore stops here, without a message
            // The first record with the key counts; later duplicates are ignored.
            break;
        }
    }
}

}  // namespace ModGlobal
