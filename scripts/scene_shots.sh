#!/usr/bin/env bash
# Draws the README's pictures of set scenes into docs/ with the game's own renderer under a
# virtual X server: the play display with a flag carried and two soldiers lost, the game-over
# panel, the initials entry after a pad press and after a key, and the tables with initials and
# levels (tests/game/scene_shots.cpp plays the games). The how-to-play page is the real game's
# first run, in scripts/screenshots.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
TARGET=game_scene_shots scripts/build.sh build
mkdir -p docs
ALSOFT_DRIVERS=null xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/game/game_scene_shots docs
