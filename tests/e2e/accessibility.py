"""What a screen reader learns from Kolorwart over AT-SPI, on a private session bus.

Run by accessibility.sh inside dbus-run-session and the test's X session. It starts the
accessibility bus, turns accessibility on as a screen reader does (org.a11y.Status), starts the
program, and reads its windows: the roles and titles, the seconds field's name, the swatch's
colour after a capture of a blue xlogo, and INFO's text.
Usage: accessibility.py PATH/TO/kolorwart BLUE_X BLUE_Y
"""

import subprocess
import sys
import time

import dbus
import pyatspi

program, blue_x, blue_y = sys.argv[1], sys.argv[2], sys.argv[3]
started = []


def fail(text):
    print("FAIL: " + text, file=sys.stderr)
    sys.exit(1)


def start(*command, **options):
    process = subprocess.Popen(command, **options)
    started.append(process)
    return process


def wait_for(what, find, seconds=20):
    """Asks find() every 50 ms until it answers; fails after `seconds`."""
    for _ in range(seconds * 20):
        try:
            found = find()
        except Exception:  # the tree changes while it is read: ask again
            found = None
        if found:
            return found
        time.sleep(0.05)
    fail(what)


def fresh(accessible):
    accessible.clear_cache()
    return accessible


def descendant(root, role, name=None):
    def wanted(accessible):
        if accessible is None or accessible.getRole() != role:
            return False
        return name is None or name(fresh(accessible).name)
    return pyatspi.findDescendant(root, wanted)


def window(app, role, title):
    for child in app:
        if child is not None and child.getRole() == role and child.name == title:
            return child
    return None


def xdotool(*arguments):
    subprocess.run(("xdotool",) + arguments, check=True)


def main():
    start("/usr/libexec/at-spi-bus-launcher")
    session = dbus.SessionBus()

    def turn_on():
        bus = session.get_object("org.a11y.Bus", "/org/a11y/bus")
        dbus.Interface(bus, "org.freedesktop.DBus.Properties").Set(
            "org.a11y.Status", "IsEnabled", True)
        return True
    wait_for("the accessibility bus did not start", turn_on)

    start(program)
    app = wait_for("Kolorwart did not show up on the accessibility bus",
                   lambda: next(a for a in pyatspi.Registry.getDesktop(0)
                                if a is not None and a.name == "kolorwart"))
    main_window = wait_for("no window role 'frame' titled 'Kolorwart ver. 0.9b'; the program shows "
                           + str([(c.getRoleName(), c.name) for c in app]),
                           lambda: window(app, pyatspi.ROLE_FRAME, "Kolorwart ver. 0.9b"))
    print("the main window is a frame titled", main_window.name)

    spin = descendant(main_window, pyatspi.ROLE_SPIN_BUTTON)
    if spin is None or spin.name != "Co ile :":
        fail("the seconds field is named %r, not 'Co ile :'" % (spin and spin.name))
    print("the seconds field is named", repr(spin.name))

    xid = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Kolorwart ver. 0.9b$"],
                         check=True, capture_output=True, text=True).stdout.split()[0]
    xdotool("mousemove", blue_x, blue_y)
    xdotool("windowactivate", "--sync", xid, "key", "Return")
    swatch = wait_for("no part of the window tells the captured colour #2040A0",
                      lambda: pyatspi.findDescendant(
                          main_window, lambda a: a is not None and "#2040A0" in fresh(a).name))
    if not swatch.name.startswith("Kolor ktory jest monitorowany"):
        fail("the swatch is named %r" % swatch.name)
    print("the swatch is named", repr(swatch.name))

    menu = descendant(main_window, pyatspi.ROLE_MENU_ITEM, lambda n: n == "Help i info")
    if menu is None:
        fail("no menu item 'Help i info'")
    menu.queryAction().doAction(0)
    info = wait_for("no dialog titled INFO; the program shows "
                    + str([(c.getRoleName(), c.name) for c in app]),
                    lambda: window(app, pyatspi.ROLE_DIALOG, "INFO"))
    print("INFO is a dialog titled", info.name)
    memo = pyatspi.findDescendant(
        info, lambda a: a is not None and a.getRole() in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY))
    if memo is None:
        fail("INFO has no text")
    text = memo.queryText().getText(0, -1)
    if "Program Kolorwart ver. 0.9b" not in text or "Pozdrawiamy!" not in text:
        fail("INFO's text reads %r" % text[:80])
    if memo.getState().contains(pyatspi.STATE_ENABLED):
        fail("INFO's text is enabled")
    print("INFO's text is disabled and reads", len(text), "characters")


try:
    main()
finally:
    for process in reversed(started):
        process.terminate()
    for process in reversed(started):
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
print("PASS")
