#!/usr/bin/env bash
# The real game on a virtual display: the throttle rebound to Up on the pause menu's CONTROLS page
# with typed keys and clicks (Up is the shift up's, so the page offers a swap and the click on SWAP
# takes it), the game quit, then started again from the config.ini it saved: W (which took Up's
# place) shifts into first and Up drives the car over the start line, which starts the clock.
#
#   rebind_throttle_test.sh GAME CHECKOUT OUTPUT_FOLDER
set -euo pipefail
game=$1
checkout=$2
out=$3
rm -rf "$out"
mkdir -p "$out/first" "$out/second"

# Window-relative positions at 1280 x 720: the pause menu's CONTROLS button, the throttle's keys
# on the controls page and the page's SWAP button (shown once the swap is offered).
size=1280x720
controls_button=665x461
throttle_keys=438x83
swap_button=825x81

failed=0
capture() { bash "$checkout/scripts/inside/capture.sh" --game "$game" --size $size --start-after "Start-up took" "$@"; }

status=0
capture --out "$out/first" \
  --at 0.5:key:Escape --at "0.7:until:Game is now PAUSED" \
  --at 1.5:click:$controls_button --at "1.7:until:Controls page opened" \
  --at 2.5:click:$throttle_keys --at "2.7:until:Press a key or button for THROTTLE" \
  --at 3.5:key:Up --at "3.7:until:Up is SHIFT UP's" --at 4.5:shot:offer \
  --at 5:click:$swap_button --at "5.2:saved:config.ini:key.throttle=Up" --at 6:shot:swapped || status=$?
if [[ $status -ne 0 ]]; then
  echo "the first run ended with status $status"
  tail -20 "$out/first/orvo.log"
  exit 1
fi
grep -qx "key.throttle=Up" "$out/first/config.ini" || { echo "config.ini lacks key.throttle=Up"; failed=1; }
grep -qx "key.shift_up=W" "$out/first/config.ini" || { echo "config.ini lacks key.shift_up=W (the swap)"; failed=1; }
grep -qx "width=1280" "$out/first/config.ini" || { echo "config.ini lost its size"; failed=1; }
[[ $failed -eq 0 ]] || { cat "$out/first/config.ini"; exit 1; }

capture --config "$out/first/config.ini" --out "$out/second" \
  --at 0.5:key:w --at 1:down:Up --at "1.2:until:Timer started." --at 2:up:Up --at 2.5:shot:driving \
  --at 3:key:BackSpace --at "3.2:until:Quick restart" || status=$?
if [[ $status -ne 0 ]]; then
  echo "the second run ended with status $status (did Up drive the car over the line?)"
  tail -20 "$out/second/orvo.log"
  exit 1
fi
if grep -F "config.ini:" "$out/second/orvo.log"; then
  echo "the second run warned about the saved config.ini"
  failed=1
fi
[[ $failed -eq 0 ]] && echo "throttle rebound to Up on the page, kept in config.ini, and the car drove with it"
exit $failed
