#!/usr/bin/python3
"""Reads the record header out of the "Contents" stream of a compound file
with olefile, independently of the control, and writes what it found, one
field a line, to a result file; the last line is "done"."""
import struct
import sys

import olefile


def main(path, result):
    lines = []
    try:
        ole = olefile.OleFileIO(path)
        data = ole.openstream("Contents").read()
        at = 0

        def take(n):
            nonlocal at
            if at + n > len(data):
                raise ValueError("stream ends at %d, %d more wanted" % (at, n))
            chunk = data[at:at + n]
            at += n
            return chunk

        def text():
            (n,) = struct.unpack("<I", take(4))
            if n == 0:
                return "<absent>"
            if n % 2 or n < 2:
                raise ValueError("text count %d" % n)
            raw = take(n)
            if raw[-2:] != b"\0\0":
                raise ValueError("text without terminator")
            return raw[:-2].decode("utf-16-le")

        lines.append("start " + data[:6].hex().upper())
        (version,) = struct.unpack("<I", take(4))
        (language,) = struct.unpack("<H", take(2))
        lines.append("version %d" % version)
        lines.append("language %d" % language)
        lines.append("progid " + text())
        lines.append("notes " + text())
        (stamp,) = struct.unpack("<d", take(8))
        lines.append("stamp %s" % ("set" if stamp != 0 else "zero"))
        for name in ("type", "mfg", "id", "aux"):
            lines.append(name + " " + text())
        datatype, view, tester = struct.unpack("<iii", take(12))
        lines.append("datatype %d" % datatype)
        lines.append("view %d" % view)
        lines.append("tester %d" % tester)
        lines.append("total %d" % len(data))
    except Exception as e:  # the test reads the failure from the file
        lines.append("error %s" % e)
    lines.append("done")
    with open(result, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
