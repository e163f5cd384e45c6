#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless: the tests
# of the ordinary build, the unit and widget tests once more under
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/), and each
# fuzz target for FUZZ_SECONDS (default 60).
set -euo pipefail
cd "$(dirname "$0")/.."
# The end-to-end tests run the real program under Xvfb with a tray host, a
# window manager, a notification server on a private bus and the
# accessibility bus with a reader of its tree, and on a headless Wayland
# compositor with its bar as the tray (sway, grim for pictures, wtype for keys),
# and on GNOME Shell headless with and without the AppIndicator extension (gjs
# asks the shell for its windows and types), and on KDE Plasma (KWin's
# virtual backend with plasmashell, Qt 5's Wayland plugin for Plasma's own
# programs);
# the keyring's tests run GNOME Keyring on a bus of their own;
# the package test needs CPack's helpers and what checks a package (lintian,
# the AppStream validator, man), the fuzzers clang's libFuzzer.
# The ordinary build treats every warning as an error.
# The view's contract tests run against the browser engine view too.
MIRVEL_CMAKE_ARGS="-DMIRVEL_WERROR=ON -DMIRVEL_ENGINE_VIEW_TESTS=ON ${MIRVEL_CMAKE_ARGS:-}" scripts/setup.sh xvfb trayer xdotool xcompmgr imagemagick x11-utils x11-xserver-utils desktop-file-utils \
    file dpkg-dev clang libclang-rt-14-dev --lean openbox dunst xfce4-panel xfconf dbus-daemon dbus-bin gnome-keyring lintian appstream man-db at-spi2-core python3-gi gir1.2-atspi-2.0 \
    sway grim wtype gnome-shell gnome-shell-extension-appindicator gjs libglib2.0-bin \
    kwin-wayland plasma-workspace plasma-desktop qtwayland5
export QT_QPA_PLATFORM=offscreen
(cd build && ctest --output-on-failure --timeout 300 -j2)

echo "== unit, feature and widget tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DMIRVEL_SANITIZE=address,undefined -DMIRVEL_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" >/dev/null
cmake --build build-asan --target mirvel-rows mirvel_unit_tests mirvel_feature_tests mirvel_widget_tests \
    mirvel_replay_ini mirvel_replay_int_text mirvel_replay_plan_text mirvel_replay_release \
    mirvel_replay_plan_rows mirvel_replay_page_view
(cd build-asan && UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure --timeout 600 -j2 -L 'unit|features|widgets')

echo "== fuzzing"
scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
