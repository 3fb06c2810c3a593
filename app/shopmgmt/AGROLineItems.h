// One Ashgrove repair order's lines, notes and vehicle history, through the
// partner's RO detail object. Every failure is shown and turned into the
// call's default; nothing of the server's errors reaches the caller.
#pragma once

#include "LedgerPlus.h"
#include "kvcom/ComPtr.h"
#include "kvui/kvui.h"

#include <cstdint>

// The amount of a currency value as "%.2f" would write it in the C locale
// (rounded half away from zero), whatever the user's or the thread's locale.
CString FormatCurrencyAmount(int64_t units);

class CAGROLineItems {
public:
    CAGROLineItems();
    virtual ~CAGROLineItems();
    CAGROLineItems(const CAGROLineItems&) = delete;
    CAGROLineItems& operator=(const CAGROLineItems&) = delete;

    // FALSE when the server object could not be made: every call then
    // answers its default.
    bool HasServer() const { return static_cast<bool>(m_detail); }

    // Nonzero when the order was found with its first line current;
    // *noError goes FALSE after a failure of the server.
    long Open(long roNumber, BOOL* noError = nullptr);
    long MoveNext();
    // TRUE when the server took the note; FALSE without a server object or
    // after its failure (shown).
    BOOL SendTechnicianNote(const CString& sender, const CString& recipient,
                            const CString& message);
    CString GetDescription();
    float GetQuantity();
    long GetTechnicianId1();
    long GetTechnicianId2();
    long GetTechnicianId3();
    long GetTechnicianId4();
    long GetTechnicianId5();
    long GetTechnicianId6();
    CString GetSalePrice();
    CString GetPartNumber();
    long GetLineType();
    CString GetLineCode();
    long GetCoreFlag();
    CString GetOtherAmount();
    float GetLaborHours();
    float GetInventory();
    CString GetSymptom();
    CString GetNoteText();
    BOOL WriteNote(long noteId, const CString& text, long printFlag);
    BOOL GetFirstHistoryRecord(long roId, CString* text);
    BOOL GetNextHistoryRecord(CString* text);
    long GetNoteId();
    long GetPrintFlag();

private:
    using TextMethod = HRESULT (STDMETHODCALLTYPE IAGRODetail::*)(BSTR*);
    using NumberMethod = HRESULT (STDMETHODCALLTYPE IAGRODetail::*)(long*);
    using FloatMethod = HRESULT (STDMETHODCALLTYPE IAGRODetail::*)(float*);
    using AmountMethod = HRESULT (STDMETHODCALLTYPE IAGRODetail::*)(CY*);
    CString Text(TextMethod method);
    long Number(NumberMethod method);
    float Float(FloatMethod method);
    CString Amount(AmountMethod method);
    bool Succeeded(HRESULT hr);

    kvcom::com_ptr<IAGRODetail> m_detail;
};
