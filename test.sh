#!/usr/bin/env bash
# Installs what is missing, builds in Release and runs every test. Non-zero exit on any failure.
set -euo pipefail
cd "$(dirname "$0")"
source tools/build-env.sh
vantix_install_packages
vantix_build build
ctest --test-dir build --output-on-failure --parallel "$(nproc)"
