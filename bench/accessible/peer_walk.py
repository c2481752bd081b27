#!/usr/bin/env python3
# The peer: a plain walk of the same window through the AT-SPI bindings (every showing
# descendant's screen extents), as a script would find the controls. Prints "peer_ms=…".
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

pid = int(sys.argv[1])


def walk(node):
    n = 0
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is None or not child.get_state_set().contains(Atspi.StateType.SHOWING):
            continue
        try:
            child.get_extents(Atspi.CoordType.SCREEN)
        except gi.repository.GLib.Error:
            pass  # no place of its own
        n += 1 + walk(child)
    return n


start = time.monotonic()
desktop = Atspi.get_desktop(0)
count = 0
for i in range(desktop.get_child_count()):
    app = desktop.get_child_at_index(i)
    if app is not None and app.get_process_id() == pid:
        count = walk(app)
        break
print(f"peer_ms={(time.monotonic() - start) * 1000:.2f} nodes={count}")
