#!/usr/bin/env bash
# The renderer has no window: it must never try to reach an X display, even when one is set.
# Usage: renderer-opens-no-display.sh RENDERER
set -euo pipefail
renderer="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
DISPLAY=:77 strace -f -qq -e trace=connect -o "$work/calls" "$renderer" --demo "$work/demo.wav" > /dev/null
if grep -q "X11-unix\|htons(60[0-9][0-9])" "$work/calls"; then
    echo "the renderer tried to reach the X display:" >&2
    grep "X11-unix\|htons(60[0-9][0-9])" "$work/calls" >&2
    exit 1
fi
echo "no connection to a display ($(wc -l < "$work/calls") connect calls in all)"
