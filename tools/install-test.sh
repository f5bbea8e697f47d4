#!/usr/bin/env bash
# Builds the Debian package, validates its desktop metadata and manual pages, unpacks it into a
# scratch folder and runs both programs from there, and lints it. Non-zero exit on any failure.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/build-env.sh
VANTIX_PACKAGES+=(dpkg-dev file desktop-file-utils appstream lintian man-db)
vantix_install_packages

package=$(tools/package.sh | tail -n 1)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root
dpkg-deb -x "$package" "$root"
echo "Unpacked $package"

fail() {
  echo "install test: $*" >&2
  exit 1
}

desktop-file-validate "$root/usr/share/applications/vantix-decoder.desktop"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
for page in "$root"/usr/share/man/man1/*.1.gz; do
  # man reports roff mistakes on stderr; a clean page says nothing there.
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "${page##*/}: $warnings"
done
bash -n "$root/usr/share/bash-completion/completions/vantix-tlm"

# The programs run from the unpacked tree: our own libraries are linked in, Qt comes from the
# system. The window runs offscreen with a home of its own.
version=$(dpkg-deb -f "$package" Version)
export QT_QPA_PLATFORM=offscreen HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config
export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -p "$HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
bin=$root/usr/bin
examples=$root/usr/share/doc/vantix-decoder/examples
[ "$("$bin/vantix-tlm" --version)" = "vantix-tlm $version" ] || fail "vantix-tlm --version"
[ "$("$bin/vantix-decoder" --version)" = "vantix-decoder $version" ] ||
  fail "vantix-decoder --version"

"$bin/vantix-tlm" csv "$examples/sample-beacon.txt" -o "$scratch/sample.csv"
frames=$(grep -c "vantix.sat    " "$examples/sample-beacon.txt")
rows=$(wc -l <"$scratch/sample.csv")
[ "$rows" -eq $((frames + 1)) ] || fail "csv: $rows rows for $frames frames"
head -c 6 "$scratch/sample.csv" | grep -q "^frame," || fail "csv: no heading row"

"$bin/vantix-decoder" --screenshot "$scratch/window.png" "$examples/sample-beacon.txt"
file "$scratch/window.png" | grep -q "PNG image data" || fail "vantix-decoder --screenshot: no PNG"

lintian --fail-on error "$package"
echo "install test: $package passed"
