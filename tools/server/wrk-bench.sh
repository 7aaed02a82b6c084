#!/bin/bash
# Load runs on loopback, side by side in one run: a minimal cpp-httplib "hello" server with the
# body size of the song list reply as the machine's baseline, then the server on SQLite and on
# PostgreSQL with 1, 2 and 4 processes (--workers). Each gets a read call (the course song list)
# and a write call (a practice record, durable before its reply). wrk: 2 threads, 16 connections.
# The read also runs once with the catalogue cache off, to show its share. Every line ends with its
# throughput as a ratio of the hello server's, the figure to compare between machines.
# Usage: tools/server/wrk-bench.sh BUILD_DIR [SECONDS]   (RP_BENCH_ONLY=sqlite or postgresql: one backend)
# PostgreSQL: RP_BENCH_POSTGRES=postgresql://… (an empty database), else a throw-away cluster with
# fsync on is started in the scratch folder (skipped when no PostgreSQL server is installed).
# pgbench then sends the statements of one write call as the server does (one pipeline, 16
# clients) on the same cluster, durable and with synchronous_commit off, to show what the disk
# leaves; and the 4-process write runs once more with group commit (commit_delay) on its sessions.
# RP_BENCH_BEFORE=path/to/another/rhythmpad-server adds its PostgreSQL write runs, for a before/after.
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
seconds=${2:-10}
server="$build/tools/server/rhythmpad-server"
hello="$build/tools/server/rp-hello-server"
scratch=$(mktemp -d)
pids=()
default_config='{"render-audio": false}'
pg_ctl_cmd=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  [ ${#pg_ctl_cmd[@]} -gt 0 ] && "${pg_ctl_cmd[@]}" -m immediate -s stop >/dev/null 2>&1 || true
  rm -rf "$scratch"
}
trap cleanup EXIT

free_port() { python3 - <<'PY' 2>/dev/null || echo $((20000 + RANDOM % 30000))
import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])
PY
}
wait_port() { for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null && return 0; sleep 0.1; done; return 1; }

run_wrk() { # title url [lua]
  local title=$1 url=$2 lua=${3:-}
  local out
  if [ -n "$lua" ]; then out=$(wrk -t2 -c16 -d"${seconds}s" --latency -s "$lua" "$url"); else out=$(wrk -t2 -c16 -d"${seconds}s" --latency "$url"); fi
  local rps p50 p99 errors
  rps=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
  p50=$(awk '$1 == "50%" {print $2}' <<<"$out")
  p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
  errors=$(grep -E "Non-2xx|Socket errors" <<<"$out" | tr -s ' ' | paste -sd';' || true)
  local ratio=""
  [ -n "${hello_rps:-}" ] && ratio=$(awk -v a="$rps" -v b="$hello_rps" 'BEGIN { printf "%.2fx hello", a / b }')
  printf '%-36s %10s req/s  p50 %-9s p99 %-9s %-12s %s\n' "$title" "$rps" "$p50" "$p99" "$ratio" "$errors"
  last_rps=$rps
}

# $1 title, remaining: extra server flags
bench_server() {
  local title=$1; shift
  local port data
  port=$(free_port)
  data=$scratch/data-$port
  mkdir -p "$data"
  echo "${bench_config:-$default_config}" >"$scratch/config.json"
  "${bench_binary:-$server}" --config "$scratch/config.json" --data "$data" --port "$port" --game-port 0 --quiet "$@" >"$data/out.log" 2>"$data/err.log" &
  local pid=$!
  pids+=("$pid")
  wait_port "$port" || { echo "$title: the server did not start" >&2; cat "$data/err.log" >&2; return 1; }
  local base="http://127.0.0.1:$port" t device=bench-device sign common
  t=$(date +%s)
  sign=$(printf '%s,%s' "$t" "$device" | md5sum | cut -d' ' -f1 | tr a-f A-F)
  common="deviceIdentifier=$device&deviceModel=bench&sign=$sign&t=$t"
  # The demo account signs on from the bench device, so that it may post records.
  curl -s -o /dev/null -X POST -d "Mobile=13800000000&Pwd=rhythm123&$common" "$base/api_v2/account/login"
  local body="UserId=1&Beats=4&Rhythm=1&Bpm=80&Time=30&EarlyCount=1&LateCount=2&RightCount=30&MissCount=0&Accuracy=90.91&$common"
  cat >"$scratch/post.lua" <<LUA
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded;charset=utf-8"
wrk.body = "$body"
LUA
  local reply
  reply=$(curl -s -X POST -d "$body" "$base/api_v2/game/recordpracticeadd")
  case "$reply" in *'\"IsSuccess\":\"1\"'*) ;; *) echo "$title: the write call is refused: $reply" >&2; return 1 ;; esac
  local read="$base/vq/game/course/music/list?UserId=1&Type=0&CourseId=1&CourseLevelId=1"
  read_bytes=$(curl -s "$read" | wc -c)
  [ -n "${write_only:-}" ] || run_wrk "$title read" "$read"
  if [ -z "${read_only:-}" ]; then
    local disk
    disk=$(disk_probe 0.5 short)
    run_wrk "$title write" "$base/api_v2/game/recordpracticeadd" "$scratch/post.lua" | sed "s/\$/ $disk/"
  fi
  kill "$pid"; wait "$pid" 2>/dev/null || true
}

start_postgres() {
  [ -n "${RP_BENCH_POSTGRES:-}" ] && { pg_url=$RP_BENCH_POSTGRES; return 0; }
  local bin
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
  [ -x "${bin:-}/initdb" ] || return 1
  local dir=$scratch/pg as=()
  mkdir -p "$dir"
  if [ "$(id -u)" -eq 0 ]; then chmod 711 "$scratch"; chown postgres: "$dir"; as=(runuser -u postgres --); fi
  "${as[@]}" "$bin/initdb" -D "$dir/data" -A trust -U rp -E UTF8 --locale=C >/dev/null
  # fsync stays on: a write's reply comes after its commit is on disk, as in production.
  "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/log" -w -s -o "-k $dir -p 5432 -c listen_addresses= -c max_connections=200" start
  pg_ctl_cmd=("${as[@]}" "$bin/pg_ctl" -D "$dir/data")
  pg_url="postgresql://rp@/postgres?host=$dir&port=5432"
}

# The disk's commit latency now, in the scratch folder (where the throw-away cluster lives): 16
# clients that each wait for one flush make at most 16 / p50 durable commits a second.
disk_probe() { # [seconds [short]]: short prints only "disk p50 …"
  python3 - "$scratch" "${1:-2}" "${2:-}" <<'PY' || true
import os, sys, time
path = os.path.join(sys.argv[1], "fsync.probe")
fd = os.open(path, os.O_WRONLY | os.O_CREAT, 0o600)
lat, end = [], time.time() + float(sys.argv[2])
while time.time() < end:
    os.pwrite(fd, b"x" * 8192, 0)
    t = time.perf_counter()
    os.fdatasync(fd)
    lat.append(time.perf_counter() - t)
os.close(fd)
os.unlink(path)
lat.sort()
p50, p99 = lat[len(lat) // 2], lat[int(len(lat) * 0.99)]
if sys.argv[3]:
    print("disk p50 %.2fms" % (p50 * 1e3))
    sys.exit(0)
print("disk: fdatasync of 8 kB p50 %.2fms p99 %.2fms: 16 clients, one flush each, at most %.0f commits/s"
      % (p50 * 1e3, p99 * 1e3, 16 / p50))
PY
}

echo "machine: $(nproc) cores; wrk -t2 -c16 -d${seconds}s on loopback"
disk_probe
# The hello server's body is the size of the song list reply, measured once on a first server.
read_bytes=$(
  port=$(free_port); data=$scratch/size; mkdir -p "$data"; echo "$default_config" >"$scratch/size.json"
  "$server" --config "$scratch/size.json" --data "$data" --port "$port" --game-port 0 --quiet >/dev/null 2>&1 & pid=$!
  wait_port "$port" && curl -s "http://127.0.0.1:$port/vq/game/course/music/list?UserId=1&Type=0&CourseId=1&CourseLevelId=1" | wc -c
  kill "$pid"; wait "$pid" 2>/dev/null || true
)
hello_port=$(free_port)
"$hello" "$hello_port" "$read_bytes" & pids+=("$!")
wait_port "$hello_port"
run_wrk "hello server (${read_bytes} B body)" "http://127.0.0.1:$hello_port/"
hello_rps=$last_rps
only=${RP_BENCH_ONLY:-} # sqlite or postgresql: that backend alone
if [ "$only" != postgresql ]; then
  for workers in 1 2 4; do
    bench_server "SQLite, $workers process(es)" --workers "$workers"
  done
  # The same read with the catalogue read from the database on every call, for the cache's share.
  bench_config='{"render-audio": false, "catalogue-cache": false}' read_only=1 bench_server "SQLite, catalogue uncached"
fi
if [ "$only" = sqlite ]; then
  :
elif start_postgres; then
  schema() { psql -q -v ON_ERROR_STOP=1 "$pg_url" -c "SET client_min_messages = warning; DROP SCHEMA IF EXISTS $1 CASCADE; CREATE SCHEMA $1" >/dev/null; echo "$pg_url&options=-csearch_path%3D$1"; }
  for workers in 1 2 4; do
    bench_server "PostgreSQL, $workers process(es)" --database "$(schema "bench$workers")" --workers "$workers"
  done
  bench_config='{"render-audio": false, "catalogue-cache": false}' read_only=1 \
    bench_server "PostgreSQL, 1 process, uncached" --database "$(schema bench0)"
  # Group commit: a committing session waits up to 200 µs for others to share its log flush.
  write_only=1 bench_server "PostgreSQL, 4 processes, commit_delay" \
    --database "$(schema benchd)%20-ccommit_delay%3D200%20-ccommit_siblings%3D2" --workers 4
  if [ -n "${RP_BENCH_BEFORE:-}" ]; then
    # Taken in turns with this build's, as the disk's latency drifts within seconds on a shared machine.
    for round in 1 2; do
      bench_binary=$RP_BENCH_BEFORE write_only=1 bench_server "before: PostgreSQL, 4 processes" \
        --content "$build/data/server" --database "$(schema "before$round")" --workers 4
      write_only=1 bench_server "PostgreSQL, 4 processes, again" --database "$(schema "again$round")" --workers 4
    done
  fi
  if command -v pgbench >/dev/null; then
    # The statements of one practice record, as the server sends them, on the 4-process run's schema.
    cat >"$scratch/write.sql" <<'SQL'
\startpipeline
BEGIN ISOLATION LEVEL SERIALIZABLE;
SELECT rp_require(EXISTS(SELECT 1 FROM user_devices WHERE user_id = 1 AND device_id = 'bench-device'));
INSERT INTO practice_records(user_id, beats, rhythm, bpm, count, time, early, late, right_count, miss, accuracy, created_at) VALUES (1, 4, 1, 80, 33, 30, 1, 2, 30, 0, 90.91, 1700000000);
SELECT score FROM users WHERE id = 1;
COMMIT;
\endpipeline
SQL
    run_pgbench() { # title extra-options
      local title=$1 options=$2 out rps p50 p99 ratio disk
      rm -f "$scratch"/pgbench_log.*
      disk=$(disk_probe 0.5 short)
      out=$(cd "$scratch" && PGOPTIONS="-csearch_path=bench4 $options" pgbench -n -M prepared -c16 -j2 -T "$seconds" \
        -l --log-prefix=pgbench_log -f "$scratch/write.sql" "$pg_url" 2>&1)
      rps=$(awk '/^tps/ {printf "%.2f", $3}' <<<"$out")
      read -r p50 p99 < <(cat "$scratch"/pgbench_log.* | awk '{print $3}' | sort -n |
        awk '{v[NR] = $1} END {printf "%.2fms %.2fms\n", v[int(NR * 0.5)] / 1000, v[int(NR * 0.99)] / 1000}')
      ratio=$(awk -v a="$rps" -v b="$hello_rps" 'BEGIN { printf "%.2fx hello", a / b }')
      printf '%-36s %10s tps    p50 %-9s p99 %-9s %-12s %s\n' "$title" "$rps" "$p50" "$p99" "$ratio" "$disk"
    }
    run_pgbench "pgbench, the write, durable" ""
    run_pgbench "pgbench, the write, no commit wait" "-csynchronous_commit=off"
  fi
else
  echo "PostgreSQL: no server installed, skipped"
fi
# The baseline once more: a drift between the two says the machine's load changed meanwhile.
run_wrk "hello server, again" "http://127.0.0.1:$hello_port/"
disk_probe
