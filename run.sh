#!/usr/bin/env bash
# Installs what is missing, builds in Release and starts the window, opening LOG when one is given:
#   ./run.sh [LOG]
set -euo pipefail
cd "$(dirname "$0")"
source tools/build-env.sh
vantix_install_packages
vantix_build build
exec build/src/vantix-decoder "$@"
