// The driver of the generic pick-list: one instance for the program.
//
//   auto& c = lookup::gCons3();
//   c.CampoDevuelto = "IDVENDEDOR";
//   QString busca, where;
//   c.ConsultaSearch("V_TA_VENDEDORES", nullptr, "", busca, where);
//   if (!c.ValorDevuelto.isEmpty()) ... c.Valores (a list, or no list after cancel)
//
// CampoDevuelto, Checks and the names passed in CmpsDevueltos are used up
// by every lookup; UsaCantidades stays until changed.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace lookup {

class Lib_ClsCons3 {
public:
    Lib_ClsCons3();

    // --- public values, in declaration order -----------------------------
    QVariant StkNivel1, StkNivel2, StkNivel3, StkNivel4;
    QString MuestraStock;
    QStringList CmpsDevueltos;
    std::optional<QStringList> Valores = QStringList();
    std::optional<QStringList> Cantidades;
    bool Checks = false;
    QString ValorDevuelto;
    QString gConnString;
    QString gRutaMascaraConsultas;
    bool gUsarMascarasConsultas = false;
    bool UsaCantidades = false;
    QString CampoDevuelto;

    // The option list: the chosen option's text ("" after cancel). Each
    // option is shown as its text.
    QString MenuOpciones(const QString& Titulo, const QStringList& Opc);
    // Ticked options: each option's first character is its mark ("1"
    // starts ticked) and is not shown. The ticked ones come back in Valores.
    QString CheckOpciones(const QString& Titulo, const QStringList& Opc);
    // The lookup: see the class comment. `CmpsDevueltos` may be this
    // object's own list or null; it comes back empty.
    void ConsultaSearch(const QString& SQL, QStringList* CmpsDevueltos, const QString& Clave, QString& CampoBusqueda,
                        QString& where, const QString& SentenciaOpcional = QString(), bool TreeView = false,
                        const QString& ValoresDefault = QString());
    // The lines of a text file as options; the chosen line ("" after cancel
    // or when the file does not exist).
    QString ConsultaDesdeArchivo(const QString& Titulo, const QString& QueArchivo, const QString& Separador = QString());

    bool UsaConsultaLike() const { return usaLike_; }

private:
    enum class Clase { Menu, Checks, Archivo };
    QString Opciones(Clase clase, const QString& Titulo, const QStringList& opciones);
    bool usaLike_ = false;
};

// The program's driver, created on first use (after the start-up
// connection, whose lookup settings it takes).
Lib_ClsCons3& gCons3();
// Discards the driver (tests start afresh).
void LiberaCons3();

}  // namespace lookup
