#!/usr/bin/python3
"""The tests' serial line between two ptys, in place of a plain byte pipe:
bytes pass only while both ends run at the same rate, as on a real line where
a device at another speed receives garbage. Each end's settings are read from
its master, which sees what the program on the other side set.
Usage: rate-relay.py <link of the first end> <link of the second end>"""
import os
import select
import signal
import sys
import termios
import time
import tty


def make_end(link):
    master, slave = os.openpty()
    tty.setraw(slave)
    attrs = termios.tcgetattr(slave)
    attrs[3] &= ~termios.ECHO
    termios.tcsetattr(slave, termios.TCSANOW, attrs)
    try:
        os.unlink(link)
    except FileNotFoundError:
        pass
    os.symlink(os.ttyname(slave), link)
    # The slave stays open here too, so a closed port never ends the line.
    return master, slave


def rates(master):
    attrs = termios.tcgetattr(master)
    return attrs[4], attrs[5]  # input and output speed


def matched(sender, receiver):
    """Whether the two ends run at one rate, allowing the short moment in
    which one end of a line that changes its speed has switched and the other
    not yet: bytes that came then were written at the speed both had, and
    are taken when both agree again soon after. A line whose ends stay apart
    still passes nothing."""
    deadline = time.monotonic() + 0.02
    while True:
        if rates(sender)[1] == rates(receiver)[0]:
            return True
        if time.monotonic() >= deadline:
            return False
        time.sleep(0.001)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    ends = [make_end(sys.argv[1]), make_end(sys.argv[2])]
    masters = [ends[0][0], ends[1][0]]
    while True:
        ready, _, _ = select.select(masters, [], [])
        for i, m in enumerate(masters):
            if m not in ready:
                continue
            try:
                data = os.read(m, 4096)
            except OSError:
                continue
            other = masters[1 - i]
            if matched(m, other):
                os.write(other, data)


if __name__ == "__main__":
    sys.exit(main())
