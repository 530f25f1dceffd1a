#!/usr/bin/env bash
# Runs the test command the way a fresh machine meets it: in a throw-away Debian
# root made with debootstrap, from a clean copy of the committed tree, with an
# empty environment (no LANG, no LC_ALL: the C locale). By hand, as root; not part
# of the test command. Needs network access for debootstrap and apt-get.
#
#   scripts/fresh-check.sh [release (bookworm, trixie; default bookworm)]
#                          [mirror (default http://deb.debian.org/debian)]
#
# The root lives in a temporary folder and is removed at the end; the test
# command's output goes to the terminal and its exit code is passed on.
set -euo pipefail
cd "$(dirname "$0")/.."
release=${1:-bookworm}
mirror=${2:-http://deb.debian.org/debian}
case $release in
    bookworm | trixie) ;;
    *)
        echo "unknown release: $release (bookworm or trixie)" >&2
        exit 2
        ;;
esac
[ "$(id -u)" -eq 0 ] || { echo "run as root" >&2; exit 1; }
command -v debootstrap >/dev/null || {
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends debootstrap
}

root=$(mktemp -d /var/tmp/morvath-fresh.XXXXXX)
mounted=()
finish() {
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount -l "${mounted[i]}" 2>/dev/null || true
    done
    rm -rf --one-file-system "$root"
}
trap finish EXIT
trap 'exit 130' INT TERM

start=$SECONDS
debootstrap --variant=minbase "$release" "$root" "$mirror"
echo "deb $mirror $release main" >"$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf"
# Where the machine's network path presents a certificate only its own bundle
# trusts, npm inside the root needs that bundle (the root's own comes later).
if [ -f /etc/ssl/certs/ca-certificates.crt ]; then
    cp /etc/ssl/certs/ca-certificates.crt "$root/host-ca.crt"
fi
# The root is made a mount point of its own, as a machine's root is: the GNOME
# job's private mount namespace (unshare --propagation private) needs one.
mount --bind "$root" "$root"
mounted+=("$root")
for m in proc sys dev dev/pts dev/shm; do
    mount --bind "/$m" "$root/$m"
    mounted+=("$root/$m")
done
mkdir -p "$root/work"
git archive HEAD | tar -x -C "$root/work"
echo "== root ready after $((SECONDS - start)) s; running the test command"

status=0
extra=()
[ -f "$root/host-ca.crt" ] && extra=(NODE_EXTRA_CA_CERTS=/host-ca.crt)
chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "${extra[@]}" \
    bash -c 'cd /work && time scripts/test.sh' || status=$?
echo "== fresh check ($release): exit code $status after $((SECONDS - start)) s"
exit "$status"
