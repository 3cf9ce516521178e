#!/bin/sh
# Start-ups that cannot succeed end at once with one sentence on standard
# error and a failure status. Needs a display for the second story
# (in_virtual_display.sh); the first one takes the display away itself.
#
#   startup_failures.sh <path of the tolvane executable>
set -eu
tolvane=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state"
failures=0

# expect_failure <story> <expected standard error> <command...>
expect_failure() {
  story=$1 expected=$2
  shift 2
  status=0
  timeout -k 5 60 "$@" >"$home/stdout" 2>"$home/stderr" || status=$?
  if [ "$status" -eq 0 ] || [ "$status" -eq 124 ] || [ "$(cat "$home/stderr")" != "$expected" ]; then
    echo "FAILED: $story (status $status); standard error was:" >&2
    cat "$home/stderr" >&2
    failures=$((failures + 1))
  else
    echo "ok: $story"
  fi
}

expect_failure "no display to open the window on" \
  "Tolvane could not start. Technical details: cannot open display: " \
  env -u DISPLAY -u WAYLAND_DISPLAY "$tolvane"

# The business data directory cannot be created below a plain file.
touch "$home/not-a-folder"
expect_failure "the setup hook cannot create the data directory" \
  "Failed to setup app: error encountered during setup hook: Tolvane could not create its business data directory at $home/not-a-folder/com.tolvane.desktop: Not a directory" \
  env XDG_DATA_HOME="$home/not-a-folder" "$tolvane"

# A shop that has had its database, which now lies behind a link to a drive
# that is not mounted: refused, in the log too, and nothing written there.
data="$home/data/com.tolvane.desktop"
mkdir -p "$data"
: >"$data/.tolvane-shop-database"
ln -s "$home/unmounted/tolvane.sqlite3" "$data/tolvane.sqlite3"
refusal="Tolvane will not start: the shop database $data/tolvane.sqlite3 is a link to $home/unmounted/tolvane.sqlite3, which is missing, and starting would replace the shop with an empty one. The shop's backups are in $data/backups."
expect_failure "the shop database behind a link to nothing" \
  "Failed to setup app: error encountered during setup hook: $refusal" \
  "$tolvane"
if [ -e "$home/unmounted" ] || ! grep -qF "$refusal" "$home/state/com.tolvane.desktop/logs/Tolvane.log"; then
  echo "FAILED: the refusal wrote where the link points, or is not in the log" >&2
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ]
