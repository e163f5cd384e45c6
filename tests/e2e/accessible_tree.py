#!/usr/bin/python3
"""Prints what a screen reader finds of the program over AT-SPI: one line per
object, "role<TAB>name<TAB>description", the description on one line."""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def walk(node, depth):
    try:
        role, name = node.get_role_name(), node.get_name() or ""
        description = node.get_description() or ""
    except Exception:  # the object went away while being read
        return
    print(f"{role}\t{name}\t{description}".replace("\n", "\\n"))
    if depth >= 20:
        return
    try:
        children = [node.get_child_at_index(i) for i in range(node.get_child_count())]
    except Exception:  # a menu that closed, say
        return
    for child in children:
        if child is not None:
            walk(child, depth + 1)


desktop = Atspi.get_desktop(0)
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    if app is not None and app.get_name() == (sys.argv[1] if len(sys.argv) > 1 else "mirvel"):
        walk(app, 0)
