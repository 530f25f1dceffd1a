#!/usr/bin/env bash
# Runs a command in a private D-Bus session with a temporary HOME and XDG folders,
# so nothing of the user's own session or keyring is touched.
#   with_keyring.sh keyring CMD...  a gnome-keyring Secret Service, unlocked, runs
#                                   on that bus;
#   with_keyring.sh none CMD...     no Secret Service at all: the bus lists no
#                                   service folders, so nothing is started on demand.
set -euo pipefail
mode=$1
shift

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/home/.local/share" "$tmp/home/.config" "$tmp/home/.cache" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export HOME="$tmp/home"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config"
export XDG_CACHE_HOME="$HOME/.cache" XDG_RUNTIME_DIR="$tmp/runtime"
unset GNOME_KEYRING_CONTROL SSH_AUTH_SOCK

# A session bus like the usual one, but without <servicedir>: only what is started
# here owns a name.
cat >"$tmp/bus.conf" <<'CONF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <keep_umask/>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF

case "$mode" in
keyring)
    # The keyring's password on stdin creates and unlocks the login keyring; the
    # daemon ends with the bus.
    dbus-run-session --config-file="$tmp/bus.conf" -- bash -c '
        set -e
        printf "%s" "keyring-test-$$" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
        "$@"' with-keyring "$@"
    ;;
none)
    dbus-run-session --config-file="$tmp/bus.conf" -- "$@"
    ;;
*)
    echo "with_keyring.sh: unknown mode $mode (keyring or none)" >&2
    exit 2
    ;;
esac
