#!/usr/bin/env bash
# Runs a command on the current X display with a window manager (openbox) running beside it, as a
# desktop would have; stops the window manager afterwards and answers the command's exit code.
# Usage (a private virtual display): xvfb-run -a -s "-screen 0 1280x1024x24" scripts/with-window-manager.sh COMMAND...
set -uo pipefail
if [[ -z "${DISPLAY:-}" ]]; then
    echo "with-window-manager.sh: no DISPLAY" >&2
    exit 2
fi

openbox --sm-disable > /dev/null 2>&1 &
wm=$!
trap 'kill "$wm" 2> /dev/null; wait "$wm" 2> /dev/null' EXIT

# The manager is ready once it has claimed the screen's window-manager selection and named the
# window-manager protocols atom, which JUCE looks up (and needs) when it opens the display. On a
# loaded machine that can take a while: wait up to a minute, and say so if it never happens.
ready=""
for _ in $(seq 1 600); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id" &&
        xlsatoms -name WM_PROTOCOLS 2> /dev/null | grep -q WM_PROTOCOLS; then
        ready=yes
        break
    fi
    sleep 0.1
done
[[ -n "$ready" ]] || echo "with-window-manager.sh: the window manager did not start" >&2

"$@"
