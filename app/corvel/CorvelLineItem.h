// One line of a repair order, or one line of the vehicle's history, as the
// work-order query reads it.
#pragma once

#include "kvui/kvui.h"

#include <sql.h>
#include <sqlext.h>

struct CCorvelRow;

struct CCorvelLineItem {
    // Line kinds of "ROITEM.ITEMTYPE".
    static constexpr long kKindPart = 0; // also charges and sublets
    static constexpr long kKindLabor = 1;
    static constexpr long kKindOther = 5;
    static constexpr long kKindHistory = 9;
    // Amounts are fixed-point with four decimals.
    static constexpr double kAmountScale = 10000.0;

    CCorvelLineItem() { Reset(); }
    void Reset();
    // The line-item fields of a work-order row; the RO note only when this
    // is the RO's first line.
    void FromLineRow(const CCorvelRow& row, long lineNumber, bool firstOfOrder);
    // The history fields of a history row.
    void FromHistoryRow(const CCorvelRow& row, long lineNumber, bool firstOfOrder);
    // The history line as 18 fields, each ended by "^".
    CString HistoryText() const;

    static long LineKind(const char* itemType);
    // The amount in ten-thousandths, rounded to the nearest.
    static LONGLONG FixedPoint(double amount);

    CString description;
    CString note;
    float quantity;
    long employeeId;
    long spare[5];
    LONGLONG price;
    CString item;
    long lineKind;
    CString itemCode;
    BYTE flag;
    LONGLONG totalCost;
    float billedHours;
    float factor;
    long lineNumber;
    CString roNote;
    long vehicleId;
    TIMESTAMP_STRUCT created;
    long odometerIn;
    long historyLineKind;
    CString technicianName;
    CString writer;
    long roId;
    CString manufacturerName;
};
