#include "CorvelROLineItems.h"

#include <cstdio>

CCorvelROLineItems::CCorvelROLineItems() : m_workOrder(std::make_unique<CCorvelDB_IWorkOrder>()) {}

CCorvelROLineItems::~CCorvelROLineItems() = default;

long CCorvelROLineItems::Open(long orderHandle, BOOL* noError) {
    if (!m_workOrder)
        return 0;
    if (noError)
        *noError = TRUE;
    return m_workOrder->GetFirst(orderHandle);
}

long CCorvelROLineItems::MoveNext() {
    return m_workOrder ? m_workOrder->GetNext() : 0;
}

CString CCorvelROLineItems::GetDescription() const {
    return Line() ? Line()->description : CString();
}

CString CCorvelROLineItems::GetNoteText() const {
    return Line() ? Line()->note : CString();
}

double CCorvelROLineItems::GetQuantity() const {
    return Line() ? Line()->quantity : 0.0;
}

CString CCorvelROLineItems::AmountText(LONGLONG fixedPoint) {
    // Digits straight from the fixed-point value: a locale's currency text
    // would misread under a decimal comma.
    const bool negative = fixedPoint < 0;
    unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(fixedPoint) : fixedPoint;
    const unsigned long long cents = (magnitude + 50) / 100;
    char text[32];
    std::snprintf(text, sizeof text, "%s%llu.%02llu", negative && cents ? "-" : "", cents / 100,
                  cents % 100);
    return CString(text);
}

CString CCorvelROLineItems::GetSalePrice() const {
    return Line() ? AmountText(Line()->price) : CString();
}

CString CCorvelROLineItems::GetOtherAmount() const {
    return Line() ? AmountText(Line()->totalCost) : CString();
}

CString CCorvelROLineItems::GetPartNumber() const {
    return Line() ? Line()->item : CString();
}

long CCorvelROLineItems::GetLineType() const {
    return Line() ? Line()->lineKind : 0;
}

CString CCorvelROLineItems::GetLineCode() const {
    return Line() ? Line()->itemCode : CString();
}

long CCorvelROLineItems::GetCoreFlag() const {
    return Line() ? Line()->flag : 0;
}

double CCorvelROLineItems::GetLaborHours() const {
    return Line() ? Line()->billedHours : 0.0;
}

double CCorvelROLineItems::GetInventory() const {
    return Line() ? Line()->factor : 0.0;
}

long CCorvelROLineItems::GetNoteId() const {
    return Line() ? Line()->lineNumber : 0;
}

long CCorvelROLineItems::GetTechnicianId1() const {
    return Line() ? Line()->employeeId : 0;
}

long CCorvelROLineItems::GetTechnicianId(int n) const {
    if (!Line() || n < 2 || n > 6)
        return 0;
    return Line()->spare[n - 2];
}

CString CCorvelROLineItems::GetSymptom() const {
    return Line() ? Line()->roNote : CString();
}

BOOL CCorvelROLineItems::GetFirstHistoryRecord(long orderHandle, BSTR* text) {
    if (m_workOrder)
        m_workOrder->GetFirstHistRec(orderHandle, text);
    return TRUE;
}

BOOL CCorvelROLineItems::GetNextHistoryRecord(BSTR* text) {
    if (m_workOrder)
        m_workOrder->GetNextHistRec(text);
    return TRUE;
}

BOOL CCorvelROLineItems::WriteNote(long id, const CString& text, long printFlag) {
    if (!m_workOrder)
        return FALSE;
    m_workOrder->WriteNote(id, text, printFlag);
    return TRUE;
}

void CCorvelROLineItems::SendTechnicianNote(const CString& sender, const CString& recipient,
                                            const CString& message) {
    if (m_workOrder)
        m_workOrder->WriteText(sender, recipient, message);
}
