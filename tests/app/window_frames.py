#!/usr/bin/python3
# Prints the mean colour of the X window with the id given, as "r g b", one
# line per look, as often as it can, until it is ended. The mean follows the
# background that fills most of the window, not the text or a control where a
# single pixel might fall. A window not yet on the screen gives no line.
# Needs GTK's introspection (Debian packages python3-gi and gir1.2-gtk-3.0)
# and the display to look at.
#
#   window_frames.py 0x2a00007
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("GdkX11", "3.0")
gi.require_version("GdkPixbuf", "2.0")
from gi.repository import Gdk, GdkPixbuf, GdkX11  # noqa: E402

COLUMNS, ROWS = 16, 10

display = Gdk.Display.get_default()
window = GdkX11.X11Window.foreign_new_for_display(display, int(sys.argv[1], 0))
while True:
    width, height = window.get_width(), window.get_height()
    shot = Gdk.pixbuf_get_from_window(window, 0, 0, width, height) if width and height else None
    if shot is None:
        continue
    # Scaled down tile by tile, each small pixel is the mean of its tile.
    small = shot.scale_simple(COLUMNS, ROWS, GdkPixbuf.InterpType.TILES)
    pixels, stride, channels = small.get_pixels(), small.get_rowstride(), small.get_n_channels()
    sums = [0, 0, 0]
    for row in range(ROWS):
        for column in range(COLUMNS):
            start = row * stride + column * channels
            for channel in range(3):
                sums[channel] += pixels[start + channel]
    print(*(total // (COLUMNS * ROWS) for total in sums), flush=True)
