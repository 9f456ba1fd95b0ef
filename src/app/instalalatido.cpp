#include "app/instalalatido.h"

#include "database/db_dll.h"
#include "database/loteprotegido.h"
#include "generation/arriendoestacion.h"
#include "platform/sql/reconexion.h"

#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace {

// How long a beat may wait for the server to take a new connection.
constexpr long kEsperaConexionSegundos = 2;
// After a reconnection that held the screen (a server of the list that did
// not answer at all) and failed, or a lock not taken again, beats are
// skipped: one more each time, up to one try every kSegundosEntreIntentos
// (the try's beat and the beats skipped after it), so that a server that
// does not answer does not hold the screen every few seconds, and a standby
// promoted meanwhile is still found within seconds. One refused at once
// (the server down on a machine that runs, a standby not yet promoted)
// holds nothing, and is tried again at the next beat.
constexpr int kSegundosEntreIntentos = 15;
constexpr int kMaxSaltos = kSegundosEntreIntentos / kSegundosLatido - 1;
constexpr std::chrono::milliseconds kIntentoQueRetiene{1000};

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
        const auto inicio = std::chrono::steady_clock::now();
        const adodb::SesionMantenida r = adodb::MantieneSesion(db.gCnn, kEsperaConexionSegundos);
        const bool retuvo = std::chrono::steady_clock::now() - inicio >= kIntentoQueRetiene;
        if ((r == adodb::SesionMantenida::Perdida && retuvo) || r == adodb::SesionMantenida::SinBloqueos) {
            fallos = std::min(fallos + 1, kMaxSaltos);
            saltos = fallos;
        } else {
            fallos = 0;
        }
    });
    reloj->start();
}
