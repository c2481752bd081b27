#!/usr/bin/env python3
# One GTK 3 application with a window per title given after the output file's name, each a
# frame holding an entry and three buttons: all of one size, the buttons of each next
# window in another order. On Wayland a window knows neither its place
# nor, until it is shown, its output's scale: GTK paints it again once it learns the
# scale, and again when it gains or loses the keyboard focus. After each window's first
# paint in a new state it writes the output file anew: a line "TITLE NAME left top right
# bottom" per control in the window's own logical coordinates (right and bottom
# exclusive) and a line "TITLE painted SCALE ACTIVE" for the state the window last
# painted in (ACTIVE 1 with the keyboard focus, else 0).
import os
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

out, titles = sys.argv[1], sys.argv[2:]

# A blinking caret, or a change of focus shown over several frames, would change the
# pixels between the test's picture of the screen and the overlay's.
Gtk.Settings.get_default().set_property("gtk-cursor-blink", False)
Gtk.Settings.get_default().set_property("gtk-enable-animations", False)

windows = []  # (title, window, [(name, widget)], [(scale, active) painted in])


def build(title, turn):
    window = Gtk.Window(title=title)
    frame = Gtk.Frame(label="Settings")
    box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, spacing=16)
    box.set_border_width(16)
    entry = Gtk.Entry()
    entry.set_text("a line of text")
    row = Gtk.Box(spacing=24)
    names = ["Apply", "Cancel", "Help"]
    buttons = [Gtk.Button(label=name) for name in names[turn:] + names[:turn]]
    for b in buttons:
        row.pack_start(b, False, False, 0)
    box.pack_start(entry, False, False, 0)
    box.pack_start(row, False, False, 0)
    frame.add(box)
    window.add(frame)
    controls = [("entry", entry)] + [(b.get_label().lower(), b) for b in buttons]
    windows.append((title, window, controls, [None]))


def report():
    lines = []
    for title, window, controls, painted in windows:
        for name, widget in controls:
            x, y = widget.translate_coordinates(window, 0, 0)
            a = widget.get_allocation()
            lines.append(f"{title} {name} {x} {y} {x + a.width} {y + a.height}\n")
        if painted[0] is not None:
            lines.append(f"{title} painted {painted[0][0]} {int(painted[0][1])}\n")
    # What was painted reaches the compositor before the test reads the file.
    Gdk.Display.get_default().flush()
    with open(out + ".part", "w") as f:
        f.writelines(lines)
    os.rename(out + ".part", out)


def watch(window, painted):
    def after_paint(_clock):
        state = (window.get_scale_factor(), window.is_active())
        if state != painted[0]:
            painted[0] = state
            report()

    # GTK hands the painted buffer to the compositor in its own handler of this signal,
    # which runs before this one.
    window.get_frame_clock().connect_after("after-paint", after_paint)


for turn, title in enumerate(titles):
    build(title, turn % 3)
for title, window, controls, painted in windows:
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    watch(window, painted)
Gtk.main()
