#!/usr/bin/python3
# A window titled "Tolvane could not start" that is on the display at once but
# shown only once the file given exists, as a busy machine maps a dialog well
# after it has its title; prints "key" and ends on the first key it gets.
# Needs GTK's introspection (Debian packages python3-gi and gir1.2-gtk-3.0).
#
#   late_dialog.py /tmp/show-now
import os
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402

window = Gtk.Window(title="Tolvane could not start")
window.realize()


def show_when_asked():
    if not os.path.exists(sys.argv[1]):
        return True
    window.show_all()
    return False


def on_key(*_):
    print("key", flush=True)
    Gtk.main_quit()


GLib.timeout_add(50, show_when_asked)
window.connect("key-press-event", on_key)
Gtk.main()
