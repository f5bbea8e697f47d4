#!/usr/bin/env bash
# Builds the Debian package vantix-decoder_<version>_<arch>.deb and leaves it in the top folder of
# the source tree, installing what the build and the packaging need:
#   tools/package.sh [BUILD_DIR]    (default: build, the tree ./test.sh builds and tests)
#   sudo apt install ./vantix-decoder_*.deb
# The tree is configured with Debian's flags (vantix_package_args in tools/build-env.sh); one that
# already has them, as .ci/run gives the test tree, is not built again.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/build-env.sh
# dpkg-shlibdeps (dpkg-dev) works out the package's dependencies; CPack finds the programs
# to give it with "file".
VANTIX_PACKAGES+=(dpkg-dev file)
vantix_install_packages

dir=${1:-build}
vantix_package_args
vantix_build "$dir" "${VANTIX_PACKAGE_ARGS[@]}"
rm -f "$dir"/vantix-decoder_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
for package in "$dir"/vantix-decoder_*.deb; do
  mv -f "$package" .
  echo "${package##*/}"
done
