# Drives the headless KWin session's pointer and keyboard through KWin's fake-input Wayland
# global (org_kde_kwin_fake_input), spoken on the raw Wayland wire: how the KDE test plays the
# user.   python3 kwin_input.py STEP...
# STEP: move:X,Y (absolute), click (left press and release), key:NAME[+NAME] (Return, Tab,
# Escape, ctrl, a, 1), wait:SECONDS. KWin must let this client bind the global
# (KWIN_WAYLAND_NO_PERMISSION_CHECKS=1).
import os
import socket
import struct
import sys
import time

BTN_LEFT = 0x110
KEYS = {'Return': 28, 'Tab': 15, 'Escape': 1, 'ctrl': 29, 'a': 30, '1': 2}
sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
sock.connect(os.path.join(os.environ['XDG_RUNTIME_DIR'], os.environ['WAYLAND_DISPLAY']))
buf = b''


def send(obj, opcode, payload=b''):
    sock.sendall(struct.pack('<II', obj, ((8 + len(payload)) << 16) | opcode) + payload)


def wl_string(s):
    b = s.encode() + b'\0'
    return struct.pack('<I', len(b)) + b + b'\0' * (-len(b) % 4)


def roundtrip(callback):
    """wl_display.sync; the globals announced meanwhile, {interface: (name, version)}."""
    global buf
    send(1, 0, struct.pack('<I', callback))
    found = {}
    while True:
        while len(buf) >= 8:
            obj, word = struct.unpack('<II', buf[:8])
            size = word >> 16
            if len(buf) < size:
                break
            op, p, buf = word & 0xffff, buf[8:size], buf[size:]
            if obj == 2 and op == 0:  # wl_registry.global
                name, n = struct.unpack('<II', p[:8])
                found[p[8:8 + n - 1].decode()] = (name, struct.unpack('<I', p[8 + n + (-n % 4):][:4])[0])
            elif obj == 1 and op == 0:  # wl_display.error
                sys.exit(f'wayland error {p!r}')
            elif obj == callback and op == 0:  # wl_callback.done
                return found
        data = sock.recv(65536)
        if not data:
            sys.exit('KWin closed the connection')
        buf += data


send(1, 1, struct.pack('<I', 2))  # wl_display.get_registry -> 2
offered = roundtrip(3)
if 'org_kde_kwin_fake_input' not in offered:
    sys.exit('KWin offers this client no org_kde_kwin_fake_input')
name, version = offered['org_kde_kwin_fake_input']
FAKE = 4
send(2, 0, struct.pack('<I', name) + wl_string('org_kde_kwin_fake_input') + struct.pack('<II', min(version, 4), FAKE))
send(FAKE, 0, wl_string('kwin_input.py') + wl_string('the tests'))  # authenticate
callback = 5
for step in sys.argv[1:]:
    kind, _, value = step.partition(':')
    if kind == 'move':  # pointer_motion_absolute, fixed 24.8
        x, y = map(float, value.split(','))
        send(FAKE, 9, struct.pack('<ii', int(x * 256), int(y * 256)))
    elif kind == 'click':
        send(FAKE, 2, struct.pack('<II', BTN_LEFT, 1))
        send(FAKE, 2, struct.pack('<II', BTN_LEFT, 0))
    elif kind == 'key':  # keyboard_key
        codes = [KEYS[name] for name in value.split('+')]
        for code in codes:
            send(FAKE, 10, struct.pack('<II', code, 1))
        for code in reversed(codes):
            send(FAKE, 10, struct.pack('<II', code, 0))
    elif kind == 'wait':
        time.sleep(float(value))
        continue
    else:
        sys.exit(f'unknown step {step}')
    roundtrip(callback)  # KWin has taken the step in
    callback += 1
    time.sleep(0.1)
