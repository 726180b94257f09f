#!/usr/bin/env bash
# The real game left alone on its menu under a virtual X server for SECONDS (600 unless given):
# after half a minute idle it plays demo games by itself. Takes docs/attract.png at 40 s,
# checks that the resident size at the end is within 5 % of the size at minute 2 and that F4
# then ends the program with exit code 0. Prints the sizes it compared.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
source scripts/real_game.sh
under_xvfb "$0" "$seconds"
start_game
resident_kib() { awk '/^VmRSS/ { print $2 }' "/proc/$game/status"; }
alive() { kill -0 "$game" 2>/dev/null; }

started=$SECONDS
sleep 40
alive || { echo "the game ended by itself"; exit 1; }
mkdir -p docs
# The demo line blinks twice a second: shoot until a picture shows it, in the band near the
# bottom of the 480-row window where it is written.
shown=no
for _ in $(seq 20); do
  if build/window_shot "$window" docs/attract.png 420 40; then shown=yes; break; fi
  sleep 0.1
done
[[ $shown == yes ]] || { echo "FAILED: no picture in two seconds showed the demo line"; exit 1; }
echo "docs/attract.png"

early_at=$(( seconds < 120 ? seconds / 3 : 120 ))
sleep $(( early_at - (SECONDS - started) > 0 ? early_at - (SECONDS - started) : 0 ))
early=$(resident_kib)
sleep $(( seconds - (SECONDS - started) > 0 ? seconds - (SECONDS - started) : 0 ))
alive || { echo "the game ended by itself"; exit 1; }
late=$(resident_kib)
echo "resident size: ${early} KiB at ${early_at} s, ${late} KiB at ${seconds} s"

quit_game
echo "exit code after F4: $status"
[[ $status == 0 ]] || exit 1
if (( late * 100 > early * 105 )); then
  echo "FAILED: the resident size grew by more than 5 %"
  exit 1
fi
echo "attract mode ran ${seconds} s with a flat resident size"
