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

# The manager is ready once it has claimed the screen's window-manager selection.
for _ in $(seq 1 200); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q "window id"; then
        break
    fi
    sleep 0.1
done
sleep 0.2   # and has named its atoms

"$@"
