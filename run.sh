#!/usr/bin/env bash
# Installs what is missing, builds the two programs in Release (not the tests and benchmarks that
# ./test.sh builds too) and starts the window, opening LOG when one is given:
#   ./run.sh [LOG]
set -euo pipefail
cd "$(dirname "$0")"
source tools/build-env.sh
vantix_install_packages
vantix_configure build
cmake --build build --parallel "$(nproc)" --target vantix-decoder vantix-tlm
exec build/src/vantix-decoder "$@"
