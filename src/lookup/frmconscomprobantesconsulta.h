// The statements, columns, icons and rows of the voucher lookup window
// (FrmConsComprobantes), kept apart from the window so that they can be
// built and read without one.
//
//   auto sel = lookup::ResuelveSelector("RM/PENDIENTES");       // {"RM", pendiente}
//   QString sql = lookup::SentenciaCptes(sel, filtro, lookup::CondicionBusquedaCptes(nombre, numero), cfg);
//   ... for each record: if (auto f = lookup::FilaCpte(sel, rs)) list << *f;
//
// The search boxes' texts go into the statement as escaped LIKE patterns;
// the opener's filter is its own SQL condition.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace adodb { class Recordset; }

namespace lookup {

struct SelectorCptes {
    QString tipo;          // the plain voucher type
    bool pendiente = false;
};
// The plain type and pending flag of a type or selector ("RM/PENDIENTES").
SelectorCptes ResuelveSelector(const QString& TC);

// The search condition of the two boxes ("" when both are empty or show
// their prompts; the number wins over the name).
QString CondicionBusquedaCptes(const QString& nombre, const QString& numero);
inline constexpr const char* kPromptNombre = "Buscar por nombre...";
inline constexpr const char* kPromptNumero = "Buscar por Numero...";

struct AjustesCptes {
    bool usaRemitoContado = false;     // "UsaRemitoContado"
    bool entregaParcialRemito = false; // "EntregaParcialRemito"
};
// "OC" and "FP" take the filter without the word "where".
QString LimpiaFiltroCptes(const QString& tipo, const QString& filtro);
// The statement of the type; the filter is left out when it is blank.
QString SentenciaCptes(const SelectorCptes& s, const QString& filtro, const QString& busqueda, const AjustesCptes& a);

struct ColumnaCptes {
    QString titulo;
    int letras;            // width in capital X's
};
std::array<ColumnaCptes, 6> ColumnasCptes(const QString& tipo);

// The images of the list, in order; ObtieneIndiceImagen is 1-based and
// falls back to "Generico".
const QStringList& ImagenesCptes();
int ObtieneIndiceImagen(const QString& tipo);

struct FilaCptes {
    QString texto;
    std::array<QString, 5> subitems;
    int imagen = 0;        // 0: no icon
};
// The row of the current record; no value when the record is left out.
std::optional<FilaCptes> FilaCpte(const SelectorCptes& s, const adodb::Recordset& rs);

}  // namespace lookup
