#!/usr/bin/env bash
# scripts/pg.sh start DIR  -> starts a throw-away PostgreSQL 15 server in DIR on a
#                             free loopback port; prints the port.
# scripts/pg.sh stop DIR   -> stops it.
# scripts/pg.sh resume DIR -> starts it again, on the same port (a restart
#                             after stop: what an outage of the server does).
# A primary with a streaming standby, set up as docs/administrador.md's "Running the
# server with a standby" sets up two server machines, for the tests of a
# failover:
# scripts/pg.sh primary DIR sync|async -> as start, a server whose commits
#                             are durable (synchronous_commit on); with sync,
#                             each waits for a standby to have it
#                             (synchronous_standby_names '*', set with ALTER
#                             SYSTEM once a standby streams); prints the port.
# scripts/pg.sh standby DIR PRIMARY_DIR -> a streaming standby of that
#                             primary (pg_basebackup -R) in DIR, on a free
#                             port of its own, with the primary's settings;
#                             its own synchronous_standby_names is emptied
#                             (ALTER SYSTEM), so that once promoted it waits
#                             for no standby; prints the port. PRIMARY_DIR
#                             may be a promoted standby: the new standby
#                             makes the pair again (sync when the first
#                             primary was).
# scripts/pg.sh halt DIR    -> stops the server at once (-m immediate): its
#                             machine lost.
# scripts/pg.sh unstream DIR -> the standby stops receiving (its WAL
#                             receiver ends): it falls behind its primary.
# scripts/pg.sh stream DIR  -> the standby receives again from its primary
#                             (after unstream), and is streaming on return.
# scripts/pg.sh promote DIR -> the standby takes writes.
# The server refuses to run as root, so under root it runs as "postgres".
set -euo pipefail
cmd=$1; dir=$2
BIN=/usr/lib/postgresql/15/bin
as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
# A free loopback port: nothing answers on it, and below the range the
# system hands out to outgoing connections, so that none holds it when the
# server is started again after a stop.
free_port() {
  low=32768
  [ -r /proc/sys/net/ipv4/ip_local_port_range ] && read -r low _ </proc/sys/net/ipv4/ip_local_port_range
  [ "$low" -gt 21000 ] || low=50000
  while :; do
    port=$(( 20000 + RANDOM % (low - 20000) ))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || break
  done
  echo "$port"
}
new_dir() {
  mkdir -p "$dir"
  if [ "$(id -u)" -eq 0 ]; then chown postgres "$dir"; fi
}
case "$cmd" in
  start|primary)
    new_dir
    as_pg "$BIN/initdb" -D "$dir/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1
    port=$(free_port)
    echo "$port" >"$dir/port"
    if [ "$cmd" = primary ]; then
      # Settings after the defaults of resume: the last one given counts.
      opts="-c synchronous_commit=on -c wal_level=replica -c max_wal_senders=10 -c wal_keep_size=256MB"
      echo "$opts" >"$dir/opts"
      # Its commits wait for a standby once one streams (standby).
      if [ "${3:-async}" = sync ]; then touch "$dir/sync"; else rm -f "$dir/sync"; fi
    fi
    "$0" resume "$dir" >/dev/null
    echo "$port"
    ;;
  standby)
    new_dir
    primary=$3
    as_pg "$BIN/pg_basebackup" -D "$dir/data" -R -X stream -c fast -h 127.0.0.1 -p "$(cat "$primary/port")" \
      -U postgres >"$dir/basebackup.log" 2>&1
    port=$(free_port)
    echo "$port" >"$dir/port"
    # The primary's settings (a promoted standby is the next primary), and
    # its choice of a synchronous standby, for the standby made of it then.
    [ -r "$primary/opts" ] && cp "$primary/opts" "$dir/opts"
    if [ -e "$primary/sync" ]; then touch "$dir/sync"; else rm -f "$dir/sync"; fi
    "$0" resume "$dir" >/dev/null
    # The copy carries the primary's synchronous_standby_names: once
    # promoted, the standby would wait for a standby of its own.
    psql -q -h 127.0.0.1 -p "$port" -U postgres -d postgres -c "ALTER SYSTEM SET synchronous_standby_names = ''" \
      -c "SELECT pg_reload_conf()" >/dev/null
    # The way back to its primary, for stream after unstream.
    psql -h 127.0.0.1 -p "$port" -U postgres -d postgres -Atc "SHOW primary_conninfo" >"$dir/conninfo"
    echo "$primary" >"$dir/primary"
    "$0" stream "$dir"
    echo "$port"
    ;;
  stream)
    port=$(cat "$dir/port")
    conninfo=$(sed "s/'/''/g" "$dir/conninfo")
    psql -q -h 127.0.0.1 -p "$port" -U postgres -d postgres -c "ALTER SYSTEM SET primary_conninfo = '$conninfo'" \
      -c "SELECT pg_reload_conf()" >/dev/null
    # Streaming before it is handed over; a synchronous primary's commits
    # wait for it from then on.
    for try in $(seq 1 100); do
      [ "$(psql -h 127.0.0.1 -p "$port" -U postgres -d postgres -Atc "SELECT count(*) FROM pg_stat_wal_receiver WHERE status = 'streaming'")" = 1 ] && break
      sleep 0.1
    done
    primary=$(cat "$dir/primary")
    if [ -e "$primary/sync" ]; then
      pport=$(cat "$primary/port")
      psql -q -h 127.0.0.1 -p "$pport" -U postgres -d postgres -c "ALTER SYSTEM SET synchronous_standby_names = '*'" \
        -c "SELECT pg_reload_conf()" >/dev/null
      for try in $(seq 1 100); do
        [ "$(psql -h 127.0.0.1 -p "$pport" -U postgres -d postgres -Atc "SELECT count(*) FROM pg_stat_replication WHERE sync_state = 'sync'")" = 1 ] && break
        sleep 0.1
      done
    fi
    ;;
  resume)
    port=$(cat "$dir/port")
    opts=""
    [ -r "$dir/opts" ] && opts=$(cat "$dir/opts")
    # A port held for a moment (a connection closing) is tried again.
    for try in 1 2 3 4 5 6 7 8 9 10; do
      as_pg "$BIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200 $opts" start >/dev/null && exit 0
      sleep 1
    done
    exit 1
    ;;
  halt)
    as_pg "$BIN/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    ;;
  unstream)
    port=$(cat "$dir/port")
    psql -q -h 127.0.0.1 -p "$port" -U postgres -d postgres -c "ALTER SYSTEM SET primary_conninfo = ''" \
      -c "SELECT pg_reload_conf()" >/dev/null
    for try in $(seq 1 100); do
      [ "$(psql -h 127.0.0.1 -p "$port" -U postgres -d postgres -Atc "SELECT count(*) FROM pg_stat_wal_receiver")" = 0 ] && exit 0
      sleep 0.1
    done
    exit 1
    ;;
  promote)
    as_pg "$BIN/pg_ctl" -D "$dir/data" -w -t 60 promote >/dev/null
    ;;
  stop)
    as_pg "$BIN/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
    ;;
  *) echo "usage: $0 start|stop|resume|halt|unstream|stream|promote DIR, $0 primary DIR sync|async, $0 standby DIR PRIMARY_DIR" >&2; exit 2;;
esac
