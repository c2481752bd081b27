#!/usr/bin/env python3
# A Qt 5 window with a group box holding a line edit and three buttons. Once it is on
# screen it writes each control's rectangle in root coordinates to the file named by its
# second argument, one "name left top right bottom" line each (right and bottom exclusive).
import os
import sys

from PyQt5.QtCore import QPoint, QTimer
from PyQt5.QtWidgets import (QApplication, QGroupBox, QHBoxLayout, QLineEdit, QPushButton,
                             QVBoxLayout, QWidget)

title, out = sys.argv[1], sys.argv[2]
app = QApplication(sys.argv[:1])
# A blinking caret would change the entry's pixels between the test's picture of the
# screen and the overlay's.
app.setCursorFlashTime(0)
window = QWidget()
window.setWindowTitle(title)
window.move(700, 100)
outer = QVBoxLayout(window)
group = QGroupBox("Settings")
outer.addWidget(group)
inner = QVBoxLayout(group)
inner.setSpacing(16)
entry = QLineEdit("a line of text")
inner.addWidget(entry)
row = QHBoxLayout()
row.setSpacing(24)
buttons = [QPushButton(name) for name in ("Apply", "Cancel", "Help")]
for b in buttons:
    row.addWidget(b)
inner.addLayout(row)
controls = [("entry", entry)] + [(b.text().lower(), b) for b in buttons]


def report():
    lines = []
    for name, widget in controls:
        p = widget.mapToGlobal(QPoint(0, 0))
        lines.append(f"{name} {p.x()} {p.y()} {p.x() + widget.width()} {p.y() + widget.height()}\n")
    with open(out + ".part", "w") as f:
        f.writelines(lines)
    os.rename(out + ".part", out)


window.show()
# Once the event loop runs the window is laid out and mapped.
QTimer.singleShot(0, report)
sys.exit(app.exec_())
