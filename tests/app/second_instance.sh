#!/bin/sh
# Tolvane is open and someone starts it again (a second click on the
# launcher): the second start brings the open window to the front and ends
# with status 0, and no second window appears. A second start that cannot
# reach the first over the session bus is turned away by the data folder's
# lock with one sentence, in a dialog and on standard error, and a failure
# status once the dialog is closed. Needs a display
# and a session bus of its own (in_virtual_display.sh gives both).
#
#   second_instance.sh <path of the tolvane executable>
set -eu
tolvane=$1
. "$(cd "$(dirname "$0")" && pwd)/x_windows.sh"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state"
log="$XDG_STATE_HOME/com.tolvane.desktop/logs/Tolvane.log"

fail() {
  echo "second instance test failed: $1" >&2
  for file in "$log" "$home/first.stderr" "$home/second.stderr"; do
    [ -f "$file" ] && { echo "--- $file" >&2; tail -n 40 "$file" >&2; }
  done
  [ -n "${first:-}" ] && env kill -KILL -- "-$first" 2>/dev/null
  exit 1
}

# waits up to 60 s for a line matching the pattern to appear in the log
wait_for_log() {
  tenths=0
  until grep -qE "$1" "$log" 2>/dev/null; do
    kill -0 "$first" 2>/dev/null || fail "the first Tolvane ended while waiting for: $2"
    [ "$tenths" -lt 600 ] || fail "not within 60 s: $2"
    sleep 0.1
    tenths=$((tenths + 1))
  done
}

# Top-level windows titled Tolvane (the title, not the class, says "Tolvane" first).
tolvane_windows() { xwininfo -root -tree | grep -cE '^ *0x[0-9a-f]+ "Tolvane": ' || true; }

# timeout leads a process group of its own that a failed run can end whole
# (window_smoke.sh says why the hard kill waits 30 s).
timeout -k 30 180 "$tolvane" >"$home/first.stdout" 2>"$home/first.stderr" &
first=$!
wait_for_log '\[tolvane_lib::shell\]\[DEBUG\] invoke [a-z_]+$' "the page's first command"
[ "$(tolvane_windows)" -eq 1 ] || fail "expected one Tolvane window before the second start"

status=0
timeout 60 "$tolvane" >"$home/second.stdout" 2>"$home/second.stderr" || status=$?
[ "$status" -eq 0 ] || fail "the second start ended with status $status, expected 0"
wait_for_log 'another start of Tolvane brought this window to the front' "the first window brought to the front"
[ "$(tolvane_windows)" -eq 1 ] || fail "a second Tolvane window appeared"
echo "ok: a second start hands over to the open window"

DBUS_SESSION_BUS_ADDRESS="unix:path=$home/no-bus" timeout 60 "$tolvane" >"$home/second.stdout" \
  2>"$home/second.stderr" &
second=$!
dialog=$(refusal_window "$second")
[ -n "$dialog" ] || fail "a start without the session bus showed no refusal"
press_in_window "$dialog" Return
status=0
wait "$second" || status=$?
expected="Failed to setup app: error encountered during setup hook: Tolvane is already open on this computer."
[ "$status" -eq 1 ] || fail "a start without the session bus ended with status $status once its dialog was closed"
[ "$(cat "$home/second.stderr")" = "$expected" ] || fail "a start without the session bus did not say why it ended"
kill -0 "$first" 2>/dev/null || fail "the first Tolvane ended"
echo "ok: a start that cannot reach the open one is turned away by the data folder's lock"

kill -TERM "$first"
status=0
wait "$first" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM, expected 0"
echo "second instance test passed"
