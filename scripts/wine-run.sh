#!/usr/bin/env bash
# Runs a program of the Windows build under Wine: wine-run.sh PREFIX PROGRAM
# [ARGUMENTS...]. PREFIX is the Wine prefix of this build tree, made here
# once (wineboot) when it is missing, so no run touches the user's ~/.wine.
# Wine's own messages are off and no display is used, unless
# CINDRAL_WINE_DISPLAY=1 keeps the caller's DISPLAY (tests that open a real
# window run under xvfb-run with it). Windows programs end
# their text lines with CR LF; the CRs are dropped, so what the program
# prints reads line for line as on Linux. The program's exit code is kept.
#
# The prefix's roaming application-data folder (where the settings file
# lives) follows the variable CINDRAL_APPDATA, which is the prefix's usual
# folder unless the caller, or the program itself, sets another: a test
# program gives its settings a folder of its own that way
# (tests/support/win32/TestSystem.h).
#
# The program writes to files, never straight to our pipes: the first Wine
# program of a session starts the Wine server and its service processes,
# which inherit the program's output handles and outlive it. Had they our
# pipes, whoever reads them (a test runner, a command substitution) would
# wait for the end of the whole Wine session instead of the program.
set -uo pipefail
prefix=$1
shift
export WINEPREFIX=$prefix
export WINEDEBUG=${CINDRAL_WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml="  # no .NET or Gecko install prompts
if [ "${CINDRAL_WINE_DISPLAY:-0}" != 1 ]; then
  unset DISPLAY
fi
unset WAYLAND_DISPLAY
wine=$(command -v wine || command -v wine64 || true)
if [ -z "$wine" ]; then
  echo "wine-run: wine is missing (scripts/deps.sh installs it)" >&2
  exit 127
fi
appdata_default=$prefix/cindral-appdata
if [ ! -f "$prefix/system.reg" ] || [ ! -s "$appdata_default" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    # Tests run side by side: one of them makes the prefix, the others wait.
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
      "$(dirname "$wine")/wineboot" -i >/dev/null 2>&1 || wineboot -i >/dev/null 2>&1
      wineserver -w 2>/dev/null || true
    fi
    if [ ! -s "$appdata_default" ]; then
      (
        unset DISPLAY
        # Through a file, as the program's output below.
        answer=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
        "$wine" cmd.exe /c echo %APPDATA% >"$answer" 2>/dev/null
        usual=$(tr -d '\r' <"$answer" | tail -n 1)
        rm -f "$answer"
        if [ -n "$usual" ] && [ "${usual#%}" = "$usual" ]; then
          printf '%s\n' "$usual" >"$appdata_default"
          "$wine" reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders' \
            /v AppData /t REG_EXPAND_SZ /d '%CINDRAL_APPDATA%' /f >/dev/null 2>&1
        fi
        # That session has no display: the program waits until it has
        # ended, so that its own session finds the caller's display.
        wineserver -w 2>/dev/null || true
      )
    fi
  ) 9>"$prefix.lock"
fi
# Every Windows has Arial, the face text falls back to when no name
# resolves (platform/SystemFontsWin32.cpp); a Wine prefix has none. Its
# metric twin Liberation Sans stands in, linked under Arial's file names.
fonts=$prefix/drive_c/windows/Fonts
liberation=/usr/share/fonts/truetype/liberation
if [ -d "$fonts" ] && [ ! -e "$fonts/arialbd.ttf" ] && [ -f "$liberation/LiberationSans-Bold.ttf" ]; then
  ln -sf "$liberation/LiberationSans-Regular.ttf" "$fonts/arial.ttf" 2>/dev/null || true
  ln -sf "$liberation/LiberationSans-Bold.ttf" "$fonts/arialbd.ttf" 2>/dev/null || true
fi
if [ -s "$appdata_default" ]; then
  CINDRAL_APPDATA=${CINDRAL_APPDATA:-$(cat "$appdata_default")}
  export CINDRAL_APPDATA
fi
# A run of many short programs shares one Wine server. Left to itself the
# server ends a few seconds after its last program, and a program that
# connects as it goes fails at once ("wine client error ... Connection
# reset by peer"); started here it stays CINDRAL_WINE_PERSIST seconds (30)
# after the last one (a server already running is left as it is, and this
# call just ends). 0 keeps Wine's own short wait, for a caller that waits
# for the session's end (wineserver -w); so do the display runs, whose
# session must end with its display.
persist=${CINDRAL_WINE_PERSIST:-30}
if [ "${CINDRAL_WINE_DISPLAY:-0}" != 1 ] && [ "$persist" != 0 ]; then
  wineserver -p"$persist" </dev/null >/dev/null 2>&1 || true
fi
out=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
err=$(mktemp "${TMPDIR:-/tmp}/wine-run.XXXXXX")
trap 'rm -f "$out" "$err"' EXIT
"$wine" "$@" >"$out" 2>"$err"
status=$?
tr -d '\r' <"$out"
tr -d '\r' <"$err" >&2
exit $status
