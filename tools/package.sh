#!/usr/bin/env bash
# Builds the Debian package vantix-decoder_<version>_<arch>.deb and leaves it in the top folder of
# the source tree, installing what the build and the packaging need:
#   tools/package.sh [BUILD_DIR]    (default: build-package)
#   sudo apt install ./vantix-decoder_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/build-env.sh
# dpkg-shlibdeps (dpkg-dev) works out the package's dependencies; CPack finds the programs
# to give it with "file".
VANTIX_PACKAGES+=(dpkg-dev file)
vantix_install_packages

dir=${1:-build-package}
# Debian's hardening flags (stack protector, fortified functions, read-only relocations), as a
# package built by Debian's own tools gets them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
vantix_build "$dir" -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF -DVANTIX_BUILD_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
rm -f "$dir"/vantix-decoder_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
for package in "$dir"/vantix-decoder_*.deb; do
  mv -f "$package" .
  echo "${package##*/}"
done
