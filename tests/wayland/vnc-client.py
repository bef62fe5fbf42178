"""A VNC client that connects and then only stays: wayvnc 0.9 gives the seat its virtual pointer
(and keyboard) while a client is connected, not before (0.6 has them from the start).
    vnc-client.py SOCKET     (wayvnc -u SOCKET, no authentication)
Prints "connected" once the server's greeting is read, then waits until it is ended. It asks
for no picture, so the server sends none."""
import socket
import struct
import sys
import time


def main():
    sock = socket.socket(socket.AF_UNIX)
    sock.connect(sys.argv[1])

    def read(count):
        data = b""
        while len(data) < count:
            part = sock.recv(count - len(data))
            if not part:
                sys.exit("vnc-client: the server closed the connection")
            data += part
        return data

    version = read(12)
    if not version.startswith(b"RFB 003."):
        sys.exit(f"vnc-client: not a VNC server: {version!r}")
    sock.sendall(b"RFB 003.008\n")
    types = read(read(1)[0])
    if 1 not in types:
        sys.exit(f"vnc-client: the server wants authentication (security types {list(types)})")
    sock.sendall(bytes([1]))
    if struct.unpack(">I", read(4))[0] != 0:
        sys.exit("vnc-client: the server refused the connection")
    sock.sendall(bytes([1]))  # shared
    init = read(24)
    read(struct.unpack(">I", init[20:24])[0])  # the desktop's name
    print("connected", flush=True)
    while True:
        time.sleep(3600)


main()
