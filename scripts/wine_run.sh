#!/usr/bin/env bash
# Runs a Windows program under Wine: wine_run.sh PREFIX DLL_FOLDER PROGRAM [ARGS...]. The Windows
# builds' tests run through it (their CMAKE_CROSSCOMPILING_EMULATOR). PREFIX is a Wine prefix of
# the build's own, never the user's ~/.wine; the first run makes it, with the crash dialog off
# (it would wait forever) and windows left unmanaged (hiding one otherwise stalls 2 s without a
# window manager). DLL_FOLDER, where OpenAL32.dll lies, is searched for DLLs.
set -euo pipefail
export WINEPREFIX=$1 dll_folder=$2
shift 2
export WINEDEBUG=${WINEDEBUG:--all}
# No offer to install Mono or Gecko: nothing here needs them.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
dll_folder=${dll_folder//\//\\}
export WINEPATH="Z:$dll_folder${WINEPATH:+;$WINEPATH}"

mkdir -p "$(dirname "$WINEPREFIX")"
(
  flock 9
  if [[ ! -f $WINEPREFIX/.ready ]]; then
    wineboot --init > /dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f > /dev/null
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f > /dev/null
    touch "$WINEPREFIX/.ready"
  fi
) 9> "$WINEPREFIX.lock"
exec wine "$@"
