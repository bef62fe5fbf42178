# Drives the headless KWin session's pointer and keyboard through KWin's fake input (the
# org_kde_kwin_fake_input Wayland global, written on the raw wire: no client library needed):
# how the tests play the user on KDE. KWin must let any client bind it
# (KWIN_WAYLAND_NO_PERMISSION_CHECKS=1, see kde-session-inside.sh).
#   python3 kwin_input.py STEP...
# STEP as for gnome_input.py: move:X,Y (absolute), click (left press and release),
# key:NAME[+NAME] (Return, Tab, Escape, ctrl, a letter or a digit), wait:SECONDS.
import os
import socket
import struct
import sys
import time

# Linux input event codes.
KEYS = {'Return': 28, 'Tab': 15, 'Escape': 1, 'space': 57, 'ctrl': 29,
        **{str(d): 2 + (d - 1) % 10 for d in range(10)},
        **dict(zip('qwertyuiop', range(16, 26))), **dict(zip('asdfghjkl', range(30, 39))),
        **dict(zip('zxcvbnm', range(44, 51)))}
BTN_LEFT = 0x110

sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
sock.connect(os.path.join(os.environ['XDG_RUNTIME_DIR'], os.environ.get('WAYLAND_DISPLAY', 'wayland-0')))
buf = b''


def wl_string(text):
    data = text.encode() + b'\0'
    return struct.pack('<I', len(data)) + data + b'\0' * (-len(data) % 4)


def send(obj, opcode, payload=b''):
    sock.sendall(struct.pack('<II', obj, ((8 + len(payload)) << 16) | opcode) + payload)


def events():
    """Yields (object, opcode, payload) for each event the compositor sends."""
    global buf
    while True:
        while len(buf) >= 8:
            obj, word = struct.unpack('<II', buf[:8])
            size = word >> 16
            if len(buf) < size:
                break
            yield obj, word & 0xffff, buf[8:size]
            buf = buf[size:]
        data = sock.recv(65536)
        if not data:
            sys.exit('KWin closed the connection')
        buf += data


def roundtrip(callback):
    """wl_display.sync; returns the globals announced meanwhile as {interface: (name, version)}."""
    send(1, 0, struct.pack('<I', callback))
    found = {}
    for obj, opcode, payload in events():
        if obj == 2 and opcode == 0:  # wl_registry.global
            name, length = struct.unpack('<II', payload[:8])
            interface = payload[8:8 + length - 1].decode()
            found[interface] = (name, struct.unpack('<I', payload[8 + length + (-length % 4):][:4])[0])
        elif obj == 1 and opcode == 0:  # wl_display.error
            sys.exit(f'Wayland error {payload!r}')
        elif obj == callback and opcode == 0:  # wl_callback.done
            return found


send(1, 1, struct.pack('<I', 2))  # wl_display.get_registry -> 2
offered = roundtrip(3)
if 'org_kde_kwin_fake_input' not in offered:
    sys.exit('KWin offers this client no org_kde_kwin_fake_input')
name, version = offered['org_kde_kwin_fake_input']
FAKE = 4
send(2, 0, struct.pack('<I', name) + wl_string('org_kde_kwin_fake_input') + struct.pack('<II', min(version, 4), FAKE))
send(FAKE, 0, wl_string('kwin_input.py') + wl_string('the tests playing the user'))  # authenticate
next_id = 5
for step in sys.argv[1:]:
    kind, _, value = step.partition(':')
    if kind == 'wait':
        time.sleep(float(value))
        continue
    if kind == 'move':  # pointer_motion_absolute, fixed 24.8
        x, y = (float(v) for v in value.split(','))
        send(FAKE, 9, struct.pack('<ii', int(x * 256), int(y * 256)))
    elif kind == 'click':  # button
        send(FAKE, 2, struct.pack('<II', BTN_LEFT, 1))
        send(FAKE, 2, struct.pack('<II', BTN_LEFT, 0))
    elif kind == 'key':  # keyboard_key
        codes = [KEYS[name] for name in value.split('+')]
        for code in codes:
            send(FAKE, 10, struct.pack('<II', code, 1))
        for code in reversed(codes):
            send(FAKE, 10, struct.pack('<II', code, 0))
    else:
        sys.exit(f'unknown step {step}')
    roundtrip(next_id)  # KWin has handled it
    next_id += 1
    time.sleep(0.15)
