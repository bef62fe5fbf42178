"""What a screen reader learns from Kolorwart over AT-SPI, on a private session bus.

Run by accessibility.sh inside dbus-run-session and the test's X session. It starts the
accessibility bus, turns accessibility on as a screen reader does (org.a11y.Status), starts the
program, and reads its windows: the roles and titles, the seconds field's name, the swatch's
colour after a capture of a blue xlogo, INFO's text; then the keyboard's ways to INFO (F10,
Alt, the mnemonic), what a screen reader is told when INFO opens and when a capture is made.
Usage: accessibility.py PATH/TO/kolorwart BLUE_X BLUE_Y
"""

import subprocess
import sys
import time

import dbus
import pyatspi
from gi.repository import GLib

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
    start_noting()
    xdotool("mousemove", blue_x, blue_y)
    xdotool("windowactivate", "--sync", xid, "key", "Return")
    swatch = wait_for("no part of the window tells the captured colour #2040A0",
                      lambda: pyatspi.findDescendant(
                          main_window, lambda a: a is not None and "#2040A0" in fresh(a).name))
    if not swatch.name.startswith("Kolor ktory jest monitorowany"):
        fail("the swatch is named %r" % swatch.name)
    print("the swatch is named", repr(swatch.name))

    def told():
        pump(0.1)
        return next((text for kind, _, _, text in events
                     if kind in ("object:announcement",
                                 "object:property-change:accessible-description")
                     and "#2040A0" in text and "X=" in text), None)
    news = wait_for("the capture was not told to screen readers (no announcement or "
                    "description with the point and #2040A0); events: %s" % events, told, 10)
    print("the capture is told:", repr(news))

    menu = descendant(main_window, pyatspi.ROLE_MENU_ITEM, lambda n: n == "Help i info")
    if menu is None:
        fail("no menu item 'Help i info'")
    events.clear()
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

    keyboard_reaches_info(app, xid, menu)
    mnemonic_hidden_at_rest(xid)


def pump(seconds):
    """Lets the accessibility bus deliver its events for `seconds`."""
    context = GLib.MainContext.default()
    end = time.time() + seconds
    while time.time() < end:
        while context.iteration(False):
            pass
        time.sleep(0.02)


def toplevel(accessible):
    while accessible is not None and accessible.getRole() not in (
            pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME):
        accessible = accessible.parent
    return accessible


events = []


def start_noting():
    """Notes the activations and focus changes the program reports from now on."""
    def note(event):
        try:
            text = (fresh(event.source).description if event.type.endswith("description")
                    else str(event.any_data or ""))
            events.append((event.type, event.detail1, toplevel(event.source), text))
        except Exception:  # an object gone meanwhile
            pass
    pyatspi.Registry.registerEventListener(
        note, "object:state-changed:focused", "window:activate", "object:announcement",
        "object:property-change:accessible-description")


def info_shown():
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^INFO$"],
                          capture_output=True).returncode == 0


def keyboard_reaches_info(app, xid, menu):
    """INFO opened by the menu item's action (as a screen reader's user does) is announced as a
    screen reader needs it: the dialog is activated and the focus goes to something in it. F10
    and Alt put the keyboard on the menu bar and Enter opens INFO; Alt+H opens it at once; each
    time the same."""
    for keys in ((), ("F10", "Return"), ("alt", "Return"), ("alt+h",)):
        if keys:
            xdotool("windowactivate", "--sync", xid)
            pump(0.5)
            events.clear()
            for key in keys:
                xdotool("key", key)
                pump(0.5)
        wait_for("no INFO after " + " then ".join(keys), info_shown, 10)
        keys = keys or ("the menu item's action",)

        def announced():
            pump(0.1)
            ours = [(kind, on) for kind, on, top, _ in events
                    if top is not None and top.getRole() == pyatspi.ROLE_DIALOG
                    and top.name == "INFO"]
            return ("window:activate", 0) in [(k, 0) for k, _ in ours if k == "window:activate"] \
                and ("object:state-changed:focused", 1) in ours
        wait_for("INFO opened with %s but was not announced: no activation and focus in it "
                 "among %s" % (" then ".join(keys), [(k, d, t and t.name) for k, d, t, _ in events]),
                 announced, 10)
        print("with", " then ".join(keys), "INFO opens, activated, the focus in it")
        xdotool("key", "Escape")
        wait_for("INFO did not close on Escape after " + " then ".join(keys),
                 lambda: not info_shown(), 10)


def menu_bar_md5(xid):
    geometry = subprocess.run(["xwininfo", "-id", xid], check=True, capture_output=True,
                              text=True).stdout
    value = {line.split(":")[0].strip(): line.split(":")[1].strip()
             for line in geometry.splitlines() if ":" in line}
    x, y = value["Absolute upper-left X"], value["Absolute upper-left Y"]
    width, height = value["Width"], str(int(value["Height"]) - 68)
    return subprocess.run(
        "xwd -root -silent | xwdtopnm 2>/dev/null | pnmcut %s %s %s %s | md5sum" %
        (x, y, width, height), shell=True, check=True, capture_output=True, text=True).stdout


def mnemonic_hidden_at_rest(xid):
    """"Help i info" reads as designed; its mnemonic is underlined only while Alt is held."""
    xdotool("windowactivate", "--sync", xid)
    pump(0.5)
    rest = menu_bar_md5(xid)
    xdotool("keydown", "alt")
    pump(0.5)
    held = menu_bar_md5(xid)
    xdotool("keyup", "alt", "key", "Escape")
    pump(0.5)
    if held == rest:
        fail("the menu bar looks the same with Alt held: no mnemonic shown, or one shown always")
    if menu_bar_md5(xid) != rest:
        fail("the menu bar does not look as before once Alt is let go")
    print("the mnemonic shows while Alt is held, and only then")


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
