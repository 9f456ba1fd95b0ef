#!/usr/bin/env bash
# Walks the steps of README.md and the guides in docs/ that run unattended,
# and fails at the first one that fails, naming it:
#   scripts/docs-check.sh            the set-up build of the guides
#                                    (scripts/deps.sh, the release build in
#                                    build/release), then every step below
#                                    on its programs, and ./run's word on a
#                                    command line without a password
#   scripts/docs-check.sh BUILD_DIR  the steps on the programs already built
#                                    in BUILD_DIR (./test runs it so, on
#                                    build/test)
# The steps: the demo tool's commands on a database file (the demo and its
# station files, a hotel's setting, a second station's register and point of
# sale, a station without a fiscal printer, a mistyped path refused); then,
# on a throw-away PostgreSQL 15 server of scripts/pg.sh whose pg_hba.conf
# holds the administrator's guide's line (password logins only, for the
# databases it names), the administrator's login made with createuser, the
# demo loaded with it, the program's first start making the statistics
# database, the second station's login, its GRANTs run by the administrator,
# its register and a setting through the demo tool, and the program started
# as that login reaching both databases. Debian's own cluster (pg_ctlcluster,
# /etc/postgresql) and the standby's two machines are not walked here.
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
cd "$ROOT"
export CCACHE_BASEDIR="$ROOT" CCACHE_NOHASHDIR=true

BUILD="${1:-}"
if [ -z "$BUILD" ]; then
  echo "== the set-up build (docs/desarrollo.md)"
  scripts/deps.sh
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DRECEPCION_TESTS=OFF >/dev/null
  cmake --build build/release -j "${RECEPCION_JOBS:-$(nproc)}" --target recepcion recepcion-demo editorasientos >/dev/null
  BUILD=build/release
fi
BUILD="$(cd "$BUILD" && pwd)"
DEMO_TOOL="$BUILD/src/tools/recepcion-demo"
PROGRAMA="$BUILD/src/app/recepcion"
for f in "$DEMO_TOOL" "$PROGRAMA"; do
  [ -x "$f" ] || { echo "docs-check: $f is not built" >&2; exit 1; }
done

T=$(mktemp -d /tmp/recepcion-docs.XXXXXX)
PGDIR=""
PIDS=()
cleanup() {
  local status=$?
  for p in "${PIDS[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  [ -n "$PGDIR" ] && { "$ROOT/scripts/pg.sh" stop "$PGDIR" >/dev/null 2>&1 || true; rm -rf "$PGDIR"; }
  rm -rf "$T"
  exit "$status"
}
trap cleanup EXIT

paso=""
step() { paso="$1"; echo "== $paso"; }
fail() { echo "docs-check: FAILED at \"$paso\": $*" >&2; exit 1; }
# Runs a command of the guides; its output goes to $T/out.
run() { "$@" >"$T/out" 2>&1 || { cat "$T/out" >&2; fail "$* ended with status $?"; }; }
says() { grep -q -- "$1" "$T/out" || { cat "$T/out" >&2; fail "the output does not say \"$1\""; }; }

# The programs run without a desktop and leave the user's own folders alone.
export QT_QPA_PLATFORM=offscreen
export HOME="$T/home" XDG_DATA_HOME="$T/home/.local/share"
mkdir -p "$HOME"
unset RECEPCION_CLAVE PGPASSWORD
export RECEPCION_DATA="$XDG_DATA_HOME/recepcion"

# ------------------------------------------------------------ database file
step "the demo database and the station's files (./run's own step)"
run "$DEMO_TOOL" --sqlite "$RECEPCION_DATA/demo.db" --estacion "$RECEPCION_DATA"
for f in demo.db Printers.Fis Comanderas.cfg CN000pr.INI; do
  [ -f "$RECEPCION_DATA/$f" ] || fail "no $f in the data folder"
done
[ "$(stat -c %a "$RECEPCION_DATA")" = 700 ] || fail "the data folder is not private to its user"
grep -q '^COM1=MODELO:fiscal-COM1.txt' "$RECEPCION_DATA/CN000pr.INI" || fail "CN000pr.INI has no fiscal port COM1"
grep -q '^COM2=comanda-COCINA.txt' "$RECEPCION_DATA/CN000pr.INI" || fail "CN000pr.INI has no kitchen port COM2"

step "an existing demo brought up, keeping its rows"
run "$DEMO_TOOL" --sqlite "$RECEPCION_DATA/demo.db"

step "a hotel's setting on a database file (--configurar)"
run "$DEMO_TOOL" --sqlite "$RECEPCION_DATA/demo.db" --configurar TPV_CUENTADIF=111010001 \
  --configurar FECHAOPERHASTA="2040-12-31 23:59:59"
says 'TA_CONFIGURACION TPV_CUENTADIF = "111010001"'
says 'TA_CONFIGURACION FECHAOPERHASTA = "2040-12-31 23:59:59"'

step "a second station's register on the database file (--caja)"
run "$DEMO_TOOL" --sqlite "$RECEPCION_DATA/demo.db" --caja 3 --usuario operador
says "the user operador works cash register 3"

step "the transfer register refused as a station's register"
if "$DEMO_TOOL" --sqlite "$RECEPCION_DATA/demo.db" --caja 2 --usuario operador >"$T/out" 2>&1; then
  fail "register 2 (TPV_CAJADESTINO) was given to a user"
fi
says "TPV_CAJADESTINO"

step "a mistyped database path refused, no new demo made"
if "$DEMO_TOOL" --sqlite "$RECEPCION_DATA/dmeo.db" --caja 3 --usuario operador >"$T/out" 2>&1; then
  fail "a missing database file was taken"
fi
says "does not exist"
[ ! -e "$RECEPCION_DATA/dmeo.db" ] || fail "a new database was made at the mistyped path"

step "a second station's files with its own point of sale"
run "$DEMO_TOOL" --estacion "$HOME/estacion2" --punto-de-venta 3
grep -q '^PuntoVentaCOM1=3' "$HOME/estacion2/CN000pr.INI" || fail "the point of sale 3 is not in CN000pr.INI"

step "a station without a fiscal printer"
SF="$HOME/recepcion-sin-fiscal"
run "$DEMO_TOOL" --sqlite "$SF/demo.db" --estacion "$SF" --sin-fiscal
says "has no fiscal printer"

# ------------------------------------------------------------ ./run's word
if [ -z "${1:-}" ]; then
  step "./run with a command line and no password says where the password goes"
  timeout 60 ./run "@Server=SQLITE;@DbName=$RECEPCION_DATA/demo.db;@Usuario=admin;" >"$T/out" 2>&1 &
  pid=$!
  PIDS+=("$pid")
  for _ in $(seq 1 100); do grep -q "RECEPCION_CLAVE" "$T/out" && break; sleep 0.3; done
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  says "RECEPCION_CLAVE"
fi

# ------------------------------------------------------------ a server
if [ ! -x /usr/lib/postgresql/15/bin/initdb ]; then
  echo "docs-check: no PostgreSQL 15 server programs (scripts/deps.sh installs them): the server's steps are not walked"
  echo "docs-check: the file's steps hold"
  exit 0
fi
PGDIR=$(mktemp -d /tmp/recepcion-docs-pg.XXXXXX)
step "a throw-away server (scripts/pg.sh)"
P=$("$ROOT/scripts/pg.sh" start "$PGDIR")
export PGHOST=127.0.0.1 PGPORT="$P"
su_psql() { psql -X -q -v ON_ERROR_STOP=1 -U postgres -d postgres "$@"; }
CLAVE_ADMIN="Adm1n-de-prueba"
CLAVE_OPERADOR="0perador-de-prueba"

# The system user postgres's own way in (Debian's peer login on the local
# socket) stands as the first line; then the administrator's guide's line,
# for this machine's address, and nothing else.
step "pg_hba.conf: the hotel's database, the statistics database and postgres, by password"
cat >"$PGDIR/data/pg_hba.conf" <<EOF
host  all                                      postgres  127.0.0.1/32  trust
host  recepcion_demo,JQ_ESTADISTICAS,postgres  all       127.0.0.1/32  scram-sha-256
EOF
run su_psql -c "SELECT pg_reload_conf()"
[ "$(su_psql -Atc "SELECT count(*) FROM pg_hba_file_rules WHERE error IS NOT NULL")" = 0 ] || fail "pg_hba.conf has errors"

# createuser asks the password twice on the terminal; with none (setsid),
# on its standard input.
new_login() {
  local clave=$1; shift
  printf '%s\n%s\n' "$clave" "$clave" | setsid -w createuser -U postgres "$@" >"$T/out" 2>&1 ||
    { cat "$T/out" >&2; fail "createuser $* failed"; }
}
step "the administrator's login (createuser --createdb --pwprompt admin)"
new_login "$CLAVE_ADMIN" --createdb --pwprompt admin

step "the demo loaded into the server as admin (recepcion-demo --pg)"
PGPASSWORD="$CLAVE_ADMIN" run "$DEMO_TOOL" --pg "host=127.0.0.1 port=$P user=admin" --db recepcion_demo --rebuild

# Starts the program as LOGIN with PASSWORD in a data folder of its own and
# waits (90 seconds at most) until the command CHECK prints 1, then stops
# the program as the desktop's logout does; fails with the program's output
# and WHAT when CHECK never did.
start_until() {
  local login=$1 clave=$2 que=$3; shift 3
  mkdir -p "$HOME/estacion-$login"
  RECEPCION_DATA="$HOME/estacion-$login" RECEPCION_CLAVE="$clave" \
    "$PROGRAMA" "@Server=pg:127.0.0.1:$P;@DbName=recepcion_demo;@Usuario=$login;" >"$T/programa.log" 2>&1 &
  local pid=$! hecho="" fin=$((SECONDS + 90))
  PIDS+=("$pid")
  while [ "$SECONDS" -lt "$fin" ]; do
    if [ "$("$@" 2>/dev/null)" = 1 ]; then hecho=1; break; fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.3
  done
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -n "$hecho" ] || { cat "$T/programa.log" >&2; fail "$que"; }
}
tabla_estadisticas() {
  PGPASSWORD="$CLAVE_ADMIN" psql -X -U admin -d JQ_ESTADISTICAS -Atc \
    "SELECT count(*) FROM information_schema.tables WHERE lower(table_name) = 'ta_configuracion'"
}
sesiones_operador() {
  su_psql -Atc "SELECT count(DISTINCT datname) = 2 FROM pg_stat_activity WHERE usename = 'operador' AND datname IN ('recepcion_demo', 'JQ_ESTADISTICAS')" |
    sed 's/^t$/1/'
}

step "the statistics database made by the program's first start as admin"
start_until admin "$CLAVE_ADMIN" "no table ta_configuracion in JQ_ESTADISTICAS" tabla_estadisticas

step "the second station's login (createuser --pwprompt operador)"
new_login "$CLAVE_OPERADOR" --pwprompt operador

step "its GRANTs, run by admin, the owner of both databases"
PGPASSWORD="$CLAVE_ADMIN" run psql -X -q -v ON_ERROR_STOP=1 -U admin -d recepcion_demo \
  -c "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO operador" \
  -c "GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO operador"
PGPASSWORD="$CLAVE_ADMIN" run psql -X -q -v ON_ERROR_STOP=1 -U admin -d JQ_ESTADISTICAS \
  -c "GRANT SELECT, INSERT, UPDATE ON ta_configuracion TO operador"
PGPASSWORD="$CLAVE_OPERADOR" run psql -X -q -v ON_ERROR_STOP=1 -U operador -d recepcion_demo \
  -c "BEGIN" -c "UPDATE TA_USUARIOS SET Descripcion = Descripcion" -c "ROLLBACK"
PGPASSWORD="$CLAVE_OPERADOR" run psql -X -q -v ON_ERROR_STOP=1 -U operador -d JQ_ESTADISTICAS \
  -c "BEGIN" -c "UPDATE ta_configuracion SET Valor = Valor" -c "ROLLBACK"

step "the second station's register and a setting on the server (recepcion-demo --pg as admin)"
PGPASSWORD="$CLAVE_ADMIN" run "$DEMO_TOOL" --pg "host=127.0.0.1 port=$P user=admin" --db recepcion_demo \
  --caja 3 --usuario operador --configurar TPV_CUENTADIF=111010001
says "the user operador works cash register 3"
says 'TA_CONFIGURACION TPV_CUENTADIF = "111010001"'

step "a mistyped database name refused on the server"
if PGPASSWORD="$CLAVE_ADMIN" "$DEMO_TOOL" --pg "host=127.0.0.1 port=$P user=admin" --db recepcion_dmeo \
     --caja 3 --usuario operador >"$T/out" 2>&1; then
  fail "a missing database was taken"
fi
says "does not exist"

step "the program started as operador reaches both databases"
start_until operador "$CLAVE_OPERADOR" "operador's sessions did not reach both databases" sesiones_operador
echo "docs-check: every step holds"
