#!/usr/bin/env bash
# A PostgreSQL server of its own for tests: a cluster whose files all lie in DIR/pg, run by an
# unprivileged user (nobody when started as root), listening only on a Unix socket in DIR/pg
# (no network), with the superuser "vqx" let in without a password through that socket.
#   private-postgres.sh start DIR   start it (fails with a reason when it cannot run here)
#   private-postgres.sh stop DIR    stop the server started in DIR
set -euo pipefail

cmd=${1:-}
dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { echo "usage: private-postgres.sh start|stop DIR" >&2; exit 2; }
dir=$(realpath -m "$dir")
pg=$dir/pg

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bin" ] && [ -x "$bin/initdb" ] && [ -x "$bin/pg_ctl" ] ||
  { echo "private-postgres.sh: the PostgreSQL server is not installed (postgresql)" >&2; exit 1; }

# The server refuses to run as root.
as=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || { echo "private-postgres.sh: setpriv is missing (util-linux)" >&2; exit 1; }
  id nobody >/dev/null 2>&1 || { echo "private-postgres.sh: there is no user nobody" >&2; exit 1; }
  as=(setpriv --reuid="$(id -u nobody)" --regid="$(id -g nobody)" --clear-groups --)
fi
pgrun() { env -i PATH=/usr/bin:/bin HOME="$pg" LC_ALL=C "${as[@]}" "$@"; }

if [ "$cmd" = stop ]; then
  [ -f "$pg/data/postmaster.pid" ] || exit 0
  pgrun "$bin/pg_ctl" -D "$pg/data" -m immediate -w -t 20 stop >/dev/null 2>&1 || true
  exit 0
fi
[ "$cmd" = start ] || { echo "private-postgres.sh: unknown command $cmd" >&2; exit 2; }

mkdir -p "$pg"
if [ ${#as[@]} -gt 0 ]; then
  # The server's user reaches its folder through DIR, and nothing else of DIR.
  chmod 711 "$dir"
  chown "$(id -u nobody):$(id -g nobody)" "$pg"
fi
chmod 700 "$pg"
if ! pgrun "$bin/initdb" -D "$pg/data" -U vqx -A trust -E UTF8 --locale=C --no-sync >"$pg/initdb.log" 2>&1; then
  echo "private-postgres.sh: initdb failed:" >&2
  tail -n 5 "$pg/initdb.log" >&2
  exit 1
fi
if ! pgrun "$bin/pg_ctl" -D "$pg/data" -l "$pg/server.log" -w -t 30 \
       -o "-k $pg -c listen_addresses= -c port=5432 -c fsync=off -c unix_socket_permissions=0777" start >/dev/null 2>&1; then
  echo "private-postgres.sh: the server did not start:" >&2
  tail -n 5 "$pg/server.log" >&2 || true
  exit 1
fi
