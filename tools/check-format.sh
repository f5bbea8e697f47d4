#!/usr/bin/env bash
# Checks that the Kaitai Struct description of the beacon frame, formats/vantix_beacon.ksy, says
# the same as our decoder: compiles it to JavaScript with the Kaitai Struct compiler, decodes every
# frame of three logs with it (the example log, a generated log of pages 0-3, and a log that gives
# every field every value and covers pages 4-255) and compares bus time, page and every channel
# with `vantix-tlm csv` of the same log. Frames that are short or not hexadecimal are skipped and
# counted. Exit status 1 on any disagreement, with the first few named.
#
# The compiler, its JavaScript runtime and a YAML reader come from the npm registry at pinned
# versions into build/kaitai/ (the only network access; nothing is installed twice). Builds
# vantix-tlm and vantix-make-sample-log in build/ when needed.
set -euo pipefail
cd "$(dirname "$0")/.."

npm_packages=(kaitai-struct-compiler@0.11.0 kaitai-struct@0.11.0 yaml@2.9.1)
work=build/kaitai

source tools/build-env.sh

# The two programs, from the same build tree that test.sh uses.
if [ ! -f build/CMakeCache.txt ]; then
  vantix_install_packages
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build build --target vantix-tlm vantix-make-sample-log --parallel "$(nproc)" >/dev/null
newest_program() {
  find build -path "$work" -prune -o -name "$1" -type f -perm -u+x -printf '%T@ %p\n' |
    sort -rn | head -n 1 | cut -d ' ' -f 2-
}
tlm=$(newest_program vantix-tlm)
make_sample_log=$(newest_program vantix-make-sample-log)
if [ -z "$tlm" ] || [ -z "$make_sample_log" ]; then
  echo "check-format: vantix-tlm or vantix-make-sample-log not found under build/" >&2
  exit 1
fi

# Node and npm from Debian only when there are none (a Node.js from elsewhere stays as it is).
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  VANTIX_PACKAGES=(nodejs npm)
  vantix_install_packages
fi
installed_version() {
  node -p "require('./$work/node_modules/$1/package.json').version" 2>/dev/null || true
}
mkdir -p "$work"
for package in "${npm_packages[@]}"; do
  if [ "$(installed_version "${package%@*}")" != "${package##*@}" ]; then
    echo "Installing ${npm_packages[*]} from the npm registry into $work"
    if ! npm install --prefix "$work" --no-save --no-package-lock --ignore-scripts --no-audit \
        --no-fund --loglevel=error "${npm_packages[@]}"; then
      echo "check-format: npm could not install ${npm_packages[*]} into $work from" \
        "$(npm config get registry); the check needs the npm registry" >&2
      exit 1
    fi
    break
  fi
done

logs=(examples/sample-beacon.txt "$work/generated-pages-0-3.txt" "$work/every-value.txt")
"$make_sample_log" --frames 4000 --seed 16 >"$work/generated-pages-0-3.txt"
node tools/check_format.js every-value-log "$work/every-value.txt"
pairs=()
for log in "${logs[@]}"; do
  csv=$work/$(basename "$log" .txt).csv
  "$tlm" csv "$log" -o "$csv"
  pairs+=("$log" "$csv")
done
node tools/check_format.js compare formats/vantix_beacon.ksy "$work" "${pairs[@]}"
echo "formats/vantix_beacon.ksy agrees with vantix-tlm"
