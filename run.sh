#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts the program.
set -euo pipefail
cd "$(dirname "$0")"
source tools/build-env.sh
vantix_install_packages
vantix_build build

log=${1:-examples/sample-beacon.txt}
csv=$(mktemp --suffix=.csv)
trap 'rm -f "$csv"' EXIT
build/src/vantix-tlm csv "$log" -o "$csv"
echo "First rows of the CSV of $log:"
head -n 6 "$csv"
