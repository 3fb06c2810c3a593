#!/usr/bin/env python3
"""Writes src/DtcTableData.cpp from tools/dtc_descriptions.tsv.

The data file holds one line per generic trouble code: the code, its
description and its location qualifier. This script only checks the file
against the table's fixed row set and conventions and turns it into C++:
- the codes are exactly the ranges below, each once, in ascending order;
- a description of "-" (no reliable meaning known) becomes the category text
  of the code's number block, so the row never claims a specific fault;
- chassis and body descriptions end with " (Subfault)", apart from the two
  rows whose text stands alone;
- no description is longer than 90 characters and no two rows share one
  description and qualifier unless both are category texts.
Run: python3 tools/gen_dtc_table.py > src/DtcTableData.cpp
"""

import os
import sys

RANGES = {
    'P': "0001-000D 0010-0019 0020-0029 0030-0039 0040-0059 0060-006D 0070-0079 0080-0089 "
         "0090-009A 0100-011A 0120-012E 0130-0139 0140-0149 0150-0159 0160-0169 0170-0179 "
         "0180-018E 0190-0199 0200-023E 0240-025D 0260-0269 0270-0279 0280-0289 0290-0299 "
         "0300-0309 0310-0319 0320-0329 0330-0339 0340-0349 0350-0359 0360-0363 0365-0369 "
         "0370-0379 0380-0382 0385-0389 0390-0394 0400-041E 0420-042D 0430-0449 0450-0459 "
         "0460-0469 0470-047E 0480-0489 0490-0499 0500-050D 0510-0519 0520-0529 0530-053C "
         "0540-0549 0550-0559 0560-056B 0570-0579 0580-0589 0590-0599 0600-0649 0650-065B "
         "0660-069D 0700-0729 0730-0739 0740-0749 0750-075E 0760-0779 0780-0789 0790-0799 "
         "0800-080D 0810-081E 0820-0829 0830-084E 0850-085C 0860-0869 0870-0879 0880-0889 "
         "0890-0899 0900-0909 0910-0919 0920-0929 0930-0939 0940-0949 0950-0959 0960-0969 "
         "0970-0979 0980-0989 0990-099F 0A00-0AFB 0B00-0B0D 2000-2009 2010-2019 2020-2029 "
         "2030-204E 2050-205E 2060-2069 206E-2071 2075-207E 2080-2089 2090-2099 2100-2109 "
         "2110-2119 2120-2129 2130-213D 2140-2149 2150-215B 2160-2169 2170-2179 2180-2189 "
         "2190-2199 2200-2209 2210-2219 2220-2229 2230-2239 2240-2249 2250-2259 2260-2269 "
         "2270-2279 2280-2289 2290-2299 2300-2309 2310-2319 2320-2329 2330-2339 2340-2347 "
         "2400-240C 2410-2419 2420-2439 2440-2449 2450-245D 2500-255E 2560-256E 2570-2589 "
         "2590 2600-260D 260F-2619 2620-2629 2630-2639 2640-264E 2650-265E 2660-266E "
         "2670-267E 2680-2689 2700-2709 2710-2719 2720-2729 2730-273B 2740-2749 2750-2759 "
         "2760-2769 2770-2779 2780-278E 2790-2799 2800-2809 2810-2830 2A00-2A09 2A10-2A11 "
         "3400-3409 3410-3419 3420-3429 3430-3439 3440-3449 3450-3459 3460-3469 3470-3479 "
         "3480-3489 3490-3497",
    'C': "0001-0004 0010-0012 0014-0016 0018-001A 001C-001E 0020-0023 0030-003E 0040-004A "
         "0051-0055 0061-0064 0069-006C 0071-0079 0081-0086 0089-008A",
    'B': "0001-0005 0010-0013 0020-0022 0028-002A 0030-0033 0038-003B 0040-0043 0048-004B "
         "0050-0058 0060-0061 0070-007A 0080-0088 0090-0099 00A0-00A1 00B0-00BB 00C0-00CB "
         "00D0-00D5 00DF",
    'U': "0001-0009 0010-0019 0020-0029 0030-0039 0040-0049 0050-0059 0060-0069 0070-0073 "
         "0100-0109 0110-0119 0120-0129 0130-0138 0140-0149 0150-0159 0160-0169 0170-017D "
         "0180-0189 0190-0199 0200-0209 0210-0219 0220-0229 0230-0239 0240-0249 0250-0252 "
         "0291-0299 0300-0309 0310-0319 0320-0329 0330-0334 0400-0409 0410-0419 0420-0429 "
         "0430-0439 0441-044A 0451-045A 0461-046A 0471-047E 0481-0489 0490-049A 0501-050A "
         "0511-051A 0521-052A 0531-053A 0541-054A 0551-0553 0592-059A 3000-3011",
}

# Category code and text of each number block, the same rule the lookup's
# fallback uses, so a row's category always matches its block.
CATEGORY_TEXT = {
    0: "Fuel and Air Metering and Auxiliary Emission Controls", 1: "Ignition or Misfire",
    2: "Auxiliary Emission Controls", 3: "Vehicle Speed, Idle Control, and Auxiliary Inputs",
    4: "Computer and Auxiliary Outputs", 5: "Transmission", 6: "Hybrid Propulsion",
    8: "Auxiliary Inputs", 10: "Cylinder Deactivation", 11: "Network Electrical",
    12: "Network Communication", 13: "Network Software", 14: "Network Data",
    15: "Control Module/Power Distribution", 16: "Fuel and Air Metering", 17: "Restraints",
    18: "Brakes and Traction Control",
}


def category(letter, number):
    block = (number & 0x3F00) >> 8
    if letter == 'P':
        for blocks, cat in (((0x00, 0x20, 0x21, 0x22, 0x2A, 0x30, 0x31, 0x32), 0),
                            ((0x01, 0x02), 16), ((0x03, 0x23, 0x33), 1), ((0x04, 0x24), 2),
                            ((0x05,), 3), ((0x06, 0x26), 4), ((0x07, 0x08, 0x09, 0x27, 0x28), 5),
                            ((0x0A, 0x0B), 6), ((0x25,), 8), ((0x34,), 10)):
            if block in blocks:
                return cat
    elif letter == 'C' and block == 0:
        return 18
    elif letter == 'B' and block == 0:
        return 17
    elif letter == 'U':
        cat = {0x00: 11, 0x01: 12, 0x02: 12, 0x03: 13, 0x04: 14, 0x05: 14, 0x30: 15}.get(block)
        if cat is not None:
            return cat
    raise ValueError("%s%04X lies in no categorised block" % (letter, number))


NO_SUBFAULT = {('C', 0x0064), ('C', 0x006C)}
UNKNOWN = "-"


def expand(spec):
    out = []
    for r in spec.split():
        a, _, b = r.partition('-')
        lo = int(a, 16)
        hi = int(b, 16) if b else lo
        out.extend(range(lo, hi + 1))
    return out


def read_rows(path):
    rows = {letter: [] for letter in RANGES}
    with open(path, encoding="utf-8") as f:
        for line_no, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 3 or len(fields[0]) != 5 or fields[0][0] not in RANGES:
                raise ValueError("line %d: want code<TAB>description<TAB>qualifier" % line_no)
            code, desc, qual = fields
            rows[code[0]].append((int(code[1:], 16), desc, qual))
    return rows


def cstr(s):
    return 'L"' + s.replace('\\', '\\\\').replace('"', '\\"') + '"'


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    rows = read_rows(os.path.join(here, "dtc_descriptions.tsv"))
    fallbacks = 0
    print("// Generated by tools/gen_dtc_table.py from tools/dtc_descriptions.tsv; edit the data file.")
    print('#include "DtcTableData.h"\n')
    print("namespace obdcontrol {\n")
    for letter in "PCBU":
        numbers = [n for n, _, _ in rows[letter]]
        if numbers != expand(RANGES[letter]):
            raise ValueError("%s rows differ from the table's row set" % letter)
        seen = {}
        print("const DtcRow kDtcRows%s[] = {" % letter)
        for n, desc, qual in rows[letter]:
            cat = category(letter, n)
            specific = desc != UNKNOWN
            if not specific:
                desc, qual = CATEGORY_TEXT[cat], ""
                fallbacks += 1
            if letter in "CB" and (letter, n) not in NO_SUBFAULT:
                desc += " (Subfault)"
            if len(desc) > 90:
                raise ValueError("%s%04X: description longer than 90 characters" % (letter, n))
            if specific:
                other = seen.setdefault((desc, qual), n)
                if other != n:
                    raise ValueError("%s%04X and %s%04X share one text" % (letter, other, letter, n))
            print("    {0x%04X, %d, %s, %s}," % (n, cat, cstr(desc), cstr(qual)))
        print("};")
        print("const std::size_t kDtcRowCount%s = %d;\n" % (letter, len(numbers)))
    print("} // namespace obdcontrol")
    print("%d rows hold the category text of their block" % fallbacks, file=sys.stderr)


main()
