#!/usr/bin/env bash
# A three-minute session of the real game on a virtual display under the Khronos validation layer
# with synchronisation validation: driving with every key command, the pause menu's camera view
# and twenty full-screen switches, the debug renderer in each of its modes, the debug camera,
# wire-frame, culling, the overlay, minimising and restoring. The layer must stay silent and the
# game must end with status 0.
#
#   long_session_test.sh GAME CHECKOUT OUTPUT_FOLDER
set -euo pipefail
game=$1
checkout=$2
out=$3
rm -rf "$out"
mkdir -p "$out"

export VK_INSTANCE_LAYERS=VK_LAYER_KHRONOS_validation
export VK_KHRONOS_VALIDATION_VALIDATE_SYNC=true
export VK_KHRONOS_VALIDATION_REPORT_FLAGS=error,warn
# The loader names the layers it inserts, so the log shows that validation really ran.
export VK_LOADER_DEBUG=layer

# Window-relative positions of the controls at 800 x 450 (the pause menu is centred in the window
# and scales with its height: at 1024 x 576 it is larger and sits further right and down).
small=800x450
large=1024x576
resume_small=398x128
resume_large=511x165
fullscreen_small=278x177
fullscreen_large=356x228
view_combo=360x222
third_person=305x246
first_person=305x265
debug_objects=105x138
debug_normals=101x158
debug_uvs=80x178
clear_of_windows=400x225

at=()
add() { at+=(--at "$1:$2"); }

# Each step that the game reports (a log line, the saved config.ini) is waited for before the next
# one goes out, and the clock of the steps after it starts from there: a slow build (the sanitizers)
# draws fewer frames a second but meets every step in the same state. Above all a click must have
# landed before the window is resized under it.
# Driving through the gears, steering, the lap clock, braking and the reset to the grid. Whether the
# clock runs when T is pressed depends on whether the car has crossed the line yet: either report does.
add 0.5 key:Up; add 1 down:w; add 6 key:Up
add 10 down:a; add 12 up:a; add 14 down:d; add 16 up:d
add 18 key:t; add 18.5 until:Timer; add 20 key:Up
add 24 key:t; add 24.5 until:Timer; add 26 key:Down
add 28 up:w; add 28.5 down:s; add 31 up:s; add 32 key:r; add 32.5 "until:Manual Reset Requested"; add 33 down:w
add 34 shot:driving
# Wire-frame mountains, culling and the overlay, each on and off.
add 36 key:F3; add 36.5 "until:Wireframe mode is now ON"; add 38 shot:wireframe
add 40 key:F3; add 40.5 "until:Wireframe mode is now OFF"
add 42 key:F8; add 42.5 "until:Frustum Culling is now ON"; add 46 key:F8; add 46.5 "until:Frustum Culling is now OFF"
add 48 key:h; add 51 key:h
# The debug renderer in each mode, then off again with the pointer away from its window.
add 53 key:x; add 53.5 "until:Toggled debug renderer: ON"
add 55 click:$debug_normals; add 55.2 "until:Debug renderer mode: Normal"
add 58 click:$debug_uvs; add 58.2 "until:Debug renderer mode: UV"; add 60 shot:debug-uvs
add 61 click:$debug_objects; add 61.2 "until:Debug renderer mode: ObjIndex"
add 62 move:$clear_of_windows; add 64 key:x; add 64.5 "until:Toggled debug renderer: OFF"
# The free debug camera with every one of its keys, then back to the follow camera.
add 66 key:F4; add 66.5 "until:Switching to Debug Camera"
t=67
for key in i j l k u o space Control_L; do
  add $t down:$key; add $((t + 1)).5 up:$key; t=$((t + 2))
done
add 83 down:Shift_L; add 83.5 down:i; add 85.5 up:i; add 86 up:Shift_L
add 87 key:F4; add 87.5 "until:Switching to Follow Camera"; add 88 up:w
# The pause menu: the camera view, twenty switches to full screen and back, the view again. With no
# window manager on the virtual display the window is resized as one would, once the game has
# saved the switch. A twenty-first switch later leaves full screen on, which config.ini must show.
add 90 key:Escape; add 90.5 "until:Game is now PAUSED"
# The game runs verbose so that the camera-view list's opening and each resize are reported: a
# click goes out only once the game has drawn what it is meant for.
add 91.5 click:$view_combo; add 91.7 "until:Camera view list opened"
add 93 click:$third_person; add 93.2 "until:Camera view switched to Third Person"
for toggle in $(seq 0 19); do
  t=$((96 + 2 * toggle))
  if ((toggle % 2 == 0)); then
    add $t click:$fullscreen_small; add $t.2 saved:config.ini:fullscreen=1
    add $t.5 resize:$large; add $t.7 "until:Detected physical resize: $large"
  else
    add $t click:$fullscreen_large; add $t.2 saved:config.ini:fullscreen=0
    add $t.5 resize:$small; add $t.7 "until:Detected physical resize: $small"
  fi
done
add 136 click:$view_combo; add 136.2 "until:Camera view list opened"
add 137.5 click:$first_person; add 137.7 "until:Camera view switched to First Person"
add 139.5 shot:menu; add 140 click:$resume_small
# Minimised and restored while driving, which pauses the game with its menu open and lets go of the
# throttle; resumed, the throttle pressed again; and once more.
add 141 down:w; add 142 key:Up
add 146 minimize; add 146.5 "until:Paused application loop."; add 146.6 "until:Game is now PAUSED"; add 151 restore
add 154 click:$fullscreen_small; add 154.2 saved:config.ini:fullscreen=1
add 154.5 resize:$large; add 154.7 "until:Detected physical resize: $large"
add 156 click:$resume_large; add 157 up:w; add 157.5 down:w
add 158 down:a; add 160 up:a; add 161 down:d; add 163 up:d
add 166 minimize; add 166.5 "until:Paused application loop."; add 166.6 "until:Game is now PAUSED"; add 169 restore
add 170 key:Escape; add 170.5 "until:Game is now UNPAUSED"; add 170.7 up:w; add 170.8 down:w
add 171 key:F4; add 171.5 "until:Switching to Debug Camera"; add 173 key:F4; add 173.5 "until:Switching to Follow Camera"
add 175 key:t; add 175.5 until:Timer; add 179 key:t; add 179.5 until:Timer
add 181 up:w; add 182 down:s; add 184 up:s; add 186 shot:end

status=0
bash "$checkout/scripts/inside/capture.sh" --game "$game" --size $small --screen $large --out "$out" \
  --start-after "Start-up took" --quit 188 "${at[@]}" -- --verbose || status=$?
log="$out/orvo.log"

failed=0
if [[ $status -ne 0 ]]; then
  echo "the game ended with status $status"
  tail -20 "$log"
  failed=1
fi
grep -qF 'Inserted device layer "VK_LAYER_KHRONOS_validation"' "$log" \
  || { echo "the validation layer was not loaded"; failed=1; }
messages=$(grep -cE 'Validation (Error|Warning|Performance)|VUID-|SYNC-|UNASSIGNED-' "$log" || true)
if [[ $messages -ne 0 ]]; then
  echo "the validation layer reported $messages messages; the first ones:"
  grep -E 'Validation (Error|Warning|Performance)|VUID-|SYNC-|UNASSIGNED-' "$log" | head -5
  failed=1
fi
# Each part of the session must have reached the game, or the session proves nothing.
for expected in "Timer stopped at" "Wireframe mode is now ON" "Wireframe mode is now OFF" \
                "Frustum Culling is now ON" "Frustum Culling is now OFF" "Switching to Debug Camera" \
                "Switching to Follow Camera" "Game is now PAUSED" "Camera view switched to Third Person" \
                "Camera view switched to First Person" "Paused application loop." \
                "Toggled debug renderer: ON" "Debug renderer mode: Normal" "Debug renderer mode: UV" \
                "Debug renderer mode: ObjIndex" "Toggled debug renderer: OFF"; do
  grep -qF -- "$expected" "$log" || { echo "the log lacks \"$expected\""; failed=1; }
done
[[ $(grep -cF "Paused application loop." "$log") -eq 2 ]] || { echo "the game did not see both minimisations"; failed=1; }
grep -qx "fullscreen=1" "$out/config.ini" || { echo "config.ini does not hold full screen after twenty-one switches"; failed=1; }
[[ $failed -eq 0 ]] && echo "session clean: no validation messages, exit status 0"
exit $failed
