#!/usr/bin/env bash
# Installs the Debian packages the build needs (when missing), configures and
# builds into build/. Usage: scripts/setup.sh [extra packages...]
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-webengine-dev qt6-svg-dev libgl-dev qt6-translations-l10n
    libcurl4-openssl-dev libsodium-dev libcpp-httplib-dev libgumbo-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core fonts-liberation2
    curl "$@"
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "installing: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

build_dir=${MIRVEL_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja ${MIRVEL_CMAKE_ARGS:-} >/dev/null
cmake --build "$build_dir"
