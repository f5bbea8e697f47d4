#!/usr/bin/env bash
# The window on a large log, as a person would start it:
#   bench/open_large_log.sh [FRAMES] [ROUNDS]
# Makes a log of FRAMES frame lines (default 10,000,000: about 740 MB) with vantix-make-sample-log,
# copies vantix-decoder into a folder of its own with a conf.ini holding MAX_FRAMES=0 and
# examples/limits.csv beside it, and runs ROUNDS times (default 3), offscreen,
#   vantix-decoder --screenshot OUT --chart "PL1 Temp" LOG
# under /usr/bin/time -v: every frame decoded into the table, the report written beside the log,
# the first frame and PL1 Temp's chart with its limits shown, the window captured, the program
# ended. Prints each run's wall-clock time, processor time and peak resident memory, and the load
# average before it (the machine is shared: compare the processor time when it is busy). Targets
# at 10,000,000 frames: at most 10 s and 600 MB. Needs about five times the log's size in $TMPDIR
# (the report is 4.8 times the log).
set -euo pipefail
cd "$(dirname "$0")/.."
frames=${1:-10000000}
rounds=${2:-3}

cmake --build build --parallel 2 --target vantix-decoder vantix-make-sample-log >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/vantix-open.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/program"
cp build/src/vantix-decoder "$work/program/"
printf 'MAX_FRAMES=0\n' >"$work/program/conf.ini"
cp examples/limits.csv "$work/program/"
log=$work/beacon.txt
build/tools/vantix-make-sample-log --frames "$frames" >"$log"
echo "Log: $frames frame lines, $(($(stat -c %s "$log") / 1000000)) MB"

for round in $(seq "$rounds"); do
  rm -f "$work/beacon.tlm" "$work/shot.png"
  load=$(cut -d' ' -f1 /proc/loadavg)
  QT_QPA_PLATFORM=offscreen /usr/bin/time -v -o "$work/time.txt" \
    "$work/program/vantix-decoder" --screenshot "$work/shot.png" --chart "PL1 Temp" "$log" \
    2>/dev/null
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.txt")
  user=$(sed -n 's/.*User time (seconds): //p' "$work/time.txt")
  system=$(sed -n 's/.*System time (seconds): //p' "$work/time.txt")
  peak=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.txt")
  echo "round $round: wall $wall, user $user s, system $system s, peak $((peak / 1024)) MB," \
    "report $(($(stat -c %s "$work/beacon.tlm") / 1000000)) MB, load before $load"
done
