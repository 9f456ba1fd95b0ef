#!/usr/bin/env bash
# What a synchronous standby costs the closes: estaciones_bench at 1 and 50
# stations on a primary whose every COMMIT waits for its streaming standby
# (scripts/pg.sh primary DIR sync + standby) against the same server with no
# standby (scripts/pg.sh primary DIR async: the same settings, fsync off and
# synchronous_commit on on both; checked before the first run). The two
# sides alternate at each count, every run reported; the figure is the best
# run of each side (the host slows one run or another) and their ratio,
# standby against alone. Each run is the stations' closes per second with
# the stock balances kept (estaciones_bench's "on" row) and, beside it, the
# server on the stations' own recorded messages without the program (its
# "alone" row, where the server's wait shows without the program's cost).
# While a run on the primary goes on, its standby is read every 0.2 s and
# must be streaming as 'sync' throughout; a run with a failed close, a
# deadlock or a broken ticket series stops the benchmark.
#
# Both servers and the standby run on this machine, with fsync off: the
# wait measured is the loopback round trip to the standby and its writing of
# the WAL, not a disk's flush nor a network's.
#
# Runs estaciones_bench from the benchmark build of bench/README.md,
# build/bench, which it configures when it is not yet and brings up to date
# (that page's two cmake lines, that target alone, with RECEPCION_JOBS
# parallel jobs, 2 by default, so that the build leaves a shared machine's
# other cores alone; RECEPCION_BENCH_ESTACIONES_BIN names another program
# instead). Needs the PostgreSQL 15 server programs
# that scripts/pg.sh uses:
#   bench/standby.sh
# RECEPCION_BENCH_ESTACIONES sets the station counts ("1 50"),
# RECEPCION_BENCH_VUELTAS the alternations (3), RECEPCION_BENCH_CIERRES the
# closes per station of a run (100).
set -euo pipefail

raiz=$(cd "$(dirname "$0")/.." && pwd)
estaciones=${RECEPCION_BENCH_ESTACIONES_BIN:-}
if [ -z "$estaciones" ]; then
  # The benchmark build, configured when it is not yet, and its
  # estaciones_bench brought up to date with a few jobs.
  ( cd "$raiz" &&
    { [ -f build/bench/CMakeCache.txt ] ||
      cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DRECEPCION_BENCH=ON -DRECEPCION_TESTS=OFF >/dev/null; } &&
    cmake --build build/bench -j "${RECEPCION_JOBS:-2}" --target estaciones_bench >/dev/null ) ||
    { echo "estaciones_bench could not be built in build/bench" >&2; exit 1; }
  estaciones=$raiz/build/bench/bench/estaciones_bench
fi
[ -x "$estaciones" ] || { echo "$estaciones was not found" >&2; exit 1; }
cuentas=${RECEPCION_BENCH_ESTACIONES:-1 50}
vueltas=${RECEPCION_BENCH_VUELTAS:-3}
cierres=${RECEPCION_BENCH_CIERRES:-100}
pg=$raiz/scripts/pg.sh

base=$(mktemp -d /tmp/bench-standby.XXXXXX)
chmod 755 "$base"
muestreo=
limpia() {
  [ -n "$muestreo" ] && kill "$muestreo" 2>/dev/null || true
  for d in "$base/primario" "$base/espejo" "$base/solo"; do
    [ -d "$d/data" ] && "$pg" stop "$d"
  done
  rm -rf "$base"
}
trap limpia EXIT

"$pg" primary "$base/primario" sync >/dev/null
"$pg" standby "$base/espejo" "$base/primario" >/dev/null
"$pg" primary "$base/solo" async >/dev/null
consulta() {
  psql -X -h 127.0.0.1 -p "$(cat "$1/port")" -U postgres -d postgres -Atc "$2"
}
ajustes="SELECT string_agg(name || '=' || setting, ' ' ORDER BY name) FROM pg_settings WHERE name IN
  ('fsync', 'synchronous_commit', 'full_page_writes', 'wal_level', 'wal_sync_method', 'max_connections',
   'shared_buffers', 'commit_delay')"
if [ "$(consulta "$base/primario" "$ajustes")" != "$(consulta "$base/solo" "$ajustes")" ]; then
  echo "the two servers differ in their settings:"
  consulta "$base/primario" "$ajustes"
  consulta "$base/solo" "$ajustes"
  exit 1
fi
replicas="SELECT COALESCE(string_agg(state || ':' || sync_state, ','), 'none') FROM pg_stat_replication"
[ "$(consulta "$base/primario" "$replicas")" = streaming:sync ] || { echo "the standby is not synchronous"; exit 1; }
[ "$(consulta "$base/solo" "$replicas")" = none ] || { echo "the server alone has a standby"; exit 1; }
echo "estaciones_bench, $cierres closes per station, on a primary with a synchronous standby and on the same server"
echo "alone ($(consulta "$base/solo" "$ajustes")), alternated; closes per second, every run"
echo "(stations: the program's closes, balances kept; replay: the server on the stations' recorded messages):"

# One run of estaciones_bench on a side at one count: sets `est` and `rep`
# (closes per second of the stations and of the replay), or stops the
# benchmark.
corre() {
  local lado=$1 n=$2 salida=$base/$1-$2.out ok=1 dir=$base/solo
  if [ "$lado" = standby ]; then
    dir=$base/primario
    ( while :; do consulta "$dir" "$replicas"; sleep 0.2; done ) >"$base/muestras" 2>&1 &
    muestreo=$!
  fi
  RECEPCION_BENCH_PG="host=127.0.0.1 port=$(cat "$dir/port") user=postgres" RECEPCION_BENCH_ESTACIONES=$n \
    RECEPCION_BENCH_VUELTAS=1 RECEPCION_BENCH_CIERRES=$cierres "$estaciones" >"$salida" 2>&1 || ok=0
  if [ -n "$muestreo" ]; then
    kill "$muestreo" 2>/dev/null || true
    wait "$muestreo" 2>/dev/null || true
    muestreo=
    # Every sample, from the run's start to its end: one standby, streaming, synchronous.
    if [ ! -s "$base/muestras" ] || grep -qvx 'streaming:sync' "$base/muestras"; then
      echo "the standby was not synchronous throughout the run at $n stations:"
      sort "$base/muestras" | uniq -c
      exit 1
    fi
  fi
  # Its rows: "N on|off closes/s p50 p99 max failed deadlocks again" and
  # "N alone closes/s failed [(error)]", then the series' check.
  local cifras
  if ! cifras=$(awk -v n="$n" -v ok="$ok" '
      $1 == n && ($2 == "on" || $2 == "off") { filas++; if ($7 != 0 || $8 != 0) mal = 1; if ($2 == "on") est = $3 }
      $1 == n && $2 == "alone" { filas++; if ($4 != 0 || NF > 4) mal = 1; rep = $3 }
      /^series:/ { serie = 1 }
      END { if (!ok || mal || filas != 3 || !serie) exit 1; print est, rep }' "$salida"); then
    echo "the run at $n stations on the $lado side failed (a close failed, a deadlock, or the series broke):"
    cat "$salida"
    exit 1
  fi
  read -r est rep <<<"$cifras"
}

# The best of each side's runs, per count and figure.
declare -A mejor
guarda() {
  if [ -z "${mejor[$1]:-}" ] || awk -v a="$2" -v b="${mejor[$1]}" 'BEGIN { exit !(a > b) }'; then
    mejor[$1]=$2
  fi
}
for v in $(seq 1 "$vueltas"); do
  for n in $cuentas; do
    for lado in standby alone; do
      corre "$lado" "$n"
      printf '  round %d  %2d stations  %-7s  stations %7.1f  replay %7.1f\n' "$v" "$n" "$lado" "$est" "$rep"
      guarda "$lado $n est" "$est"
      guarda "$lado $n rep" "$rep"
    done
  done
done

echo
echo "closes per second, best run of each side, with a synchronous standby against the server alone:"
for n in $cuentas; do
  for q in est rep; do
    awk -v n="$n" -v q="$q" -v s="${mejor[standby $n $q]}" -v a="${mejor[alone $n $q]}" 'BEGIN {
      printf "  %2d stations, %-8s %7.1f with the standby, %7.1f alone: %.2f\n", n, (q == "est" ? "stations" : "replay"),
        s, a, (a > 0 ? s / a : 0) }'
  done
done
