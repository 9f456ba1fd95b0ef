#!/usr/bin/env bash
# scripts/pg.sh start DIR  -> starts a throw-away PostgreSQL 15 server in DIR on a
#                             free loopback port; prints the port.
# scripts/pg.sh stop DIR   -> stops it.
# scripts/pg.sh resume DIR -> starts it again, on the same port (a restart
#                             after stop: what an outage of the server does).
# The server refuses to run as root, so under root it runs as "postgres".
set -euo pipefail
cmd=$1; dir=$2
BIN=/usr/lib/postgresql/15/bin
as_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
case "$cmd" in
  start)
    mkdir -p "$dir"
    [ "$(id -u)" -eq 0 ] && chown postgres "$dir"
    as_pg "$BIN/initdb" -D "$dir/data" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1
    # A free loopback port: nothing answers on it, and below the range the
    # system hands out to outgoing connections, so that none holds it when
    # the server is started again after a stop.
    low=32768
    [ -r /proc/sys/net/ipv4/ip_local_port_range ] && read -r low _ </proc/sys/net/ipv4/ip_local_port_range
    [ "$low" -gt 21000 ] || low=50000
    while :; do
      port=$(( 20000 + RANDOM % (low - 20000) ))
      (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || break
    done
    echo "$port" >"$dir/port"
    "$0" resume "$dir" >/dev/null
    echo "$port"
    ;;
  resume)
    port=$(cat "$dir/port")
    # A port held for a moment (a connection closing) is tried again.
    for try in 1 2 3 4 5 6 7 8 9 10; do
      as_pg "$BIN/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" start >/dev/null && exit 0
      sleep 1
    done
    exit 1
    ;;
  stop)
    as_pg "$BIN/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
    ;;
  *) echo "usage: $0 start|stop|resume DIR" >&2; exit 2;;
esac
