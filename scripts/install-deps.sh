#!/usr/bin/env bash
# Installs the Debian packages the program, its tests and benchmarks need, on
# Debian 12 and Debian 13 alike: every name below is in both releases. Installs
# only what is missing; needs root (or sudo).
set -euo pipefail

packages=(
    # Building and running the program (qt6-wayland: native Wayland sessions).
    cmake ninja-build g++ pkg-config ccache mold
    qt6-base-dev qt6-declarative-dev qt6-webengine-dev qt6-httpserver-dev qt6-websockets-dev libqt6opengl6-dev zlib1g-dev
    qt6-wayland
    # Qt's own texts (message box buttons, edit menus) in Chinese.
    qt6-translations-l10n
    # Qt's window-system event queue, where the close request for a window behind a
    # modal one is seen on every platform; the picture the game view's render
    # widget keeps, which the scan reads.
    qt6-base-private-dev qt6-declarative-private-dev
    # Reading the wind a game shows: Tesseract's line recogniser and its English
    # model, of which only the digits, the point and the signs are used.
    libtesseract-dev tesseract-ocr-eng
    # The faces the wind displays of the tests and the practice range are drawn in.
    fonts-dejavu-core fonts-urw-base35
    # Remembered accounts' passwords in the desktop's keyring.
    qtkeychain-qt6-dev
    libx11-dev libxtst-dev
    # Tests, benchmarks and packaging: a virtual X server, and the desktops the
    # program is tried on (a window manager, a compositing manager, weston, and
    # GNOME's mutter with XWayland).
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth x11-utils xdotool fonts-wqy-microhei openssl valgrind
    openbox xcompmgr weston
    # The keyring tests: a Secret Service on a private session bus, and its client.
    gnome-keyring libsecret-tools dbus dbus-bin dbus-daemon
    # The game view's sound, played into a sound server of the tests' own.
    pulseaudio pulseaudio-utils
    # Real-time key holds for a normal user (the holds bench starts it by hand).
    rtkit
    mutter xwayland iproute2 util-linux
    librsvg2-bin desktop-file-utils appstream dpkg-dev file
    # The clang runtime of the release's own clang (14 on Debian 12, 19 on 13).
    clang libclang-rt-dev
    # The practice page's script rules (node --test).
    nodejs
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The game engines the tests show in the game view come through npm
# (scripts/install-test-pages.sh), which Debian's nodejs leaves to a package of its
# own (other builds of nodejs bring it along).
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
