# Drives the headless GNOME session's pointer and keyboard through mutter's own remote-desktop
# interface, which asks no approval: how the tests play the user.
#   python3 gnome_input.py STEP...
# STEP: move:X,Y (pointer pushed to the top-left corner of the monitor it is on, then moved by
# X,Y), click (left press and release), key:NAME[+NAME] (Return, Tab, Escape, ctrl, one
# character, or a keysym in hex), wait:SECONDS.
import sys
import time

import dbus

BTN_LEFT = 272
KEYSYMS = {'Return': 0xff0d, 'Tab': 0xff09, 'Escape': 0xff1b, 'space': 0x20, 'ctrl': 0xffe3}
bus = dbus.SessionBus()
remote = dbus.Interface(bus.get_object('org.gnome.Mutter.RemoteDesktop', '/org/gnome/Mutter/RemoteDesktop'),
                        'org.gnome.Mutter.RemoteDesktop')
session = dbus.Interface(bus.get_object('org.gnome.Mutter.RemoteDesktop', remote.CreateSession()),
                         'org.gnome.Mutter.RemoteDesktop.Session')
session.Start()
# The session's virtual keyboard and pointer come into being with their first events, and
# clients learn of them a moment later: make both now, so that no step is lost.
session.NotifyKeyboardKeysym(dbus.UInt32(0xffe1), True)  # Shift
session.NotifyKeyboardKeysym(dbus.UInt32(0xffe1), False)
session.NotifyPointerMotionRelative(dbus.Double(0), dbus.Double(0))
time.sleep(0.4)
previous = None
for step in sys.argv[1:]:
    kind, _, value = step.partition(':')
    if kind == 'key' and previous == 'move':
        # A user's pointer rests a moment before the key; the stream's pointer position, which a
        # capture takes, comes with the next picture, and that can be late on a loaded machine.
        time.sleep(0.35)
    previous = kind
    if kind == 'move':
        x, y = map(float, value.split(','))
        session.NotifyPointerMotionRelative(dbus.Double(-100000), dbus.Double(-100000))
        time.sleep(0.05)
        session.NotifyPointerMotionRelative(dbus.Double(x), dbus.Double(y))
    elif kind == 'click':
        session.NotifyPointerButton(dbus.Int32(BTN_LEFT), True)
        time.sleep(0.05)  # held a moment, as a finger holds it
        session.NotifyPointerButton(dbus.Int32(BTN_LEFT), False)
    elif kind == 'key':
        keysyms = [KEYSYMS.get(name) or (ord(name) if len(name) == 1 else int(name, 16))
                   for name in value.split('+')]
        for keysym in keysyms:
            session.NotifyKeyboardKeysym(dbus.UInt32(keysym), True)
        for keysym in reversed(keysyms):
            session.NotifyKeyboardKeysym(dbus.UInt32(keysym), False)
    elif kind == 'wait':
        time.sleep(float(value))
        continue
    else:
        sys.exit(f'unknown step {step}')
    time.sleep(0.15)
session.Stop()
