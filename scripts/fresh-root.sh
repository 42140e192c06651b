#!/usr/bin/env bash
# Runs the README's test command (scripts/test.sh) on a machine that has nothing installed by hand:
# a Debian root made for this run with mmdebstrap, from this machine's own apt sources and apt
# settings for reaching them, and a clean clone of this repository's HEAD commit inside it. What
# the test command needs beyond Debian's minimal system it must install itself.
#
#   sudo bash scripts/fresh-root.sh [--keep]     (--keep leaves the root in place for a look)
#
# The root lives in its own mount namespace: /proc, /sys, /dev, /dev/pts, a fresh /dev/shm and a
# tmpfs /tmp are mounted for it, and every mount is undone on success, failure and interruption.
# The packages are installed with the network; the tests then run in a network namespace of their
# own, so X displays (whose sockets are abstract, per network namespace) and ports of other runs on
# this machine cannot meet them. The host's apt archive cache is bound in to save downloads.
set -euo pipefail

[ "$(id -u)" -eq 0 ] || { echo "fresh-root.sh: run it as root (mmdebstrap, chroot and mounts)" >&2; exit 2; }
keep=false
case "${1-}" in
  "") ;;
  --keep) keep=true ;;
  *) echo "usage: $0 [--keep]" >&2; exit 2 ;;
esac

# Everything below in a private mount namespace: no mount made here is seen by, or propagated to,
# the rest of the machine, and none outlives the run.
if [ -z "${RZ_FRESH_ROOT_NAMESPACE-}" ]; then
  exec env RZ_FRESH_ROOT_NAMESPACE=1 unshare --mount --propagation private bash "$0" "$@"
fi

repo=$(cd "$(dirname "$0")/.." && pwd)
commit=$(git -C "$repo" rev-parse HEAD)
export DEBIAN_FRONTEND=noninteractive

# The host's own tools for making the root.
for tool in mmdebstrap git; do
  command -v "$tool" >/dev/null || { apt-get update -qq; apt-get install -y -qq --no-install-recommends "$tool"; }
done

root=$(mktemp -d "${TMPDIR:-/var/tmp}/rz-fresh-root.XXXXXX")
mounted=() running=""
cleanup() {
  local status=$?
  # An interrupted step first (mmdebstrap undoes its own mounts), then whatever is left running
  # inside the root (an Xvfb, a Wine server), before the root's mounts.
  if [ -n "${running-}" ]; then
    kill -TERM "$running" 2>/dev/null || true
    wait "$running" 2>/dev/null || true
  fi
  # Passes until none is left: a process ended in one pass may have started another meanwhile.
  local link pid round left
  for round in 1 2 3 4 5 6 7 8 9 10; do
    left=false
    for link in /proc/[0-9]*/root; do
      pid=${link#/proc/}; pid=${pid%/root}
      if [ "$(readlink "$link" 2>/dev/null)" = "$root" ]; then
        kill -KILL "$pid" 2>/dev/null || true
        left=true
      fi
    done
    $left || break
    sleep 0.5
  done
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount "${mounted[i]}" 2>/dev/null || umount --lazy "${mounted[i]}" || true
  done
  # Never remove through a mount still in place: the archive cache is the host's own.
  if findmnt --list --noheadings -o TARGET | grep -q "^$root/"; then
    echo "fresh-root.sh: mounts remain under $root; it is left in place" >&2
  elif $keep; then
    echo "fresh-root.sh: the root is kept in $root"
  else
    rm -rf --one-file-system "$root"
  fi
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The long steps run as children waited for, so that a TERM or an INT to this script is taken at
# once (bash takes a trapped signal only between commands, or during a wait), not after the tests.
step() {
  "$@" &
  running=$!
  wait $running
  running=""
}

mount_in() {  # mount_in TARGET MOUNT-ARGUMENTS...
  mkdir -p "$root$1"
  mount "${@:2}" "$root$1"
  mounted+=("$root$1")
}

# This machine's apt sources, each file as it stands (one-line or deb822), and its apt settings for
# reaching them (the Acquire group: proxies, a snapshot's dates), for the bootstrap and inside.
sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -s "$file" ] && sources+=("$file")
done
[ ${#sources[@]} -gt 0 ] || { echo "fresh-root.sh: this machine has no apt sources" >&2; exit 1; }
aptopts=()
for file in /etc/apt/apt.conf.d/*; do
  grep -q '^[[:space:]]*Acquire' "$file" 2>/dev/null && aptopts+=(--aptopt="$file")
done
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")

echo "fresh-root.sh: a Debian $suite root in $root for $commit"
step mmdebstrap --variant=apt --quiet "${aptopts[@]}" "$suite" "$root" "${sources[@]}"
[ -d /etc/apt/auth.conf.d ] && cp -a /etc/apt/auth.conf.d/. "$root/etc/apt/auth.conf.d/"

mount_in /proc -t proc proc
mount_in /sys -t sysfs sysfs
mount_in /dev --bind /dev
mount_in /dev/pts --bind /dev/pts
mount_in /dev/shm -t tmpfs -o mode=1777 shm
mount_in /tmp -t tmpfs -o mode=1777 tmp
mount_in /var/cache/apt/archives --bind /var/cache/apt/archives
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
# What an installed Debian machine has and a bootstrap does not write: localhost by name (a browser's
# driver is reached as localhost).
printf '127.0.0.1\tlocalhost\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' >"$root/etc/hosts"

git clone --quiet --no-hardlinks "$repo" "$root/src"
git -C "$root/src" checkout --quiet --detach "$commit"

in_root=(chroot "$root" env -i HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
         LANG=C.UTF-8 TERM=dumb CI="${CI-}" bash -c)
start=$(date +%s)
step "${in_root[@]}" 'cd /src && bash scripts/setup-debian.sh --arm64'
echo "fresh-root.sh: packages installed in $(( $(date +%s) - start )) s"
step unshare --net bash -c 'ip link set lo up && exec "$@"' - "${in_root[@]}" 'cd /src && bash scripts/test.sh'
echo "fresh-root.sh: the test command passed in a fresh root, $(( $(date +%s) - start )) s in all"
