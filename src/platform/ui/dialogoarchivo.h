// A file dialog object, asked through the operator seam.
//
//   DialogoArchivo dlg;
//   dlg.SetTituloDialogo("Base de datos");
//   dlg.SetFiltroDialogo("Access|*.mdb");
//   dlg.MuestraAbrir();
//   if (dlg.Cancelado() == 0) Abre(dlg.NombreArchivo());
#pragma once

#include <QString>
#include <QStringList>

namespace platform::ui {

class DialogoArchivo {
public:
    QString TituloDialogo() const { return titulo_; }
    void SetTituloDialogo(const QString& t) { titulo_ = t; }
    // the suite's form ("Texto|*.txt|Todos|*.*") or Qt's.
    QString FiltroDialogo() const { return filtro_; }
    void SetFiltroDialogo(const QString& f) { filtro_ = f; }
    // Folder the dialog starts in.
    QString CarpetaInicial() const { return carpeta_; }
    void SetCarpetaInicial(const QString& c) { carpeta_ = c; }

    // Shows the open dialog modally; NombreArchivo and Cancelado tell the outcome.
    void MuestraAbrir();
    // The open dialog with several files chosen at once: NombresArchivo
    // holds them (NombreArchivo the first).
    void MuestraAbrirVarios();
    // Shows the save dialog, proposing NombreArchivo.
    void MuestraGuardar();

    QString NombreArchivo() const { return nombre_; }
    QStringList NombresArchivo() const { return nombres_; }
    void SetNombreArchivo(const QString& n) { nombre_ = n; }
    // 0 when a file was chosen, 1 when cancelled.
    int Cancelado() const { return cancelado_; }

private:
    QString titulo_, filtro_, carpeta_, nombre_;
    QStringList nombres_;
    int cancelado_ = 0;
};

}  // namespace platform::ui
