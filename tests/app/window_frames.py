#!/usr/bin/python3
# Prints the middle pixel of the X window with the id given, as "r g b", one
# line per look, as often as it can, until it is ended. A window not yet
# drawn on the screen gives no line. Needs GTK's introspection (Debian
# packages python3-gi and gir1.2-gtk-3.0) and the display to look at.
#
#   window_frames.py 0x2a00007
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("GdkX11", "3.0")
from gi.repository import Gdk, GdkX11  # noqa: E402

display = Gdk.Display.get_default()
window = GdkX11.X11Window.foreign_new_for_display(display, int(sys.argv[1], 0))
while True:
    width, height = window.get_width(), window.get_height()
    pixel = Gdk.pixbuf_get_from_window(window, width // 2, height // 2, 1, 1) if width and height else None
    if pixel is not None:
        red, green, blue = pixel.get_pixels()[:3]
        print(red, green, blue, flush=True)
