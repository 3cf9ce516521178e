#!/bin/sh
# A shop starts Tolvane for the first time: the window opens on the page, the
# page's first command reaches the router, and a quit signal ends the program
# through the exit path with status 0. Needs a display (in_virtual_display.sh).
#
#   window_smoke.sh <path of the tolvane executable>
set -eu
tolvane=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state"
log="$XDG_STATE_HOME/com.tolvane.desktop/logs/Tolvane.log"

fail() {
  echo "window smoke test failed: $1" >&2
  for file in "$log" "$home/stderr"; do
    [ -f "$file" ] && { echo "--- $file" >&2; tail -n 40 "$file" >&2; }
  done
  exit 1
}

# timeout passes our SIGTERM on to Tolvane, ends a hung run, and leads a
# process group of its own that a failed wait can end whole. The exit may take
# seconds on a busy machine (the sanitizer build's leak check scans the whole
# program), so a hard kill comes only 30 s after the signal.
timeout -k 30 120 "$tolvane" >"$home/stdout" 2>"$home/stderr" &
pid=$!

tenths=0
until grep -qE '\[tolvane_lib::shell\]\[DEBUG\] invoke [a-z_]+$' "$log" 2>/dev/null; do
  kill -0 "$pid" 2>/dev/null || fail "Tolvane ended before the page invoked a command"
  [ "$tenths" -lt 600 ] || { env kill -KILL -- "-$pid"; fail "the page's first command did not reach the router within 60 s"; }
  sleep 0.1
  tenths=$((tenths + 1))
done

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM, expected 0"
[ -f "$XDG_DATA_HOME/com.tolvane.desktop/tolvane.sqlite3" ] || fail "the shop database was not created"
if grep -E '\]\[(WARN|ERROR)\] ' "$log" >&2; then fail "the run logged warnings or errors"; fi
echo "window smoke test passed"
