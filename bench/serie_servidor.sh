#!/usr/bin/env bash
# The server's own figure for one numbering series that many stations share,
# without the program: pgbench sessions run on a throw-away database what a
# close asks of the server, at 20 and 50 sessions, alternated, every run
# reported: how much of what estaciones_bench loses from 20 to 50 stations
# the server loses on its own. Its tables are a small model of the suite's
# (few columns and indexes, the balance row moved by hand): the server alone
# on the program's very messages, on the suite's own tables and triggers, is
# estaciones_bench's "alone" row.
#
# Each session's transaction, in three forms:
#   mensajes  the close in the messages the program sends (one round trip
#             each): the transaction's start; the account's row locked and
#             checked; the date's shared turn, the room row and 40 rows sent
#             ahead under a provisional key (the stock rows not yet in
#             force); then, in one message, the series' turn, the counters,
#             the number taken on the server from the book and the highest
#             numbers used, the header, the lines' rename and the entry, the
#             room row, the stock rows' rename, which puts them in force and
#             moves the article's balance row (what the balance keeping
#             does: every close sells the same article), the book, the
#             account's read and the COMMIT: the series is held while the
#             server runs that message only;
#   funcion   the same, in one round trip (a server function);
#   minimo    the series' turn and one counter.
# Before each close a session saves its account in a transaction of its own,
# as a station does. Every run reports its transactions per second and the
# transactions that failed (a deadlock among them): "tps/failed".
#
#   PGPORT=$(scripts/pg.sh start /tmp/pg-bench)
#   RECEPCION_BENCH_PG="host=127.0.0.1 port=$PGPORT user=postgres" bench/serie_servidor.sh
# RECEPCION_BENCH_SESIONES sets the session counts ("20 50"),
# RECEPCION_BENCH_SEGUNDOS the seconds of a run (6), RECEPCION_BENCH_VUELTAS
# the alternations (3).
set -euo pipefail

if [ -z "${RECEPCION_BENCH_PG:-}" ]; then
  echo "RECEPCION_BENCH_PG is not set: start a throw-away server with scripts/pg.sh and name it, e.g."
  echo "  RECEPCION_BENCH_PG=\"host=127.0.0.1 port=\$PGPORT user=postgres\" $0"
  exit 0
fi
for par in $RECEPCION_BENCH_PG; do
  case "${par%%=*}" in
    host) export PGHOST="${par#*=}" ;;
    port) export PGPORT="${par#*=}" ;;
    user) export PGUSER="${par#*=}" ;;
    password) export PGPASSWORD="${par#*=}" ;;
  esac
done
export PGOPTIONS="${PGOPTIONS:-} -c client_min_messages=warning"
pgbench=$(command -v pgbench || ls /usr/lib/postgresql/*/bin/pgbench 2>/dev/null | tail -1)
[ -x "$pgbench" ] || { echo "pgbench was not found" >&2; exit 1; }
sesiones=${RECEPCION_BENCH_SESIONES:-20 50}
segundos=${RECEPCION_BENCH_SEGUNDOS:-6}
vueltas=${RECEPCION_BENCH_VUELTAS:-3}
base=recepcion_bench_serie
dir=$(mktemp -d)
trap 'rm -rf "$dir"; psql -qX -d postgres -c "DROP DATABASE IF EXISTS $base WITH (FORCE)" >/dev/null 2>&1 || true' EXIT

cat >"$dir/esquema.sql" <<'EOF'
CREATE TABLE libro (id int PRIMARY KEY, ultimo bigint, hasta bigint, relleno text);
INSERT INTO libro VALUES (1, 1, 99999999, repeat('b', 300));
CREATE TABLE contadores (clave text PRIMARY KEY, usos bigint);
INSERT INTO contadores VALUES ('CPTE', 0), ('ASIENTO', 0), ('COMANDA', 0);
CREATE TABLE cabecera (tc text, id text, relleno text, PRIMARY KEY (tc, id));
CREATE TABLE lineas (tc text, id text, sec int, articulo text, relleno text);
CREATE INDEX ON lineas (tc, id);
CREATE INDEX ON lineas (articulo);
CREATE TABLE stock (tc text, id text, sec int, articulo text, relleno text);
CREATE INDEX ON stock (tc, id);
CREATE INDEX ON stock (articulo);
CREATE TABLE saldos (articulo text PRIMARY KEY, stock numeric);
INSERT INTO saldos VALUES ('BAR001', 0);
CREATE TABLE asientos (tc text, numero bigint, sec int, relleno text);
CREATE INDEX ON asientos (tc, numero);
CREATE TABLE habitacion (id int PRIMARY KEY, version bigint, relleno text);
INSERT INTO habitacion SELECT g, 0, repeat('r', 200) FROM generate_series(0, 200) g;
CREATE TABLE cuenta (habitacion int, sec int, relleno text);
CREATE INDEX ON cuenta (habitacion);
CREATE FUNCTION cierra(provisional text, estacion int) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  PERFORM pg_advisory_xact_lock_shared(7);
  UPDATE habitacion SET version = version + 1 WHERE id = estacion;
  INSERT INTO lineas SELECT 'TK', provisional, g, 'BAR001', repeat('x', 300) FROM generate_series(1, 20) g;
  INSERT INTO stock SELECT 'TK', provisional, g, 'BAR001', repeat('x', 300) FROM generate_series(1, 20) g;
  PERFORM pg_advisory_xact_lock(1);
  PERFORM pg_advisory_xact_lock(2);
  UPDATE contadores SET usos = usos + 1 WHERE clave = 'CPTE';
  UPDATE contadores SET usos = usos + 1 WHERE clave = 'ASIENTO';
  PERFORM l.ultimo, (SELECT max(id) FROM cabecera WHERE tc = 'TK'), (SELECT max(numero) FROM asientos WHERE tc = 'TK')
    FROM libro l WHERE id = 1;
  UPDATE lineas SET id = (SELECT lpad(ultimo::text, 12, '0') FROM libro WHERE id = 1) WHERE tc = 'TK' AND id = provisional;
  INSERT INTO cabecera SELECT 'TK', lpad(ultimo::text, 12, '0'), repeat('h', 600) FROM libro WHERE id = 1;
  INSERT INTO asientos SELECT 'TK', l.ultimo, g, repeat('e', 200) FROM libro l, generate_series(1, 4) g WHERE l.id = 1;
  UPDATE stock SET id = (SELECT lpad(ultimo::text, 12, '0') FROM libro WHERE id = 1) WHERE tc = 'TK' AND id = provisional;
  PERFORM articulo FROM saldos WHERE articulo = 'BAR001' ORDER BY articulo FOR UPDATE;
  UPDATE saldos SET stock = stock - 20 WHERE articulo = 'BAR001';
  UPDATE libro SET ultimo = ultimo + 1 WHERE id = 1;
END $$;
EOF

# The account's save, ahead of every close.
cat >"$dir/graba.sql" <<'EOF'
\set r random(1, 2000000000)
BEGIN;
DELETE FROM cuenta WHERE habitacion = :client_id;
INSERT INTO cuenta SELECT :client_id, g, repeat('a', 300) FROM generate_series(1, 20) g;
UPDATE contadores SET usos = usos + 1 WHERE clave = 'COMANDA';
COMMIT;
EOF

cat "$dir/graba.sql" - >"$dir/mensajes.sql" <<'EOF'
BEGIN;
\startpipeline
SELECT version FROM habitacion WHERE id = :client_id FOR UPDATE;
SELECT count(*) FROM cuenta WHERE habitacion = :client_id;
\endpipeline
\startpipeline
SELECT pg_advisory_xact_lock_shared(7);
UPDATE habitacion SET version = version + 1 WHERE id = :client_id;
INSERT INTO lineas SELECT 'TK', 'P' || :r, g, 'BAR001', repeat('x', 300) FROM generate_series(1, 20) g;
INSERT INTO stock SELECT 'TK', 'P' || :r, g, 'BAR001', repeat('x', 300) FROM generate_series(1, 20) g;
\endpipeline
\startpipeline
SELECT pg_advisory_xact_lock(1);
UPDATE contadores SET usos = usos + 1 WHERE clave = 'CPTE';
SELECT pg_advisory_xact_lock(2);
UPDATE contadores SET usos = usos + 1 WHERE clave = 'ASIENTO';
SELECT set_config('serie.n', lpad(l.ultimo::text, 12, '0'), false), (SELECT max(id) FROM cabecera WHERE tc = 'TK'), (SELECT max(numero) FROM asientos WHERE tc = 'TK') FROM libro l WHERE id = 1;
INSERT INTO cabecera SELECT 'TK', current_setting('serie.n'), repeat('h', 600);
UPDATE lineas SET id = current_setting('serie.n') WHERE tc = 'TK' AND id = 'P' || :r;
INSERT INTO asientos SELECT 'TK', current_setting('serie.n')::bigint, g, repeat('e', 200) FROM generate_series(1, 4) g;
UPDATE habitacion SET relleno = current_setting('serie.n') || repeat('r', 188) WHERE id = :client_id;
UPDATE stock SET id = current_setting('serie.n') WHERE tc = 'TK' AND id = 'P' || :r;
SELECT articulo FROM saldos WHERE articulo = 'BAR001' ORDER BY articulo FOR UPDATE;
UPDATE saldos SET stock = stock - 20 WHERE articulo = 'BAR001';
UPDATE libro SET ultimo = ultimo + 1 WHERE id = 1;
SELECT version, relleno FROM habitacion WHERE id = :client_id;
COMMIT;
\endpipeline
EOF

cat "$dir/graba.sql" - >"$dir/funcion.sql" <<'EOF'
SELECT cierra('P' || :r, :client_id);
EOF

cat >"$dir/minimo.sql" <<'EOF'
BEGIN;
SELECT pg_advisory_xact_lock(1);
UPDATE contadores SET usos = usos + 1 WHERE clave = 'CPTE';
COMMIT;
EOF

echo "closes per second of the server alone, $segundos s a run; sessions alternated, every run"
for forma in mensajes funcion minimo; do
  psql -qX -d postgres -c "DROP DATABASE IF EXISTS $base WITH (FORCE)" -c "CREATE DATABASE $base" >/dev/null
  psql -qX -v ON_ERROR_STOP=1 -d "$base" -f "$dir/esquema.sql" >/dev/null
  printf '%-9s' "$forma"
  for ((v = 0; v < vueltas; v++)); do
    for n in $sesiones; do
      salida=$("$pgbench" -n -M prepared -f "$dir/$forma.sql" -c "$n" -j "$n" -T "$segundos" "$base" 2>&1 || true)
      tps=$(awk '/^tps/ { printf "%.0f", $3 }' <<<"$salida")
      fallidas=$(awk '/^number of failed transactions/ { print $5 }' <<<"$salida")
      printf '  %s: %s/%s' "$n" "${tps:-failed}" "${fallidas:-?}"
    done
  done
  echo
done
