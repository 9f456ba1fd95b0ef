// A save that must stop at its connection's loss. While one is open on a
// database object (LoteProtegido), a lost connection, or a statement of the
// transaction it ended, raises ConexionPerdida from the object's error
// handling instead of asking the operator; the save then rolls back,
// connects again and tells the operator once.
//
//   try {
//       database::LoteProtegido lote(db);
//       ...reads and the batch...
//   } catch (const database::ConexionPerdida& e) { ...roll back, one message... }
#pragma once

#include <stdexcept>

class DB_Dll;

namespace database {

struct ConexionPerdida : std::runtime_error {
    ConexionPerdida()
        : std::runtime_error("Se perdió la conexión con el servidor de la base de datos: no se grabó nada.")
    {
    }
};

class LoteProtegido {
public:
    explicit LoteProtegido(DB_Dll& db);
    ~LoteProtegido();
    LoteProtegido(const LoteProtegido&) = delete;
    LoteProtegido& operator=(const LoteProtegido&) = delete;

private:
    DB_Dll& db_;
};

// Whether a protected save is running on the object.
bool EnLoteProtegido(const DB_Dll& db);
// Whether the connection's last error is its loss or a statement of the
// transaction it ended.
bool ConexionPerdidaEnError(const DB_Dll& db);
// Inside a protected save: raises ConexionPerdida when the connection's last
// error says it was lost.
void VerificaConexion(const DB_Dll& db);

}  // namespace database
