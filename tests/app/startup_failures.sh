#!/bin/sh
# Start-ups that cannot succeed. Without a display the program ends at once
# with one sentence on standard error. Every start-up that is refused once
# the window could open shows the refusal in a dialog of its own (read here
# through the accessibility tree, as a screen reader reads it), with the
# backups folder offered where the sentence names it; the same sentence goes
# to standard error, and the program ends with status 1 once the dialog is
# closed (by a real key, xdotool). Nothing at the shop's place changes, modes
# included. A read-only database is tried as a user who is not root (root
# may write to any file). Needs a display and a session bus
# (in_virtual_display.sh); the first story takes the display away itself.
#
#   startup_failures.sh <path of the tolvane executable>
#   REFUSAL_SHOTS=/tmp/refusals startup_failures.sh ...   # also a PNG of each dialog
set -eu
tolvane=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/x_windows.sh"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
chmod 755 "$home"
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state"
data="$home/data/com.tolvane.desktop"
failures=0
heading="Tolvane could not start"

fail() {
  echo "FAILED: $story: $1" >&2
  for file in "$home/stderr" "$home/dialog"; do
    [ -s "$file" ] && { echo "--- $file" >&2; cat "$file" >&2; }
  done
  failures=$((failures + 1))
}

# Every entry at the shop's place with its mode and checksum.
shop_state() {
  [ -e "$data" ] || return 0
  find "$data" -exec stat -c '%n %a %F' {} + | sort
  find "$data" -type f -exec sha256sum {} + | sort
}

# A shop folder that has had its database: the marker, and a database of a
# few pages (a Tolvane file, as far as its header goes).
make_shop() {
  rm -rf "$home/data" "$home/state"
  mkdir -p -m 700 "$data"
  mkdir -m 700 "$data/attachments" "$data/backups" "$data/exports" "$data/imports"
  : >"$data/.tolvane-shop-database"
  : >"$data/.tolvane.lock"
  sqlite3 "$data/tolvane.sqlite3" "PRAGMA application_id = 1414483030; CREATE TABLE notes (note TEXT);
    WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)
    INSERT INTO notes SELECT printf('note %d of the shop', i) FROM n;"
}

# expect_refusal <sentence> <buttons> [runner...]: starts Tolvane (through
# the runner, such as a change of user) and checks its refusal.
expect_refusal() {
  sentence=$1 buttons=$2
  shift 2
  failures_before=$failures
  shop_state >"$home/before"
  : >"$home/dialog"
  # Another user has no way onto this session's accessibility bus either.
  timeout -k 5 120 env -u NO_AT_BRIDGE ${other_user:+NO_AT_BRIDGE=1} "$@" "$tolvane" >"$home/stdout" 2>"$home/stderr" &
  pid=$!
  window=$(refusal_window "$pid")
  if [ -z "$window" ]; then
    env kill -KILL -- "-$pid" 2>/dev/null || true
    status=0
    wait "$pid" || status=$?
    fail "no dialog titled \"$heading\" (the program ended with status $status)"
    return
  fi
  if [ -z "${other_user:-}" ]; then
    # On this session bus: the dialog as a screen reader finds it.
    timeout 60 "$here/refusal_dialog.py" >"$home/dialog" || fail "the dialog could not be read"
    expected_dialog=$(printf '%s\n%s\n%s' "$heading" "$sentence" "$buttons")
    [ "$(cat "$home/dialog")" = "$expected_dialog" ] || fail "the dialog did not say the sentence"
  fi
  [ -z "${REFUSAL_SHOTS:-}" ] || "$here/window_png.py" "$window" "$REFUSAL_SHOTS/$(echo "$story" | tr -c 'a-z0-9\n' '-').png"
  # Close has the focus, as the dialog opens.
  press_in_window "$window" Return
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq 1 ] || fail "ended with status $status once its dialog was closed, expected 1"
  [ "$(cat "$home/stderr")" = "Failed to setup app: error encountered during setup hook: $sentence" ] ||
    fail "standard error did not hold the sentence alone"
  shop_state >"$home/after"
  diff "$home/before" "$home/after" >&2 || fail "the refused start changed the shop's place"
  [ "$failures" -gt "$failures_before" ] || echo "ok: $story"
}

story="no display to open the window on"
status=0
timeout -k 5 60 env -u DISPLAY -u WAYLAND_DISPLAY "$tolvane" >"$home/stdout" 2>"$home/stderr" || status=$?
if [ "$status" -eq 0 ] || [ "$status" -eq 124 ] ||
  [ "$(cat "$home/stderr")" != "Tolvane could not start. Technical details: cannot open display: " ]; then
  fail "status $status"
else
  echo "ok: $story"
fi

story="the data directory cannot be made below a plain file"
touch "$home/not-a-folder"
expect_refusal \
  "Tolvane could not create its business data directory at $home/not-a-folder/com.tolvane.desktop: Not a directory" \
  "Close" env XDG_DATA_HOME="$home/not-a-folder"

lost() {
  echo "Tolvane will not start: the shop database $data/tolvane.sqlite3 $1, and starting would replace the shop with an empty one. The shop's backups are in $data/backups."
}
offered="Open Backups Folder | Close"

story="the shop database missing"
make_shop
rm "$data/tolvane.sqlite3"
expect_refusal "$(lost "is missing")" "$offered"

story="the shop database behind a link to a drive that is not mounted"
make_shop
rm "$data/tolvane.sqlite3"
ln -s "$home/unmounted/tolvane.sqlite3" "$data/tolvane.sqlite3"
expect_refusal "$(lost "is a link to $home/unmounted/tolvane.sqlite3, which is missing")" "$offered"
[ ! -e "$home/unmounted" ] || fail "the refusal wrote where the link points"
grep -qF "$(lost "is a link to $home/unmounted/tolvane.sqlite3, which is missing")" \
  "$home/state/com.tolvane.desktop/logs/Tolvane.log" || fail "the log does not keep the sentence"

story="a folder in the shop database's place"
make_shop
rm "$data/tolvane.sqlite3"
mkdir -m 755 "$data/tolvane.sqlite3"
expect_refusal "$(lost "is a folder, not a file")" "$offered"

story="the shop database emptied to 0 bytes"
make_shop
: >"$data/tolvane.sqlite3"
expect_refusal "$(lost "holds no shop data")" "$offered"

story="the shop database cut short"
make_shop
size=$(stat -c %s "$data/tolvane.sqlite3")
truncate -s 4096 "$data/tolvane.sqlite3"
expect_refusal "Tolvane will not start: the shop database $data/tolvane.sqlite3 is damaged (it holds 4096 bytes of the $size its header counts). It has been left as it is; the shop's backups are in $data/backups." "$offered"

# Writes a -wal with changes of another copy of the shop into the data
# folder, with its -shm: the copy is changed with its log kept.
log_of_another_copy() {
  mkdir -p "$home/elsewhere"
  cp "$data/tolvane.sqlite3" "$home/elsewhere/tolvane.sqlite3"
  sqlite3 "$home/elsewhere/tolvane.sqlite3" "PRAGMA journal_mode = WAL;" "PRAGMA wal_autocheckpoint = 0;" \
    "INSERT INTO notes VALUES ('a note of another copy');" \
    ".shell cp $home/elsewhere/tolvane.sqlite3-wal $home/elsewhere/tolvane.sqlite3-shm $data/" >/dev/null
  rm -rf "$home/elsewhere"
}

story="a -wal of another copy beside the shop database"
make_shop
log_of_another_copy
db="$data/tolvane.sqlite3"
expect_refusal "Tolvane will not start: it cannot tell that the changes held in the file tolvane.sqlite3-wal were made to the shop database $db beside it, which may have been copied in from another computer or from another copy of the shop. Applying them to the wrong copy would mix two copies of the shop, so everything in $data has been left as it is. Keep every file in that folder where it is: tolvane.sqlite3-wal may hold the last changes saved in the shop, and moving or deleting it would lose them. If a shop database was put in that folder by hand, put back the one that was there before and start Tolvane again. The shop's backups are in $data/backups." "$offered"

story="a rollback journal of another copy beside the shop database"
make_shop
mkdir -p "$home/elsewhere"
cp "$data/tolvane.sqlite3" "$home/elsewhere/tolvane.sqlite3"
# A cache so small that the save spills into the file: its journal is what a
# crash there leaves.
sqlite3 "$home/elsewhere/tolvane.sqlite3" "PRAGMA cache_size = 10;" "BEGIN;" \
  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000)
    INSERT INTO notes SELECT printf('a note of another copy %d', i) FROM n;" \
  ".shell cp $home/elsewhere/tolvane.sqlite3-journal $data/" "ROLLBACK;" >/dev/null
rm -rf "$home/elsewhere"
[ -s "$data/tolvane.sqlite3-journal" ] || fail "the other copy left no journal"
expect_refusal "Tolvane will not start: the file $db-journal beside the shop database holds unfinished changes that another program or another copy of the shop left there, never Tolvane's own, and opening the shop would write them into it. Everything has been left as it is. Keep that file and the shop database where they are until someone has found out where the file came from. The shop's backups are in $data/backups." "$offered"

story="a -wal without its shop database"
make_shop
log_of_another_copy
rm "$data/tolvane.sqlite3" "$data/.tolvane-shop-database"
expect_refusal "Tolvane will not start: the shop database $db is missing, but the file tolvane.sqlite3-wal beside it still holds changes made to it, and starting would put an empty shop in its place. Everything has been left as it is. Put the shop database back, or restore a backup; to start a new, empty shop instead, first move tolvane.sqlite3-wal out of that folder. The shop's backups are in $data/backups." "$offered"

story="a read-only shop database, for a user who is not root"
make_shop
chmod 444 "$data/tolvane.sqlite3"
if [ "$(id -u)" -eq 0 ]; then
  # The user needs the display's cookie and a home of its own; it has no way
  # onto this session bus, so its dialog is found by its title.
  chown -R nobody:nogroup "$home"
  cp "$XAUTHORITY" "$home/xauthority"
  chown nobody "$home/xauthority"
  other_user=1
  expect_refusal \
    "Tolvane will not start: the shop database $data/tolvane.sqlite3 is read-only for this user, so nothing done in the shop could be saved. Everything has been left as it is. Let this user change it (in its Properties, under Permissions), then start Tolvane again. The shop's backups are in $data/backups." \
    "$offered" setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env XAUTHORITY="$home/xauthority" DBUS_SESSION_BUS_ADDRESS="unix:path=$home/no-bus"
  [ "$(stat -c %a "$data/tolvane.sqlite3")" = 444 ] || fail "the file's mode changed"
else
  expect_refusal \
    "Tolvane will not start: the shop database $data/tolvane.sqlite3 is read-only for this user, so nothing done in the shop could be saved. Everything has been left as it is. Let this user change it (in its Properties, under Permissions), then start Tolvane again. The shop's backups are in $data/backups." \
    "$offered"
fi

[ "$failures" -eq 0 ]
