# Prints what the program's window shows, as a screen reader reads it over AT-SPI, one
# control a line, sorted: "NAME=TEXT" for a text box, "NAME=checked" or "NAME=" for a check box or
# option button, "出身地=PREFECTURE" for the list's selected entry. Only the main window.
import sys

import pyatspi


def window():
    for app in pyatspi.Registry.getDesktop(0):
        if app and app.name == "nadarimu":
            for frame in app:
                if frame and frame.name == "ナダリム" and frame.getRole() == pyatspi.ROLE_FRAME:
                    return frame
    return None


def walk(node, out):
    role = node.getRole()
    name = node.name
    if role in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY) and name:
        text = node.queryText()
        out.setdefault(name, text.getText(0, text.characterCount))
        return
    if role in (pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON):
        checked = node.getState().contains(pyatspi.STATE_CHECKED)
        out[name] = "checked" if checked else ""
        return
    if role == pyatspi.ROLE_LIST and name:
        chosen = [item.name for item in node if item is not None and item.getState().contains(pyatspi.STATE_SELECTED)]
        out[name] = ",".join(chosen)
        return
    for child in node:
        if child is not None:
            walk(child, out)


frame = window()
if frame is None:
    sys.exit("no window of nadarimu on the AT-SPI bus")
shown = {}
walk(frame, shown)
for line in sorted(f"{name}={text}" for name, text in shown.items()):
    print(line)
