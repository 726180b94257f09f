#!/usr/bin/env bash
# The Windows zip end to end, under Wine on the X server (run it inside xvfb-run):
#   zip_test.sh ZIP WORK_FOLDER SHOT_TOOL [SCREENSHOT_PREFIX]
# The zip is unpacked into a folder whose path holds a space and a non-ASCII letter, and the game
# is played from another working directory in a Wine prefix of its own under WORK_FOLDER: its
# files and the DLLs it imports; the window, titled "Tolvane", with a 640x480 client area and the
# menu's pixels; Return starts a game; F4 quits with 0; the state lands in %APPDATA%\Tolvane\;
# the start-up jingle reaches OpenAL Soft's wave-file output; without OpenAL32.dll the game
# reaches its menu silent and quits with 0; and a state folder that cannot be made is reported
# once, while the old state beside the game stays as it was. SHOT_TOOL is the Linux build's
# window_shot; with SCREENSHOT_PREFIX the menu and play are saved as PREFIX-menu.png, -play.png.
set -uo pipefail
zip=$(realpath "$1") work=$2 shot=$3 screenshots=${4:-}
wine_run=$(realpath "$(dirname "$0")/../../scripts/wine_run.sh")
failures=0
pass() { echo "ok    $*"; }
fail() { echo "FAIL  $*"; failures=$((failures + 1)); }
expect() {  # expect DESCRIPTION COMMAND...
  local what=$1; shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

rm -rf "$work"
mkdir -p "$work/elsewhere"
work=$(realpath "$work")
prefix=$work/wine
folder="$work/Spiele für alle"
game="$folder/Tolvane"
unzip -q "$zip" -d "$folder" || { echo "FAIL  cannot unpack $zip"; exit 1; }

echo "== $(basename "$zip")"
for file in tolvane.exe OpenAL32.dll README.txt licences/Tolvane.txt licences/GLFW.txt licences/OpenAL-Soft.txt \
    data/sfx/testmusic.ogg data/fonts/shadow_editundo.png; do
  expect "the zip holds $file" test -f "$game/$file"
done

# Only Windows' own DLLs, and OpenAL32.dll, which the game loads itself when it is there.
windows_dlls=" KERNEL32.dll msvcrt.dll USER32.dll GDI32.dll OPENGL32.dll SHELL32.dll ole32.dll WS2_32.dll ADVAPI32.dll WINMM.dll "
for binary in tolvane.exe OpenAL32.dll; do
  imports=$(objdump -p "$game/$binary" | sed -n 's/^\s*DLL Name: //p' | tr '\n' ' ')
  echo "      $binary imports: $imports"
  strange=""
  for dll in $imports; do
    [[ ${windows_dlls,,} == *" ${dll,,} "* ]] || strange+=" $dll"
  done
  expect "$binary imports only Windows' own DLLs${strange:+ (not:$strange)}" test -z "$strange"
done

# The prefix exists once a first program has run; the profile's folders are then in place.
"$wine_run" "$prefix" "$game" cmd /c exit 0 > /dev/null 2>&1
appdata=$(find "$prefix/drive_c/users" -mindepth 3 -maxdepth 3 -path '*/AppData/Roaming' ! -path '*/Public/*' | head -n 1)
[[ -d $appdata ]] || { echo "FAIL  no roaming application data folder in the prefix"; exit 1; }

# run_game FOLDER LOG [SOUND]: starts FOLDER's tolvane.exe from the other working directory with
# OpenAL Soft's SOUND driver (null when not given); sets $pid, $window (the frame titled
# "Tolvane") and $client with its $size (the X window of the client area, which Wine makes a
# child of the frame it draws), each empty when it did not come.
run_game() {
  ( cd "$work/elsewhere" && ALSOFT_DRIVERS=${3:-null} exec "$wine_run" "$prefix" "$1" "$1/tolvane.exe" > "$2.out" 2> "$2.err" ) &
  pid=$!
  window=$(timeout 60 xdotool search --sync --name '^Tolvane$' 2> /dev/null | head -n 1)
  client="" size=""
  for _ in $(seq 100); do
    [[ -n $window ]] || break
    read -r client size < <(xwininfo -id "$window" -children 2> /dev/null |
      sed -n 's/^ *\(0x[0-9a-f]*\) .*: *(.*) *\([0-9]*x[0-9]*\)+.*/\1 \2/p' | head -n 1)
    [[ -n $client ]] && break
    sleep 0.2
  done
}
# The menu's description lines are white text low in the client area; play shows none there.
shows_menu() { "$shot" "$client" "$work/shot.png" 420 60 > /dev/null 2>&1; }
left_menu() { ! shows_menu; }
wait_for_menu() {
  for _ in $(seq 60); do shows_menu && return 0; sleep 0.5; done
  return 1
}
hold() { xdotool keydown "$1"; sleep "${2:-0.3}"; xdotool keyup "$1" 2> /dev/null || true; }
# quit: F4, then the exit code in $status (124 when the game did not end within 20 s).
quit() {
  hold F4
  for _ in $(seq 40); do kill -0 "$pid" 2> /dev/null || break; sleep 0.5; done
  if kill -0 "$pid" 2> /dev/null; then kill "$pid"; status=124; else wait "$pid"; status=$?; fi
}

# OpenAL Soft reads %APPDATA%\alsoft.ini; its wave driver writes what plays to the named file.
wave=$work/sound.wav
printf '[general]\r\ndrivers=wave\r\n[wave]\r\nfile=Z:%s\r\n' "${wave//\//\\}" > "$appdata/alsoft.ini"
run_game "$game" "$work/play" wave
expect "a window titled \"Tolvane\" opens" test -n "$window"
if [[ -n $client ]]; then
  expect "its client area is 640x480 (found ${size:-none})" test "$size" = 640x480
  expect "the menu shows" wait_for_menu
  [[ -n $screenshots ]] && "$shot" "$client" "$screenshots-menu.png"
  hold Return
  # A first run's game opens with the page that tells how to play, until a key; its "PRESS ANY
  # KEY" would pass for the menu's white text.
  sleep 1
  hold Return
  sleep 4
  expect "Return starts a game: the menu is gone" left_menu
  [[ -n $screenshots ]] && "$shot" "$client" "$screenshots-play.png"
fi
quit
expect "F4 quits with exit code 0 (got $status)" test "$status" = 0
expect "the state lands in %APPDATA%\\Tolvane\\" test -s "$appdata/Tolvane/.tarvikstate"
expect "nothing is left in the working directory" test ! -e "$work/elsewhere/.tarvikstate"
rm -f "$appdata/alsoft.ini"
# 16-bit or float samples: silence is all zero bytes. The jingle starts with the menu.
heard=$(tail -c +4096 "$wave" 2> /dev/null | head -c 2000000 | tr -d '\0' | wc -c)
expect "the start-up jingle is in the captured sound ($heard non-zero bytes)" test "$heard" -gt 10000

# Without the DLL: the menu, one line on standard error, and a clean quit.
quiet="$work/Ohne Ton/Tolvane"
mkdir -p "$quiet" && cp -r "$game/." "$quiet" && rm "$quiet/OpenAL32.dll"
run_game "$quiet" "$work/quiet"
expect "without OpenAL32.dll a window opens" test -n "$client"
[[ -n $client ]] && expect "without OpenAL32.dll the menu shows" wait_for_menu
quit
expect "without OpenAL32.dll F4 quits with exit code 0 (got $status)" test "$status" = 0
lines=$(grep -c 'OpenAL32.dll' "$work/quiet.err")
expect "without OpenAL32.dll one line on standard error says so ($lines)" test "$lines" = 1

# A plain file where the state folder should be: the game says so once and plays on; the state
# of an older version in the working directory and the file stay as they were.
rm -rf "$appdata/Tolvane"
echo "not a folder" > "$appdata/Tolvane"
echo "state of an older version" > "$work/elsewhere/.tarvikstate"
run_game "$game" "$work/blocked"
[[ -n $client ]] && wait_for_menu && hold Return && sleep 2
quit
expect "with no state folder F4 still quits with exit code 0 (got $status)" test "$status" = 0
reports=$(grep -c "Progress can't be saved" "$work/blocked.err")
expect "the unsaved state is reported once ($reports)" test "$reports" = 1
expect "the old state in the working directory is untouched" grep -qx "state of an older version" "$work/elsewhere/.tarvikstate"
expect "the file in the state folder's place is untouched" grep -qx "not a folder" "$appdata/Tolvane"

WINEPREFIX=$prefix wineserver -k 2> /dev/null
echo "== $(basename "$zip"): $failures failed"
[[ $failures -eq 0 ]]
