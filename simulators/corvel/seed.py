#!/usr/bin/env python3
"""The seed of the Corvel test database, as SQL on standard output.

Fixed rows the tests name (ROs 0 to 8 and their vehicles, customers and lines,
ROs 31 to 33 of one vehicle for its history)
and 2500 generated ROs from 100 on, all created in January 2024, so that a
search of that month meets three pages.
Usage: seed.py [generated-RO-count]"""
import sys

count = int(sys.argv[1]) if len(sys.argv) > 1 else 2500
out = []


class Raw(str):
    """An SQL expression written as it stands."""


class Sql(str):
    """A value written as SQL as it stands (an expression, not a text)."""


def q(v):
    if isinstance(v, Raw):
        return str(v)
    if v is None:
        return "NULL"
    if isinstance(v, Sql):
        return str(v)
    if isinstance(v, (int, float)):
        return repr(v)
    return "'" + str(v).replace("'", "''") + "'"


def row(table, **cols):
    out.append("INSERT INTO %s (%s) VALUES (%s);" % (
        table, ", ".join(cols), ", ".join(q(v) for v in cols.values())))


row("DEALER", NAME="Main Street Auto", ADDRESS1="12 Main St", ADDRESS2=" Unit 4",
    CITY="Springfield", STATE="IL", ZIP="62701", PHONE="555-0100",
    OWNERNAME="Dana O'Neil", HEADERLINE1="Quality ", HEADERLINE2="Repairs ",
    HEADERLINE3="Since 1980")
# Codes of one to five characters; names out of code order.
for eid, code, name in [(1, "A", "Zimmer, Al"), (2, "BB", "Young, Bo"),
                        (3, "CCC", "Xu, Cy"), (4, "DDDD", "Walsh, Di"),
                        (5, "EEEEE", "Vance, Ed"), (6, "F", None)]:
    row("EMPLOYEE", EMPLOYEEID=eid, EMPCODE=code, NAME=name)
row("MFG", MFG="AC", MFGNAME="AC Parts")
row("MFG", MFG="MO", MFGNAME="Motor Co")

# Vehicles 1 to 9: texts with the pattern characters and quotes.
vehicles = [
    (1, 2004, "Ford", "Focus", "2.0L", 11, 21, 31, "ABC123"),
    (2, 2004, "Ford", "F-150", "5.4L", 11, 22, 32, "F150^X"),
    (3, 2010, "Honda", "Civic", "1.8L", 12, 23, 33, "HON%1"),
    (4, 2010, "O'Brien", "Model_T", "V8", 13, 24, 34, "OB_1"),
    (5, 1999, "Back\\Slash", "100%", "I4", 14, 25, 35, "BS\\1"),
    (6, 2015, None, None, None, 0, 0, 0, None),
    (7, 0, "Ghost", "None", "V0", 15, 26, 36, "GH0"),
]
for vid, year, make, model, engine, mk, md, en, lic in vehicles:
    row("VEH", VEHID=vid, MODELYEAR=year, MAKE=make, MODEL=model, ENGINE=engine,
        COLOR="Red" if make else None, LICENSENUM=lic, VIN="VIN%05d" % vid if make else None,
        CURRENTODOMILAGE=12345.5 if make else None, FIRSTODOMILAGE=100.0 if make else None,
        MAKECODE=mk, MODELCODE=md, ENGINECODE=en)
row("CUSTOMER", CUSTID=1, CUSTNAME="Jane Q. Smith", LASTNAME="Smith", FIRSTNAME="Jane",
    ADDRESS1="1 Elm St", ADDRESS2=None, CITY="Shelbyville", STATE="IL", ZIP="62565",
    CONTACTPHONE="555-0111")
row("CUSTOMER", CUSTID=2, CUSTNAME="Pat O'Hara", LASTNAME="O'Hara", FIRSTNAME="Pat",
    ADDRESS1=None, ADDRESS2=None, CITY=None, STATE=None, ZIP=None, CONTACTPHONE=None)

long_note = ("Long note " * 110)[:1100]
statuses = ["Estimate", "Repair Order", "Invoice", "Invoiced", "Canceled", "Estimate^Draft"]
fixed = [
    # id, status, author, tech, note, veh, cust, created
    (1, "Repair Order", "A", "", "Noise from the front left wheel", 1, 1, "2020-03-04 05:06:07"),
    (2, "Invoice", "", "BB", "Brakes ^squeal^", 1, 1, "2020-06-01 08:00:00"),
    (3, "Invoiced", "CCC", "DDDD", long_note, 2, 2, "2021-01-02 03:04:05"),
    (4, "Estimate", "x' OR 1=1 --", None, "100% sure, a_b and c\\d", 3, 2, "2021-05-05 10:00:00"),
    (5, "Canceled", None, "EEEEE", None, 4, None, "2022-02-02 02:02:02"),
    (6, "Estimate^Draft", "A", "A", "Oil change", 5, 1, None),
    (7, "Repair Order", "BB", None, "", None, None, "2023-07-07 07:07:07"),
    # The RO numbered 0 and one whose status is none of the four known.
    (0, "Repair Order", "A", "A", "Zero note", 4, 1, "2019-09-09 09:09:09"),
    (8, "Waiting on parts", "", "", "Waiting", 3, 2, "2023-08-08 08:08:08"),
]
for rid, st, au, te, note, veh, cust, created in fixed:
    row("ROH", ROID=rid, ROSTATUS=st, AUTHOR=au, TECH=te, RONOTE=note, VEHID=veh, CUSTID=cust,
        ODOMETERIN=1000 * rid, ODOMETEROUT=1000 * rid + 5 if rid != 5 else None,
        CREATEDATE=created, COMPLETEDATE=None, INVOICEDATE="2020-06-02 09:00:00" if rid == 2 else None,
        CANCELEDDATE=None, PROMISEDDATE=None)
# RO 1 has one line of each type; RO 2 a priced part with a half cent.
lines = [
    (1, 1, 0, "AC", "Brake pads", 2.0, "Front axle", "BP-100", "Part", 0.015, "A", 0.0, 0.03),
    (1, 2, 0, None, "Replace pads", 1.0, None, "LAB-1", "Labor", 95.0, "BB", 1.5, 142.5),
    (1, 3, 1, None, "Customer waits", None, "Call when ready", None, "Note", None, None, None, None),
    (2, 1, 0, "MO", "Rotor ^ front", 1.0, None, "R-2", "Part", 45.125, "CCC", 0.0, 45.125),
]
for l in lines:
    row("ROITEM", ROID=l[0], SEQNUM=l[1], INDENTLEVEL=l[2], MFG=l[3], DESCRIPTION=l[4], QTY=l[5],
        NOTE=l[6], ITEM=l[7], ITEMTYPE=l[8], PRICE=l[9], TECH=l[10], BILLEDHRS=l[11],
        TOTALCOST=l[12])

# Generated ROs: every status text, on the plain vehicle 6, with fixed dates.
for n in range(count):
    rid = 100 + n
    row("ROH", ROID=rid, ROSTATUS=statuses[n % len(statuses)], AUTHOR="EEEEE" if n % 7 else None,
        TECH="DDDD", RONOTE="generated %d" % rid, VEHID=6, CUSTID=1, ODOMETERIN=n,
        ODOMETEROUT=n + 1, CREATEDATE="2024-01-%02d 12:00:00" % (1 + n % 28), COMPLETEDATE=None,
        INVOICEDATE=None, CANCELEDDATE=None, PROMISEDDATE=None)
    if n % 500 == 499:
        out.append("COMMIT;")

# A CR LF pair as an expression: inside a literal, isql does not store it as
# it stands.
CRLF = "' || ASCII_CHAR(13) || ASCII_CHAR(10) || '"
# The parts-and-labor pages' ROs 9030 and 9031 (past the ids the tests filter
# by) on vehicle 30, the catalogue entry of vehicle 3 (so the catalogue lists
# stay as they are): RO 9030 with a labor line naming two technicians,
# descriptions broken by CR LF, a note line, a charge and a sublet; RO 9031
# done by a technician the shop does not employ.
row("VEH", VEHID=30, MODELYEAR=2010, MAKE="Honda", MODEL="Civic", ENGINE="1.8L", COLOR="Blue",
    LICENSENUM="CIV30", VIN="VIN00030", CURRENTODOMILAGE=64000.0, FIRSTODOMILAGE=10.0,
    MAKECODE=12, MODELCODE=23, ENGINECODE=33)
for rid, st, te, note, created in [
        (9030, "Repair Order", "CCC", "Timing belt due", "2022-10-10 10:10:10"),
        (9031, "Invoiced", "ZZ", "Check engine light", "2022-11-11 11:11:11")]:
    row("ROH", ROID=rid, ROSTATUS=st, AUTHOR="A", TECH=te, RONOTE=note, VEHID=30, CUSTID=1,
        ODOMETERIN=64000, ODOMETEROUT=64005, CREATEDATE=created, COMPLETEDATE=None,
        INVOICEDATE=None, CANCELEDDATE=None, PROMISEDDATE=None)
parts_lines = [
    (9030, 1, 0, None, "Replace timing belt", 1.0, None, "LAB-2", "Labor", 110.0, "CCC,BB", 3.5,
     385.0),
    (9030, 2, 1, "AC", Sql("'Timing belt" + CRLF + "kit'"), 1.5, None, "TB-7", "Part", 42.5,
     None, 0.0, 63.75),
    (9030, 3, 0, None, Sql("'Customer supplied" + CRLF + "tensioner'"), None, "Do not charge",
     None, "Note", None, None, None, None),
    (9030, 4, 0, None, "Head resurfacing", 1.0, None, "SUB-1", "Sublet", 60.0, None, 0.0, 60.0),
    (9030, 5, 0, None, "Shop supplies", 1.0, None, "SUP", "Charge", 5.5, None, 0.0, 5.5),
    (9031, 1, 0, None, "Scan for codes", 1.0, None, "LAB-9", "Labor", 80.0, "ZZ", 0.5, 40.0),
]
for l in parts_lines:
    row("ROITEM", ROID=l[0], SEQNUM=l[1], INDENTLEVEL=l[2], MFG=l[3], DESCRIPTION=l[4], QTY=l[5],
        NOTE=l[6], ITEM=l[7], ITEMTYPE=l[8], PRICE=l[9], TECH=l[10], BILLEDHRS=l[11],
        TOTALCOST=l[12])
out.append("COMMIT;")


def crlf(*parts):
    """A text whose parts are joined by CR LF, as the partner stores them."""
    return Raw(" || ASCII_CHAR(13) || ASCII_CHAR(10) || ".join(q(p) for p in parts))


# Vehicle 31 with three ROs of technician BB whose labor texts hold CR LF,
# for the vehicle history of a shop-management document.
# The catalogue's vehicle of 2010, so that catalogue lists and vehicle
# searches of the fixed ROs stay as they are.
row("VEH", VEHID=31, MODELYEAR=2010, MAKE="Honda", MODEL="Civic", ENGINE="1.8L", COLOR="Blue",
    LICENSENUM="HIS31", VIN="VIN00031", CURRENTODOMILAGE=64000.0, FIRSTODOMILAGE=10.0,
    MAKECODE=12, MODELCODE=23, ENGINECODE=33)
history = [
    (31, "2022-04-01 09:00:00", [
        (1, "Labor", crlf("Replace timing belt", "Check tensioner and idler pulley"), None, 3.0,
         120.0),
        (2, "Part", "Timing belt kit", None, 1.0, 89.5)]),
    (32, "2023-05-02 10:30:00", [
        (1, "Labor", crlf("Diagnose misfire", "Replaced coil pack 3", "Cleared codes"),
         "Road tested twenty miles", 1.5, 95.0)]),
    (33, "2024-06-03 14:15:00", [
        (1, "Labor", "Rotate tires", None, 0.5, 40.0)]),
]
for rid, created, items in history:
    row("ROH", ROID=rid, ROSTATUS="Repair Order", AUTHOR="BB", TECH="BB",
        RONOTE="History visit %d" % rid, VEHID=31, CUSTID=1, ODOMETERIN=rid * 1000,
        ODOMETEROUT=rid * 1000 + 3, CREATEDATE=created, COMPLETEDATE=None, INVOICEDATE=None,
        CANCELEDDATE=None, PROMISEDDATE=None)
    for seq, kind, text, note, qty, price in items:
        row("ROITEM", ROID=rid, SEQNUM=seq, INDENTLEVEL=0, MFG=None, DESCRIPTION=text, QTY=qty,
            NOTE=note, ITEM="H-%d-%d" % (rid, seq), ITEMTYPE=kind, PRICE=price, TECH="BB",
            BILLEDHRS=qty if kind == "Labor" else 0.0, TOTALCOST=qty * price)
out.append("COMMIT;")
print("\n".join(out))
