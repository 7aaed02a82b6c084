#!/usr/bin/env bash
# clean-room.sh CPACK BUILD SOURCE
# Makes the Debian packages from the existing build (nothing is rebuilt), unpacks them into a
# throw-away root with dpkg-deb -x, and from there, with the source and build trees hidden behind
# empty folders (a private mount namespace), checks every program's --version, starts the server
# from its systemd unit's command line and its shipped settings file on a free port with a fresh
# data folder, and runs the app headless against it to the log-on form.
set -euo pipefail
CPACK=$1 BUILD=$(realpath "$2") SOURCE=$(realpath "$3")
WORK=$(mktemp -d /tmp/rp-clean-room.XXXXXX)
SERVER_PID=""
cleanup() {
  [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null && wait "$SERVER_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
fail() { echo "clean room: $*" >&2; exit 1; }

# Packages, from the rules `./dev.sh package` uses, written outside the build tree.
(cd "$WORK" && "$CPACK" --config "$BUILD/CPackConfig.cmake" -B "$WORK/packages") >"$WORK/cpack.log" 2>&1 ||
  { cat "$WORK/cpack.log" >&2; fail "cpack failed"; }
debs=("$WORK"/packages/*.deb)
[ ${#debs[@]} -eq 3 ] || fail "expected three packages, got: ${debs[*]}"
ROOT=$WORK/root
for deb in "${debs[@]}"; do
  echo "package $(dpkg-deb -f "$deb" Package) $(dpkg-deb -f "$deb" Version): $(dpkg-deb -f "$deb" Depends)"
  dpkg-deb -x "$deb" "$ROOT"
done

# What the packages must carry.
for f in usr/bin/rhythmpad usr/bin/rhythmpad-server usr/bin/rhythmpad-tool usr/bin/rhythmpad-padsim \
         usr/share/rhythmpad/scenes/Main.json usr/share/rhythmpad/server/catalogue.json \
         usr/share/applications/rhythmpad.desktop usr/share/icons/hicolor/scalable/apps/rhythmpad.svg \
         usr/share/icons/hicolor/48x48/apps/rhythmpad.png usr/share/icons/hicolor/128x128/apps/rhythmpad.png \
         usr/share/icons/hicolor/256x256/apps/rhythmpad.png lib/systemd/system/rhythmpad-server.service \
         etc/rhythmpad-server/server.conf usr/share/man/man1/rhythmpad.1.gz usr/share/man/man1/rhythmpad-server.1.gz \
         usr/share/man/man1/rhythmpad-tool.1.gz usr/share/man/man1/rhythmpad-padsim.1.gz; do
  [ -e "$ROOT/$f" ] || [ -e "$ROOT/usr/$f" ] || fail "no $f in the packages"
done
command -v desktop-file-validate >/dev/null && desktop-file-validate "$ROOT/usr/share/applications/rhythmpad.desktop"
# Nothing of the source or build tree's location is compiled into the programs or written into a file.
if grep -rlF -e "$SOURCE" -e "$BUILD" "$ROOT" >"$WORK/leaks.txt"; then
  cat "$WORK/leaks.txt" >&2
  fail "the files above name the source or build tree"
fi

# The unit's command line, its programs and settings file taken from the throw-away root.
UNIT=""
for u in "$ROOT"/usr/lib/systemd/system/rhythmpad-server.service "$ROOT"/lib/systemd/system/rhythmpad-server.service; do
  [ -f "$u" ] && UNIT=$u
done
[ -n "$UNIT" ] || fail "no rhythmpad-server.service in the packages"
exec_start=$(sed -n 's/^ExecStart=//p' "$UNIT")
[ -n "$exec_start" ] || fail "the unit has no ExecStart"
read -r -a server_cmd <<<"$exec_start"
for i in "${!server_cmd[@]}"; do
  case ${server_cmd[$i]} in /usr/* | /etc/*) server_cmd[$i]=$ROOT${server_cmd[$i]} ;; esac
done
[ -x "${server_cmd[0]}" ] || fail "the unit starts ${server_cmd[0]}, which the package does not carry"
echo "unit: $exec_start"

cat >"$WORK/inside.sh" <<'INSIDE'
set -euo pipefail
ROOT=$1 WORK=$2
shift 2
cd "$WORK"
for p in rhythmpad rhythmpad-server rhythmpad-tool rhythmpad-padsim; do
  v=$("$ROOT/usr/bin/$p" --version) || { echo "$p --version failed" >&2; exit 1; }
  case $v in "$p "[0-9]*.[0-9]*.[0-9]*" (commit "*")") echo "$v" ;; *) echo "$p --version said: $v" >&2; exit 1 ;; esac
done
# The unit's command line; flags win over its settings file: a free port, a fresh data folder.
"$@" --data "$WORK/server-data" --port 0 --game-port 0 --no-render-audio >"$WORK/server.out" 2>"$WORK/server.err" &
server=$!
url=""
for _ in $(seq 300); do
  url=$(sed -n 's/^web API: *//p' "$WORK/server.out")
  [ -n "$url" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
[ -n "$url" ] || { cat "$WORK/server.err" >&2; echo "the installed server did not start" >&2; exit 1; }
echo "server: $url"
printf '{"Http": {"WebAccountUrl": "%s"}}' "$url" >"$WORK/app.json"
rc=0
HOME=$WORK/home XDG_DATA_HOME=$WORK/home/data XDG_CACHE_HOME=$WORK/home/cache XDG_STATE_HOME=$WORK/home/state \
XDG_CONFIG_HOME=$WORK/home/config "$ROOT/usr/bin/rhythmpad" --headless --config "$WORK/app.json" >"$WORK/app.out" 2>&1 || rc=$?
kill "$server"; wait "$server" 2>/dev/null || true
grep -q "reached the log-on form" "$WORK/app.out" && [ $rc -eq 0 ] ||
  { tail -n 30 "$WORK/app.out" >&2; echo "the installed app did not reach the log-on form (exit $rc)" >&2; exit 1; }
grep -q "tables loaded from $ROOT/usr/share/rhythmpad" "$WORK/app.out" ||
  { grep "tables loaded" "$WORK/app.out" >&2; echo "the app read its tables elsewhere" >&2; exit 1; }
[ -s "$WORK/home/state/rhythmpad/rhythmpad.log" ] || { echo "no log in the XDG state folder" >&2; exit 1; }
echo "app: reached the log-on form"
INSIDE

# The trees are hidden only inside this check's own mount namespace (root, or user namespaces),
# the build first, as it may lie inside the source tree;
# elsewhere the check runs unhidden and says so.
hide=""
for tree in "$BUILD" "$SOURCE"; do hide+="mount -t tmpfs -o ro,size=1k none '$tree' && "; done
if unshare --mount --propagation private true 2>/dev/null; then
  unshare --mount --propagation private bash -c "${hide}[ ! -e '$SOURCE/CMakeLists.txt' ] && [ ! -e '$BUILD/CMakeCache.txt' ] &&
    echo 'source and build trees hidden' && exec bash '$WORK/inside.sh' \"\$@\"" inside \
    "$ROOT" "$WORK" "${server_cmd[@]}"
else
  echo "clean room: no mount namespace here, the trees stay visible (the path check above still holds)"
  bash "$WORK/inside.sh" "$ROOT" "$WORK" "${server_cmd[@]}"
fi
