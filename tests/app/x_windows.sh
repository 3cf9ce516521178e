# Sourced by the window tests that find X windows by their titles and press
# keys in them. A window is acted on only once it is viewable (mapped, with
# its parents): one that has a title but is not yet on the screen refuses the
# keyboard focus (BadMatch), which a busy machine shows often.
#
#   shown_window '^Tolvane is closing$'   # prints the first viewable window so titled, or nothing
#   refusal_window "$pid"                 # prints the refusal dialog's id, or nothing once the program ended without one
#   press_in_window "$window" Return      # gives the window the keyboard and presses the keys

shown_window() {
  # A window that goes while xdotool looks at it is only an X error for it.
  xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true
}

# The "Tolvane could not start" dialog of the running program `pid`, once it
# is on the screen, waited for up to 60 s; nothing when the program ends first.
refusal_window() {
  tenths=0
  while kill -0 "$1" 2>/dev/null && [ "$tenths" -lt 600 ]; do
    found=$(shown_window '^Tolvane could not start$')
    [ -z "$found" ] || { echo "$found"; return 0; }
    sleep 0.1
    tenths=$((tenths + 1))
  done
}

press_in_window() {
  window=$1
  shift
  xdotool windowfocus --sync "$window" key --clearmodifiers "$@"
}
