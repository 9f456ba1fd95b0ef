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
# The program's sessions are told one at a time, never pooled: the station
# with the balances kept, with them off, and its own messages replayed by
# a bare client (the server alone). Where the server loads
# pg_stat_statements, the server's own time per save and close by its
# statement statistics (top-level statements, execution and planning, the
# series' turns apart), as estaciones_bench and serie_servidor.sh print it
# for each run, stands beside the log's figure, with its ratio.
# Target: the program's step within 1.25 of the suite model's (the median
# of the rounds' ratios, each the median of every close of its session).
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
    RECEPCION_BENCH_CIERRES=${RECEPCION_BENCH_CIERRES:-100} "$estaciones" >"$dir/programa-$vuelta.out" 2>&1
  desde_modelo=$(wc -l <"$log")
  RECEPCION_BENCH_PG="$conexion" RECEPCION_BENCH_SESIONES=1 RECEPCION_BENCH_VUELTAS=1 RECEPCION_BENCH_SEGUNDOS=4 \
    RECEPCION_BENCH_FORMAS=mensajes bash "$raiz/bench/serie_servidor.sh" >/dev/null 2>&1
  desde_suite=$(wc -l <"$log")
  # The suite model's database is made (by the demo tool) with the log off.
  registro "RESET log_min_duration_statement"
  RECEPCION_BENCH_PG="$conexion" RECEPCION_BENCH_SESIONES=1 RECEPCION_BENCH_VUELTAS=1 RECEPCION_BENCH_SEGUNDOS=4 \
    RECEPCION_BENCH_FORMAS=suite RECEPCION_BENCH_REGISTRO=1 bash "$raiz/bench/serie_servidor.sh" >"$dir/suite-$vuelta.out" 2>&1 || true
  hasta=$(wc -l <"$log")
  grep -q 'numbered without a gap' "$dir/suite-$vuelta.out" || { echo "the suite model did not run as it should:"; cat "$dir/suite-$vuelta.out"; exit 1; }
  tramos+=("$desde_programa,$desde_modelo,$desde_suite,$hasta,$dir/programa-$vuelta.out,$dir/suite-$vuelta.out")
done

python3 - "$log" "${tramos[@]}" <<'EOF'
import re, statistics, sys
log = sys.argv[1]
tramos = [t.split(',') for t in sys.argv[2:]]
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
# step's time, and each kind of statement's in it; session by session, in
# the order the sessions first took the series.
def pasos(desde, hasta, toma):
    abiertos, sesiones = {}, {}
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
                sesiones.setdefault(pid, []).append((total, cada))
    return list(sesiones.values())

# The server's own time per save and close by its statement statistics
# (top-level statements, execution and planning, the series' turns apart),
# as estaciones_bench prints it for each of its runs ("on", "off", "alone")
# and serie_servidor.sh for its run; nothing where the server does not keep
# them.
def estadisticas_programa(salida):
    r = {}
    for l in open(salida, errors='replace'):
        c = l.split()
        if len(c) >= 3 and c[0] == '1' and c[1] in ('on', 'off', 'alone'):
            try:
                r.setdefault(c[1], float(c[-2]))
            except ValueError:
                pass
    return r

def estadisticas_suite(salida):
    for l in open(salida, errors='replace'):
        m = re.search(r'\b1: \d+/\d+/([\d.]+)/([\d.]+)', l)
        if m:
            return float(m.group(1))
    return None

mediana = lambda pasos: statistics.median(t for t, _ in pasos)
# The program's sessions that took the series, in order: the recorded run
# (through the relay), the balances kept, the balances off, and its
# messages replayed by a bare client (the server alone).
nombres = ['recorded', 'balances kept', 'balances off', 'replay']
razones = {n: [] for n in nombres[1:]}
razones_estadisticas = {n: [] for n in nombres[1:]}
programa, suite = [], []
print("the step that holds the ticket series, server time from its lock to its COMMIT by the server's log (median of")
print("every close of one session; parse, bind and execute together), one session at a time: the program (1 station:")
print("balances kept, balances off, and its messages replayed by a bare client), the model on the suite's own tables and")
print("the minimal model (1 session each); and the server's own time per save and close by its statement statistics")
print("(pg_stat_statements: top-level statements, execution and planning, the series' turns apart), where it keeps them:")
for n, (desde_programa, desde_modelo, desde_suite, hasta, salida_programa, salida_suite) in enumerate(tramos, 1):
    desde_programa, desde_modelo, desde_suite, hasta = map(int, (desde_programa, desde_modelo, desde_suite, hasta))
    p_ = pasos(desde_programa, desde_modelo, 'tsql_toma(')
    m_ = [c for s in pasos(desde_modelo, desde_suite, "set_config('serie.n'") for c in s]
    s_ = [c for s in pasos(desde_suite, hasta, "set_config('serie.n'") for c in s]
    if len(p_) < len(nombres) or not m_ or not s_:
        print("round %d: the series step was not found in the server's log (%d sessions of the program, %d closes of "
              "the minimal model, %d of the suite model)" % (n, len(p_), len(m_), len(s_)))
        sys.exit(1)
    s, m = mediana(s_), mediana(m_)
    print("  round %d: suite model %.3f ms (%d closes), minimal model %.3f ms (%d)" % (n, s, len(s_), m, len(m_)))
    for nombre, sesion in zip(nombres[1:], p_[1:len(nombres)]):
        p = mediana(sesion)
        razones[nombre].append(p / s)
        print("    program, %-14s %.3f ms (%d closes): %.2f of the suite model, %.2f of the minimal"
              % (nombre + ':', p, len(sesion), p / s, p / m))
    programa += p_[1]
    suite += s_
    ep, es = estadisticas_programa(salida_programa), estadisticas_suite(salida_suite)
    if ep and es:
        partes = []
        for clave, nombre in (('on', 'balances kept'), ('off', 'balances off'), ('alone', 'replay')):
            if clave in ep:
                razones_estadisticas[nombre].append(ep[clave] / es)
                partes.append('%s %.3f ms (%.2f)' % (nombre, ep[clave], ep[clave] / es))
        print("    by the statement statistics, per save and close: suite model %.3f ms; program %s"
              % (es, ', '.join(partes)))
print("against the suite model, median of the %d rounds (target 1.25):" % len(tramos))
for nombre in nombres[1:]:
    texto = "  %-14s the step by the log %.2f (rounds %s)" % (
        nombre + ':', statistics.median(razones[nombre]), ', '.join('%.2f' % r for r in razones[nombre]))
    if razones_estadisticas[nombre]:
        texto += "; the save and close by the statement statistics %.2f (rounds %s)" % (
            statistics.median(razones_estadisticas[nombre]),
            ', '.join('%.2f' % r for r in razones_estadisticas[nombre]))
    print(texto)
print("each statement under the series, ms per close (median of every close of the program's session with the")
print("balances kept and of the suite model's, every round; parse, bind and execute together):")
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
