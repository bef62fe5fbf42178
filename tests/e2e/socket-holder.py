"""A socket at Kolorwart's place that is not a running Kolorwart of this user.

Usage: socket-holder.py PATH KIND
  stale   binds the socket and ends without removing it, as an instance that was killed
  answer  listens and answers "ok" to every line, as something that would make a start end
  silent  listens, takes connections and never answers
It prints "ready" once it listens. Run it as another user for another user's socket.
"""

import socket
import sys

path, kind = sys.argv[1], sys.argv[2]
listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
listener.bind(path)
if kind == "stale":
    listener.close()
    sys.exit(0)
listener.listen(16)
print("ready", flush=True)
held = []
while True:
    connection, _ = listener.accept()
    held.append(connection)
    if kind == "answer":
        try:
            connection.recv(64)
            connection.sendall(b"ok\n")
        except OSError:  # the asker gave up
            pass
