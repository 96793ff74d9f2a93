# Shared by scripts/test and scripts/demo: packages, build, the test PostgreSQL server.
# shellcheck shell=bash

FT_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

FT_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libqt6sql6-sqlite libqt6sql6-odbc
  libqt6sql6-psql unixodbc unixodbc-dev odbc-postgresql postgresql libgtest-dev libsqlite3-dev
  sqlite3 xvfb xauth x11-utils xdotool fonts-liberation imagemagick scdoc dpkg-dev file libpq-dev)

ft_as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs what is missing; apt-get update runs once, and only when something is missing.
ft_install_packages() {
  local missing=() p
  for p in "${FT_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  ft_as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
  ft_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# ft_build DIR [cmake args...]
ft_build() {
  local dir=$1; shift
  cmake -S "$FT_ROOT" -B "$dir" -G Ninja "$@"
  cmake --build "$dir" -j "$(nproc)"
}

# The test PostgreSQL server: a private cluster on loopback, on a free port, stopped by ft_pg_stop.
ft_pg_start() {
  local bin port try
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  [ -x "$bin/initdb" ] || { echo "PostgreSQL server binaries not found" >&2; return 1; }
  FT_PG_DIR=$(mktemp -d /tmp/fieldtidy-pg.XXXXXX)
  FT_PG_AS=()
  if [ "$(id -u)" = 0 ]; then chown postgres: "$FT_PG_DIR"; FT_PG_AS=(runuser -u postgres --); fi
  export PGPASSWORD=fieldtidy-test
  echo "$PGPASSWORD" > "$FT_PG_DIR/pw"
  "${FT_PG_AS[@]}" "$bin/initdb" -D "$FT_PG_DIR/data" -U fieldtidy --pwfile="$FT_PG_DIR/pw" \
      --auth-local=trust --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 >"$FT_PG_DIR/initdb.log" 2>&1 \
    || { cat "$FT_PG_DIR/initdb.log" >&2; return 1; }
  for try in 1 2 3 4 5 6 7 8 9 10; do
    port=$(( 20000 + RANDOM % 20000 ))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && continue
    if "${FT_PG_AS[@]}" "$bin/pg_ctl" -D "$FT_PG_DIR/data" -l "$FT_PG_DIR/server.log" -w -t 60 \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $FT_PG_DIR -c fsync=off" start >/dev/null; then
      FT_PG_BIN=$bin
      export PGHOST=127.0.0.1 PGPORT=$port PGUSER=fieldtidy PGDATABASE=fieldtidy
      "$bin/createdb" -h 127.0.0.1 -p "$port" -U fieldtidy fieldtidy
      echo "PostgreSQL test server on 127.0.0.1:$port"
      return 0
    fi
  done
  cat "$FT_PG_DIR/server.log" >&2
  return 1
}

ft_pg_stop() {
  [ -n "${FT_PG_DIR:-}" ] || return 0
  local bin as=()
  bin=${FT_PG_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)}
  [ "$(id -u)" = 0 ] && as=(runuser -u postgres --)
  [ -d "$FT_PG_DIR/data" ] && "${as[@]}" "$bin/pg_ctl" -D "$FT_PG_DIR/data" -m immediate -w stop >/dev/null 2>&1
  rm -rf "$FT_PG_DIR"
  FT_PG_DIR=
}
