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
#   minimo    the series' turn and one counter;
#   suite     the close of "mensajes" on the suite's own tables: a database
#             made by the demo tool (recepcion-demo --pg: every column of
#             the voucher, its lines, the stock movements and the entry,
#             the stock's balance trigger, the entry table's five indexes,
#             the keys compared without regard to case), the same messages
#             and, under the series, the statements the program sends in the
#             program's order: the voucher's and the entry's turns and
#             counters, one read of the numbers (the receipt book, the
#             highest ticket among the vouchers and the entries, the entry
#             series' row, the highest entry among the entries and the
#             cost-centre entries), the header, the lines' rename, the
#             entry's three rows, the account's row, the stock rows' rename
#             (which puts them in force: the trigger moves the balance), the
#             book, the account's read and the COMMIT; in plain SQL, with
#             the numbers kept in the session (set_config) where the program
#             has its own functions. The floor of what a close on these
#             tables asks of the server; its tickets and entries are checked
#             for a gap or a repeat after every run.
#
# What each model leaves out: "mensajes" and "minimo" run on tables of a
# few columns with one index each and no trigger, keys compared as binary
# text; "suite" leaves out of the close what the program does outside the
# series besides the rows sent ahead (the reservation's state, the pending
# voucher's removal, the cash closing's check, the save's mark), sends no
# statement-level savepoint (the program's close runs all or nothing),
# plans every statement by index from the start (the program does so under
# the series), and writes its values in its statements where the program
# binds them.
# Before each close a session saves its account in a transaction of its own,
# as a station does. Every run reports its transactions per second and the
# transactions that failed (a deadlock among them): "tps/failed".
#
#   PGPORT=$(scripts/pg.sh start /tmp/pg-bench)
#   RECEPCION_BENCH_PG="host=127.0.0.1 port=$PGPORT user=postgres" bench/serie_servidor.sh
# RECEPCION_BENCH_SESIONES sets the session counts ("20 50"),
# RECEPCION_BENCH_SEGUNDOS the seconds of a run (6), RECEPCION_BENCH_VUELTAS
# the alternations (3), RECEPCION_BENCH_FORMAS the forms ("mensajes funcion
# minimo suite"); RECEPCION_BENCH_DEMO_BIN the demo tool for "suite"
# (build/bench/src/tools/recepcion-demo; the form is left out without it).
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
trap 'rm -rf "$dir"; psql -qX -d postgres -c "DROP DATABASE IF EXISTS $base WITH (FORCE)" -c "DROP DATABASE IF EXISTS recepcion_bench_suite WITH (FORCE)" >/dev/null 2>&1 || true' EXIT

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

# The suite's own tables: the demo hotel's database, each session with a
# room account of its own (room 3000 + its number), selling the demo's
# coffee (BAR001) from the demo's deposit, into the demo's ticket with its
# own receipt book (TKFC, point of sale 0001, letter A) and the sales entry
# of the month.
suite=recepcion_bench_suite
demo=${RECEPCION_BENCH_DEMO_BIN:-$(cd "$(dirname "$0")/.." && pwd)/build/bench/src/tools/recepcion-demo}
anio=$(date -u +%Y)
mes=$(date -u +%m)
cat >"$dir/suite_esquema.sql" <<EOF
INSERT INTO H_MV_HABITACION (FhOperativa, FhAlta, Estado, Cobrado, IdReserva, Comanda, Cuenta, idHabitacion, Mozo,
  Observaciones, TOTAL, ClasePR, IdDeposito, IdComprobante, VERSION)
SELECT date_trunc('day', LOCALTIMESTAMP), LOCALTIMESTAMP(0), 'A', 0, 3000 + g, g, '112010002', (3000 + g)::text, '   1',
  '', 50000, '1', '   1', '9999R' || lpad((3000 + g)::text, 7, '0') || 'X', 0
FROM generate_series(0, 200) g;
INSERT INTO AUX_BLOQUEOS_NUMERACION (CLAVE, USOS) VALUES ('ASIENTO|$anio|$mes|VE', 0) ON CONFLICT DO NOTHING;
ANALYZE;
EOF
sed -e "s/@ANIO@/$anio/g" -e "s/@MES@/$mes/g" >"$dir/suite.sql" <<'EOF'
\set h 3000 + :client_id
\set r random(1, 9999999)
UPDATE H_MV_HABITACION SET VERSION = VERSION + 1 WHERE IDHABITACION = CAST(:h AS char(4)) AND IDRESERVA = :h;
BEGIN;
DELETE FROM V_MV_CPTEINSUMOS WHERE TC = 'PE' AND IDCOMPROBANTE = CAST('9999R' || lpad(:h::text, 7, '0') || 'X' AS char(13)) AND IdComplemento = 0;
INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, Descripcion, IdUnidad, Cantidad, IdUnidadBase,
  CantidadUD, Equiv_UDBase, IdDeposito, CantidadPreparada, CantidadAFacturar, Costo, Importe, Importe_S_IVA, Impuestos, Total,
  Exento, IdLista, PorcDto, ControladoPor, ImporteDto, PrecioOld, AlicIVA, Sustituto_de, Nro_Lote, Nro_Serie)
SELECT 'PE', '9999R' || lpad(:h::text, 7, '0') || 'X', 0, 'BAR001', 'Cafe ' || g, 'UN', 1, 'UN', 1, 1, NULL, 0, 0, 600, 2500,
  2066.1157, 0, 2500, 0, '   1', 0, '', 0, 0, 21, '', '', '' FROM generate_series(1, 20) g;
UPDATE AUX_BLOQUEOS_NUMERACION SET USOS = USOS + 1 WHERE CLAVE = 'COMANDA-HABITACION';
COMMIT;
BEGIN;
\startpipeline
SELECT ESTADO, TCG, IDCOMPROBANTEG, COALESCE(VERSION, 0) FROM H_MV_HABITACION WHERE IDHABITACION = CAST(:h AS char(4)) AND IDRESERVA = :h ORDER BY ID DESC FOR UPDATE;
\endpipeline
\startpipeline
SELECT pg_advisory_xact_lock_shared(7);
UPDATE H_MV_HABITACION SET VERSION = VERSION + 1 WHERE IDHABITACION = CAST(:h AS char(4)) AND IDRESERVA = :h;
INSERT INTO V_MV_CPTEINSUMOS (TC, IdComprobante, IdComplemento, IdArticulo, Descripcion, IdUnidad, Cantidad, IdUnidadBase,
  CantidadUD, Equiv_UDBase, IdDeposito, CantidadPreparada, CantidadAFacturar, Costo, Importe, Importe_S_IVA, Impuestos, Total,
  Exento, IdLista, PorcDto, ControladoPor, ImporteDto, PrecioOld, AlicIVA, Sustituto_de, Nro_Lote, Nro_Serie)
SELECT 'TKFC', '0001P' || lpad(:r::text, 7, '0') || 'A', 0, 'BAR001', 'Cafe ' || g, 'UN', 1, 'UN', 1, 1, NULL, 0, 0, 600, 2500,
  2066.1157, 0, 2500, 0, '   1', 0, '', 0, 0, 21, '', '', '' FROM generate_series(1, 20) g;
INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, Fecha, IdCaja, IdDeposito, IdArticulo, Descripcion, NroLote,
  ControladoPor, NroSerie, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, CuentaProveedor, IdMotivoStock, PrecioVenta,
  Importe_S_Iva, Costo, Impuestos, DtoItem, Tc_Origen, IdComprobante_Origen, Id_Origen, IVARI, IVARNI, EQUIV_UDBASE, IDINSERT,
  IDCOMPULSA, Oferta, IdVendedor, Importe_Ud, Ud_Pr, UNEGOCIO, ARTMONEDA, ARTCOTIZACION, EnComodato, CANT_BL, CANT_KG, CANT_M3,
  ANULADO)
SELECT 'TKFC', '0001P' || lpad(:r::text, 7, '0') || 'A', 0, g, date_trunc('day', LOCALTIMESTAMP), '   1', '   1', 'BAR001',
  'Cafe ' || g, NULL, '', NULL, 'UN', -1, -1, 'UN', '112010002', '   1', 2500, 2066.1157, 600, 0, 0, NULL, NULL, 0, 21, 0, 1, 0,
  0, 0, '', 0, '', '   1', 1, 1, 0, 0, 0, 0, 1 FROM generate_series(1, 20) g;
\endpipeline
\startpipeline
SELECT pg_advisory_xact_lock(1);
UPDATE AUX_BLOQUEOS_NUMERACION SET USOS = USOS + 1 WHERE CLAVE = 'CPTE|TKFC';
SELECT pg_advisory_xact_lock(2);
UPDATE AUX_BLOQUEOS_NUMERACION SET USOS = USOS + 1 WHERE CLAVE = 'ASIENTO|@ANIO@|@MES@|VE';
SELECT set_config('serie.n', lpad(CASE WHEN L.A_ULTIMO_NRO < L.A_NRO_HASTA AND L.A_SUC_DEFAULT = 1
    AND (L.C3 IS NULL OR L.C3::bigint < L.N) AND (L.C4 IS NULL OR substr(L.C4, 5, 8)::bigint < L.N) THEN L.N END::text, 8, '0'), false),
  set_config('serie.a', CASE WHEN L.C5 = 1 AND (L.C7 IS NULL OR L.C7 < COALESCE(L.C6, 0) + 1) THEN COALESCE(L.C6, 0) + 1 END::text, false)
FROM (SELECT GREATEST(A_ULTIMO_NRO, 1) AS N, A_ULTIMO_NRO, A_NRO_HASTA, A_SUC_DEFAULT,
    (SELECT NUMERO FROM MV_ASIENTOS WHERE TC = 'TKFC' AND SUCURSAL = '0001' AND LETRA = 'A' AND NUMERO IS NOT NULL ORDER BY NUMERO DESC LIMIT 1) AS C3,
    (SELECT IDCOMPROBANTE FROM V_MV_CPTE WHERE TC = 'TKFC' AND IDCOMPROBANTE >= '000100000000' AND IDCOMPROBANTE <= '000199999999Z'
       AND substr(IDCOMPROBANTE, 13, 1) = 'A' ORDER BY IDCOMPROBANTE DESC LIMIT 1) AS C4,
    (SELECT COUNT(*) FROM AUX_BLOQUEOS_NUMERACION WHERE CLAVE = 'ASIENTO|@ANIO@|@MES@|VE') AS C5,
    (SELECT "numero asiento" FROM MV_ASIENTOS WHERE MES_OPERATIVO = '@MES@' AND TIPO_REG = 'VE' AND PERIODO = '@ANIO@'
       AND "numero asiento" IS NOT NULL ORDER BY "numero asiento" DESC LIMIT 1) AS C6,
    (SELECT "numero asiento" FROM MV_ASIENTOSCCOSTO WHERE MES_OPERATIVO = '@MES@' AND TIPO_REG = 'VE' AND PERIODO = '@ANIO@'
       AND "numero asiento" IS NOT NULL ORDER BY "numero asiento" DESC LIMIT 1) AS C7
  FROM V_TA_CPTE WHERE CODIGO = 'TKFC' AND TALONARIO = 1 LIMIT 1) L;
INSERT INTO V_MV_CPTE (Fecha, FechaEstInicio, FechaEstFin, TC, AdicionalDMD, IdComprobante, IdComplemento, Cuenta, Nombre,
  DOMICILIO, Localidad, CodigoPostal, IDPROVINCIA, Observaciones, TELEFONO, DOCUMENTOTIPO, DOCUMENTONUMERO, CondicionIva,
  IDCOND_CPRA_VTA, ClasePrecio, idmotivocpravta, IdVendedor, TRANSPORTE, IdDeposito, TCOrigen, ComprobanteOrigen,
  ImporteServicios, ImporteInsumos, ImporteOtrosConceptos, Importe, Importe_S_IVA, AlicIva, ImporteIVA, AlicIvaRec,
  ImporteIVARec, AlicIva2, ImporteIVA2, AlicIva3, ImpIVA3, AlicIva4, ImpIVA4, importeImpuestosInternos, NetoGravado,
  NetoNoGravado, PorcRecargo, RETGAN_Importe, RETIBR_Importe, RETIVA_Importe, Moneda, Cotizacion, Unegocio, idreparto,
  sucursal, Numero, Letra, UNEGOCIO_DESTINO, Usuario)
VALUES (date_trunc('day', LOCALTIMESTAMP), LOCALTIMESTAMP(0), LOCALTIMESTAMP(0), 'TKFC', '',
  '0001' || current_setting('serie.n') || 'A', 0, '112010002', 'Agencia de Viajes Horizonte', '', '', '', '   1', '', '',
  '  80', '', '   1', '   2', '1', '   1', '   1', :h::text, '   1', 'PE', '9999R' || lpad(:h::text, 7, '0') || 'X', 0,
  41322.314, 0, 50000, 41322.314, 21, 8677.686, 0, 0, 0, 0, 0, 0, 0, 0, 0, 41322.314, 0, 0, 0, 0, 0, '   1', 1, '   1', 0,
  '0001', current_setting('serie.n'), 'A', '   1', '');
UPDATE V_MV_CPTEINSUMOS SET IDCOMPROBANTE = '0001' || current_setting('serie.n') || 'A'
  WHERE TC = 'TKFC' AND IDCOMPROBANTE = CAST('0001P' || lpad(:r::text, 7, '0') || 'A' AS char(13));
INSERT INTO MV_ASIENTOS (Fecha, FechaSubDiario, Mes_Operativo, "numero asiento", Cuenta, Secuencia, CabImporte, "debe-haber",
  Importe, Periodo, TC, Sucursal, Numero, Letra, Tipo_Reg, Detalle, Moneda, cotizacion, Vencimiento, IdVendedor, IdMotivo,
  CabCuenta, CabNombre, CabCuit, CabCondIVA, LIVA_TIPO, LIVA_TOTAL, LIVA_IMPNETOGRAV, LIVA_IMPNETONGRAV, LIVA_IMPIVA,
  LIVA_IMPIVA2, LIVA_IMPIVA3, LIVA_IMPIVA4, LIVA_IMPIVAREC, LIVA_EXENTO, LIVA_RET_GANANCIAS, LIVA_RET_IBTOS, LIVA_RET_PERC,
  LIVA_ALICIVA, LIVA_ALICIVAREC, USUARIO_LOGEADO, IdCajas, UNEGOCIO, FechaHora_Grabacion)
VALUES (date_trunc('day', LOCALTIMESTAMP), date_trunc('day', LOCALTIMESTAMP), '@MES@', current_setting('serie.a')::bigint,
  '112010002', 1, 50000, 'D', 50000, '@ANIO@', 'TKFC', '0001', current_setting('serie.n'), 'A', 'VE', '.', '   1', 1, NULL,
  '   1', '   1', '112010002', 'Agencia de Viajes Horizonte', '', '   1', 'Ventas', 50000, 41322.314, 0, 8677.686, 0, 0, 0,
  0, 0, 0, 0, 0, 21, 0, NULL, '   1', '   1', LOCALTIMESTAMP(0)),
 (date_trunc('day', LOCALTIMESTAMP), date_trunc('day', LOCALTIMESTAMP), '@MES@', current_setting('serie.a')::bigint,
  '213010001', 2, 50000, 'H', 8677.686, '@ANIO@', 'TKFC', '0001', current_setting('serie.n'), 'A', 'VE', '.', '   1', 1, NULL,
  '   1', '   1', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
  NULL, NULL, '   1', '   1', LOCALTIMESTAMP(0)),
 (date_trunc('day', LOCALTIMESTAMP), date_trunc('day', LOCALTIMESTAMP), '@MES@', current_setting('serie.a')::bigint,
  '411010001', 3, 50000, 'H', 41322.314, '@ANIO@', 'TKFC', '0001', current_setting('serie.n'), 'A', 'VE', '.', '   1', 1, NULL,
  '   1', '   1', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
  NULL, NULL, '   1', '   1', LOCALTIMESTAMP(0));
UPDATE H_MV_HABITACION SET TCG = 'TKFC', IDCOMPROBANTEG = '0001' || current_setting('serie.n') || 'A'
  WHERE IDHABITACION = CAST(:h AS char(4)) AND IDRESERVA = :h;
UPDATE V_MV_STOCK SET IDCOMPROBANTE = '0001' || current_setting('serie.n') || 'A', ANULADO = 0
  WHERE TC = 'TKFC' AND IDCOMPROBANTE = CAST('0001P' || lpad(:r::text, 7, '0') || 'A' AS char(13)) AND ANULADO = 1;
UPDATE V_TA_CPTE SET A_ULTIMO_NRO = current_setting('serie.n')::bigint + 1 WHERE CODIGO = 'TKFC' AND TALONARIO = 1
  AND (A_ULTIMO_NRO IS NULL OR A_ULTIMO_NRO < current_setting('serie.n')::bigint + 1);
SELECT ESTADO, TCG, IDCOMPROBANTEG, COALESCE(VERSION, 0), current_setting('serie.n'), current_setting('serie.a') FROM H_MV_HABITACION WHERE IDHABITACION = CAST(:h AS char(4)) AND IDRESERVA = :h ORDER BY ID DESC;
COMMIT;
\endpipeline
EOF

# Whether the suite model's tickets and entries are numbered without a gap
# or a repeat, each ticket with its three entry rows and its stock rows in
# force.
comprueba_suite() {
  psql -qXAt -d "$suite" -c "SELECT CASE WHEN COUNT(*) = COUNT(DISTINCT IDCOMPROBANTE)
      AND COUNT(*) = MAX(substr(IDCOMPROBANTE, 5, 8)::bigint) - MIN(substr(IDCOMPROBANTE, 5, 8)::bigint) + 1
      AND COUNT(*) = (SELECT COUNT(DISTINCT \"numero asiento\") FROM MV_ASIENTOS WHERE TC = 'TKFC' AND TIPO_REG = 'VE')
      AND (SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = 'TKFC' AND TIPO_REG = 'VE') = 3 * COUNT(*)
      AND NOT EXISTS (SELECT 1 FROM V_MV_STOCK WHERE ANULADO = 1) THEN 'numbered without a gap or a repeat'
      ELSE 'INVALID: a gap, a repeat or a row left out of force' END FROM V_MV_CPTE WHERE TC = 'TKFC'"
}

formas=${RECEPCION_BENCH_FORMAS:-mensajes funcion minimo suite}
# RECEPCION_BENCH_REGISTRO=1: the sessions' statements go to the server's
# log with their durations (bench/paso_serie.sh reads them).
registro=
[ "${RECEPCION_BENCH_REGISTRO:-}" = 1 ] && registro=" -c log_min_duration_statement=0"
# The server's own time per transaction of a run, where it keeps its
# statements' statistics (pg_stat_statements loaded): the top-level
# statements' execution and planning, the series' turns apart (mostly their
# wait), as "tps/failed/server ms/turns ms".
estadisticas=
if psql -qXAt -d postgres -c "SHOW shared_preload_libraries" | grep -q pg_stat_statements; then
  estadisticas=1
fi
tiempo_servidor() {
  psql -qXAt -d "$1" -c "SELECT concat_ws('/', round((COALESCE(SUM(total_exec_time + total_plan_time) FILTER (WHERE
      toplevel AND query NOT LIKE '%pg_advisory_xact_lock(%'), 0) / $2)::numeric, 3), round((COALESCE(SUM(total_exec_time
      + total_plan_time) FILTER (WHERE toplevel AND query LIKE '%pg_advisory_xact_lock(%'), 0) / $2)::numeric, 3))
    FROM pg_stat_statements WHERE dbid = (SELECT oid FROM pg_database WHERE datname = current_database())"
}
if [ -n "$estadisticas" ]; then
  echo "closes per second of the server alone, $segundos s a run; sessions alternated, every run (tps/failed/server ms per transaction/turns ms)"
else
  echo "closes per second of the server alone, $segundos s a run; sessions alternated, every run"
fi
for forma in $formas; do
  db=$base
  opciones=
  if [ "$forma" = suite ]; then
    # The demo's tables are small when the sessions plan their statements
    # and grow during the run: the sessions reach rows by their indexes,
    # as a hotel's tables of a few years have them reached (and as the
    # program plans what it runs under the series).
    opciones=" -c enable_seqscan=off"
    if [ ! -x "$demo" ]; then
      echo "suite     left out: the demo tool $demo was not found (RECEPCION_BENCH_DEMO_BIN)"
      continue
    fi
    "$demo" --pg "$RECEPCION_BENCH_PG" --db "$suite" --rebuild >/dev/null
    [ -n "$estadisticas" ] && psql -qX -d "$suite" -c "CREATE EXTENSION IF NOT EXISTS pg_stat_statements" >/dev/null
    psql -qX -v ON_ERROR_STOP=1 -d "$suite" -f "$dir/suite_esquema.sql" >/dev/null
    db=$suite
  else
    psql -qX -d postgres -c "DROP DATABASE IF EXISTS $base WITH (FORCE)" -c "CREATE DATABASE $base" >/dev/null
    psql -qX -v ON_ERROR_STOP=1 -d "$base" -f "$dir/esquema.sql" >/dev/null
    [ -n "$estadisticas" ] && psql -qX -d "$base" -c "CREATE EXTENSION IF NOT EXISTS pg_stat_statements" >/dev/null
  fi
  printf '%-9s' "$forma"
  for ((v = 0; v < vueltas; v++)); do
    for n in $sesiones; do
      [ -n "$estadisticas" ] && psql -qXAt -d "$db" -c "SELECT pg_stat_statements_reset()" >/dev/null
      salida=$(PGOPTIONS="$PGOPTIONS$registro$opciones" "$pgbench" -n -M prepared -f "$dir/$forma.sql" -c "$n" -j "$n" -T "$segundos" "$db" 2>&1 || true)
      tps=$(awk '/^tps/ { printf "%.0f", $3 }' <<<"$salida")
      fallidas=$(awk '/^number of failed transactions/ { print $5 }' <<<"$salida")
      hechas=$(awk '/^number of transactions actually processed/ { print $6 }' <<<"$salida" | cut -d/ -f1)
      servidor=
      [ -n "$estadisticas" ] && [ "${hechas:-0}" -gt 0 ] && servidor=/$(tiempo_servidor "$db" "$hechas")
      printf '  %s: %s/%s%s' "$n" "${tps:-failed}" "${fallidas:-?}" "$servidor"
    done
  done
  [ "$forma" = suite ] && printf '  (%s)' "$(comprueba_suite)"
  echo
done
