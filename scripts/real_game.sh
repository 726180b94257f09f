# Sourced by the scripts that play the real game under a virtual X server (the README's
# screenshots, the attract run): what they need built, the re-run inside xvfb-run, and the game
# started as on a first run, with its state in a scratch folder.

# build_for_shots: the game, its data and the shot tool.
build_for_shots() {
  TARGET=window_shot scripts/build.sh build
  cmake --build build --parallel "$(nproc)" --target tolvane data
}

# under_xvfb "$0" ARGS...: builds what the runs need, then runs the calling script again inside
# xvfb-run on a screen of TOLVANE_XVFB_SCREEN (1280x1024 unless set); returns at once when
# already there.
under_xvfb() {
  [[ -n "${TOLVANE_XVFB_DISPLAY:-}" ]] && return
  build_for_shots
  exec xvfb-run -a -s "-screen 0 ${TOLVANE_XVFB_SCREEN:-1280x1024}x24" env TOLVANE_XVFB_DISPLAY=1 "$@"
}

# start_game: sets $game to the game's process and $window to its window. TOLVANE_WINDOW, when
# set to "X Y WIDTH HEIGHT FULLSCREEN", is the window's place as a run before left it.
start_game() {
  state=$(mktemp -d)
  if [[ -n "${TOLVANE_WINDOW:-}" ]]; then
    mkdir -p "$state/tolvane"
    printf 'tolvane-window 1\n%s\n' "$TOLVANE_WINDOW" > "$state/tolvane/.tolvanewindow"
  fi
  XDG_DATA_HOME=$state ALSOFT_DRIVERS=null build/tolvane > /dev/null &
  game=$!
  trap 'kill "$game" 2>/dev/null || true; rm -rf "$state"' EXIT
  window=$(xdotool search --sync --name '^Tolvane$' | head -n 1)
}

# hold KEY SECONDS: the game reads held keys, so a key tapped and let go between two updates is
# never seen. The key may end the game, and then there is no window left to let it go in.
hold() { xdotool keydown "$1"; sleep "$2"; xdotool keyup "$1" 2>/dev/null || true; }

# quit_game: F4 held, then the game waited for; sets $status to its exit code.
quit_game() {
  hold F4 0.2
  status=0
  wait "$game" || status=$?
  trap 'rm -rf "$state"' EXIT
}
