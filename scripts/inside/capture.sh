#!/usr/bin/env bash
set -euo pipefail
cd "$(dirname "$0")/../.."
size=1280x720
screen=""
out=captures
quit_at=""
game_binary=""
start_after=""
config=""
actions=()
game_args=()
while [[ $# -gt 0 ]]; do
  case "$1" in
    --size) size=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --quit) quit_at=$2; shift 2 ;;
    --at) actions+=("$2"); shift 2 ;;
    --game) game_binary=$2; shift 2 ;;
    --start-after) start_after=$2; shift 2 ;;
    --config) config=$2; shift 2 ;;
    --) shift; game_args=("$@"); break ;;
    *) echo "capture: unknown argument $1" >&2; exit 2 ;;
  esac
done
[[ "$size" =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]] || { echo "capture: --size takes WxH (pixels)" >&2; exit 2; }
screen=${screen:-$size}
[[ "$screen" =~ ^[1-9][0-9]*x[1-9][0-9]*$ ]] || { echo "capture: --screen takes WxH (pixels)" >&2; exit 2; }
for action in "${actions[@]}"; do
  [[ "$action" =~ ^[0-9.]+:((shot|key|down|up):[A-Za-z0-9_+.-]+|(click|move|resize):[0-9]+x[0-9]+|minimize|restore|until:.+|saved:[A-Za-z0-9_.-]+:.+)$ ]] \
    || { echo "capture: bad action '$action'" >&2; exit 2; }
done

if [[ -n "$game_binary" ]]; then
  build=$(dirname "$(realpath "$game_binary")")
else
  bash scripts/build.sh orvo >/dev/null
  build=$(realpath "${BUILD_DIR:-build}")
fi
mkdir -p "$out"
out=$(realpath "$out")

# The game reads config.ini from its working folder: run it in a scratch copy sized for the capture.
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
ln -s "$build/assets" "$workdir/assets"
if [[ -n "$config" ]]; then
  cp "$config" "$workdir/config.ini"
else
  printf 'width=%s\nheight=%s\nfullscreen=0\nquality=auto\n' "${size%x*}" "${size#*x}" >"$workdir/config.ini"
fi
[[ -f "$build/highscore.txt" ]] && cp "$build/highscore.txt" "$workdir/"
[[ -f "$build/ghost.txt" ]] && cp "$build/ghost.txt" "$workdir/"

# Xvfb picks a free display itself and writes its number to the pipe once it takes connections.
# Two servers looking for a free display at the same moment can take each other's socket, and so
# can a server that is shutting down, which removes its socket files as it ends. So captures
# running side by side (two test suites at once) start and stop their servers one at a time, and
# a capture waits for its server to be gone before it lets the next one start.
xvfb_lock="${TMPDIR:-/tmp}/orvo-capture-xvfb.lock"
stop_xvfb() {
  {
    flock 9
    kill $xvfb 2>/dev/null || true
    wait $xvfb 2>/dev/null || true
  } 9>"$xvfb_lock"
}
mkfifo "$workdir/displayfd"
exec 9>"$xvfb_lock"
flock 9
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$workdir/displayfd" 9>&- >"$workdir/xvfb.log" 2>&1 &
xvfb=$!
trap 'stop_xvfb; rm -rf "$workdir"' EXIT
display=""
read -r -t 30 display <"$workdir/displayfd" || true
flock -u 9
exec 9>&-
if [[ ! "$display" =~ ^[0-9]+$ ]]; then
  echo "capture: the virtual display (Xvfb) did not come up (it ended, or named no display within 30 s); its output:" >&2
  cat "$workdir/xvfb.log" >&2
  exit 1
fi
export DISPLAY=:$display
# The server names its display once it listens, but a client right after a server of the same
# number has gone (the capture before this one) can still be turned away: the game starts once a
# client of our own gets through. -noreset keeps the server as it is when that client leaves: by
# default it resets itself when its last client goes, and a game connecting during the reset is
# dropped before it is let in (SDL then finds "x11 not available").
reached=0
for _ in $(seq 100); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && { reached=1; break; }
  sleep 0.1
done
if [[ $reached -eq 0 ]]; then
  echo "capture: no client reaches the virtual display :$display within 10 s; its output:" >&2
  cat "$workdir/xvfb.log" >&2
  exit 1
fi

# The game draws on this display whatever SDL video driver the caller's environment names.
(cd "$workdir" && XDG_RUNTIME_DIR="$workdir" SDL_VIDEODRIVER=x11 SDL_AUDIO_DRIVER=dummy \
  exec "$build/orvo" "${game_args[@]}") >"$out/orvo.log" 2>&1 &
game=$!

window=""
for _ in $(seq 600); do
  window=$(xdotool search --name "ORVO Framework" 2>/dev/null | head -n1 || true)
  [[ -n "$window" ]] && break
  kill -0 $game 2>/dev/null || break
  sleep 0.1
done
if [[ -z "$window" ]]; then
  echo "capture: the game's window never appeared; log in $out/orvo.log" >&2
  if kill -0 $xvfb 2>/dev/null; then
    echo "capture: the virtual display :$display is still running; its output:" >&2
  else
    echo "capture: the virtual display :$display has ended; its output:" >&2
  fi
  cat "$workdir/xvfb.log" >&2
  exit 1
fi
xdotool windowfocus "$window" 2>/dev/null || true

if [[ -n "$start_after" ]]; then
  until grep -qF -- "$start_after" "$out/orvo.log"; do
    kill -0 $game 2>/dev/null || { echo "capture: the game ended before logging '$start_after'; log in $out/orvo.log" >&2; exit 1; }
    sleep 0.2
  done
fi

start=$(date +%s.%N)
wait_until() {
  local t
  t=$(awk -v s="$start" -v at="$1" -v now="$(date +%s.%N)" 'BEGIN { d = s + at - now; print (d > 0 ? d : 0) }')
  sleep "$t"
}
# A wait for the game that ends late moves the clock on by as much: the actions after it keep their
# spacing from the moment the game got there, however slowly it runs.
resume_clock_at() {
  start=$(awk -v s="$start" -v at="$1" -v now="$(date +%s.%N)" 'BEGIN { printf "%.3f", (now - at > s ? now - at : s) }')
}
# Waits until the command after WHAT succeeds; a game that never gets there fails the capture.
wait_limit=120
wait_for_game() {
  local what=$1; shift
  local waited=0
  until "$@"; do
    kill -0 $game 2>/dev/null || { echo "capture: the game ended while waiting for $what; log in $out/orvo.log" >&2; exit 1; }
    ((waited++ < wait_limit * 5)) || { echo "capture: waited $wait_limit s for $what; log in $out/orvo.log" >&2; exit 1; }
    sleep 0.2
  done
}
# What the game logged since the last action before this wait was sent.
logged_since_action() { awk -v from="$action_mark" -v text="$1" 'NR > from && index($0, text) { found = 1; exit } END { exit !found }' "$out/orvo.log"; }
saved_line() { grep -qxF -- "$2" "$workdir/$1" 2>/dev/null; }
action_mark=0
last=0
while IFS= read -r action; do
  [[ -z "$action" ]] && continue
  at=${action%%:*}; rest=${action#*:}; verb=${rest%%:*}; arg=${rest#*:}
  wait_until "$at"
  last=$at
  kill -0 $game 2>/dev/null || { echo "capture: the game ended early; log in $out/orvo.log" >&2; exit 1; }
  case "$verb" in
    until)
      wait_for_game "the game to log '$arg'" logged_since_action "$arg"
      resume_clock_at "$at"
      continue ;;
    saved)
      wait_for_game "the game to save '${arg#*:}' in ${arg%%:*}" saved_line "${arg%%:*}" "${arg#*:}"
      resume_clock_at "$at"
      continue ;;
  esac
  action_mark=$(wc -l <"$out/orvo.log")
  case "$verb" in
    shot) scrot -o "$out/$arg.png" && echo "saved $out/$arg.png" ;;
    key) xdotool key --window "$window" "$arg" ;;
    down) xdotool keydown --window "$window" "$arg" ;;
    up) xdotool keyup --window "$window" "$arg" ;;
    click) xdotool mousemove --window "$window" "${arg%x*}" "${arg#*x}" click 1 ;;
    move) xdotool mousemove --window "$window" "${arg%x*}" "${arg#*x}" ;;
    resize) xdotool windowsize "$window" "${arg%x*}" "${arg#*x}" ;;
    # Without a window manager nobody answers a request to iconify: the window is unmapped and
    # mapped again, which the game sees as minimised and restored.
    minimize) xdotool windowunmap "$window" ;;
    restore)
      xdotool windowmap "$window"
      xdotool windowfocus "$window" 2>/dev/null || true ;;
  esac
done < <(printf '%s\n' "${actions[@]}" | sort -s -t: -k1,1 -g)

wait_until "${quit_at:-$(awk -v l="$last" 'BEGIN { print l + 2 }')}"
kill -TERM $game 2>/dev/null || true
status=0
wait $game || status=$?
# What the game saved (settings, record, ghost) is kept beside its log.
for saved in config.ini highscore.txt ghost.txt; do
  [[ -f "$workdir/$saved" ]] && cp "$workdir/$saved" "$out/"
done
echo "game exited with status $status; log in $out/orvo.log"
exit $status
