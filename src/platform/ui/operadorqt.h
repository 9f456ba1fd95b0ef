// The operator on screen: Qt message boxes, input boxes, file dialogs and a
// wait sign. The application installs one at start:
//   platform::ui::OperadorQt op;  platform::ui::OperadorInstalado inst(op);
#pragma once

#include "platform/ui/operador.h"

#include <utility>

namespace platform::ui {

class OperadorQt final : public Operador {
public:
    // `programa`: the title of a box that has none of its own (the program's
    // name as the operator knows it); empty: the application's name.
    explicit OperadorQt(QString programa = QString()) : programa_(std::move(programa)) {}
    int MsgBox(const QString& prompt, int buttons, const QString& title) override;
    bool InputBox(const QString& prompt, const QString& title, QString& valor) override;
    bool InputBoxOculto(const QString& prompt, const QString& title, QString& valor) override;
    QString ArchivoAbrir(const QString& title, const QString& filtro, const QString& carpeta) override;
    QString ArchivoGuardar(const QString& title, const QString& filtro, const QString& nombre) override;
    // The open dialog with several files chosen at once; empty when cancelled.
    QStringList ArchivosAbrir(const QString& title, const QString& filtro, const QString& carpeta);
    bool EligeFecha(const QString& title, QDate& fecha) override;
    std::unique_ptr<Cartel> MuestraCartel(const QString& texto, bool cancelable) override;
    void CursorOcupado(bool ocupado) override;
    int Ventana(const FabricaVentana& fabrica) override;

private:
    QString programa_;
};

// A system text with the suite's line breaks ("\r", "\r\n") in Qt's form ("\n").
QString SaltosDeLinea(const QString& texto);

// The caption of a reply's button with its Alt key ("&Aceptar", "&Cancelar",
// "&Anular", "&Reintentar", "&Omitir", "&Sí", "&No").
QString TextoRespuesta(int respuesta);

}  // namespace platform::ui
