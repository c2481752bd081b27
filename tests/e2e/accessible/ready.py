#!/usr/bin/env python3
# Exits 0 when the process whose id is the first argument shows a window on the
# accessibility bus with at least the second argument's number of descendants; 1 otherwise.
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

pid, wanted = int(sys.argv[1]), int(sys.argv[2])


def count(node, limit):
    n = 0
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            n += 1 + count(child, limit - n)
        if n >= limit:
            break
    return n


desktop = Atspi.get_desktop(0)
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    try:
        if app is None or app.get_process_id() != pid:
            continue
        for j in range(app.get_child_count()):
            window = app.get_child_at_index(j)
            if window.get_state_set().contains(Atspi.StateType.SHOWING) and \
                    count(window, wanted) >= wanted:
                sys.exit(0)
    except gi.repository.GLib.Error:
        pass
sys.exit(1)
