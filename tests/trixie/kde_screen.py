# What the headless KWin session's screen shows, from KWin's own screenshot (org.kde.KWin.ScreenShot2;
# KWin runs with KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1): the truth a capture through the portal
# is checked against.
#   python3 kde_screen.py pixel X Y     prints the pixel's colour as rrggbb
import os
import sys

import dbus

# QImage formats whose pixels are 32-bit words 0xAARRGGBB (bytes B, G, R, A), and those whose
# bytes are R, G, B, A.
WORD_FORMATS = {4, 5, 6}
BYTE_FORMATS = {17, 18, 19}

shot = dbus.Interface(dbus.SessionBus().get_object('org.kde.KWin', '/org/kde/KWin/ScreenShot2'),
                      'org.kde.KWin.ScreenShot2')
read_end, write_end = os.pipe()
meta = shot.CaptureActiveScreen({'include-cursor': False, 'native-resolution': True},
                                dbus.types.UnixFd(write_end))
os.close(write_end)
data = bytearray()
while chunk := os.read(read_end, 1 << 20):
    data += chunk
os.close(read_end)
stride, form = int(meta['stride']), int(meta['format'])
if sys.argv[1] == 'pixel':
    x, y = int(sys.argv[2]), int(sys.argv[3])
    b0, b1, b2 = data[y * stride + 4 * x:y * stride + 4 * x + 3]
    if form in WORD_FORMATS:
        print(f'{b2:02x}{b1:02x}{b0:02x}')
    elif form in BYTE_FORMATS:
        print(f'{b0:02x}{b1:02x}{b2:02x}')
    else:
        sys.exit(f'KWin gave a picture in QImage format {form}')
else:
    sys.exit(f'unknown command {sys.argv[1]}')
