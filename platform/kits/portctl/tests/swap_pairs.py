# An adapter that gives each pair of bytes back swapped: 1 0 3 2 ...
import os
import sys

source = sys.stdin.fileno()
sink = sys.stdout.fileno()
pending = b""
while True:
    chunk = os.read(source, 1)
    if not chunk:
        break
    pending += chunk
    if len(pending) == 2:
        os.write(sink, pending[::-1])
        pending = b""
