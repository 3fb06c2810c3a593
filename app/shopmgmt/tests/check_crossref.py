#!/usr/bin/python3
"""Independent check of the cross-reference files the store test leaves
behind: each reads with olefile, holds only the "ROBrowser" stream whose XML
has no declaration, and ends with exactly one trailer."""
import sys
import xml.etree.ElementTree as ET

import olefile

TRAILER = b"Kelvarin RO Cross Reference Header"
# The FilePath of each entry of the store test's file of texts, as any XML
# reader must get it: markup, line ends made LF, characters beyond ASCII.
TEXTS = {
    -7: "C:\\shop\\RO 1.evn",
    1: "Fuel & Emission > O2 <Bank 1>",
    2: "\"quoted\" 'single' ]]> end",
    3: "a\nb\nc\nd\n\ne",
    4: "  blanks\tand tab  ",
    5: "Caf\u00e9 \u20ac \u00fc",
    6: "",
}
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
    root = read(folder + "/texts.bin")
    paths = {int(o.get("RONumber")): o.findtext("FilePath")
             for o in root.findall("CrossRefRepairOrders/RepairOrder")}
    if paths != TEXTS:
        print("texts read back:", paths)
        return 1
    print("cross-reference files read back:", numbers, sorted(paths))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
