// What the benchmarks share: a private folder, a SQLite file with the
// suite's schema opened as the main database object.
#pragma once

#include <cstdio>
#undef EOF
#include "database/db_dll.h"
#include "platform/lib/estacion.h"
#include "schema/esquema.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

namespace bench {

inline QTemporaryDir& Carpeta()
{
    static QTemporaryDir dir;
    return dir;
}

// A new SQLite file `nombre` in the folder with the suite's schema, opened as
// the main database object (the folder is the data folder too).
inline bool AbreBaseSQLite(const QString& nombre)
{
    const QString archivo = Carpeta().filePath(nombre);
    platform::lib::Estacion::EstableceCarpetaDatos(Carpeta().path());
    const QString texto = QStringLiteral("Provider=SQLOLEDB;Server=SQLITE;Database =%1;UId=;Pwd=;").arg(archivo);
    {
        QFile vacio(archivo);
        vacio.open(QIODevice::WriteOnly);
    }
    {
        adodb::Connection cn;
        if (!cn.Open(texto).ok() || !schema::Crear(cn).ok()) {
            std::fprintf(stderr, "schema not created\n");
            return false;
        }
    }
    gDB().OpenServerADODB(false, 3, texto, false, false);
    if (!gDB().gOpenFlag)
        std::fprintf(stderr, "database not opened\n");
    return gDB().gOpenFlag;
}

// A google-benchmark case timed by the run itself: `prepara` once, then each
// iteration reports the milliseconds `corre` measured.
template <class Prepara, class Corre>
void TiempoManual(benchmark::State& state, Prepara prepara, Corre corre)
{
    prepara();
    for (auto _ : state)
        state.SetIterationTime(corre().pared / 1000.0);
}

}  // namespace bench
