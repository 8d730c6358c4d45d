#!/usr/bin/env bash
# usage: install_test.sh BUILD_DIR SCRATCH
# Installs the build into a scratch prefix, validates the desktop entry and the AppStream
# metadata, checks the icons, then moves the prefix and starts the game from a folder of the
# player's: it must find its assets in the moved prefix, put config.ini in XDG_CONFIG_HOME and
# write nothing into the working folder or the prefix.
set -euo pipefail
build=$1 scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
prefix=$scratch/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$scratch/install.log"

[[ -x $prefix/bin/orvo ]] || fail "no bin/orvo"
# Every asset the build folder's game reads, shaders and generated files alike.
diff -r "$build/assets" "$prefix/share/orvo/assets" || fail "share/orvo/assets differs from the build's assets"

desktop=("$prefix"/share/applications/*.desktop)
metainfo=("$prefix"/share/metainfo/*.metainfo.xml)
[[ ${#desktop[@]} == 1 && -f ${desktop[0]} ]] || fail "not one desktop entry: ${desktop[*]}"
[[ ${#metainfo[@]} == 1 && -f ${metainfo[0]} ]] || fail "not one metainfo file: ${metainfo[*]}"
desktop-file-validate "${desktop[0]}" || fail "desktop-file-validate rejects ${desktop[0]}"
appstreamcli validate --no-net "${metainfo[0]}" || fail "appstreamcli rejects ${metainfo[0]}"
# The metadata launches the entry it ships with, named after its id.
id=$(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "${metainfo[0]}")
[[ $(basename "${desktop[0]}") == "$id.desktop" ]] || fail "the desktop entry is not named after the id $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "${metainfo[0]}" || fail "no launchable $id.desktop"
grep -qx 'Exec=orvo' "${desktop[0]}" || fail "the entry does not start bin/orvo"
grep -qx 'Icon=orvo' "${desktop[0]}" || fail "the entry does not name the icon orvo"

# The icon theme's sizes, each a square RGBA picture of its folder's size.
for size in 16 24 32 48 64 128 256 512; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/orvo.png
  [[ -f $icon ]] || fail "no icon $icon"
  file "$icon" | grep -q "PNG image data, $size x $size, 8-bit/color RGBA" || fail "$icon is $(file -b "$icon")"
done

"$prefix/bin/orvo" --version | grep -Eq '^orvo [0-9]+\.[0-9]+\.[0-9]+ \(commit ([0-9a-f]{12}|unknown)\)$' \
  || fail "--version printed: $("$prefix/bin/orvo" --version)"

# Moved, and started where there are no assets, it takes them from the moved prefix. No window
# can open (no video driver): it stops there, after it has settled its folders and read the settings.
moved=$scratch/elsewhere/orvo
mkdir -p "$(dirname "$moved")" "$scratch/player/home" "$scratch/player/work"
mv "$prefix" "$moved"
(cd "$moved" && find . -printf '%p %s %T@\n' | sort) >"$scratch/prefix-before.txt"
status=0
(cd "$scratch/player/work" && env -i HOME="$scratch/player/home" PATH=/usr/bin:/bin SDL_VIDEODRIVER=none \
  timeout 120 "$moved/bin/orvo" --size 320x180) >"$scratch/run.log" 2>&1 || status=$?
cat "$scratch/run.log"
[[ $status != 0 && $status != 124 ]] || fail "the game without a video driver ended with status $status"
grep -qF "Assets from $moved/share/orvo/assets, settings in $scratch/player/home/.config/orvo, records in $scratch/player/home/.local/share/orvo" \
  "$scratch/run.log" || fail "the log does not name the moved prefix and the player's folders"
[[ -f $scratch/player/home/.config/orvo/config.ini ]] || fail "no config.ini in the player's config folder"
[[ -d $scratch/player/home/.local/share/orvo ]] || fail "the records folder was not made"
[[ -z $(ls -A "$scratch/player/work") ]] || fail "the game wrote into its working folder: $(ls -A "$scratch/player/work")"
(cd "$moved" && find . -printf '%p %s %T@\n' | sort) | diff "$scratch/prefix-before.txt" - \
  || fail "the game changed its installed prefix"
echo "install layout, validators, icons and the moved prefix: passed"
