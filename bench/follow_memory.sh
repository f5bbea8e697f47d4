#!/usr/bin/env bash
# Peak memory of following a log while one endless line is appended to it:
#   bench/follow_memory.sh [MEGABYTES]
# For `vantix-tlm csv --follow` and `report --follow` (under /usr/bin/time -f %M) and the window
# (`vantix-decoder --follow LOG`, offscreen, its VmHWM read from /proc), each in turn: the log
# starts with one frame line, then MEGABYTES (default 300) of hexadecimal digits without a line
# end are appended after a frame line's marker, in pieces of 10 MB, then the line end. The
# commands are then stopped with SIGINT and their output compared (cmp) with a plain run's on the
# finished log; the window has no batch exit, so it is ended with SIGTERM after a few seconds, and
# the report it wrote beside the log is compared so.
# Prints each peak in MB and the load average before the runs. Target: at most 64 MB each. Needs
# about four times MEGABYTES in $TMPDIR (the report holds the long line twice over).
set -euo pipefail
cd "$(dirname "$0")/.."
megabytes=${1:-300}

cmake --build build --parallel 2 --target vantix-tlm vantix-decoder >/dev/null
tool=$PWD/build/src/vantix-tlm
window=$PWD/build/src/vantix-decoder

work=$(mktemp -d "${TMPDIR:-/tmp}/vantix-follow-memory.XXXXXX")
trap 'rm -rf "$work"' EXIT
log=$work/beacon.kss
frameLine='vantix.sat    87D61200640058023F4402BC0202023412'

# Starts the log anew: one whole frame line.
startLog() { printf '%s\n' "$frameLine" >"$log"; }

# Appends the endless line, piece by piece, then its line end.
appendLongLine() {
  printf 'vantix.sat    87D612006400' >>"$log"
  for ((i = 0; i < megabytes / 10; ++i)); do
    head -c 10000000 /dev/zero | tr '\0' 'A' >>"$log"
    sleep 0.2
  done
  printf '\n' >>"$log"
}

echo "Load: $(uptime | sed 's/.*load average: //')"

# vantix-tlm COMMAND --follow under /usr/bin/time; its output compared with a plain run's.
followCommand() {
  local command=$1 followed=$work/followed.$1 plain=$work/plain.$1
  startLog
  /usr/bin/time -f %M -o "$work/peak" "$tool" "$command" --follow "$log" -o "$followed" \
    >/dev/null 2>"$work/stderr" &
  local timer=$!
  sleep 1
  local child
  child=$(pgrep -P "$timer")
  appendLongLine
  sleep 2
  kill -INT "$child"
  local status=0
  wait "$timer" || status=$?
  "$tool" "$command" "$log" -o "$plain" >/dev/null 2>&1
  local same=same
  cmp -s "$followed" "$plain" || same=DIFFERENT
  echo "$command --follow: peak $(($(tail -n 1 "$work/peak") / 1024)) MB, exit $status," \
    "output $same as a plain run's ($(stat -c %s "$plain") bytes)"
  rm -f "$followed" "$plain"
}

followCommand csv
followCommand report

startLog
QT_QPA_PLATFORM=offscreen "$window" --follow "$log" >/dev/null 2>&1 &
windowPid=$!
sleep 2
appendLongLine
sleep 4
peak=$(awk '/^VmHWM/ { print int($2 / 1024) }' "/proc/$windowPid/status")
kill -TERM "$windowPid"
wait "$windowPid" || true
# The window writes the report beside the log, growing it with the followed frames.
"$tool" report "$log" -o "$work/plain.report" >/dev/null 2>&1
same=same
cmp -s "${log%.kss}.tlm" "$work/plain.report" || same=DIFFERENT
echo "vantix-decoder --follow: peak $peak MB, its report $same as a plain run's"
