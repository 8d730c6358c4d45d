#!/usr/bin/env bash
# The project's own Debian 13 root. Sourced by the other scripts; defines
#   root_needed   - true when the host itself lacks the toolchain and libraries
#   root_rights   - stops with a clear message unless the script runs as root
#   root_ensure   - creates the root on first use (shared by every clone on the machine)
#   root_exec DIR CMD...  - runs CMD inside the root, in DIR (a folder of the checkout)
#   root_remove_old       - deletes the roots that other package lists or recipes made
#   root_bind DIR - mounts the host folder DIR (absolute) at the same place inside the root
# The caller's VK_*, SDL_*, MESA_* and LP_* variables reach the root (driver choice, validation).
set -euo pipefail

ROOT_CACHE=${ORVO_ROOT_CACHE:-/var/cache/orvo-root}
SCRIPTS_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
CHECKOUT=$(cd "$SCRIPTS_DIR/.." && pwd)
PACKAGE_LIST="$SCRIPTS_DIR/packages.txt"

packages() { grep -v '^\s*#' "$PACKAGE_LIST" | grep -v '^\s*$'; }

# ORVO_CCACHE_DIR names another compiler cache (an empty one, say, to time a build from nothing).
CCACHE_DIR_HOST=${ORVO_CCACHE_DIR:-$ROOT_CACHE/ccache}

root_needed() {
  [[ "${ORVO_NATIVE:-0}" == 1 ]] && return 1
  # A host with the whole stack builds natively.
  if command -v pkg-config >/dev/null && pkg-config --exists sdl3 vulkan bullet 2>/dev/null \
     && [[ -f /usr/include/vk_mem_alloc.h && -f /usr/include/imgui/imgui.h ]]; then
    return 1
  fi
  return 0
}

# The Debian mirror the host itself uses, read from its apt configuration.
host_mirror() {
  local uri
  uri=$( { grep -hE '^\s*URIs:' /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '{print $2}'
           grep -hE '^\s*deb\s' /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null \
             | sed -E 's/^\s*deb\s+(\[[^]]*\]\s+)?//' | awk '{print $1}'; } \
         | grep -E '/debian/?$' | head -n1)
  [[ -n "$uri" ]] || { echo "root.sh: no Debian mirror found in the host's apt configuration" >&2; return 1; }
  echo "${uri%/}"
}

# Creating the root, entering it in a private mount namespace and removing roots need root rights.
root_rights() {
  [[ "$(id -u)" == 0 ]] && return 0
  local what=${1:-"creating the build root in $ROOT_CACHE and entering it in a private mount namespace"}
  echo "$(basename "$0"): $what needs root rights; run it as root (for example: sudo $0)" >&2
  exit 1
}

root_ensure() {
  [[ -f "$ROOT_DIR/.complete" ]] && return 0
  mkdir -p "$ROOT_CACHE" "$CCACHE_DIR_HOST"
  exec 9>"$ROOT_CACHE/.lock"
  flock 9
  if [[ -f "$ROOT_DIR/.complete" ]]; then exec 9>&-; return 0; fi

  if ! command -v debootstrap >/dev/null; then
    echo "== installing debootstrap on the host"
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap >/dev/null
  fi
  local mirror staging
  mirror=$(host_mirror)
  staging="$ROOT_DIR.staging"
  rm -rf "$staging"
  echo "== creating the Debian 13 build root in $ROOT_DIR (first use only, takes several minutes)"
  debootstrap --variant=minbase trixie "$staging" "$mirror" >"$ROOT_CACHE/debootstrap.log" 2>&1 \
    || { echo "debootstrap failed, see $ROOT_CACHE/debootstrap.log" >&2; tail -20 "$ROOT_CACHE/debootstrap.log" >&2; return 1; }

  cat >"$staging/etc/apt/sources.list" <<SOURCES
deb $mirror trixie main
deb [check-valid-until=no] $mirror unstable main
SOURCES
  cat >"$staging/etc/apt/preferences.d/unstable" <<'PIN'
Package: *
Pin: release a=unstable
Pin-Priority: 100
PIN
  echo 'APT::Install-Recommends "false";' >"$staging/etc/apt/apt.conf.d/90norecommends"
  cp /etc/resolv.conf "$staging/etc/resolv.conf" 2>/dev/null || true

  local list
  list=$(packages | tr '\n' ' ')
  _root_run "$staging" / bash -c "apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $list && apt-get clean" \
    >"$ROOT_CACHE/install.log" 2>&1 \
    || { echo "installing the root's packages failed, see $ROOT_CACHE/install.log" >&2; tail -30 "$ROOT_CACHE/install.log" >&2; return 1; }
  touch "$staging/.complete"
  # A half-made root left by an interrupted run would make mv nest the new one inside it.
  rm -rf "$ROOT_DIR"
  mv -T "$staging" "$ROOT_DIR"
  exec 9>&-
}

# Named after everything that makes it, the package list and the recipe above, so a change of
# either builds a new root.
ROOT_HASH=$( { cat "$PACKAGE_LIST"; declare -f root_ensure; } | sha256sum | cut -c1-16)
ROOT_DIR="$ROOT_CACHE/trixie-$ROOT_HASH"

# Makes a host folder outside the checkout reachable at the same path inside the root (the
# checkout itself always is), so that what the program writes there lands where the user asked.
root_bind() {
  case "$1/" in "$CHECKOUT"/*) return 0 ;; esac
  ROOT_BINDS="${ROOT_BINDS:-}${ROOT_BINDS:+$'\n'}$1"
}

# Runs inside a private mount namespace so nothing stays mounted afterwards.
_root_run() {
  local root=$1 dir=$2; shift 2
  root_rights
  mkdir -p "$CCACHE_DIR_HOST"
  ROOT_BINDS=${ROOT_BINDS:-} unshare -m --propagation private -- \
    /bin/bash -s -- "$root" "$dir" "$CHECKOUT" "$CCACHE_DIR_HOST" "$@" <<'INNER'
set -e
root=$1 dir=$2 checkout=$3 ccache=$4; shift 4
# The root is a mount point of its own, so that a root can be entered again from inside it (the
# package's test tries it in a clean root): a private mount namespace needs / to be a mount.
mount --bind "$root" "$root"
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
mount --rbind /sys "$root/sys"
mkdir -p "$root$checkout" "$root/var/cache/ccache"
mount --bind "$checkout" "$root$checkout"
mount --bind "$ccache" "$root/var/cache/ccache"
while IFS= read -r bind; do
  [ -n "$bind" ] || continue
  mkdir -p "$root$bind"
  mount --bind "$bind" "$root$bind"
done <<<"$ROOT_BINDS"
# The loader's, SDL's and Mesa's settings pass through: the user picks a driver or a layer.
passed=()
while IFS= read -r -d '' entry; do
  case "$entry" in VK_*=* | SDL_*=* | MESA_*=* | LP_*=*) passed+=("$entry") ;; esac
done < <(env -0)
# A display of the host's own is reachable through its socket folder.
if [ -d /tmp/.X11-unix ]; then
  mkdir -p "$root/tmp/.X11-unix"
  mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
fi
exec chroot "$root" /usr/bin/env -i \
  HOME=/root PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
  TERM="${TERM:-dumb}" CI="${CI:-}" CCACHE_DIR=/var/cache/ccache \
  CCACHE_BASEDIR="$checkout" CCACHE_NOHASHDIR=1 \
  ${DISPLAY:+DISPLAY=$DISPLAY} ${BUILD_DIR:+BUILD_DIR=$BUILD_DIR} ${BUILD_TYPE:+BUILD_TYPE=$BUILD_TYPE} \
  ${CMAKE_ARGS:+CMAKE_ARGS="$CMAKE_ARGS"} "${passed[@]}" \
  /bin/bash -c 'cd "$0" && exec "$@"' "$dir" "$@"
INNER
}

root_exec() {
  local dir=$1; shift
  _root_run "$ROOT_DIR" "$dir" "$@"
}

# Every root of an earlier package list or recipe, and what interrupted runs left half-made; the
# current root stays. A root still in use by a checkout of another version is deleted too.
root_remove_old() {
  root_rights "removing old build roots from $ROOT_CACHE"
  [[ -d "$ROOT_CACHE" ]] || { echo "no build roots in $ROOT_CACHE"; return 0; }
  exec 9>"$ROOT_CACHE/.lock"
  flock 9
  local old found=0
  for old in "$ROOT_CACHE"/trixie-*; do
    [[ -d "$old" && "$old" != "$ROOT_DIR" ]] || continue
    echo "removing $old"
    rm -rf --one-file-system "$old"
    found=1
  done
  ((found)) || echo "no old roots in $ROOT_CACHE (the current one is $ROOT_DIR)"
  exec 9>&-
}

# Run as a command: scripts/root.sh --remove-old
if [[ "${BASH_SOURCE[0]}" == "$0" ]]; then
  case "${1:-}" in
    --remove-old) root_remove_old ;;
    *) echo "usage: $0 --remove-old   (deletes the build roots of earlier package lists or recipes)" >&2; exit 2 ;;
  esac
fi
