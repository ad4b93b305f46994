#!/usr/bin/env bash
# The manual page check must notice drift: each altered copy of the page below (an option or an
# exit code dropped, an option --help does not have, a macro groff does not know) has to fail
# check-manual-page.sh, while the page itself passes.
# Usage: check-manual-page-drift.sh RENDERER PAGE
set -euo pipefail
renderer="$1"
page="$2"
checker="$(dirname "$0")/check-manual-page.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$checker" "$renderer" "$page" > /dev/null || { echo "the page itself fails the check" >&2; exit 1; }

# name | sed script that alters the page (the first one deletes the name line of the first
# option entry: the hold space counts the entries seen)
alterations=(
    'first option dropped|/^\.SH OPTIONS/,/^\.SH /{/^\.TP/{n;/^\.BI\{0,1\} \\-\\-/{x;s/^/x/;/^x$/{x;d};x}}}'
    'an option --help lacks|s/^\.B \\-\\-quiet$/.B \\-\\-silent/'
    'an exit code dropped|/^\.SH EXIT STATUS/,/^\.SH /{/^\.B 2$/d}'
    'an unknown macro|s/^\.SH EXAMPLES$/.SH EXAMPLES\n.XY/'
)
failed=0
for entry in "${alterations[@]}"; do
    name="${entry%%|*}"
    sed -e "${entry#*|}" "$page" > "$work/altered.1"
    if cmp -s "$page" "$work/altered.1"; then
        echo "alteration '$name' changed nothing in the page" >&2
        failed=1
    elif "$checker" "$renderer" "$work/altered.1" > /dev/null 2>&1; then
        echo "the check passed a page with $name" >&2
        failed=1
    else
        echo "caught: $name"
    fi
done
exit "$failed"
