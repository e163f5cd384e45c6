#!/usr/bin/env bash
# Installs the Debian packages the build needs (when missing), configures and
# builds into build/.
# Usage: scripts/setup.sh [extra packages...] [--lean packages...]
# Packages after --lean come without what they only recommend (a window
# manager's settings program would bring a second Qt).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-svg-dev libgl-dev qt6-translations-l10n
    # On a Wayland desktop the program runs on Wayland itself only with it.
    qt6-wayland
    zlib1g-dev libsodium-dev libcpp-httplib-dev libgumbo-dev liblitehtml-dev
    libsecret-1-dev
    # The tray benchmark is a tray host itself, over X.
    libxcb1-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-dejavu-core fonts-liberation2
    curl
)
# The browser engine only for a build that asks for it.
case " ${MIRVEL_CMAKE_ARGS:-} " in
*MIRVEL_VIEW=webengine* | *MIRVEL_ENGINE_VIEW_TESTS=ON*) packages+=(qt6-webengine-dev) ;;
esac
lean=()
while (($#)); do
    if [ "$1" = --lean ]; then
        shift
        lean+=("$@")
        break
    fi
    packages+=("$1")
    shift
done

missing_of() {
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
    done
}
mapfile -t missing < <(missing_of "${packages[@]}")
mapfile -t missing_lean < <(missing_of "${lean[@]}")
if ((${#missing[@]} + ${#missing_lean[@]})); then
    echo "installing: ${missing[*]} ${missing_lean[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    export DEBIAN_FRONTEND=noninteractive
    if ((${#missing[@]})); then
        $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
    fi
    if ((${#missing_lean[@]})); then
        $sudo apt-get install -y -qq --no-install-recommends "${missing_lean[@]}" >/dev/null
    fi
fi

build_dir=${MIRVEL_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja ${MIRVEL_CMAKE_ARGS:-} >/dev/null
cmake --build "$build_dir"
