#!/usr/bin/env bash
# usage: package_test.sh SOURCE_DIR BUILD_DIR SCRATCH
# Makes the Debian package of the build, installs it with apt into a copy of a clean Debian 13
# root (made once with the build root's own recipe and kept beside it), and plays the benchmark
# lap there as a player would: from a folder of their own, on a virtual display, on the CPU
# renderer. It must run the lap, keep its settings in the player's config folder and write
# nothing into the working folder or the installed files.
set -euo pipefail
source_dir=$1 build=$2 scratch=$3
started=$SECONDS
rm -rf --one-file-system "$scratch"
mkdir -p "$scratch"
fail() { echo "FAIL: $*" >&2; exit 1; }

echo "== the package"
(cd "$build" && cpack -G DEB -B "$scratch/deb") >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log"; fail "cpack"; }
debs=("$scratch"/deb/orvo_*.deb)
[[ -f ${debs[0]} ]] || fail "cpack made no package: $(ls "$scratch/deb")"
deb=${debs[0]}
dpkg-deb --info "$deb"
# Its dependencies are worked out from what the game links, not typed by hand.
dpkg-deb --field "$deb" Depends | grep -q 'libsdl3' || fail "the package's dependencies lack SDL"

echo "== the clean root"
# The build root's recipe (root_ensure) with the player's package list, kept under a name of its
# own beside the build roots.
source "$source_dir/scripts/root.sh"
PACKAGE_LIST=$source_dir/tests/package/player-packages.txt
ROOT_DIR="$ROOT_CACHE/player-trixie-$( { cat "$PACKAGE_LIST"; declare -f root_ensure; } | sha256sum | cut -c1-16)"
root_ensure
player_root=$scratch/root
cp -a "$ROOT_DIR" "$player_root"
cp "$deb" "$player_root/tmp/"
echo "   ready after $((SECONDS - started)) s"

echo "== install and play"
# Inside: the package from apt with what it depends on, then the lap from another folder.
cat >"$player_root/tmp/play.sh" <<'PLAY'
set -euo pipefail
# The clean root's virtual display is its own, not on the socket folder shared with the host.
umount -l /tmp/.X11-unix 2>/dev/null || true
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp/orvo_*.deb >/tmp/apt.log 2>&1 || { cat /tmp/apt.log; exit 1; }
(cd /usr/share/orvo && find . -printf '%p %s %T@\n' | sort) >/tmp/installed-before.txt
export HOME=/home/player
# What a desktop session gives a player.
export XDG_RUNTIME_DIR=/run/user/0
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$HOME/Downloads"
cd "$HOME/Downloads"
orvo --version
xvfb-run -a -s "-screen 0 1280x720x24 -nolisten tcp" orvo --benchmark --size 320x180 --quality low
(cd /usr/share/orvo && find . -printf '%p %s %T@\n' | sort) >/tmp/installed-after.txt
PLAY
status=0
SDL_AUDIO_DRIVER=dummy _root_run "$player_root" / bash /tmp/play.sh >"$scratch/play.log" 2>&1 || status=$?
cat "$scratch/play.log"
echo "   played after $((SECONDS - started)) s"
[[ $status == 0 ]] || fail "installing or playing ended with status $status"

home=$player_root/home/player
grep -Eq '^  lap 1 +[0-9]+:[0-9]{2}\.[0-9]{3} valid' "$scratch/play.log" || fail "no valid lap in the report"
grep -qF "settings in /home/player/.config/orvo, records in /home/player/.local/share/orvo" "$scratch/play.log" \
  || fail "the log does not name the player's folders"
grep -q '^width=' "$home/.config/orvo/config.ini" || fail "no config.ini in the player's config folder"
[[ -d $home/.local/share/orvo ]] || fail "no records folder in the player's data folder"
[[ -z $(ls -A "$home/Downloads") ]] || fail "the game wrote into its working folder: $(ls -A "$home/Downloads")"
diff "$player_root/tmp/installed-before.txt" "$player_root/tmp/installed-after.txt" \
  || fail "the game changed its installed files"
rm -rf --one-file-system "$player_root"
echo "package test passed in $((SECONDS - started)) s"
