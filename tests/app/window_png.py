#!/usr/bin/python3
# Saves what the X window with the id given shows as a PNG file. Needs GTK's
# introspection (Debian packages python3-gi and gir1.2-gtk-3.0).
#
#   window_png.py 0x2a00007 /tmp/dialog.png
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("GdkX11", "3.0")
from gi.repository import Gdk, GdkX11  # noqa: E402

window = GdkX11.X11Window.foreign_new_for_display(Gdk.Display.get_default(), int(sys.argv[1], 0))
shot = Gdk.pixbuf_get_from_window(window, 0, 0, window.get_width(), window.get_height())
if shot is None:
    sys.exit("the window shows nothing")
shot.savev(sys.argv[2], "png", [], [])
