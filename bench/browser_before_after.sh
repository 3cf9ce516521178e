#!/bin/sh
# One sitting of the large shop's browser benchmarks, before and after a
# change: each benchmark runs against the "before" release test host and then
# the "after" one, back to back, so both see the same machine. The load
# average is printed before each run; read the figures beside it.
#
#   TOLVANE_LARGE_SHOP=build/bench/bench/large_shop-v2.sqlite3 \
#     bench/browser_before_after.sh <before tolvane-test-host> <after tolvane-test-host>
#
# The keystroke benchmark takes turns between the two hosts itself
# (TOLVANE_AB_ROUNDS rounds) and sets their figures side by side; it times the
# palette and the booking panel unless TOLVANE_SEARCH_BOXES names others.
set -eu
[ $# -eq 2 ] || { echo "usage: $0 <before test host> <after test host>" >&2; exit 2; }
before=$1
after=$2
here=$(cd "$(dirname "$0")" && pwd)

for script in messages_browser.mjs reports_browser.mjs; do
  for side in before after; do
    if [ "$side" = before ]; then host=$before; else host=$after; fi
    echo "== $script, $side: $host; load average $(cut -d ' ' -f 1-3 /proc/loadavg)"
    TOLVANE_TEST_HOST=$host node "$here/$script"
  done
done

echo "== record_search_browser.mjs, before and after in turns; load average $(cut -d ' ' -f 1-3 /proc/loadavg)"
TOLVANE_SEARCH_BOXES=${TOLVANE_SEARCH_BOXES:-palette,booking} \
  TOLVANE_BASELINE_TEST_HOST=$before TOLVANE_TEST_HOST=$after node "$here/record_search_browser.mjs"
