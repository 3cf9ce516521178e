#!/bin/sh
# The shared helper of the window tests waits for a window to be on the
# screen before it gives it the keyboard: a dialog that has its title but is
# not yet mapped is waited for, and gets the key once it shows. Needs a
# display (in_virtual_display.sh).
#
#   x_windows_test.sh
set -eu
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x_windows.sh"
home=$(mktemp -d)
dialog_pid=
trap '[ -n "$dialog_pid" ] && kill "$dialog_pid" 2>/dev/null; rm -rf "$home"' EXIT
fail() {
  echo "x windows test failed: $1" >&2
  exit 1
}

/usr/bin/python3 "$here/late_dialog.py" "$home/show" >"$home/keys" &
dialog_pid=$!
tenths=0
until xdotool search --name '^Tolvane could not start$' >/dev/null 2>&1; do
  kill -0 "$dialog_pid" 2>/dev/null || fail "the dialog ended before it had its title"
  [ "$tenths" -lt 600 ] || fail "no window titled within 60 s"
  sleep 0.1
  tenths=$((tenths + 1))
done
[ -z "$(shown_window '^Tolvane could not start$')" ] || fail "a window not yet mapped counted as shown"

# Shown a moment after the helper starts to look.
(
  sleep 1
  touch "$home/show"
) &
window=$(refusal_window "$dialog_pid")
[ -n "$window" ] || fail "the dialog was not found once shown"
xwininfo -id "$window" | grep -q 'Map State: IsViewable' || fail "the window found is not on the screen"
press_in_window "$window" Return
wait "$dialog_pid" || fail "the dialog ended with status $?"
dialog_pid=
[ "$(cat "$home/keys")" = key ] || fail "the key did not reach the dialog"
echo "x windows test passed"
