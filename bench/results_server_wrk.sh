#!/usr/bin/env bash
# bench/results_server_wrk.sh [CLIENTS [SECONDS [LOAD]]]: a second opinion on bench_results_server
# from wrk. Starts the benchmark's serving mode (the 10,000-competitor competition on 127.0.0.1,
# stage 3) and lets wrk's CLIENTS keep-alive connections (default 200) ask for SECONDS (default 15):
# LOAD "mix" (default) is what a crowd asks (70 % class pages, 10 % the default page, 10 % class
# pages of a given stage, 2 % the class selection, 8 % scrolling pages of 1 to 6 classes), "classes"
# random class pages only. Then prints the server's memory (peak and now).
# Build first with scripts/bench; install wrk with scripts/install-deps wrk.
set -euo pipefail
cd "$(dirname "$0")/.."
clients="${1:-200}"
seconds="${2:-15}"
load="${3:-mix}"
port="${QUORVA_BENCH_PORT:-18081}"
# QUORVA_BENCH_SERVER: another build of bench_results_server serves (an older server, say).
bench="${QUORVA_BENCH_SERVER:-build/bench/bench/bench_results_server}"
command -v wrk >/dev/null || { echo "wrk is not installed (scripts/install-deps wrk)"; exit 1; }
[ -x "$bench" ] || { echo "build the benchmarks first: scripts/bench"; exit 1; }
case "$load" in mix|classes) ;; *) echo "LOAD is mix or classes"; exit 1 ;; esac

script=$(mktemp --suffix=.lua)
log=$(mktemp)
trap 'kill "${server:-}" 2>/dev/null && wait "${server:-}" 2>/dev/null; rm -f "$script" "$log"' EXIT
cat > "$script" <<LUA
local load = "$load"
LUA
cat >> "$script" <<'LUA'
math.randomseed(os.time())
local function classPage()
  return "/ClassResults?ID=" .. math.random(1, 60)
end
local function scrollingPage()
  local parts = {}
  for i = 1, math.random(1, 6) do
    local id = math.random(1, 60)
    parts[#parts + 1] = "ClassID" .. id .. "=" .. id
  end
  return "/ScrollingResults?" .. table.concat(parts, "&")
end
request = function()
  local path = classPage()
  if load == "mix" then
    local roll = math.random(1, 100)
    if roll <= 70 then path = classPage()
    elseif roll <= 80 then path = "/"
    elseif roll <= 90 then path = classPage() .. "&Stage=" .. math.random(1, 5)
    elseif roll <= 92 then path = "/ClassesForScrollingResults"
    else path = scrollingPage() end
  end
  return wrk.format("GET", path)
end
LUA

# The server stops cleanly (removing its copy of the competition) on SIGTERM.
QUORVA_BENCH_PORT="$port" "$bench" --serve=$((seconds + 600)) >"$log" 2>&1 &
server=$!
# The competition is written first: wait until the server says it serves.
until grep -q "^serving" "$log"; do
  kill -0 "$server" 2>/dev/null || { cat "$log"; exit 1; }
  sleep 1
done
cat "$log"
threads=$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))
wrk --latency -t "$threads" -c "$clients" -d "${seconds}s" -s "$script" "http://127.0.0.1:$port/"
memory() { awk -v f="$1" '$1 == f":" { printf "%.0f MB", $2 / 1024 }' "/proc/$server/status"; }
echo "server memory: peak $(memory VmHWM), at the end $(memory VmRSS)"
sleep 10
echo "server memory 10 s later: $(memory VmRSS)"
