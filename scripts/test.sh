#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
# The end-to-end tests run the real program under Xvfb with a tray host.
scripts/setup.sh xvfb trayer xdotool imagemagick x11-utils desktop-file-utils
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure --timeout 300 -j2
