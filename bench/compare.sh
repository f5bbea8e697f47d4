#!/usr/bin/env bash
# vantix-tlm against grep and against plain writing, on logs made by vantix-make-sample-log:
#   bench/compare.sh [ROUNDS]
# Times ROUNDS rounds (default 5) of `vantix-tlm csv`, `report`, `check` (with
# examples/limits.csv), `stats`, `grep -F "vantix.sat    " LOG > OUT` and
# `head -c SIZE /dev/zero > OUT` (SIZE the report's size: only writing what the report writes) on
# one log of 1,000,000 frame lines (pages 0-3 in turn, a timestamp before each marker), each
# writing its output to a file in the log's folder, and prints the median of each and its ratio to
# grep (and, for check and stats, to csv). Then the two targets, each the median of the ratios of
# the rounds (a round runs csv right after grep and the write right after report, so a ratio
# compares runs made under the same load): csv at most 1.5x grep, report at most 1.25x the write.
# Each run writes a new file: the output of the run before is removed first, outside the time
# taken, so that no run pays for freeing an earlier output (the kernel frees the 354 MB of a
# replaced report inside the rename that replaces it). Then it measures the peak resident memory
# of each vantix-tlm command on a log of about 1 GB. Needs about 8 GB of free space in $TMPDIR.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-5}

source tools/build-env.sh
VANTIX_PACKAGES+=(time)
vantix_install_packages
vantix_build build >/dev/null
tlm=$PWD/build/src/vantix-tlm

work=$(mktemp -d "${TMPDIR:-/tmp}/vantix-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
log=$work/beacon.txt
build/tools/vantix-make-sample-log --frames 1000000 >"$log"
echo "Log: $(wc -l <"$log") lines, $(($(stat -c %s "$log") / 1000000)) MB; $rounds rounds"

run_grep() { grep -F "vantix.sat    " "$log" >"$work/grep.out"; }
run_csv() { "$tlm" csv "$log" -o "$work/beacon.csv"; }
run_report() { "$tlm" report "$log" -o "$work/beacon.tlm" >/dev/null; }
limits=$PWD/examples/limits.csv
# check ends with status 3 when it finds values outside their limits, as it does here.
run_check() { "$tlm" check "$log" --limits "$limits" -o "$work/check.csv" 2>/dev/null || [ $? -eq 3 ]; }
run_stats() { "$tlm" stats "$log" -o "$work/stats.csv"; }
# The yardstick of the report: its bytes written, and nothing else. An untimed report first gives
# the size (and brings the log into the page cache for every command alike).
run_report
report_bytes=$(stat -c %s "$work/beacon.tlm")
run_write() { head -c "$report_bytes" /dev/zero >"$work/zero.out"; }

# Milliseconds of one run of a function (the rest of the arguments), after removing the output
# file it writes (the first).
milliseconds() {
  local start end
  rm -f "$1"
  shift
  start=$(date +%s%N)
  "$@"
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

declare -a grep_ms csv_ms report_ms write_ms check_ms stats_ms
for ((round = 1; round <= rounds; round++)); do
  grep_ms+=("$(milliseconds "$work/grep.out" run_grep)")
  csv_ms+=("$(milliseconds "$work/beacon.csv" run_csv)")
  report_ms+=("$(milliseconds "$work/beacon.tlm" run_report)")
  write_ms+=("$(milliseconds "$work/zero.out" run_write)")
  check_ms+=("$(milliseconds "$work/check.csv" run_check)")
  stats_ms+=("$(milliseconds "$work/stats.csv" run_stats)")
done
grep_median=$(median "${grep_ms[@]}")
csv_median=$(median "${csv_ms[@]}")
report_median=$(median "${report_ms[@]}")
write_median=$(median "${write_ms[@]}")
check_median=$(median "${check_ms[@]}")
stats_median=$(median "${stats_ms[@]}")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / (b > 0 ? b : 1) }'; }
printf '%-8s %8s ms  (output %4d MB)\n' grep "$grep_median" $(($(stat -c %s "$work/grep.out") / 1000000))
printf '%-8s %8s ms  (output %4d MB)\n' write "$write_median" $((report_bytes / 1000000))
printf '%-8s %8s ms  (output %4d MB)  %sx grep\n' csv "$csv_median" \
  $(($(stat -c %s "$work/beacon.csv") / 1000000)) "$(ratio "$csv_median" "$grep_median")"
printf '%-8s %8s ms  (output %4d MB)  %sx grep, %sx write\n' report "$report_median" \
  $(($(stat -c %s "$work/beacon.tlm") / 1000000)) "$(ratio "$report_median" "$grep_median")" \
  "$(ratio "$report_median" "$write_median")"
for command in check stats; do
  median_ms=${command}_median
  printf '%-8s %8s ms  (output %4d MB)  %sx grep, %sx csv\n' "$command" "${!median_ms}" \
    $(($(stat -c %s "$work/$command.csv") / 1000000)) "$(ratio "${!median_ms}" "$grep_median")" \
    "$(ratio "${!median_ms}" "$csv_median")"
done
# The median of the ratios of the rounds: `paired_ratio NUMERATORS DENOMINATORS`, the names of two
# arrays of times, round by round.
paired_ratio() {
  local -n numerators=$1 denominators=$2
  local -a ratios=()
  local i
  for ((i = 0; i < ${#numerators[@]}; i++)); do
    ratios+=("$(ratio "${numerators[i]}" "${denominators[i]}")")
  done
  median "${ratios[@]}"
}
printf 'csv / grep:     %sx (target at most 1.5x; median of the %d rounds)\n' \
  "$(paired_ratio csv_ms grep_ms)" "$rounds"
printf 'report / write: %sx (target at most 1.25x; median of the %d rounds)\n' \
  "$(paired_ratio report_ms write_ms)" "$rounds"
echo "Load: $(cut -d ' ' -f 1-3 /proc/loadavg) (1, 5, 15 minutes)"
rm -f "$work/grep.out" "$work/beacon.csv" "$work/beacon.tlm" "$work/zero.out" "$work/check.csv" \
  "$work/stats.csv"

# About 1 GB: the same log fourteen times over.
big=$work/big.txt
for ((copy = 0; copy < 14; copy++)); do cat "$log"; done >"$big"
rm -f "$log"
echo "Peak memory on a log of $(($(stat -c %s "$big") / 1000000)) MB:"
for command in csv report check stats; do
  arguments=("$command" "$big" -o "$work/big.out")
  [ "$command" = check ] && arguments+=(--limits "$limits")
  # check's status 3 is no failure here; time's figure is the last line either way.
  kilobytes=$({ /usr/bin/time -f %M "$tlm" "${arguments[@]}" 2>&1 >/dev/null || true; } | tail -n 1)
  printf '%-8s %6d KB (%.1f MB)\n' "$command" "$kilobytes" "$(awk -v k="$kilobytes" 'BEGIN { print k / 1024 }')"
  rm -f "$work/big.out"
done
