#!/usr/bin/env bash
# The step that holds the ticket series, against the minimal model's: the
# server's own time from the series' lock to the COMMIT of one close, one
# station alone (estaciones_bench, 1 station) beside one session of
# bench/serie_servidor.sh's "mensajes" form. Each statement's time, with
# its parse and bind, is read from the server's log (every statement
# logged with its duration while the two run), so the figure is the
# server's work under the lock, without the network or the clients.
# Target: the program's step within 1.25 of the model's (median of every
# close).
#
# Needs a throw-away server of scripts/pg.sh (its log is read) and the
# benchmarks built (build/bench, or RECEPCION_BENCH_ESTACIONES_BIN):
#   scripts/pg.sh start /tmp/pg-bench
#   bench/paso_serie.sh /tmp/pg-bench
set -euo pipefail

dir=${1:-}
if [ -z "$dir" ] || [ ! -f "$dir/port" ] || [ ! -f "$dir/server.log" ]; then
  echo "usage: $0 DIR   (DIR: a server started with scripts/pg.sh start DIR)"
  exit 0
fi
raiz=$(cd "$(dirname "$0")/.." && pwd)
estaciones=${RECEPCION_BENCH_ESTACIONES_BIN:-$raiz/build/bench/bench/estaciones_bench}
[ -x "$estaciones" ] || { echo "$estaciones was not found: build the benchmarks first" >&2; exit 1; }
port=$(cat "$dir/port")
export PGHOST=127.0.0.1 PGPORT=$port PGUSER=postgres
conexion="host=127.0.0.1 port=$port user=postgres"
log=$dir/server.log
registro() {
  psql -qX -d postgres -c "ALTER SYSTEM $1" -c "SELECT pg_reload_conf()" >/dev/null
}
trap 'registro "RESET log_min_duration_statement"' EXIT

# Where each run's lines begin in the server's log.
registro "SET log_min_duration_statement = 0"
sleep 1
desde_programa=$(wc -l <"$log")
RECEPCION_BENCH_PG="$conexion" RECEPCION_BENCH_ESTACIONES=1 RECEPCION_BENCH_CIERRES=${RECEPCION_BENCH_CIERRES:-100} \
  "$estaciones" >/dev/null 2>&1
desde_modelo=$(wc -l <"$log")
RECEPCION_BENCH_PG="$conexion" RECEPCION_BENCH_SESIONES=1 RECEPCION_BENCH_VUELTAS=1 RECEPCION_BENCH_SEGUNDOS=4 \
  bash "$raiz/bench/serie_servidor.sh" >/dev/null 2>&1
hasta=$(wc -l <"$log")
registro "RESET log_min_duration_statement"

python3 - "$log" "$desde_programa" "$desde_modelo" "$hasta" <<'EOF'
import re, statistics, sys
log, desde_programa, desde_modelo, hasta = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
with open(log, errors='replace') as f:
    lineas = f.read().splitlines()
linea = re.compile(r'^.*?\[(\d+)\] LOG:  duration: ([\d.]+) ms  (\w+)[^:]*: (.*)')

# Every statement of a session from the series' lock (its exclusive advisory
# lock, in a transaction that takes a number: `toma`) to its COMMIT.
def pasos(desde, hasta, toma):
    abiertos, tiempos = {}, []
    for l in lineas[desde:hasta]:
        m = linea.match(l)
        if not m:
            continue
        pid, ms, que, texto = m.group(1), float(m.group(2)), m.group(3), m.group(4).strip()
        if que == 'execute' and texto.startswith('SELECT pg_advisory_xact_lock(') and pid not in abiertos:
            abiertos[pid] = [ms, False]
            continue
        if pid not in abiertos:
            continue
        abiertos[pid][0] += ms
        abiertos[pid][1] |= toma in texto
        if que == 'execute' and texto.upper().startswith(('COMMIT', 'ROLLBACK', 'BEGIN')):
            total, tomo = abiertos.pop(pid)
            if tomo and texto.upper().startswith('COMMIT'):
                tiempos.append(total)
    return tiempos

programa = pasos(desde_programa, desde_modelo, 'tsql_toma(')
modelo = pasos(desde_modelo, hasta, "set_config('serie.n'")
if not programa or not modelo:
    print("the series step was not found in the server's log (%d closes of the program, %d of the model)"
          % (len(programa), len(modelo)))
    sys.exit(1)
p, m = statistics.median(programa), statistics.median(modelo)
print("the step that holds the ticket series, server time from its lock to its COMMIT (median of every close):")
print("  the program, 1 station: %.3f ms (%d closes)" % (p, len(programa)))
print("  the minimal model, 1 session: %.3f ms (%d closes)" % (m, len(modelo)))
print("  against the model: %.2f (target 1.25)" % (p / m))
EOF
