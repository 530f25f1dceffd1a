#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks the tree a package is made
# from: exactly the expected files, the desktop entry and the AppStream metadata
# passing their validators, icons of the right sizes, one version everywhere, and
# the installed program answering --version without a display.
# Usage: install_tree_test.sh <cmake> <build folder> <version>
set -euo pipefail
cmake=$1
build=$2
version=$3

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

expected="bin/morvath-aid
share/applications/morvath-aid.desktop
share/doc/morvath-aid/changelog.gz
share/doc/morvath-aid/copyright
share/icons/hicolor/128x128/apps/morvath-aid.png
share/icons/hicolor/256x256/apps/morvath-aid.png
share/icons/hicolor/48x48/apps/morvath-aid.png
share/icons/hicolor/64x64/apps/morvath-aid.png
share/icons/hicolor/scalable/apps/morvath-aid.svg
share/man/man6/morvath-aid.6.gz
share/metainfo/com.example.morvath_aid.metainfo.xml"
actual=$(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
[ "$actual" = "$expected" ] || fail "installed files differ:$(diff <(echo "$expected") <(echo "$actual"))"
[ -x "$prefix/bin/morvath-aid" ] || fail "the program is not executable"

desktop=$prefix/share/applications/morvath-aid.desktop
metainfo=$prefix/share/metainfo/com.example.morvath_aid.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate"

# The entry starts the installed program by name, shows the installed icon, in Game.
entry() { sed -n "s/^$1=//p" "$desktop"; }
[ "$(entry Exec)" = "morvath-aid" ] || fail "Exec is '$(entry Exec)'"
[ "$(entry Icon)" = "morvath-aid" ] || fail "Icon is '$(entry Icon)'"
case ";$(entry Categories)" in *";Game;"*) ;; *) fail "Categories lack Game" ;; esac
# A CJK ideograph (U+4000-U+9FFF) as its UTF-8 bytes, so the check reads the same
# in any locale, the C locale included.
han=$'[\xe4-\xe9][\x80-\xbf][\x80-\xbf]'
LC_ALL=C grep -q "^Name=.*$han" "$desktop" || fail "Name is not Chinese"
LC_ALL=C grep -q "^Comment=.*$han" "$desktop" || fail "Comment is not Chinese"
grep -q '<launchable type="desktop-id">morvath-aid.desktop</launchable>' "$metainfo" ||
    fail "metainfo does not launch the desktop entry"

for size in 48 64 128 256; do
    file "$prefix/share/icons/hicolor/${size}x${size}/apps/morvath-aid.png" |
        grep -q "PNG image data, $size x $size," || fail "icon ${size}x${size} has another size"
done

grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" ||
    fail "metainfo has no release $version"
grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "no content rating"
[ "$(grep -c '<image>https://.*/docs/.*\.png</image>' "$metainfo")" -ge 2 ] ||
    fail "screenshots do not name the docs pictures"

# The man page carries the --help text whole, with the reader's settings path,
# and the changelog this version.
man=$(gzip -dc "$prefix/share/man/man6/morvath-aid.6.gz")
help=$(env -u XDG_CONFIG_HOME HOME='~' QT_QPA_PLATFORM=offscreen "$prefix/bin/morvath-aid" --help)
[[ "$man" == *"$help"* ]] || fail "the man page lacks the --help text"
[[ "$man" == *"~/.config/morvath-aid/morvath-aid.conf"* ]] || fail "the man page names another settings file"
gzip -dc "$prefix/share/doc/morvath-aid/changelog.gz" | head -n 1 | grep -q "^morvath-aid ($version) " ||
    fail "the changelog does not start with $version"
grep -q '^Files: \*' "$prefix/share/doc/morvath-aid/copyright" || fail "copyright has no Files: *"

# No display at all: a program that opened a window here would fail instead.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$prefix/bin/morvath-aid" --version)
[ "$out" = "morvath-aid $version" ] || fail "--version printed '$out'"
echo "install tree OK"
