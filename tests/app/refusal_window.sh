# Sourced by the window tests that see start-up refused.
#
#   refusal_window "$pid"   # prints the dialog's X window id, or nothing once the program ended without one

# The "Tolvane could not start" dialog of the running program `pid`, waited
# for up to 60 s; nothing when the program ends first.
refusal_window() {
  tenths=0
  while kill -0 "$1" 2>/dev/null && [ "$tenths" -lt 600 ]; do
    # A window that goes while xdotool looks at it is only an X error for it.
    found=$(xdotool search --name '^Tolvane could not start$' 2>/dev/null | head -n 1) || true
    [ -z "$found" ] || { echo "$found"; return 0; }
    sleep 0.1
    tenths=$((tenths + 1))
  done
}
