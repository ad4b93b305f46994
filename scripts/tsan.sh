#!/usr/bin/env bash
# Builds the unit-test program with ThreadSanitizer (Debian's clang, through ccache) into
# build/tsan and runs the thread stress tests, the scene registry tests and the renderer's
# writing thread under it. Every race report goes to build/tsan/tsan-report.txt; the script ends
# with a summary of the reports, by where the racing accesses are (our code or JUCE's).
# Usage: scripts/tsan.sh [gtest filter]   (default: the tests named above)
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${ORVEL_TSAN_BUILD:-build/tsan}"
filter="${1:-ThreadStress*:*ParameterWriters*:*ConfigurationAgainstDetection*:SceneRegistry*:WritingThread*}"
jobs="${ORVEL_JOBS:-2}"

launcher=()
if command -v ccache > /dev/null; then
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DORVEL_TSAN=ON "${launcher[@]}" > /dev/null
cmake --build "$dir" --target orvel_tests --parallel "$jobs"

report="$(pwd)/$dir/tsan-report.txt"
rm -f "$report" "$report".*
status=0
# Run from the test program's folder, as CTest does (some tests find their data from there).
(cd "$dir/tests" && TSAN_OPTIONS="halt_on_error=0 second_deadlock_stack=1 log_path=$report ${TSAN_OPTIONS:-}" \
    ./orvel_tests --gtest_filter="$filter") || status=$?

# TSan writes one file per process (report.<pid>); gather them.
cat "$report".* > "$report" 2> /dev/null || true
rm -f "$report".*
races=$(grep -c "^WARNING: ThreadSanitizer" "$report" 2> /dev/null || true)
echo "ThreadSanitizer: ${races:-0} report(s) in $report"
if [ "${races:-0}" != "0" ]; then
    # The first frame of each racing access that lies in the project's sources, or JUCE's.
    awk '/^WARNING: ThreadSanitizer/ { inReport = 1; n++; printf "report %d: %s\n", n, $0; next }
         inReport && /^ *#[0-9]+ / && ($0 ~ /\/(engine|plugin|editor|lookandfeel|resources|tests|juce_[a-z_]+)\// ) { print "    " $0 }
         /^SUMMARY: ThreadSanitizer/ { inReport = 0; print "    " $0 }' "$report" | head -200
fi
exit "$status"
