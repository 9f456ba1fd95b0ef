#!/usr/bin/env bash
# The step that holds the ticket series, against the two models of
# bench/serie_servidor.sh: the server's own time from the series' lock to
# the COMMIT of one close, one station alone (estaciones_bench, 1 station)
# beside one session of the minimal model ("mensajes": tables of a few
# columns, one index each, no trigger) and one of the model on the suite's
# own tables ("suite": the demo tool's database, its columns, indexes,
# balance trigger and collation, the program's statements under the series
# in the program's order; it sends no statement-level savepoint and writes
# its values in its statements). Each statement's time, with its parse and
# bind, is read from the server's log (every statement logged with its
# duration while the three run), so the figure is the server's work under
# the lock, without the network or the clients; each statement under the
# series is also told apart (median per close, the program beside the
# suite model). The three run one after the other, round after round
# (RECEPCION_BENCH_VUELTAS, 3 by default), and each round's ratio is told:
# one run's figure moves with the host by more than the target's margin.
# Target: the program's step within 1.25 of the suite model's (the median
# of the rounds' ratios, each the median of every close of its run).
#
# Needs a throw-away server of scripts/pg.sh (its log is read) and the
# benchmarks built (build/bench, or RECEPCION_BENCH_ESTACIONES_BIN; the
# demo tool for the suite model, RECEPCION_BENCH_DEMO_BIN):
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

# Where each run's lines begin in the server's log, round by round.
vueltas=${RECEPCION_BENCH_VUELTAS:-3}
tramos=()
for vuelta in $(seq 1 "$vueltas"); do
  registro "SET log_min_duration_statement = 0"
  sleep 1
  desde_programa=$(wc -l <"$log")
  RECEPCION_BENCH_PG="$conexion" RECEPCION_BENCH_ESTACIONES=1 RECEPCION_BENCH_VUELTAS=1 \
    RECEPCION_BENCH_CIERRES=${RECEPCION_BENCH_CIERRES:-100} "$estaciones" >/dev/null 2>&1
  desde_modelo=$(wc -l <"$log")
  RECEPCION_BENCH_PG="$conexion" RECEPCION_BENCH_SESIONES=1 RECEPCION_BENCH_VUELTAS=1 RECEPCION_BENCH_SEGUNDOS=4 \
    RECEPCION_BENCH_FORMAS=mensajes bash "$raiz/bench/serie_servidor.sh" >/dev/null 2>&1
  desde_suite=$(wc -l <"$log")
  # The suite model's database is made (by the demo tool) with the log off.
  registro "RESET log_min_duration_statement"
  RECEPCION_BENCH_PG="$conexion" RECEPCION_BENCH_SESIONES=1 RECEPCION_BENCH_VUELTAS=1 RECEPCION_BENCH_SEGUNDOS=4 \
    RECEPCION_BENCH_FORMAS=suite RECEPCION_BENCH_REGISTRO=1 bash "$raiz/bench/serie_servidor.sh" >"$dir/suite.out" 2>&1 || true
  hasta=$(wc -l <"$log")
  grep -q 'numbered without a gap' "$dir/suite.out" || { echo "the suite model did not run as it should:"; cat "$dir/suite.out"; exit 1; }
  tramos+=("$desde_programa,$desde_modelo,$desde_suite,$hasta")
done

python3 - "$log" "${tramos[@]}" <<'EOF'
import re, statistics, sys
log, tramos = sys.argv[1], [[int(x) for x in t.split(',')] for t in sys.argv[2:]]
with open(log, errors='replace') as f:
    lineas = f.read().splitlines()
linea = re.compile(r'^.*?\[(\d+)\] LOG:  duration: ([\d.]+) ms  (\w+)[^:]*: (.*)')

# What a statement is, for telling them apart under the series: the
# series' turn, the read of the numbers, the COMMIT, or its verb and table
# (an UPDATE with its first column set).
def que_es(texto):
    t = texto.upper()
    if t.startswith('SELECT PG_ADVISORY_XACT_LOCK('):
        return "series' turn"
    if t.startswith(('SELECT TSQL_TOMA(', "SELECT SET_CONFIG('SERIE.N'")):
        return 'the numbers'
    if t.startswith(('COMMIT', 'ROLLBACK', 'BEGIN', 'SAVEPOINT', 'RELEASE')):
        return t.split()[0].rstrip(';')
    m = re.match(r'(INSERT INTO|UPDATE|DELETE FROM|SELECT .*? FROM)\s+"?(\w+)"?(?:\s+SET\s+(\w+))?', t, re.S)
    if not m:
        return t[:30]
    verbo = m.group(1).split()[0]
    return '%s %s%s' % (verbo, m.group(2), ' SET ' + m.group(3) if m.group(3) else '')

# Every statement of a session from the series' lock (its exclusive advisory
# lock, in a transaction that takes a number: `toma`) to its COMMIT: the
# step's time, and each kind of statement's in it.
def pasos(desde, hasta, toma):
    abiertos, tiempos = {}, []
    for l in lineas[desde:hasta]:
        m = linea.match(l)
        if not m:
            continue
        pid, ms, que, texto = m.group(1), float(m.group(2)), m.group(3), m.group(4).strip()
        if que == 'execute' and texto.startswith('SELECT pg_advisory_xact_lock(') and pid not in abiertos:
            abiertos[pid] = [ms, False, {que_es(texto): ms}]
            continue
        if pid not in abiertos:
            continue
        abiertos[pid][0] += ms
        abiertos[pid][1] |= toma in texto
        cada = abiertos[pid][2]
        cada[que_es(texto)] = cada.get(que_es(texto), 0) + ms
        if que in ('execute', 'statement') and texto.upper().startswith(('COMMIT', 'ROLLBACK', 'BEGIN')):
            total, tomo, cada = abiertos.pop(pid)
            if tomo and texto.upper().startswith('COMMIT'):
                tiempos.append((total, cada))
    return tiempos

mediana = lambda pasos: statistics.median(t for t, _ in pasos)
programa, modelo, suite, razones = [], [], [], []
print("the step that holds the ticket series, server time from its lock to its COMMIT (median of every close of a run),")
print("round by round: the program (1 station), the model on the suite's own tables and the minimal model (1 session each):")
for n, (desde_programa, desde_modelo, desde_suite, hasta) in enumerate(tramos, 1):
    p_ = pasos(desde_programa, desde_modelo, 'tsql_toma(')
    m_ = pasos(desde_modelo, desde_suite, "set_config('serie.n'")
    s_ = pasos(desde_suite, hasta, "set_config('serie.n'")
    if not p_ or not m_ or not s_:
        print("round %d: the series step was not found in the server's log (%d closes of the program, %d of the minimal "
              "model, %d of the suite model)" % (n, len(p_), len(m_), len(s_)))
        sys.exit(1)
    p, m, s = mediana(p_), mediana(m_), mediana(s_)
    razones.append(p / s)
    print("  round %d: program %.3f ms (%d closes), suite model %.3f ms (%d), minimal model %.3f ms (%d): "
          "%.2f of the suite model, %.2f of the minimal" % (n, p, len(p_), s, len(s_), m, len(m_), p / s, p / m))
    programa += p_
    modelo += m_
    suite += s_
print("  against the suite model, median of the %d rounds: %.2f (target 1.25; rounds %s)"
      % (len(razones), statistics.median(razones), ', '.join('%.2f' % r for r in razones)))
print("each statement under the series, ms per close (median of every close of every round; parse, bind and execute together):")
print("  %-42s %9s %9s" % ('', 'program', 'suite'))
orden = []
for _, cada in programa + suite:
    for k in cada:
        if k not in orden:
            orden.append(k)
for k in orden:
    a = statistics.median(c.get(k, 0) for _, c in programa)
    b = statistics.median(c.get(k, 0) for _, c in suite)
    if a or b:
        print("  %-42s %9.3f %9.3f" % (k[:42], a, b))
EOF
