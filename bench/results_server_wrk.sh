#!/usr/bin/env bash
# bench/results_server_wrk.sh [CLIENTS [SECONDS]]: a second opinion on bench_results_server from wrk.
# Starts the benchmark's serving mode (the 10,000-competitor competition on 127.0.0.1) and lets wrk's
# CLIENTS keep-alive connections (default 200) ask for random class pages for SECONDS (default 15).
# Build first with scripts/bench; install wrk with scripts/install-deps wrk.
set -euo pipefail
cd "$(dirname "$0")/.."
clients="${1:-200}"
seconds="${2:-15}"
port="${QUORVA_BENCH_PORT:-18081}"
bench=build/bench/bench/bench_results_server
command -v wrk >/dev/null || { echo "wrk is not installed (scripts/install-deps wrk)"; exit 1; }
[ -x "$bench" ] || { echo "build the benchmarks first: scripts/bench"; exit 1; }

script=$(mktemp --suffix=.lua)
log=$(mktemp)
trap 'kill "${server:-}" 2>/dev/null || true; rm -f "$script" "$log"' EXIT
cat > "$script" <<'LUA'
math.randomseed(os.time())
request = function()
  return wrk.format("GET", "/ClassResults?ID=" .. math.random(1, 60))
end
LUA

QUORVA_BENCH_PORT="$port" "$bench" --serve=$((seconds + 600)) 2>"$log" &
server=$!
# The competition is written first: wait until the server says it serves.
until grep -q "^serving" "$log"; do
  kill -0 "$server" 2>/dev/null || { cat "$log"; exit 1; }
  sleep 1
done
cat "$log"
threads=$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))
wrk --latency -t "$threads" -c "$clients" -d "${seconds}s" -s "$script" "http://127.0.0.1:$port/"
