#!/usr/bin/env python3
# Prints the screen extents "left top right bottom" of the first showing push button of the
# process whose id is the first argument, as the accessibility bus gives them; exits 1 when
# there is none yet.
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

pid = int(sys.argv[1])


def find(node, depth=0):
    if depth > 40:
        return None
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None or not child.get_state_set().contains(Atspi.StateType.SHOWING):
            continue
        if child.get_role() == Atspi.Role.PUSH_BUTTON:
            box = child.get_extents(Atspi.CoordType.SCREEN)
            if box.width > 0 and box.height > 0:
                return box
        found = find(child, depth + 1)
        if found:
            return found
    return None


desktop = Atspi.get_desktop(0)
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    try:
        if app is not None and app.get_process_id() == pid:
            box = find(app)
            if box:
                print(box.x, box.y, box.x + box.width, box.y + box.height)
                sys.exit(0)
    except gi.repository.GLib.Error:
        pass
sys.exit(1)
