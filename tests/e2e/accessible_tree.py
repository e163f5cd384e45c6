#!/usr/bin/python3
"""What a screen reader finds of the program over AT-SPI.

accessible_tree.py           one line per object, "role<TAB>name<TAB>description",
                             the description on one line
accessible_tree.py ROLE NAME the middle of the first shown object with this role
                             and name on the screen, as "x y"; nothing when none
accessible_tree.py table     each table as its table interface gives it: a line
                             "table<TAB>rows<TAB>columns", a line of its column
                             headers' names, and a line per row of its cells'
                             names (each with its description after a "|"), tab
                             separated
"""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def describe(node):
    return node.get_role_name(), node.get_name() or "", node.get_description() or ""


def children(node):
    try:
        return [c for c in (node.get_child_at_index(i) for i in range(node.get_child_count())) if c]
    except Exception:  # a menu that closed, say
        return []


def walk(node, depth, visit):
    try:
        if visit(node):
            return True
    except Exception:  # the object went away while being read
        return False
    if depth >= 20:
        return False
    return any(walk(child, depth + 1, visit) for child in children(node))


def program():
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app.get_name() == "mirvel":
            return app
    return None


def print_line(node):
    print("\t".join(describe(node)).replace("\n", "\\n"))
    return False


def find(role, name):
    def visit(node):
        if describe(node)[:2] != (role, name):
            return False
        if not node.get_state_set().contains(Atspi.StateType.SHOWING):
            return False
        box = node.get_extents(Atspi.CoordType.SCREEN)
        print(box.x + box.width // 2, box.y + box.height // 2)
        return True

    return visit


def print_table(node):
    if node.get_role_name() != "table":
        return False
    rows, columns = Atspi.Table.get_n_rows(node), Atspi.Table.get_n_columns(node)
    print(f"table\t{rows}\t{columns}")
    headers = [Atspi.Table.get_column_header(node, c) for c in range(columns)]
    print("\t".join(h.get_name() if h else "" for h in headers))
    for r in range(rows):
        cells = [Atspi.Table.get_accessible_at(node, r, c) for c in range(columns)]
        print("\t".join(
            (c.get_name() or "") + ("|" + c.get_description() if c and c.get_description() else "")
            if c else "" for c in cells))
    return False


app = program()
if app is not None:
    if len(sys.argv) == 3:
        walk(app, 0, find(*sys.argv[1:3]))
    elif sys.argv[1:] == ["table"]:
        walk(app, 0, print_table)
    else:
        walk(app, 0, print_line)
