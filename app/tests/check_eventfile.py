#!/usr/bin/python3
"""Independent check of an event file written by the event file test: the
compound file part reads with olefile, its root streams are the ones the test
listed, and the file ends with the trailer."""
import sys

import olefile

TRAILER = b"Kelvarin2.0, Lang = English"


def main(folder):
    path = folder + "/roundtrip.evn"
    with open(folder + "/roundtrip.txt") as listed:
        expected = sorted(line.strip() for line in listed if line.strip())
    with open(path, "rb") as f:
        data = f.read()
    if not data.endswith(TRAILER):
        print("no trailer at the end")
        return 1
    ole = olefile.OleFileIO(path)
    streams = sorted(entry[0] for entry in ole.listdir(streams=True, storages=False)
                     if len(entry) == 1)
    if streams != expected:
        print("olefile lists", streams, "the test wrote", expected)
        return 1
    for name in streams:
        if len(name) > 31:
            print("name longer than 31 characters:", name)
            return 1
        ole.openstream(name).read()
    print("ok:", len(streams), "streams")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
