# Changes the monitors of the headless GNOME session as a user's display settings would, through
# mutter's own display configuration interface.
#   python3 gnome_monitors.py only CONNECTOR    (the other monitors turned off; CONNECTOR stays
#                                                where it is, as the primary one)
#   python3 gnome_monitors.py list               (the monitors that are on, one a line)
import sys

import dbus

bus = dbus.SessionBus()
config = dbus.Interface(bus.get_object('org.gnome.Mutter.DisplayConfig', '/org/gnome/Mutter/DisplayConfig'),
                        'org.gnome.Mutter.DisplayConfig')
serial, monitors, logical, _ = config.GetCurrentState()
if sys.argv[1] == 'list':
    for x, y, _, _, _, shown, _ in logical:
        for connector, _, _, _ in shown:
            print(connector, x, y)
    sys.exit(0)
wanted = sys.argv[2]
for (connector, _, _, _), modes, _ in monitors:
    if connector != wanted:
        continue
    mode = next(m[0] for m in modes if m[6].get('is-current', False))
    place = next((x, y) for x, y, _, _, _, shown, _ in logical if any(s[0] == wanted for s in shown))
    config.ApplyMonitorsConfig(serial, dbus.UInt32(1), [
        (dbus.Int32(place[0]), dbus.Int32(place[1]), dbus.Double(1.0), dbus.UInt32(0), True,
         [(connector, mode, dbus.Dictionary({}, signature='sv'))])], dbus.Dictionary({}, signature='sv'))
    break
else:
    sys.exit(f'no monitor {wanted}')
