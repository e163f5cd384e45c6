#!/usr/bin/env bash
# Builds the Debian package, checks what it declares and holds and what
# lintian says of it, installs it with apt-get (which must find every
# dependency it names), checks its metadata and manual page, sets the
# installed program up through its options dialog for the sample plan
# service in a virtual session until its auto-save holds the plan, and
# removes the package again.
# Needs root and no mirvel package installed before; otherwise it is skipped.
# Usage: run.sh BUILD_DIR
set -uo pipefail

build=$(cd "${1:?build folder}" && pwd)
work=$(mktemp -d /tmp/mirvel-package-XXXXXX)
source "$(dirname "$0")/../e2e/session.sh"
source "$(dirname "$0")/../e2e/tray_user.sh"
installed=0
cleanup() {
    session_cleanup
    ((installed)) && DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq mirvel >/dev/null 2>&1
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

if [ "$(id -u)" -ne 0 ] || dpkg-query -W -f='${Status}' mirvel 2>/dev/null | grep -q "ok installed"; then
    echo "skipped: installing needs root and no mirvel package installed"
    exit 77
fi

(cd "$build" && cpack -B "$work/package" >"$work/cpack.log" 2>&1) || fail "cpack: $(tail -5 "$work/cpack.log")"
deb=$(ls "$work"/package/mirvel_*.deb) || fail "no package"
depends=$(dpkg-deb -f "$deb" Depends)
# The browser engine only where the build has chosen it.
if grep -q '^MIRVEL_VIEW:STRING=webengine$' "$build/CMakeCache.txt"; then
    view_packages=(libqt6webenginecore6-bin libqt6webenginewidgets6)
else
    view_packages=(liblitehtml0 libgumbo1 fonts-dejavu-core)
    [[ $depends != *webengine* ]] || fail "Depends names the browser engine: $depends"
fi
for needed in "${view_packages[@]}" libsodium23 libsecret-1-0; do
    [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
# The icon is painted, not read from SVG: the program loads no SVG library;
# the fetch is Qt's, which loads TLS only for https.
[[ $depends != *libqt6svg* ]] || fail "Depends names the SVG library: $depends"
[[ $depends != *libcurl* ]] || fail "Depends names a transport library: $depends"
contents=$(dpkg-deb -c "$deb")
for file in usr/bin/mirvel usr/libexec/mirvel/mirvel-rows usr/share/applications/mirvel.desktop \
    usr/share/icons/hicolor/scalable/apps/mirvel.svg usr/share/icons/hicolor/48x48/apps/mirvel.png \
    usr/share/mirvel/themes/dunkel.ini usr/share/doc/mirvel/copyright usr/share/doc/mirvel/changelog.gz \
    usr/share/man/man1/mirvel.1.gz usr/share/metainfo/org.mirvel.Mirvel.metainfo.xml; do
    grep -q "\./$file\$" <<<"$contents" || fail "package lacks $file"
done

# What a distribution checks: no error and no warning of lintian (its
# informations are no fault), and no tag overridden.
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>/dev/null ||
    fail "lintian: $(grep -E '^[EW]: ' "$work/lintian.log")"
echo "ok: lintian finds no error and no warning"

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >"$work/apt.log" 2>&1 ||
    fail "apt-get install: $(tail -5 "$work/apt.log")"
installed=1
desktop-file-validate /usr/share/applications/mirvel.desktop || fail "desktop entry"
appstreamcli validate --no-net /usr/share/metainfo/org.mirvel.Mirvel.metainfo.xml >"$work/appstream.log" 2>&1 ||
    fail "AppStream metadata: $(cat "$work/appstream.log")"
man_warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l /usr/share/man/man1/mirvel.1.gz 2>&1 >/dev/null)
[ -z "$man_warnings" ] || fail "manual page: $man_warnings"
manual=$(LC_ALL=C.UTF-8 man -l /usr/share/man/man1/mirvel.1.gz 2>/dev/null)
for part in --print UMGEBUNG MIRVEL_PLAN_SERVICE DATEIEN password.key; do
    grep -q -- "$part" <<<"$manual" || fail "manual page lacks $part"
done
# Software centres are sent to no machine of the build's own.
! grep -qE '127\.0\.0\.1|localhost' /usr/share/metainfo/org.mirvel.Mirvel.metainfo.xml ||
    fail "metainfo names a loopback address: $(grep -E '127|localhost' /usr/share/metainfo/org.mirvel.Mirvel.metainfo.xml)"
echo "ok: installed $(basename "$deb")"

/usr/bin/mirvel --version | grep -q "^Mirvel 8 (Planansicht: " || fail "--version: $(/usr/bin/mirvel --version)"
[ "$(/usr/bin/mirvel -v)" = "$(/usr/bin/mirvel --version)" ] || fail "-v: $(/usr/bin/mirvel -v 2>&1)"
# Without a display: a German message and exit 1, no abort.
headless=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/mirvel 2>&1)
headless_code=$?
[ "$headless_code" = 1 ] && grep -q "Kein Bildschirm gefunden" <<<"$headless" ||
    fail "without a display: exit $headless_code, $headless"

# Set up as a user sets it up: the school's service typed into the options,
# where the program's own is out of reach.
start_display || exit 1
start_bus bare || exit 1
start_accessibility_bus || exit 1
start_tray || exit 1
start_service || exit 1
school_service=$MIRVEL_PLAN_SERVICE
export MIRVEL_PLAN_SERVICE=http://127.0.0.1:1
prepare_program
printf '[save]\nauto=%s\n' "$work/plan.html" >"$ini"
/usr/bin/mirvel >"$work/program.log" 2>&1 &
program=$!
pids+=("$program")
wait_for 300 icon_in_tray || fail "the installed program's icon is not in the tray"
choose_from_tray_menu "Optionen..."
wait_for 100 eval '[ -n "$(options_window)" ]' || fail "no options dialog"
fill_option Server "${school_service#http://}" || fail "no field for the server in the options"
xdotool key Return
wait_for 300 grep -q "Supplierungen Begin" "$work/plan.html" 2>/dev/null ||
    fail "the installed program saved no plan: $(tail -5 "$work/program.log")"
kill -0 "$program" || fail "the installed program ended"
echo "ok: the installed program, set up in its options, shows and saves the school's plan"
