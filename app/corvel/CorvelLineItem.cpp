/*
 * Converts one database row into a line item, as a current order line or as a history line, and
 * writes a history line out as caret-separated text. Both conversions start from Reset, so a field
 * that one of them leaves alone holds its default and nothing from the row before. HistoryText
 * uses the fields that FromHistoryRow fills.
 */
#include "CorvelLineItem.h"

#include "CorvelRow.h"

#include <cmath>

namespace {
CString Trimmed(const char* text) {
    CString value(text);
    value.Trim();
    return value;
}

// A text field of a history line: its own carets removed, then its end.
CString Field(CString text) {
    // A caret left inside the text would end the field early and shift the ones after it: "A^B"
    // becomes "AB^".
    text.Remove('^');
    return text + "^";
}
} // namespace

void CCorvelLineItem::Reset() {
    description.Empty();
    note.Empty();
    item.Empty();
    itemCode.Empty();
    roNote.Empty();
    quantity = 0;
    employeeId = 0;
    for (long& value : spare)
        value = 0;
    price = 0;
    // FromHistoryRow relies on this default: its lines stay kind 9 here, and their labor or part
    // kind goes to historyLineKind.
    lineKind = kKindHistory;
    flag = 0;
    totalCost = 0;
    billedHours = 0;
    factor = 0;
    lineNumber = 0;
    vehicleId = 0;
    created = TIMESTAMP_STRUCT{};
    odometerIn = 0;
    historyLineKind = 0;
    technicianName.Empty();
    writer.Empty();
    roId = 0;
    manufacturerName.Empty();
}

// Case is ignored, so "LABOR" gives 1 and "sublet" gives 0; a text outside the four names gives 5.
long CCorvelLineItem::LineKind(const char* itemType) {
    if (::lstrcmpiA(itemType, "Labor") == 0)
        return kKindLabor;
    for (const char* part : {"Part", "Charge", "Sublet"})
        if (::lstrcmpiA(itemType, part) == 0)
            return kKindPart;
    return kKindOther;
}

LONGLONG CCorvelLineItem::FixedPoint(double amount) {
    // Truncating would turn 0.015 (stored as 0.01499...) into 149.
    return static_cast<LONGLONG>(std::llround(amount * kAmountScale));
}

void CCorvelLineItem::FromLineRow(const CCorvelRow& row, long number, bool firstOfOrder) {
    Reset();
    description = Trimmed(row.itemDescription);
    note = Trimmed(row.itemNote);
    quantity = static_cast<float>(row.itemQty);
    employeeId = static_cast<long>(row.empEmployeeId);
    price = FixedPoint(row.itemPrice);
    // This copy keeps the spaces around the text, while itemCode gets the trimmed one.
    item = row.itemItem;
    lineKind = LineKind(row.itemItemType);
    itemCode = Trimmed(row.itemItem);
    totalCost = FixedPoint(row.itemTotalCost);
    billedHours = static_cast<float>(row.itemBilledHrs);
    factor = 1.0f;
    lineNumber = number;
    if (firstOfOrder)
        roNote = Trimmed(row.rohRoNote);
    vehicleId = static_cast<long>(row.rohVehId);
}

void CCorvelLineItem::FromHistoryRow(const CCorvelRow& row, long number, bool firstOfOrder) {
    Reset();
    description = Trimmed(row.itemDescription);
    note = Trimmed(row.itemNote);
    quantity = static_cast<float>(row.itemQty);
    employeeId = static_cast<long>(row.empEmployeeId);
    item = Trimmed(row.itemItem);
    itemCode = Trimmed(row.itemItem);
    billedHours = static_cast<float>(row.itemBilledHrs);
    factor = 1.0f;
    lineNumber = number;
    if (firstOfOrder)
        roNote = Trimmed(row.rohRoNote);
    vehicleId = static_cast<long>(row.rohVehId);
    created = row.rohCreateDate;
    odometerIn = static_cast<long>(row.rohOdometerIn);
    historyLineKind = LineKind(row.itemItemType);
    technicianName = Trimmed(row.empName);
    writer = Trimmed(row.rohAuthor);
    roId = static_cast<long>(row.rohRoId);
    manufacturerName = row.mfgMfgName;
}

// The date parts are not padded, so minute 5 is written as "5", and a quantity of 1.5 becomes
// "1.500000".
CString CCorvelLineItem::HistoryText() const {
    CString text, piece;
    piece.Format("%d^ ", static_cast<int>(roId));
    text += piece;
    piece.Format("%d/%d/%d %d:%d:%d^ ", created.month, created.day, created.year, created.hour,
                 created.minute, created.second);
    text += piece;
    piece.Format("%d^", static_cast<int>(odometerIn));
    text += piece;
    piece.Format("%d^", static_cast<int>(historyLineKind));
    text += piece;
    // The line break between description and note stays in the field, so one history line can span
    // several lines of text.
    text += Field(note.IsEmpty() ? description : description + "\r\n" + note);
    text += Field(item);
    piece.Format("%f^", static_cast<double>(quantity));
    text += piece;
    text += "^";
    text += Field(manufacturerName);
    piece.Format("%f^", static_cast<double>(billedHours));
    text += piece;
    text += Field(technicianName);
    // Five empty fields, the 12th to the 16th, keep the writer at position 17 and the RO note at
    // 18.
    text += "^^^^^";
    text += Field(writer);
    CString lastNote(roNote);
    lastNote.TrimRight();
    text += Field(lastNote);
    return text;
}
