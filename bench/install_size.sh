#!/usr/bin/env bash
# What the set-up installs for the default build (the light view) against a
# build with the browser engine: the installed size of every package apt-get
# would install for scripts/setup.sh's list on a machine with nothing on it,
# less the base system (priorities required and important) that every
# Debian machine has.
set -uo pipefail
cd "$(dirname "$0")/.."

mapfile -t base < <(sed -n '/^packages=(/,/^)/p' scripts/setup.sh | sed '1d;$d' | tr ' ' '\n' | grep -v '^$')
empty=$(mktemp)
trap 'rm -f "$empty"' EXIT

installed_mb() {
    local packages
    mapfile -t packages < <(apt-get -s -o Dir::State::status="$empty" install "$@" 2>/dev/null |
        awk '/^Inst / {print $2}')
    ((${#packages[@]})) || { echo 0; return; }
    apt-cache show --no-all-versions "${packages[@]}" 2>/dev/null | awk '
        /^Package:/ {if (size && prio != "required" && prio != "important") kb += size; size = 0; prio = ""}
        /^Priority:/ {prio = $2}
        /^Installed-Size:/ {size = $2}
        END {if (size && prio != "required" && prio != "important") kb += size; printf "%.0f\n", kb / 1024}'
}

row() {
    awk -v what="$1" -v l="$2" -v e="$3" 'BEGIN {
        printf "| %s | %d MB | WebEngine build %d MB | %.2f | — | — |\n", what, l, e, e ? l / e : 0 }'
}

light=$(installed_mb "${base[@]}")
engine=$(installed_mb "${base[@]}" qt6-webengine-dev)
echo "installed by the set-up: default build $light MB, with the browser engine $engine MB"
row "set-up installs (build and test tools included)" "$light" "$engine"

# What the Debian package needs on a user's machine, as dpkg-shlibdeps
# declares it for each build.
runtime=(libqt6widgets6 libqt6svg6 libqt6dbus6 libcurl4 libsodium23 fonts-liberation2
    fonts-dejavu-core qt6-translations-l10n qt6-qpa-plugins)
light=$(installed_mb "${runtime[@]}" liblitehtml0 libgumbo1)
engine=$(installed_mb "${runtime[@]}" libqt6webenginewidgets6 libqt6webenginecore6-bin)
echo "installed with the package: default build $light MB, with the browser engine $engine MB"
row "the package's dependencies, on a machine without them" "$light" "$engine"
