#!/bin/sh
# Bounded wrk runs on loopback against a fresh server: one read call and one write call.
# Usage: tools/server/wrk-bench.sh BUILD_DIR [SECONDS]
set -eu
build=${1:?build folder}
seconds=${2:-10}
server="$build/tools/server/rhythmpad-server"
data=$(mktemp -d)
port=18786
"$server" --data "$data" --port "$port" --game-port 0 >"$data/out.log" 2>/dev/null &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$data"' EXIT
sleep 2
base="http://127.0.0.1:$port"
t=$(date +%s)
device=bench-device
sign=$(printf '%s,%s' "$t" "$device" | md5sum | cut -d' ' -f1 | tr a-f A-F)
common="deviceIdentifier=$device&deviceModel=bench&sign=$sign&t=$t"
# The demo account signs on from the bench device, so that it may post records.
curl -s -o /dev/null -X POST -d "Mobile=13800000000&Pwd=rhythm123&$common" "$base/api_v2/account/login"
body="UserId=1&Beats=4&Rhythm=1&Bpm=80&Time=30&EarlyCount=1&LateCount=2&RightCount=30&MissCount=0&Accuracy=90.91&$common"
lua="$data/post.lua"
cat >"$lua" <<LUA
wrk.method = "POST"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded;charset=utf-8"
wrk.body = "$body"
LUA
body="UserId=1&Beats=4&Rhythm=1&Bpm=80&Time=30&EarlyCount=1&LateCount=2&RightCount=30&MissCount=0&Accuracy=90.91&$common"
echo "one write reply: $(curl -s -X POST -d "$body" "$base/api_v2/game/recordpracticeadd")"
echo "== read: GET course song list"
wrk -t2 -c16 -d"${seconds}s" --latency "$base/vq/game/course/music/list?UserId=1&Type=0&CourseId=1&CourseLevelId=1"
echo "== write: POST practice record"
wrk -t2 -c16 -d"${seconds}s" --latency -s "$lua" "$base/api_v2/game/recordpracticeadd"
