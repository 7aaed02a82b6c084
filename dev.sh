#!/usr/bin/env bash
# One entry point for building, testing, running and benchmarking rhythmpad.
#   ./dev.sh run [app flags]   build and start the app
#   ./dev.sh test              install what is missing, build, start test services, run every test
#   ./dev.sh build             configure and build
#   ./dev.sh bench             build and run the benchmarks
#   ./dev.sh fuzz [SECONDS]    build the libFuzzer harnesses with clang and run each (default 60 s)
#   ./dev.sh format            format every C++ file of the tree with .clang-format
#   ./dev.sh package           build and make the Debian packages (rhythmpad, rhythmpad-server,
#                              rhythmpad-padsim) in <build>/packages
# RP_SANITIZE=address,undefined ./dev.sh test builds and tests with those sanitizers in a build
# folder of their own (build-address-undefined).
set -euo pipefail
cd "$(dirname "$0")"
ROOT=$PWD
RP_SANITIZE=${RP_SANITIZE:-}
if [ -n "$RP_SANITIZE" ]; then
  BUILD=${RP_BUILD_DIR:-$ROOT/build-${RP_SANITIZE//,/-}}
else
  BUILD=${RP_BUILD_DIR:-$ROOT/build}
fi
BUILD_TYPE=${RP_BUILD_TYPE:-Release}

# Debian packages the build, the tests and the app need.
PACKAGES=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev wrk
  nlohmann-json3-dev libcli11-dev libexpected-dev libfmt-dev
  libssl-dev zlib1g-dev libcurl4-openssl-dev libsqlite3-dev libargon2-dev libmp3lame-dev
  libsecret-1-dev dbus gnome-keyring
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-gfx-dev fonts-wqy-microhei fonts-noto-cjk fontconfig
  libasio-dev libsdbus-c++-dev librtmidi-dev jackd2 libjack-jackd2-dev
  libmpv-dev libcpp-httplib-dev libtweeny-dev ffmpeg
  libpq-dev postgresql libicu-dev libsoundtouch-dev
  xvfb libxtst-dev
  chromium chromium-driver python3-selenium
  clang libclang-rt-14-dev clang-format ccache
  help2man librsvg2-bin desktop-file-utils
)

log() { printf '\033[1;34m[dev]\033[0m %s\n' "$*" >&2; }

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing: ${missing[*]}"
  local SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

configure() {
  if [ ! -f "$BUILD/build.ninja" ]; then
    local launcher=()
    # Worktrees and rebuilds share compiled objects when ccache is there; nothing needs it.
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" -DRP_SANITIZE="$RP_SANITIZE" "${launcher[@]}"
  fi
}

build() {
  install_packages
  configure
  cmake --build "$BUILD" -j"${RP_JOBS:-$(nproc)}"
}

# A throw-away PostgreSQL cluster for the server's tests: initdb and pg_ctl in the scratch folder,
# reached only through a socket in that folder (no TCP port to collide with), fsync off since it
# dies with the run. PostgreSQL refuses to run as root, so root runs it as the package's user.
PG_AS=()
PG_DATA=""
start_postgres() {
  local bin
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n1)
  [ -x "$bin/initdb" ] || { log "no PostgreSQL server under /usr/lib/postgresql"; return 1; }
  local dir=$SCRATCH/pg
  mkdir -p "$dir"
  if [ "$(id -u)" -eq 0 ]; then
    chmod 711 "$SCRATCH"
    chown postgres: "$dir"
    PG_AS=(runuser -u postgres --)
  fi
  "${PG_AS[@]}" "$bin/initdb" -D "$dir/data" -A trust -U rp -E UTF8 --locale=C --no-sync >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; return 1; }
  PG_DATA=$dir/data
  PG_CTL=$bin/pg_ctl
  "${PG_AS[@]}" "$PG_CTL" -D "$PG_DATA" -l "$dir/server.log" -w -s \
    -o "-k $dir -p 5432 -c listen_addresses= -c fsync=off -c full_page_writes=off -c max_connections=400" start ||
    { cat "$dir/server.log" >&2; return 1; }
  export RP_TEST_POSTGRES="postgresql://rp@/postgres?host=$dir&port=5432"
  log "PostgreSQL test cluster in $dir"
}

stop_postgres() {
  [ -n "$PG_DATA" ] && "${PG_AS[@]}" "$PG_CTL" -D "$PG_DATA" -m immediate -s stop >/dev/null 2>&1 || true
}

# A virtual X server for the window tests on SDL's X11 driver. Its display goes to the tests as
# RP_TEST_XDISPLAY, not DISPLAY: every other test keeps running without a display. -noreset: a
# server that resets when its last client leaves refuses the next test for a moment.
start_xvfb() {
  XVFB_PID=""
  command -v Xvfb >/dev/null || { log "no Xvfb: the X11 window tests are skipped"; return 0; }
  local fdfile=$SCRATCH/xvfb.display
  Xvfb -displayfd 3 -screen 0 1600x1600x24 -nolisten tcp -noreset 3>"$fdfile" >"$SCRATCH/xvfb.log" 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do [ -s "$fdfile" ] && break; sleep 0.05; done
  if [ -s "$fdfile" ]; then
    export RP_TEST_XDISPLAY=":$(head -n1 "$fdfile")"
  else
    log "Xvfb did not start (see $SCRATCH/xvfb.log)"
  fi
}

stop_xvfb() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=""
}

# The tree's C++ files, new ones not yet added included, for the formatter and its check.
cxx_files() { git -C "$ROOT" ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.hpp' '*.cc'; }

format_tree() { cxx_files | (cd "$ROOT" && xargs -P"$(nproc)" -n 50 clang-format -i); }

# Unformatted code fails the test run; ./dev.sh format mends it.
check_format() {
  log "format check"
  cxx_files | (cd "$ROOT" && xargs -P"$(nproc)" -n 50 clang-format --dry-run -Werror) ||
    { log "unformatted files above: run ./dev.sh format"; return 1; }
}

run_tests() {
  build
  check_format
  # Tests write only under a scratch home, never into the user's own folders.
  SCRATCH=$(mktemp -d)
  trap 'stop_xvfb; stop_postgres; rm -rf "$SCRATCH"' EXIT
  start_postgres
  start_xvfb
  local scratch=$SCRATCH
  export HOME=$scratch XDG_RUNTIME_DIR=$scratch/run XDG_CONFIG_HOME=$scratch/config XDG_DATA_HOME=$scratch/data
  mkdir -p "$XDG_RUNTIME_DIR"; chmod 700 "$XDG_RUNTIME_DIR"
  export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy JACK_NO_START_SERVER=1
  # Leaks fail a test too; libraries' own one-time allocations are listed in tests/lsan.supp.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$ROOT/tests/lsan.supp:print_suppressions=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  # A session bus with an unlocked keyring, so the credential store is tested against a real Secret Service.
  dbus-run-session -- sh -c '
    eval "$(printf pw | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" || true
    ctest --test-dir "$0" --output-on-failure -j"${RP_JOBS:-$(nproc)}" --timeout 600
  ' "$BUILD"
  # A few seconds of each fuzzer, so a harness that stopped building or crashes on its seeds shows.
  if [ -z "$RP_SANITIZE" ]; then
    log "fuzz smoke"
    run_fuzzers "${RP_FUZZ_SMOKE_SECONDS:-3}"
  fi
}

# libFuzzer harnesses (fuzz/), built with clang in their own folder. Each runs SECONDS on a corpus
# kept in the build folder, seeded from the real table and score files and from seeds the
# project's own writers make. A crash leaves its input in <build-fuzz>/fuzz/findings/<name>/.
FUZZ_BUILD=${RP_FUZZ_BUILD_DIR:-$ROOT/build-fuzz}
build_fuzzers() {
  install_packages
  if [ ! -f "$FUZZ_BUILD/build.ninja" ]; then
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    CC=clang CXX=clang++ cmake -S "$ROOT" -B "$FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRP_FUZZ=ON "${launcher[@]}"
  fi
  cmake --build "$FUZZ_BUILD" -j"${RP_JOBS:-$(nproc)}" --target rp_fuzzers
}

run_fuzzers() {
  local seconds=${1:-60}
  build_fuzzers
  local dir=$FUZZ_BUILD/fuzz seeds=$FUZZ_BUILD/fuzz/seeds
  rm -rf "$seeds"
  "$dir/fuzz_seeds" "$seeds"
  mkdir -p "$seeds/Tables" "$seeds/ScoreJson"
  cp "$BUILD"/data/DataTables/*.bytes "$seeds/Tables/" 2>/dev/null || true
  cp "$ROOT"/content/scores/*.json "$seeds/ScoreJson/"
  local failed=0
  for f in "$dir"/fuzz_*; do
    local name=${f##*/fuzz_}
    [ "$name" = seeds ] && continue
    local corpus=$dir/corpus/$name findings=$dir/findings/$name
    mkdir -p "$corpus" "$findings" "$seeds/$name"
    # Replies reach the masker and readers well past 64 KB, where nesting attacks live.
    local maxlen=65536
    [ "$name" = Replies ] && maxlen=262144
    local out
    if out=$("$f" "$corpus" "$seeds/$name" -max_total_time="$seconds" -rss_limit_mb=2048 -max_len="$maxlen" \
               -artifact_prefix="$findings/" -print_final_stats=1 2>&1); then
      printf '%-14s %s\n' "$name" "$(grep -o 'Done [0-9]* runs in [0-9]* second(s)' <<<"$out")"
    else
      failed=1
      printf '%-14s FAILED, input in %s\n' "$name" "$findings" >&2
      grep -E 'ERROR|SUMMARY|#[0-9]+ 0x' <<<"$out" | head -20 >&2
    fi
  done
  return $failed
}

# The three .deb files from the build's install rules (packaging/CMakeLists.txt).
make_packages() {
  build
  local out=$BUILD/packages
  rm -rf "$out"
  (cd "$BUILD" && cpack --config "$BUILD/CPackConfig.cmake" -B "$out" >"$BUILD/cpack.log" 2>&1) ||
    { cat "$BUILD/cpack.log" >&2; return 1; }
  rm -rf "$out/_CPack_Packages"
  log "packages:"
  ls -1 "$out"/*.deb
}

# The app needs its web API: start the reference server on the app's default address unless
# one already answers there, and stop it again when the app exits.
run_app() {
  local server_pid=""
  if ! (exec 3<>/dev/tcp/127.0.0.1/8686) 2>/dev/null; then
    local data=${XDG_DATA_HOME:-$HOME/.local/share}/rhythmpad-server
    mkdir -p "$data"
    "$BUILD/tools/server/rhythmpad-server" --data "$data" >"$data/server.log" 2>&1 &
    server_pid=$!
    for _ in $(seq 50); do (exec 3<>/dev/tcp/127.0.0.1/8686) 2>/dev/null && break; sleep 0.1; done
    log "rhythmpad-server on 127.0.0.1:8686 (log: $data/server.log)"
  fi
  local rc=0
  "$BUILD/src/app/rhythmpad" "$@" || rc=$?
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  return $rc
}

cmd=${1:-run}
shift || true
case "$cmd" in
  build) build ;;
  test) run_tests ;;
  run) build; run_app "$@" ;;
  bench)
    build
    for b in "$BUILD"/bench/bench_*; do [ -x "$b" ] && "$b" "$@"; done ;;
  fuzz) build; run_fuzzers "${1:-60}" ;;
  format) install_packages; format_tree ;;
  package) make_packages ;;
  *) echo "usage: ./dev.sh run|test|build|bench|fuzz [SECONDS]|format|package" >&2; exit 2 ;;
esac
