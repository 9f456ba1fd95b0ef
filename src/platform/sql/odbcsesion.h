// SQL Server's way of making a text all or nothing. By default the server
// ends only the failed statement and goes on with the rest of the text, so
// that the COMMIT at its end would keep every other statement; with the
// session's XACT_ABORT on, a failed statement ends the text and rolls back
// its whole transaction. The session turns it on for an all-or-nothing text
// and off again for the next ordinary one (where a failed statement must
// leave the transaction as it was), each time by a SET at the head of the
// text itself, so that no round trip is added.
//
//   AbortoDeTransaccion aborto;
//   aborto.Conocido(false);                         // the connect's SET XACT_ABORT OFF answered
//   const QString enviar = aborto.Texto(texto, true); // "SET XACT_ABORT ON\r\n" + texto
//   aborto.Resultado(ok);
#pragma once

#include <QString>

namespace adodb {

// The statements a new SQL Server session runs before any other: date
// literals read year-month-day under every login language, and a failed
// statement leaves its transaction as it was.
QString SesionSqlServer();

class AbortoDeTransaccion {
public:
    // The session's setting is known (after the connect's statements).
    void Conocido(bool encendido) { estado_ = encendido ? Estado::Encendido : Estado::Apagado; }
    // The text to send for `texto`: headed by the SET that gives the session
    // the setting the text needs, when it does not have it (or it is not
    // known).
    QString Texto(const QString& texto, bool todoONada);
    // What the text sent did: after a failure the setting is no longer known
    // (a text the server refused whole never ran its SET).
    void Resultado(bool ok);

private:
    enum class Estado { Desconocido, Apagado, Encendido };
    Estado estado_ = Estado::Desconocido;
    Estado pedido_ = Estado::Desconocido;
};

}  // namespace adodb
