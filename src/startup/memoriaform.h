// Form field memory: a window keeps the last values of its text boxes,
// check boxes, option buttons and combo boxes in a settings file of its own
// (the window's name, a suffix and ".PRM" in the folder "formularios" of
// the station's data folder, private to the user, so that the values
// outlast a restart of the computer), one
// 281-byte record per control: its key (name, plus its index in a control
// array) in 25 bytes, its value in 254, CR LF.
#pragma once

#include <QString>

class QWidget;

namespace ModGlobal {

// A control whose property of this name is true is left out of the file:
// a list that its window fills from the database after the restore.
inline constexpr char kSinMemoria[] = "SinMemoria";

// The settings file of a window.
QString ArchivoParametrosFormulario(const QWidget* Formulario, const QString& Sufijo);

// Writes the values of the window's controls (replacing the file). A
// failure is shown to the operator; the file is left as it was.
void GrabaParametrosFormulario(QWidget* Formulario, const QString& Sufijo);

// Puts the stored values back into the window's controls (only the control
// whose key is NombreControl, when given). A missing file is created empty;
// a value the control cannot take stops the restore without a message.
void LeeParametrosFormulario(QWidget* Formulario, const QString& Sufijo, const QString& NombreControl = QString());

}  // namespace ModGlobal
