#!/usr/bin/env bash
# The Corvel tests' Firebird servers: processes of the test run, each with its
# own configuration, security database, lock folder and copy of the shop
# database under the build tree, on a free loopback port. No system service.
#
#   fbserver.sh setup <root> <source-dir> [<slot>...]  build the seed database,
#       then start one server per slot (by default every slot of the test
#       command and "default" for a run without slots)
#   fbserver.sh teardown <root> [<slot>...]            stop the slots' servers
#       (by default every one)
#   fbserver.sh serve <root> <dir>                     one slot's supervisor
#
# KV_CORVEL_SEED_COUNT, when set, is the number of generated ROs (seed.py).
# A slot's folder <root>/slot-<id> holds "port", "shop.fdb", "empty.fdb" (the
# tables without rows), "serverpath"
# (what the tests store as "serverpath") and "control" (the ODBC driver's
# test control). A test stops or restarts its own slot's server by writing
# "stop" or "start" to "request"; the supervisor answers in "state"
# ("running" or "stopped") once it is so.
set -euo pipefail
self=$(readlink -f "$0")
action=$1
root=$(realpath -m "$2")
fblib=/usr/lib/x86_64-linux-gnu/firebird/3.0
isql=/usr/bin/isql-fb
sysdba_password=kvsysdba
reporter_password=pa\;ss

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

# A Firebird root folder of our own: the package's plugins, messages and
# character sets, our configuration.
make_root() {
  local dir=$1 port=$2
  mkdir -p "$dir/fb" "$dir/fb/lock" "$dir/fb/tmp"
  ln -sfn "$fblib/plugins" "$dir/fb/plugins"
  ln -sfn "$fblib/intl" "$dir/fb/intl"
  ln -sfn "$fblib/firebird.msg" "$dir/fb/firebird.msg"
  ln -sfn "$fblib/plugins.conf" "$dir/fb/plugins.conf"
  : >"$dir/fb/databases.conf"
  cat >"$dir/fb/firebird.conf" <<EOF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
SecurityDatabase = $dir/security3.fdb
AuthServer = Srp
AuthClient = Srp
UserManager = Srp
WireCrypt = Enabled
ServerMode = Super
UdfAccess = None
EOF
}

fb_env() {
  local dir=$1
  export FIREBIRD=$dir/fb FIREBIRD_LOCK=$dir/fb/lock FIREBIRD_TMP=$dir/fb/tmp
}

build_seed() {
  local src=$1
  rm -rf "$root/build"
  make_root "$root/build" 0
  (
    fb_env "$root/build"
    sec=$root/build/security3.fdb
    rm -f "$sec" "$root/seed.fdb" "$root/empty.fdb"
    # The security database, as the package makes its own, with our users.
    echo "create database '$sec';" | $isql -q -user SYSDBA >/dev/null
    # Test data: no forced writes, so building the files takes seconds.
    gfix -write async -user SYSDBA "$sec"
    $isql -q -user SYSDBA "$sec" -i /usr/share/firebird/3.0/security.sql >/dev/null
    $isql -q -user SYSDBA "$sec" >/dev/null <<EOF
create or alter user SYSDBA password '$sysdba_password' using plugin Srp;
create or alter user REPORTER password '$reporter_password' using plugin Srp;
commit;
EOF
    echo "create database '$root/seed.fdb' default character set NONE;" |
      $isql -q -user SYSDBA >/dev/null
    gfix -write async -user SYSDBA "$root/seed.fdb"
    $isql -q -bail -user SYSDBA "$root/seed.fdb" -i "$src/schema.sql"
    python3 "$src/seed.py" ${KV_CORVEL_SEED_COUNT:-} | $isql -q -bail -user SYSDBA "$root/seed.fdb"
    # The same tables with no rows at all.
    echo "create database '$root/empty.fdb' default character set NONE;" |
      $isql -q -user SYSDBA >/dev/null
    gfix -write async -user SYSDBA "$root/empty.fdb"
    $isql -q -bail -user SYSDBA "$root/empty.fdb" -i "$src/schema.sql"
  )
}

wait_port() {
  local port=$1 i
  for ((i = 0; i < 300; i++)); do
    if python3 -c "import socket,sys; s=socket.socket(); s.settimeout(0.2); sys.exit(s.connect_ex(('127.0.0.1',$port)))" 2>/dev/null; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# One slot's server and its supervisor, which starts and stops the server on
# the test's request.
serve() {
  local dir=$1 port pid="" req
  port=$(cat "$dir/port")
  fb_env "$dir"
  start_server() {
    /usr/sbin/firebird >>"$dir/server.log" 2>&1 &
    pid=$!
    echo "$pid" >"$dir/server.pid"
    wait_port "$port" || true
  }
  stop_server() {
    local i
    if [ -n "$pid" ]; then
      kill "$pid" 2>/dev/null || true
      # A server still holding attachments may take its time: it gets five
      # seconds, then it is killed.
      for ((i = 0; i < 50; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      kill -9 "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
    pid=""
    rm -f "$dir/server.pid"
  }
  trap 'stop_server; exit 0' TERM INT
  start_server
  echo running >"$dir/state"
  # A supervisor left from an earlier run ends once the folder is another's.
  while [ -f "$dir/supervise" ] && [ "$(cat "$dir/supervisor.pid" 2>/dev/null)" = "$$" ]; do
    if [ -s "$dir/request" ]; then
      req=$(cat "$dir/request")
      : >"$dir/request"
      case "$req" in
        stop*) stop_server; echo stopped >"$dir/state" ;;
        start*) [ -n "$pid" ] || start_server; echo running >"$dir/state" ;;
      esac
    fi
    sleep 0.05
  done
  stop_server
}

case "$action" in
  setup)
    src=$(realpath "$3")
    shift 3
    # Without slots named: one server for each slot of the test command and
    # one for a run outside it.
    if [ $# -eq 0 ]; then
      set -- default
      if [ -f "$root/../slots/resources.json" ]; then
        # shellcheck disable=SC2046
        set -- default $(python3 -c 'import json,sys; print(" ".join(s["id"] for s in json.load(open(sys.argv[1]))["local"][0]["slots"]))' "$root/../slots/resources.json")
      fi
    fi
    mkdir -p "$root"
    "$self" teardown "$root" "$@" || true
    build_seed "$src"
    for slot in "$@"; do
      dir=$root/slot-$slot
      rm -rf "$dir"
      mkdir -p "$dir"
      port=$(free_port)
      echo "$port" >"$dir/port"
      make_root "$dir" "$port"
      cp "$root/seed.fdb" "$dir/shop.fdb"
      cp "$root/empty.fdb" "$dir/empty.fdb"
      # A server keeps the files it opens to itself: each has its own.
      cp "$root/build/security3.fdb" "$dir/security3.fdb"
      printf 'localhost/%s:%s' "$port" "$dir/shop.fdb" >"$dir/serverpath"
      : >"$dir/control" >"$dir/request"
      touch "$dir/supervise"
      nohup "$self" serve "$root" "$dir" >"$dir/supervisor.log" 2>&1 </dev/null &
      echo $! >"$dir/supervisor.pid"
    done
    for slot in "$@"; do
      dir=$root/slot-$slot
      wait_port "$(cat "$dir/port")" || { echo "server of slot $slot did not start" >&2; exit 1; }
    done
    ;;
  teardown)
    # The named slots, or every slot.
    shift 2
    dirs=()
    if [ $# -gt 0 ]; then
      for slot in "$@"; do dirs+=("$root/slot-$slot/"); done
    else
      dirs=("$root"/slot-*/)
    fi
    for dir in "${dirs[@]}"; do
      [ -d "$dir" ] || continue
      rm -f "$dir/supervise"
      if [ -f "$dir/supervisor.pid" ]; then
        kill "$(cat "$dir/supervisor.pid")" 2>/dev/null || true
        rm -f "$dir/supervisor.pid"
      fi
      if [ -f "$dir/server.pid" ]; then
        kill "$(cat "$dir/server.pid")" 2>/dev/null || true
        rm -f "$dir/server.pid"
      fi
    done
    ;;
  serve)
    serve "$3"
    ;;
  *)
    echo "usage: $0 setup|teardown|serve ..." >&2
    exit 2
    ;;
esac
