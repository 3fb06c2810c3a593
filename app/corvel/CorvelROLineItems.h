// The lines, notes and vehicle history of one Corvel RO through the
// operations of the Ashgrove repair-order access object, answered from the
// work-order query. The partner database is only read: writing does nothing.
#pragma once

#include "CorvelWorkOrder.h"

#include <memory>

class CCorvelROLineItems {
public:
    CCorvelROLineItems();
    virtual ~CCorvelROLineItems();
    CCorvelROLineItems(const CCorvelROLineItems&) = delete;
    CCorvelROLineItems& operator=(const CCorvelROLineItems&) = delete;

    // The first line's number, 0 when the RO has none or cannot be read.
    long Open(long orderHandle, BOOL* noError);
    long MoveNext();
    CString GetDescription() const;
    CString GetNoteText() const;
    double GetQuantity() const;
    // The fixed-point amounts as "%.2f" texts, free of the user's locale.
    CString GetSalePrice() const;
    CString GetOtherAmount() const;
    CString GetPartNumber() const;
    long GetLineType() const;
    CString GetLineCode() const;
    long GetCoreFlag() const;
    double GetLaborHours() const;
    double GetInventory() const;
    long GetNoteId() const;
    long GetTechnicianId1() const;
    // n from 2 to 6: the line's further technician numbers (always 0).
    long GetTechnicianId(int n) const;
    CString GetSymptom() const;
    long GetPrintFlag() const { return 0; }
    // The history texts of the RO's vehicle; an empty text ends the walk.
    BOOL GetFirstHistoryRecord(long orderHandle, BSTR* text);
    BOOL GetNextHistoryRecord(BSTR* text);
    BOOL WriteNote(long id, const CString& text, long printFlag);
    void SendTechnicianNote(const CString& sender, const CString& recipient,
                            const CString& message);

    // "%.2f" of a fixed-point amount with four decimals.
    static CString AmountText(LONGLONG fixedPoint);

private:
    const CCorvelLineItem* Line() const { return m_workOrder ? &m_workOrder->Current() : nullptr; }

    std::unique_ptr<CCorvelDB_IWorkOrder> m_workOrder;
};
