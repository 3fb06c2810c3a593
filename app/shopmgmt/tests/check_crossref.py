#!/usr/bin/python3
"""Independent check of the cross-reference files the store test leaves
behind: each reads with olefile, holds only the "ROBrowser" stream whose XML
has no declaration, and ends with exactly one trailer."""
import sys
import xml.etree.ElementTree as ET

import olefile

TRAILER = b"Kelvarin RO Cross Reference Header"
FIELDS = ["FilePath", "RepairTopic", "TSBTopic", "MaintenanceTopic", "LastUpdateTime"]


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    if not data.endswith(TRAILER) or data[:-len(TRAILER)].endswith(TRAILER):
        raise ValueError(path + ": not ended by exactly one trailer")
    ole = olefile.OleFileIO(path)
    streams = [e for e in ole.listdir(streams=True, storages=True)]
    if streams != [["ROBrowser"]]:
        raise ValueError(path + ": elements " + repr(streams))
    xml = ole.openstream("ROBrowser").read()
    if xml.lstrip().startswith(b"<?"):
        raise ValueError(path + ": XML declaration written")
    return ET.fromstring(xml)


def main(folder):
    root = read(folder + "/empty.bin")
    if root.tag != "Kelvarin" or root.get("Type") != "ROBrowser" or len(root):
        print("empty file: root", root.tag, root.attrib, len(root))
        return 1
    root = read(folder + "/entries.bin")
    orders = root.findall("CrossRefRepairOrders/RepairOrder")
    numbers = [int(o.get("RONumber")) for o in orders]
    if numbers != sorted(numbers) or len(numbers) < 2:
        print("entries not ascending:", numbers)
        return 1
    for order in orders:
        if [child.tag for child in order] != FIELDS:
            print("fields of", order.get("RONumber"), [child.tag for child in order])
            return 1
    print("cross-reference files read back:", numbers)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
