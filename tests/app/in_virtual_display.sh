#!/bin/sh
# Runs a command inside a virtual X display and a session bus (with a fresh,
# unlocked keyring) of its own, so window tests can run side by side: Xvfb
# picks a free display number itself (-displayfd) and admits only holders of
# this run's cookie. Its screen holds a full-HD window (window_shots.mjs).
# WebKit is set up for a test container: its process
# sandbox cannot start there as root, and there is no GPU. These settings
# belong to the tests; the program never sets them. In a sanitizer build, the
# toolkits' own process-lifetime allocations are not reported as our leaks
# (lsan_suppressions.txt).
#
#   in_virtual_display.sh window_smoke.sh build/src/app/tolvane
set -eu
here=$(cd "$(dirname "$0")" && pwd)
export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1
export LIBGL_ALWAYS_SOFTWARE=1
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan_suppressions.txt:print_suppressions=0"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"

run=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-display.XXXXXX")
server=
command=
stop() {
  # The command leads a process group of its own (setsid): end all of it.
  [ -n "$command" ] && kill -TERM "-$command" 2>/dev/null
  [ -n "$server" ] && kill -TERM "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$run"
}
trap 'status=$?; stop; exit "$status"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

# The server reads the cookie at start; the number on the entry does not matter to it.
# Without auto-repeat (-r): a key xdotool holds down while a busy machine
# keeps it waiting would otherwise be pressed again and again. Without a reset
# when the last client leaves (-noreset): a window that connects while the
# server resets (xdpyinfo below, or a story's xdotool, just gone) would be cut
# off before it is let in, and end with "cannot open display".
cookie=$(mcookie)
: >"$run/server.auth"
: >"$run/client.auth"
xauth -q -f "$run/server.auth" add :0 . "$cookie"
Xvfb -displayfd 3 -auth "$run/server.auth" -nolisten tcp -noreset -r -screen 0 1920x1080x24 \
  3>"$run/display" >"$run/xvfb.log" 2>&1 &
server=$!

# Xvfb writes the display number once it takes connections.
tenths=0
until grep -q '^[0-9][0-9]*$' "$run/display" 2>/dev/null; do
  if ! kill -0 "$server" 2>/dev/null || [ "$tenths" -ge 300 ]; then
    echo "in_virtual_display.sh: Xvfb did not start:" >&2
    cat "$run/xvfb.log" >&2
    exit 1
  fi
  sleep 0.1
  tenths=$((tenths + 1))
done
DISPLAY=":$(cat "$run/display")"
export DISPLAY XAUTHORITY="$run/client.auth"
xauth -q add "$DISPLAY" . "$cookie"
xdpyinfo >/dev/null || { echo "in_virtual_display.sh: display $DISPLAY does not answer" >&2; exit 1; }

setsid "$here/../../scripts/in-private-keyring" "$@" &
command=$!
status=0
wait "$command" || status=$?
command=
exit "$status"
