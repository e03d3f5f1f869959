#!/usr/bin/env bash
# Runs a command with a PostgreSQL 15 database to test against.
#
#   scripts/with-postgres.sh CMD [ARGS...]
#
# When CORVANE_TEST_DATABASE_URL is set, that database is used as it is. Otherwise a
# throwaway cluster is made in a temporary directory, listening on a free loopback
# port below 32768 (the ephemeral range is left to client sockets), with a random
# password; the server runs as an unprivileged user (as root: the system user
# corvane-test, made when missing). The cluster is removed when the command ends.
# Exports CORVANE_TEST_DATABASE_URL and CORVANE_REQUIRE_POSTGRES=1, so the tests
# fail, rather than skip, when they cannot reach the database. Exits with the
# command's status; fails with a message when PostgreSQL cannot start.
set -euo pipefail

if [ "$#" -eq 0 ]; then
  echo "usage: scripts/with-postgres.sh CMD [ARGS...]" >&2
  exit 2
fi
export CORVANE_REQUIRE_POSTGRES=1
if [ -n "${CORVANE_TEST_DATABASE_URL:-}" ]; then
  exec "$@"
fi

pg_bin="${CORVANE_PG_BIN:-/usr/lib/postgresql/15/bin}"
fail() {
  echo "with-postgres: $*" >&2
  exit 1
}
[ -x "$pg_bin/initdb" ] && [ -x "$pg_bin/pg_ctl" ] && [ -x "$pg_bin/psql" ] ||
  fail "PostgreSQL 15 is not installed in $pg_bin (scripts/setup.sh installs the postgresql package)"

as_pg=()
pg_user="$(id -un)"
if [ "$(id -u)" -eq 0 ]; then
  pg_user=corvane-test
  if ! id "$pg_user" >/dev/null 2>&1; then
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin \
      "$pg_user" 2>/dev/null || id "$pg_user" >/dev/null 2>&1 ||
      fail "cannot create the system user $pg_user to run PostgreSQL as"
  fi
  as_pg=(runuser -u "$pg_user" --)
fi

# The server's user must reach the cluster directory: as root, keep it under /tmp rather
# than a TMPDIR that may sit inside root's home.
base="${TMPDIR:-/tmp}"
[ "${#as_pg[@]}" -eq 0 ] || base=/tmp
cluster="$(mktemp -d "$base/corvane-pg.XXXXXX")"
cleanup() {
  if [ -f "$cluster/data/postmaster.pid" ]; then
    "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$cluster/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$cluster"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

password="$(head -c 18 /dev/urandom | od -An -tx1 | tr -d ' \n')"
printf '%s\n' "$password" >"$cluster/pwfile"
chmod 600 "$cluster/pwfile"
[ "${#as_pg[@]}" -eq 0 ] || chown -R "$pg_user" "$cluster"

"${as_pg[@]}" "$pg_bin/initdb" -D "$cluster/data" -U corvane --pwfile="$cluster/pwfile" \
  --auth=scram-sha-256 --encoding=UTF8 --locale=C.UTF-8 >"$cluster/initdb.log" 2>&1 ||
  { cat "$cluster/initdb.log" >&2; fail "initdb failed"; }
rm -f "$cluster/pwfile"

port_in_use() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

started=""
for _ in 1 2 3 4 5 6 7 8; do
  port=$((20000 + RANDOM % 12000))
  port_in_use "$port" && continue
  if "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$cluster/data" -l "$cluster/server.log" -w -t 30 \
    -o "-c listen_addresses=127.0.0.1 -p $port -c unix_socket_directories='$cluster' \
        -c max_connections=300 -c fsync=off -c synchronous_commit=off \
        -c full_page_writes=off" start >/dev/null 2>&1; then
    started=yes
    break
  fi
done
if [ -z "$started" ]; then
  tail -n 20 "$cluster/server.log" >&2 2>/dev/null || true
  fail "PostgreSQL did not start on a loopback port below 32768"
fi

url="postgresql://corvane:$password@127.0.0.1:$port/corvane_test"
PGPASSWORD="$password" "$pg_bin/psql" -q -X -v ON_ERROR_STOP=1 -h 127.0.0.1 -p "$port" \
  -U corvane -d postgres -c "CREATE DATABASE corvane_test" >/dev/null ||
  fail "cannot create the test database"

export CORVANE_TEST_DATABASE_URL="$url"
echo "with-postgres: PostgreSQL 15 on 127.0.0.1:$port" >&2
set +e
"$@"
status=$?
set -e
exit "$status"
