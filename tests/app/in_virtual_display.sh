#!/bin/sh
# Runs a command inside a fresh virtual X display, with WebKit set up for a
# test container: its process sandbox cannot start there as root, and there
# is no GPU. These settings belong to the tests; the program never sets them.
# In a sanitizer build, the toolkits' own process-lifetime allocations are
# not reported as our leaks (lsan_suppressions.txt).
#
#   in_virtual_display.sh window_smoke.sh build/src/app/tolvane
set -eu
here=$(cd "$(dirname "$0")" && pwd)
export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1
export LIBGL_ALWAYS_SOFTWARE=1
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan_suppressions.txt:print_suppressions=0"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
exec xvfb-run -a -s "-screen 0 1600x1000x24" "$@"
