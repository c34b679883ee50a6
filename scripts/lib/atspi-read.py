#!/usr/bin/python3
"""Reads the wizard as a screen reader does, over AT-SPI.

  atspi-read.py UNTIL [SECONDS]

Listens for the accessible-name changes of the quillon window and prints
each ("changed: <role>: <name>"), until one text on show contains UNTIL or
SECONDS (default 30) have passed. Then prints the name of every label,
heading and status line on show ("shown: <role>: <name>"). Exits 1 when
UNTIL never showed.
"""
import sys

import pyatspi
from gi.repository import GLib

TEXT_ROLES = {pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC, pyatspi.ROLE_HEADING,
              pyatspi.ROLE_STATUS_BAR, pyatspi.ROLE_NOTIFICATION, pyatspi.ROLE_ALERT}


def wizard():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and "quillon" in (app.name or "").lower():
            return app
    return None


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def shown_texts(app):
    texts = []
    for node in walk(app):
        state = node.getState()
        if node.getRole() in TEXT_ROLES and state.contains(pyatspi.STATE_SHOWING) and node.name:
            texts.append((node.getRoleName(), node.name))
    return texts


def one_line(text):
    return " ".join(text.split())


def main():
    until = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 30.0
    found = []

    def on_name(event):
        app = event.host_application
        if app is not None and "quillon" in (app.name or "").lower():
            print(f"changed: {event.source.getRoleName()}: {one_line(event.source.name)}", flush=True)

    def poll():
        app = wizard()
        if app is not None and any(until in name for _, name in shown_texts(app)):
            found.append(app)
            pyatspi.Registry.stop()
            return False
        return True

    pyatspi.Registry.registerEventListener(on_name, "object:property-change:accessible-name")
    GLib.timeout_add(200, poll)
    GLib.timeout_add(int(seconds * 1000), lambda: pyatspi.Registry.stop() or False)
    pyatspi.Registry.start()
    app = found[0] if found else wizard()
    if app is not None:
        for role, name in shown_texts(app):
            print(f"shown: {role}: {one_line(name)}")
    return 0 if found else 1


if __name__ == "__main__":
    sys.exit(main())
