/*
 * Wraps one partner RO detail object: the constructor makes it, Open puts it on an order's first
 * line, and MoveNext steps on while the getters read the line that is current. The getters hand a
 * pointer to an IAGRODetail method to Text, Number, Float or Amount, which hold the null test, the
 * error report and the default in one place. The position lives in the server object, so line
 * values mean something only after Open or MoveNext has returned nonzero.
 */
#include "AGROLineItems.h"

#include "AGServerError.h"
#include "areas/shopmgmt_ids.h"
#include "kvcom/Bstr.h"
#include "kvcom/TextConversion.h"
#include "shell/KelvarinSettings.h"

#include <exception>

// A CY counts ten-thousandths, so dividing by 100 gives cents: 12345 becomes 123 cents and prints
// as "1.23".
CString FormatCurrencyAmount(int64_t units) {
    const bool negative = units < 0;
    // Adding 1 before negating keeps the smallest int64_t in range, because its positive
    // counterpart does not fit the type.
    const uint64_t magnitude =
        negative ? static_cast<uint64_t>(-(units + 1)) + 1 : static_cast<uint64_t>(units);
    // Adding 50 to the magnitude rounds halves away from zero: -50 becomes 1 cent and prints as
    // "-0.01".
    const uint64_t cents = (magnitude + 50) / 100;
    CString text;
    // The sign follows the rounded cents, so -49 prints as "0.00" and not "-0.00". Integer formats
    // keep the locale's decimal sign out.
    text.Format("%s%llu.%02llu", negative && cents != 0 ? "-" : "",
                static_cast<unsigned long long>(cents / 100),
                static_cast<unsigned long long>(cents % 100));
    return text;
}

CAGROLineItems::CAGROLineItems() {
    try {
        const HRESULT hr =
            CreateAGServerObject(CLSID_AGRODetail, IID_IAGRODetail, m_detail.put_void());
        // A failure does not stop construction; m_detail stays null and the methods test for that.
        if (FAILED(hr))
            ReportAGServerError(hr);
    } catch (const std::exception&) {
        ReportAGUncaughtException();
    }
}

CAGROLineItems::~CAGROLineItems() = default;

bool CAGROLineItems::Succeeded(HRESULT hr) {
    if (SUCCEEDED(hr))
        return true;
    ReportAGServerError(hr);
    return false;
}

CString CAGROLineItems::Text(TextMethod method) {
    if (!m_detail)
        return CString();
    kvcom::unique_bstr text;
    return Succeeded((m_detail.get()->*method)(text.put())) ? AGText(text) : CString();
}

long CAGROLineItems::Number(NumberMethod method) {
    long value = 0;
    // m_detail is tested before it is dereferenced. After a failed call the answer is a plain 0,
    // not whatever the server may have left in value.
    if (!m_detail || !Succeeded((m_detail.get()->*method)(&value)))
        return 0;
    return value;
}

float CAGROLineItems::Float(FloatMethod method) {
    float value = 0;
    if (!m_detail || !Succeeded((m_detail.get()->*method)(&value)))
        return 0;
    return value;
}

CString CAGROLineItems::Amount(AmountMethod method) {
    CY amount{};
    if (!m_detail || !Succeeded((m_detail.get()->*method)(&amount)))
        return CString();
    return FormatCurrencyAmount(amount.int64);
}

// A return of 0 alone does not tell a missing order from a failed call; noError does. Without a
// server object it stays TRUE, as no call was made.
long CAGROLineItems::Open(long roNumber, BOOL* noError) {
    if (noError)
        *noError = TRUE;
    if (!m_detail)
        return 0;
    long found = 0;
    if (!Succeeded(m_detail->Open(roNumber, &found))) {
        if (noError)
            *noError = FALSE;
        return 0;
    }
    return found;
}

// A failure also comes back as 0, so a loop over the lines ends there just as it does after the
// last line.
long CAGROLineItems::MoveNext() {
    return Number(&IAGRODetail::MoveNext);
}

BOOL CAGROLineItems::SendTechnicianNote(const CString& sender, const CString& recipient,
                                        const CString& message) {
    if (!m_detail)
        return FALSE;
    // Under COM rules the caller keeps ownership of input strings, so these wrappers must outlive
    // the call and free the strings on return.
    const kvcom::unique_bstr from(kvcom::toWide(LPCSTR(sender))),
        to(kvcom::toWide(LPCSTR(recipient))), text(kvcom::toWide(LPCSTR(message)));
    return Succeeded(m_detail->SendTechnicianNote(from.get(), to.get(), text.get())) ? TRUE : FALSE;
}

// clang-format off
CString CAGROLineItems::GetDescription() { return Text(&IAGRODetail::GetDescription); }
float CAGROLineItems::GetQuantity() { return Float(&IAGRODetail::GetQuantity); }
long CAGROLineItems::GetTechnicianId1() { return Number(&IAGRODetail::GetTechnicianId1); }
long CAGROLineItems::GetTechnicianId2() { return Number(&IAGRODetail::GetTechnicianId2); }
long CAGROLineItems::GetTechnicianId3() { return Number(&IAGRODetail::GetTechnicianId3); }
long CAGROLineItems::GetTechnicianId4() { return Number(&IAGRODetail::GetTechnicianId4); }
long CAGROLineItems::GetTechnicianId5() { return Number(&IAGRODetail::GetTechnicianId5); }
long CAGROLineItems::GetTechnicianId6() { return Number(&IAGRODetail::GetTechnicianId6); }
CString CAGROLineItems::GetSalePrice() { return Amount(&IAGRODetail::GetSalePrice); }
CString CAGROLineItems::GetPartNumber() { return Text(&IAGRODetail::GetPartNumber); }
long CAGROLineItems::GetLineType() { return Number(&IAGRODetail::GetLineType); }
CString CAGROLineItems::GetLineCode() { return Text(&IAGRODetail::GetLineCode); }
long CAGROLineItems::GetCoreFlag() { return Number(&IAGRODetail::GetCoreFlag); }
CString CAGROLineItems::GetOtherAmount() { return Amount(&IAGRODetail::GetOtherAmount); }
float CAGROLineItems::GetLaborHours() { return Float(&IAGRODetail::GetLaborHours); }
float CAGROLineItems::GetInventory() { return Float(&IAGRODetail::GetInventory); }
CString CAGROLineItems::GetSymptom() { return Text(&IAGRODetail::GetSymptom); }
CString CAGROLineItems::GetNoteText() { return Text(&IAGRODetail::GetNoteText); }
long CAGROLineItems::GetNoteId() { return Number(&IAGRODetail::GetNoteId); }
long CAGROLineItems::GetPrintFlag() { return Number(&IAGRODetail::GetPrintFlag); }
// clang-format on

BOOL CAGROLineItems::WriteNote(long noteId, const CString& text, long printFlag) {
    if (!m_detail)
        return FALSE;
    const kvcom::unique_bstr note(kvcom::toWide(LPCSTR(text)));
    const HRESULT hr = m_detail->WriteNote(noteId, note.get(), printFlag);
    if (SUCCEEDED(hr))
        return TRUE;
    // This one failure gets a message of its own in place of the general error report; the caller
    // sees FALSE for both.
    if (hr == AGServerFailure(LedgerInvalidParameters)) {
        // The usual cause: the note was deleted on the partner's side.
        CString message;
        message.LoadString(IDS_AG_NOTE_NOT_APPLIED);
        GetAppSettings()->ShowMessage(message, MB_OK);
    } else {
        ReportAGServerError(hr);
    }
    return FALSE;
}

// FALSE means the call failed. text is emptied first and must not be null.
BOOL CAGROLineItems::GetFirstHistoryRecord(long roId, CString* text) {
    text->Empty();
    if (!m_detail)
        return TRUE;
    kvcom::unique_bstr record;
    if (!Succeeded(m_detail->GetFirstHistoryRecord(roId, record.put())))
        return FALSE;
    *text = AGText(record);
    return TRUE;
}

// Without a server object this answers TRUE with an empty text every time, so a walk has to stop
// on an empty text as well as on FALSE.
BOOL CAGROLineItems::GetNextHistoryRecord(CString* text) {
    text->Empty();
    if (!m_detail)
        return TRUE;
    kvcom::unique_bstr record;
    if (!Succeeded(m_detail->GetNextHistoryRecord(record.put())))
        return FALSE;
    *text = AGText(record);
    return TRUE;
}
