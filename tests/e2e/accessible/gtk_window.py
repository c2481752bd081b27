#!/usr/bin/env python3
# A GTK 3 window with a frame holding an entry and three buttons. Once it is on screen it
# writes each control's rectangle in root coordinates to the file named by its second
# argument, one "name left top right bottom" line each (right and bottom exclusive).
import os
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402

title, out, count = sys.argv[1], sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 0

# A blinking caret would change the entry's pixels between the test's picture of the
# screen and the overlay's.
Gtk.Settings.get_default().set_property("gtk-cursor-blink", False)
window = Gtk.Window(title=title)
window.move(120, 100)
frame = Gtk.Frame(label="Settings")
box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=16)
box.set_border_width(16)
entry = Gtk.Entry()
entry.set_text("a line of text")
row = Gtk.Box(spacing=24)
buttons = [Gtk.Button(label=name) for name in ("Apply", "Cancel", "Help")]
for b in buttons:
    row.pack_start(b, False, False, 0)
box.pack_start(entry, False, False, 0)
box.pack_start(row, False, False, 0)
# The benchmark's many controls: a grid of small buttons below.
if count:
    grid = Gtk.Grid()
    for i in range(count):
        grid.attach(Gtk.Button(label=str(i)), i % 25, i // 25, 1, 1)
    box.pack_start(grid, False, False, 0)
frame.add(box)
window.add(frame)

controls = [("entry", entry)] + [(b.get_label().lower(), b) for b in buttons]


def report():
    ox, oy = window.get_window().get_origin()[1:]
    lines = []
    for name, widget in controls:
        x, y = widget.translate_coordinates(window, 0, 0)
        a = widget.get_allocation()
        lines.append(f"{name} {ox + x} {oy + y} {ox + x + a.width} {oy + y + a.height}\n")
    with open(out + ".part", "w") as f:
        f.writelines(lines)
    os.rename(out + ".part", out)
    return False


def mapped(*_):
    window.disconnect(handler)
    GLib.idle_add(report)
    return False


handler = window.connect_after("map-event", mapped)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
