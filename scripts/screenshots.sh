#!/usr/bin/env bash
# Plays the real game under a virtual X server and writes the README's screenshots to docs/:
# the loading screen, then the main menu, the first game's how-to-play page, play, the pause
# menu, the options and the badge screen in a 640 x 480 window, a 1280 x 720 window, and full screen on a 1920 x 1080 and a
# 3840 x 2160 screen. Running it again refreshes them.
# The game keeps its state in a scratch folder, so the shots show a first run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/real_game.sh

# One run per window shape: the screen, the window's remembered place, the shots' suffix, and
# how many times slower than the smallest the virtual server draws it (its waits grow so). An
# argument runs only the shapes whose suffix it names.
if [[ -z "${TOLVANE_XVFB_DISPLAY:-}" ]]; then
  build_for_shots
  mkdir -p docs
  while read -r screen place suffix pace; do
    [[ -n "${1:-}" && "$suffix" != "-$1" ]] && continue
    xvfb-run -a -s "-screen 0 ${screen}x24" env TOLVANE_XVFB_DISPLAY=1 TOLVANE_WINDOW="${place//,/ }" \
      TOLVANE_SHOT_SUFFIX="$suffix" TOLVANE_SHOT_PACE="$pace" "$0" < /dev/null
  done <<'SHAPES'
1280x1024 320,272,640,480,0 - 1
1280x1024 0,152,1280,720,0 -1280x720 1
1920x1080 0,0,1280,960,1 -1920x1080 1.5
3840x2160 0,0,2560,1920,1 -3840x2160 5
SHAPES
  exit 0
fi

suffix=${TOLVANE_SHOT_SUFFIX#-}
suffix=${suffix:+-$suffix}
pace=${TOLVANE_SHOT_PACE:-1}
# Waits and key holds in the shape's pace.
paced() { awk -v s="$1" -v p="$pace" 'BEGIN { print s * p }'; }
wait_for() { sleep "$(paced "$1")"; }
press() { hold "$1" "$(paced "$2")"; }
start_game

shot() { build/window_shot "$window" "docs/$1$suffix.png"; echo "docs/$1$suffix.png"; }

# Loading takes a fraction of a second, so the game is stopped while its window is read, in
# short steps until the first picture shows; an empty black window compresses to a tiny PNG.
if [[ -z "$suffix" ]]; then
  for _ in $(seq 100); do
    kill -STOP "$game"
    shot loading > /dev/null
    kill -CONT "$game"
    [[ $(stat -c %s docs/loading.png) -gt 20000 ]] && break
    sleep 0.02
  done
  echo docs/loading.png
fi

# The menu's background eases in over half a second; the largest images take longer to load.
wait_for 3
shot menu

# Fire starts a game on the highlighted difficulty. A first run's first game opens with the page
# that tells how to play, until a key; the column then walks into the cave firing, with the
# first game's hint toward the nearest flag.
press Return 0.2
wait_for 1.5
shot howtoplay
press Return 0.2
wait_for 2.5
xdotool keydown j
press Right 1.2
press Down 1.0
press Left 0.6
xdotool keyup j
shot play

press Escape 0.2
wait_for 1
shot pause

# The pause menu's cursor starts on resume; below it is the cog, which opens the options.
press Down 0.2
wait_for 0.2
press Return 0.2
wait_for 1.2
shot options

# The badge screen is the options' seventh row.
for _ in 1 2 3 4 5 6; do press Down 0.2; wait_for 0.1; done
press Return 0.2
wait_for 1
shot badges

quit_game
