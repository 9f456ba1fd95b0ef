#include "app/instalalatido.h"

#include "database/db_dll.h"
#include "database/loteprotegido.h"
#include "generation/arriendoestacion.h"
#include "platform/sql/reconexion.h"

#include <QObject>
#include <QTimer>

#include <algorithm>

namespace {

// How long a beat may wait for the server to take a new connection.
constexpr long kEsperaConexionSegundos = 2;
// After a reconnection that failed, or a lock not taken again, beats are
// skipped: one more each time, up to one try a minute, so that a server
// that does not answer does not hold the screen every few seconds.
constexpr int kMaxSaltos = 60 / kSegundosLatido;

}  // namespace

void InstalaLatido(QObject& dueno, DB_Dll* estacion)
{
    auto* reloj = new QTimer(&dueno);
    reloj->setInterval(kSegundosLatido * 1000);
    QObject::connect(reloj, &QTimer::timeout, reloj, [estacion, saltos = 0, fallos = 0]() mutable {
        DB_Dll& db = estacion ? *estacion : gDB();
        // The station's lease is renewed on a connection of its own, also
        // while a save or a question holds the main one, and while the main
        // one waits to be opened again.
        generation::RenuevaArriendo(db);
        if (saltos > 0) {
            --saltos;
            return;
        }
        // The program's own reconnection runs (it may be asking the
        // operator), or a protected save reconnects itself.
        if (!db.gOpenFlag || database::EnLoteProtegido(db))
            return;
        const adodb::SesionMantenida r = adodb::MantieneSesion(db.gCnn, kEsperaConexionSegundos);
        if (r == adodb::SesionMantenida::Perdida || r == adodb::SesionMantenida::SinBloqueos) {
            fallos = std::min(fallos + 1, kMaxSaltos);
            saltos = fallos;
        } else {
            fallos = 0;
        }
    });
    reloj->start();
}
