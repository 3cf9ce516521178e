#!/usr/bin/python3
# Reads Tolvane's start-up refusal dialog through the accessibility tree, as a
# screen reader would: waits until a dialog headed "Tolvane could not start"
# shows on this session bus, then prints its heading and its sentence (one
# line each) and the labels of its buttons (one line, " | " between them).
# Needs GTK's introspection of AT-SPI (Debian package gir1.2-atspi-2.0) and
# the program started without NO_AT_BRIDGE on the same session bus.
#
#   refusal_dialog.py
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

HEADING = "Tolvane could not start"


def walk(node):
    yield node
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            yield from walk(child)


def labels_of(node):
    return [label.get_name() for label in walk(node) if label.get_role() == Atspi.Role.LABEL and label.get_name()]


def find_dialog():
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        application = desktop.get_child_at_index(index)
        if application is None:
            continue
        for node in walk(application):
            if (
                node.get_role() in (Atspi.Role.DIALOG, Atspi.Role.ALERT)
                and node.get_state_set().contains(Atspi.StateType.SHOWING)
                and HEADING in labels_of(node)
            ):
                return node
    return None


# The dialog comes once start-up has been refused; the caller's timeout bounds the wait.
dialog = find_dialog()
while dialog is None:
    time.sleep(0.1)
    dialog = find_dialog()

for text in labels_of(dialog):
    print(text)
buttons = [node.get_name() for node in walk(dialog) if node.get_role() == Atspi.Role.PUSH_BUTTON]
print(" | ".join(buttons), flush=True)
