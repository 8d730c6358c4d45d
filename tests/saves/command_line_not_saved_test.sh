#!/usr/bin/env bash
# The real game on a virtual display, started with --size and --quality over a player's config.ini
# that asks for full screen at another size and the full picture: the run uses the command line's
# choices, and moving the pause menu's volume slider saves the volume alone; the file keeps the
# player's size, full screen, graphics setting and controls.
#
#   command_line_not_saved_test.sh GAME CHECKOUT OUTPUT_FOLDER
set -euo pipefail
game=$1
checkout=$2
out=$3
rm -rf "$out"
mkdir -p "$out/run"

# Window-relative, at the command line's 1280 x 720: the left part of the pause menu's volume slider.
volume_slider=560x505
printf 'width=1600\nheight=900\nfullscreen=1\nvolume=80\nquality=full\nkey.throttle=Up\n' >"$out/player.ini"

status=0
bash "$checkout/scripts/inside/capture.sh" --game "$game" --size 1280x720 --start-after "Start-up took" \
  --config "$out/player.ini" --out "$out/run" \
  --at 0.5:key:Escape --at "0.7:until:Game is now PAUSED" --at 1:shot:menu \
  --at 1.5:click:$volume_slider --at "1.7:until:Volume set to" --at 2:shot:volume \
  -- --size 1280x720 --quality low || status=$?
if [[ $status -ne 0 ]]; then
  echo "the run ended with status $status"
  tail -20 "$out/run/orvo.log"
  exit 1
fi

failed=0
grep -q "Graphics quality: low" "$out/run/orvo.log" || { echo "the run did not take --quality low"; failed=1; }
saved_volume=$(sed -n 's/^volume=//p' "$out/run/config.ini")
[[ -n "$saved_volume" && "$saved_volume" != 80 ]] || { echo "the new volume was not saved"; failed=1; }
if ! diff <(grep -v '^volume=' "$out/player.ini") <(grep -v '^volume=' "$out/run/config.ini"); then
  echo "config.ini lost the player's own values (above: < the player's, > what the run saved)"
  failed=1
fi
[[ $failed -eq 0 ]] && echo "the run used --size and --quality; config.ini kept the player's values and took volume=$saved_volume"
exit $failed
