#!/usr/bin/env bash
# Checks that the Kaitai Struct description of the beacon frame, formats/vantix_beacon.ksy, says
# the same as our decoder, along two routes: compiled to JavaScript by the Kaitai Struct compiler
# 0.11 and run on its JavaScript runtime, and compiled to Python by the compiler 0.10 and run on
# Debian's Python runtime python3-kaitaistruct 0.10, as station networks run it. Each route decodes
# every frame of six logs (the example log; a generated log of pages 0-3 with CR LF line ends, and
# the same with LF, with CR, and with the three mixed; a log that gives every field every value
# and covers pages 4-255) and compares bus time, page and every channel with `vantix-tlm csv` of
# the same log. Frames that are short or not hexadecimal are skipped and counted. Exit status 1 on
# any disagreement, with the first few named.
#
# The compilers, the JavaScript runtime and a YAML reader come from the npm registry at pinned
# versions into build/kaitai/ (the only network access besides Debian's packages; nothing is
# installed twice). Builds vantix-tlm and vantix-make-sample-log in build/ when needed.
set -euo pipefail
cd "$(dirname "$0")/.."

npm_packages=(kaitai-struct-compiler@0.11.0 kaitai-struct@0.11.0 yaml@2.9.1)
python_compiler_packages=(kaitai-struct-compiler@0.10.0)
work=build/kaitai
python_compiler=$work/compiler-0.10
python=/usr/bin/python3  # Debian's, with Debian's runtime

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

# Python and its Kaitai Struct runtime from Debian; Node and npm from Debian only when there are
# none (a Node.js from elsewhere stays as it is).
VANTIX_PACKAGES=(python3 python3-kaitaistruct)
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  VANTIX_PACKAGES+=(nodejs npm)
fi
vantix_install_packages

# npm_install DIR PACKAGE@VERSION...: installs the packages into DIR unless all are there at
# those versions.
npm_install() {
  local dir=$1 package
  shift
  mkdir -p "$dir"
  for package in "$@"; do
    local version
    version=$(node -p "require('./$dir/node_modules/${package%@*}/package.json').version" \
      2>/dev/null || true)
    [ "$version" = "${package##*@}" ] && continue
    echo "Installing $* from the npm registry into $dir"
    if ! npm install --prefix "$dir" --no-save --no-package-lock --ignore-scripts --no-audit \
        --no-fund --loglevel=error "$@"; then
      echo "check-format: npm could not install $* into $dir from" \
        "$(npm config get registry); the check needs the npm registry" >&2
      exit 1
    fi
    return 0
  done
}
npm_install "$work" "${npm_packages[@]}"
npm_install "$python_compiler" "${python_compiler_packages[@]}"

# The generated log with each way of ending lines that the decoder takes.
generated=$work/generated-pages-0-3.txt
"$make_sample_log" --frames 4000 --seed 16 >"$generated"
tr -d '\r' <"$generated" >"$work/generated-lf.txt"
tr -d '\n' <"$generated" >"$work/generated-cr.txt"
awk '{ sub(/\r$/, ""); printf "%s%s", $0, (NR % 3 == 0 ? "\r\n" : NR % 3 == 1 ? "\n" : "\r") }' \
  "$generated" >"$work/generated-mixed.txt"
node tools/check_format.js every-value-log "$work/every-value.txt"
logs=(examples/sample-beacon.txt "$generated" "$work/generated-lf.txt" "$work/generated-cr.txt"
      "$work/generated-mixed.txt" "$work/every-value.txt")
pairs=()
for log in "${logs[@]}"; do
  csv=$work/$(basename "$log" .txt).csv
  "$tlm" csv "$log" -o "$csv"
  pairs+=("$log" "$csv")
done
node tools/check_format.js compare formats/vantix_beacon.ksy "$work" \
  --python "$python" "$python_compiler" "${pairs[@]}"
echo "formats/vantix_beacon.ksy agrees with vantix-tlm"
