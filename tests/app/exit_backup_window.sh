#!/bin/sh
# A shop that backs up on exit is closed, and Tolvane is started again while
# that backup still runs (a person who closed by mistake clicks the icon):
# the closing shows a window of its own saying that Tolvane is finishing its
# backup, the second start brings that window to the front and ends with
# status 0, and once the backup is made the shop's window shows again; closed
# once more, it backs up again and ends with status 0. The backup is held
# back by holding its lock from outside, as a long one would take its time.
# Needs a display and a session bus of its own (in_virtual_display.sh gives
# both). With SHOTS=<folder>, keeps a PNG of the closing window after the
# second start.
#
#   exit_backup_window.sh <path of the tolvane executable>
set -eu
tolvane=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x_windows.sh"
home=$(mktemp -d)
holder=
cleanup() {
  [ -n "$holder" ] && kill "$holder" 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state"
data="$XDG_DATA_HOME/com.tolvane.desktop"
log="$XDG_STATE_HOME/com.tolvane.desktop/logs/Tolvane.log"

fail() {
  echo "exit backup window test failed: $1" >&2
  xwininfo -root -tree | grep -F '"Tolvane' >&2 || true
  for file in "$log" "$home/first.stderr" "$home/second.stderr"; do
    [ -f "$file" ] && { echo "--- $file" >&2; tail -n 40 "$file" >&2; }
  done
  [ -n "${first:-}" ] && kill -KILL "$first" 2>/dev/null
  exit 1
}

# waits up to 60 s for `check` (a command) to succeed
wait_until() {
  tenths=0
  until eval "$1"; do
    kill -0 "$first" 2>/dev/null || fail "Tolvane ended while waiting for: $2"
    [ "$tenths" -lt 600 ] || fail "not within 60 s: $2"
    sleep 0.1
    tenths=$((tenths + 1))
  done
}

archives() { find "$data/backups" -maxdepth 1 -name "*.tolvane-backup" 2>/dev/null | wc -l; }

# Not under timeout: it would pass the first close's signal on to the page's
# process too, and end the program 30 s after it (ctest's timeout bounds the run).
"$tolvane" >"$home/first.stdout" 2>"$home/first.stderr" &
first=$!
# Closing before start-up has opened the shop ends at once, with no backup.
wait_until 'grep -q "start-up finished: the shop is open" "$log" 2>/dev/null' "the shop opened"
sqlite3 -cmd ".timeout 30000" "$data/tolvane.sqlite3" "INSERT INTO settings (key, setting_group, value_json) VALUES
  ('backups.schedule', 'backups', '\"on_exit\"')
  ON CONFLICT (key) DO UPDATE SET value_json = excluded.value_json"

# Another holder of the backup lock keeps the exit backup waiting.
(
  exec 9>>"$data/.tolvane-backup.lock"
  flock 9
  touch "$home/locked"
  exec sleep 600
) &
holder=$!
wait_until '[ -f "$home/locked" ]' "the backup lock taken from outside"

kill -TERM "$first"
wait_until '[ -n "$(shown_window "^Tolvane is closing$")" ]' "the closing window"
[ -z "$(shown_window '^Tolvane$')" ] || fail "the shop's window stayed on screen while the exit waits for its backup"

status=0
timeout 60 "$tolvane" >"$home/second.stdout" 2>"$home/second.stderr" || status=$?
[ "$status" -eq 0 ] || fail "the second start ended with status $status, expected 0"
wait_until 'grep -q "another start of Tolvane found it finishing its backup before it closes" "$log"' \
  "the second start handed over to the closing"
closing=$(shown_window '^Tolvane is closing$')
[ -n "$closing" ] || fail "the closing window went after the second start"
[ -z "$(shown_window '^Tolvane$')" ] || fail "the shop's window came back before its backup was made"
if [ -n "${SHOTS:-}" ]; then
  mkdir -p "$SHOTS"
  "$here/window_png.py" "$closing" "$SHOTS/closing-after-second-start.png"
fi
echo "ok: the second start shows that Tolvane is finishing its backup"

[ "$(archives)" -eq 0 ] || fail "a backup was made while its lock was held elsewhere"
kill "$holder"
holder=
wait_until '[ -n "$(shown_window "^Tolvane$")" ]' "the shop's window again once the backup was made"
wait_until '[ -z "$(shown_window "^Tolvane is closing$")" ]' "the closing window gone"
[ "$(archives)" -eq 1 ] || fail "expected one archive after the exit backup, found $(archives)"
kill -0 "$first" 2>/dev/null || fail "Tolvane ended though another start asked for it"
echo "ok: the shop opens again once its backup is made"

kill -TERM "$first"
status=0
wait "$first" || status=$?
[ "$status" -eq 0 ] || fail "exit status $status after the second close, expected 0"
[ "$(archives)" -eq 2 ] || fail "the second close made no backup of its own: $(archives) archives"
echo "exit backup window test passed"
