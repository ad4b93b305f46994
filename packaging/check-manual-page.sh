#!/usr/bin/env bash
# Checks that the renderer's manual page documents what its --help lists: the same set of
# options (by name, whatever their order, values or wording) and the same exit codes, and that
# the page renders without a single warning from man/groff.
# Usage: check-manual-page.sh RENDERER PAGE
set -euo pipefail
renderer="$1"
page="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$renderer" --help > "$work/help"

# --help: every line of the option list starts with two spaces and the option's name.
sed -n 's/^  \(--[a-z0-9][a-z0-9-]*\).*/\1/p' "$work/help" | sort -u > "$work/help-options"
# The page: in OPTIONS, each entry is ".TP" followed by ".B"/".BI" and the option's name.
sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$page" \
    | awk 'tagged { print; tagged = 0 } /^\.TP/ { tagged = 1 }' \
    | sed -n 's/^\.BI\{0,1\} *\(\(\\-\)\{2\}[a-z0-9\\-]*\).*/\1/p' \
    | sed 's/\\-/-/g' | sort -u > "$work/page-options"

# Exit codes: "N on ..." / "N if ..." in the help's exit status paragraph; ".TP" ".B N" entries
# in the page's EXIT STATUS section.
sed -n '/^Exit status:/,/^$/p' "$work/help" | tr '\n' ' ' \
    | grep -o '\b[0-9]\+ \(on\|if\|when\)\b' | cut -d' ' -f1 | sort -u > "$work/help-codes"
sed -n '/^\.SH EXIT STATUS/,/^\.SH /p' "$page" \
    | awk 'tagged { print; tagged = 0 } /^\.TP/ { tagged = 1 }' \
    | sed -n 's/^\.B *\([0-9]\+\) *$/\1/p' | sort -u > "$work/page-codes"

failed=0
compare()
{
    local what="$1" from_help="$2" from_page="$3"
    if [ ! -s "$from_help" ]; then
        echo "--help lists no $what: cannot compare" >&2
        failed=1
        return
    fi
    local missing extra
    missing="$(comm -23 "$from_help" "$from_page" | tr '\n' ' ')"
    extra="$(comm -13 "$from_help" "$from_page" | tr '\n' ' ')"
    [ -z "$missing" ] || { echo "$what in --help but not in the manual page: $missing" >&2; failed=1; }
    [ -z "$extra" ] || { echo "$what in the manual page but not in --help: $extra" >&2; failed=1; }
    [ -n "$missing$extra" ] || echo "$what: the page and --help agree ($(wc -l < "$from_help"): $(tr '\n' ' ' < "$from_help"))"
}
compare "options" "$work/help-options" "$work/page-options"
compare "exit codes" "$work/help-codes" "$work/page-codes"

# The page must render cleanly (as it is installed, with the version filled in).
sed -e 's/@VERSION@/0.0.0/g' -e 's/@DAY@/2000-01-01/g' "$page" > "$work/orvel-pan-render.1"
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$work/orvel-pan-render.1" > "$work/rendered" 2> "$work/warnings" || true
if [ -s "$work/warnings" ] || ! grep -q '^NAME' "$work/rendered"; then
    echo "the manual page does not render cleanly:" >&2
    cat "$work/warnings" >&2
    failed=1
fi
exit "$failed"
