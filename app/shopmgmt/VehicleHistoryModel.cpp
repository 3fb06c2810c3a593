/*
 * Keeps visits in a multimap by date and each visit's entries in a multimap by type, both owning
 * their objects through unique_ptr. AddRecord is the way in for text records: it parses one, finds
 * or makes the visit it belongs to, and adds entries to it. Readers walk either level with
 * GetFirst and GetNext until null, over one cursor stored in the object, so two walks of the same
 * object cannot overlap. Pointers handed out stay owned by the containers and die with RemoveAll.
 */
#include "VehicleHistoryModel.h"

#include "kvcom/Bstr.h"
#include "kvcom/TextConversion.h"

#include <oleauto.h>

#include <cmath>
#include <string>
#include <string_view>

void CVehicleHistoryVisit::RemoveAll() {
    m_entries.clear();
    // Clearing invalidates an iterator to an entry, so the cursor must go back to end() before
    // GetNext can test it.
    m_cursor = m_entries.end();
    expanded = FALSE;
}

CVehicleHistoryEntry* CVehicleHistoryVisit::GetFirst() {
    m_cursor = m_entries.begin();
    return m_cursor == m_entries.end() ? nullptr : m_cursor->second.get();
}

CVehicleHistoryEntry* CVehicleHistoryVisit::GetNext() {
    if (m_cursor == m_entries.end())
        return nullptr;
    ++m_cursor;
    return m_cursor == m_entries.end() ? nullptr : m_cursor->second.get();
}

// Moves the same cursor as GetFirst and GetNext: a call during a walk makes the walk go on from
// the entry found, or end if there is none.
CVehicleHistoryEntry* CVehicleHistoryVisit::Find(long type) {
    m_cursor = m_entries.find(type);
    return m_cursor == m_entries.end() ? nullptr : m_cursor->second.get();
}

// The entry must not be null. It is filed under the type it has now; changing the type later does
// not move it. Entries of equal type are all kept.
void CVehicleHistoryVisit::Add(std::unique_ptr<CVehicleHistoryEntry> entry) {
    const long type = entry->type;
    m_entries.emplace(type, std::move(entry));
}

CVehicleHistoryVisit* CVehicleHistoryModel::GetFirst() {
    m_cursor = m_visits.begin();
    return m_cursor == m_visits.end() ? nullptr : m_cursor->second.get();
}

CVehicleHistoryVisit* CVehicleHistoryModel::GetNext() {
    if (m_cursor == m_visits.end())
        return nullptr;
    ++m_cursor;
    return m_cursor == m_visits.end() ? nullptr : m_cursor->second.get();
}

CVehicleHistoryVisit* CVehicleHistoryModel::Insert(DATE date,
                                                   std::unique_ptr<CVehicleHistoryVisit> visit) {
    return m_visits.emplace(date, std::move(visit))->second.get();
}

// Starts only if some visit has exactly this date, then goes on through visits up to 0.01 day
// (about 14 minutes) later and returns the first with this RO number. With visits at 100.000 and
// 100.005, a date of 100.000 can reach both, while 99.999 gives null. The walk's cursor is not
// moved.
CVehicleHistoryVisit* CVehicleHistoryModel::Find(DATE date, const CString& roNumber) {
    auto it = m_visits.lower_bound(date);
    if (it == m_visits.end() || it->first > date)
        return nullptr;
    for (; it != m_visits.end() && std::fabs(it->first - date) <= 0.01; ++it)
        if (it->second->roNumber == roNumber)
            return it->second.get();
    return nullptr;
}

void CVehicleHistoryModel::RemoveAll() {
    m_visits.clear();
    m_cursor = m_visits.end();
}

bool CVehicleHistoryModel::ParseVisitDate(const CString& text, DATE& date) {
    double value = 0;
    if (kvhistory::ReadMonthDayYear(std::string_view(text, text.GetLength()), value) !=
        kvhistory::DateForm::MonthDayYear)
        return false;
    date = value;
    return true;
}

// Writes date only on success, so the caller's value survives a false return.
bool CVehicleHistoryModel::ReadVisitDate(const CString& text, DATE& date) const {
    double value = 0;
    switch (kvhistory::ReadMonthDayYear(std::string_view(text, text.GetLength()), value)) {
    case kvhistory::DateForm::MonthDayYear:
        date = value;
        return true;
    // Invalid ends the reading here; only text reported as Other is tried in the text locale.
    case kvhistory::DateForm::Invalid:
        return false;
    case kvhistory::DateForm::Other:
        break;
    }
    if (text.IsEmpty())
        return false;
    const std::wstring wide = kvcom::toWide(std::string_view(text, text.GetLength()));
    kvcom::unique_bstr bstr(::SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size())));
    DATE read = 0;
    // The allocation can fail and give a null BSTR, which is ruled out before the conversion.
    if (!bstr.get() || FAILED(::VarDateFromStr(bstr.get(), m_textLocale, 0, &read)))
        return false;
    date = read;
    return true;
}

namespace {
std::unique_ptr<CVehicleHistoryEntry> MakeEntry(long type, const std::string& text) {
    auto entry = std::make_unique<CVehicleHistoryEntry>();
    entry->type = type;
    entry->text = text.c_str();
    return entry;
}
} // namespace

// A record that cannot be read is dropped before anything changes. For two records with the same
// date and RO number, the first makes the visit and the second adds its line to it; date text and
// odometer stay those of the first.
void CVehicleHistoryModel::AddRecord(const CString& record) {
    kvhistory::HistoryRecord r;
    if (!kvhistory::ReadRecord(std::string_view(record, record.GetLength()), r))
        return;
    const CString roNumber(r.roNumber.c_str());
    DATE date = 0;
    CVehicleHistoryVisit* visit = nullptr;
    const bool isDate = ReadVisitDate(CString(r.dateText.c_str()), date);
    if (isDate)
        visit = Find(date, roNumber);
    if (!visit) {
        auto made = std::make_unique<CVehicleHistoryVisit>();
        made->dateText = r.dateText.c_str();
        made->roNumber = roNumber;
        made->odometer = r.odometer.c_str();
        // Without a readable date no visit is looked up, so every such record gets a visit of its
        // own under date 0, with the original text kept in dateText.
        visit = Insert(isDate ? date : 0, std::move(made));
    }
    if (!r.multiLineText.empty())
        visit->Add(MakeEntry(CVehicleHistoryEntry::kMultiLineVisitText, r.multiLineText));
    // The visit text is added once per visit, however many records repeat it; the multi-line text
    // above is added for each record that has one.
    if (!r.visitText.empty() && !visit->Find(CVehicleHistoryEntry::kVisitText))
        visit->Add(MakeEntry(CVehicleHistoryEntry::kVisitText, r.visitText));
    auto line = MakeEntry(r.line.type, r.line.text);
    line->text3 = r.line.hours.c_str();
    line->text4 = r.line.technicians.c_str();
    line->text6 = r.line.brand.c_str();
    line->text7 = r.line.code.c_str();
    line->text8 = r.line.partNumber.c_str();
    line->text9 = r.line.quantity.c_str();
    visit->Add(std::move(line));
}
