/*
 * Turns caret-separated history records into visits sorted by date, each with entries keyed by
 * type, and lets callers walk both levels. AddRecord splits a record, finds or makes the visit for
 * its date and RO number, and adds up to three entries to it. The containers own their items;
 * callers get plain pointers that end with RemoveAll. Each container has a single cursor, so two
 * walks over the same one cannot be nested.
 */
#include "VehicleHistoryModel.h"

#include "kvui/COleDateTime.h"

#include <cmath>
#include <cstdio>
#include <vector>

void CVehicleHistoryVisit::RemoveAll() {
    m_entries.clear();
    // Clearing invalidates the iterator; at the end position GetNext returns null until a new
    // GetFirst or Find.
    m_cursor = m_entries.end();
    expanded = FALSE;
}

CVehicleHistoryEntry* CVehicleHistoryVisit::GetFirst() {
    m_cursor = m_entries.begin();
    return m_cursor == m_entries.end() ? nullptr : m_cursor->second.get();
}

CVehicleHistoryEntry* CVehicleHistoryVisit::GetNext() {
    // Stepping past the end is undefined, so a finished walk keeps returning null.
    if (m_cursor == m_entries.end())
        return nullptr;
    ++m_cursor;
    return m_cursor == m_entries.end() ? nullptr : m_cursor->second.get();
}

CVehicleHistoryEntry* CVehicleHistoryVisit::Find(long type) {
    // Moves the shared cursor too: GetNext goes on from the entry found, and a miss ends a walk in
    // progress.
    m_cursor = m_entries.find(type);
    return m_cursor == m_entries.end() ? nullptr : m_cursor->second.get();
}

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
    // Visits with the same date stand side by side. The returned pointer survives later inserts,
    // since the visit lives on the heap.
    return m_visits.emplace(date, std::move(visit))->second.get();
}

CVehicleHistoryVisit* CVehicleHistoryModel::Find(DATE date, const CString& roNumber) {
    // The search starts at a key equal to date, else it gives null. From there it compares the RO
    // number of visits up to 0.01 day, about 14 minutes, later. The walk's cursor stays where it
    // is.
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
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    char rest = 0;
    // The count tells the forms apart: "3/5/2024" reads 3 and "3/5/2024 14:30" reads 5, both
    // accepted. An hour without minutes reads 4, and text after the seconds reads 7; both are
    // refused, as is an empty text.
    const int read = std::sscanf(text, " %d/%d/%d %d:%d:%d %c", &month, &day, &year, &hour, &minute,
                                 &second, &rest);
    if (read < 3 || read == 4 || read == 7)
        return false;
    COleDateTime value;
    // Rejects numbers that form no real date, such as month 13; date is left untouched on every
    // failure.
    if (value.SetDateTime(year, month, day, hour, minute, second) != 0 ||
        value.GetStatus() != COleDateTime::valid)
        return false;
    date = static_cast<DATE>(value);
    return true;
}

namespace {
// The record's fields: up to each "^", the last one the rest.
std::vector<CString> SplitFields(const CString& record, size_t count) {
    // The result has count elements whatever the record holds, so missing fields are empty and
    // AddRecord can index up to 17.
    std::vector<CString> fields(count);
    int start = 0;
    // For "a^b" and a count of 3, the fields are "a", "b" and empty: after "b" start is 4, past
    // the length of 3, and the loop ends.
    for (size_t i = 0; i < count && start <= record.GetLength(); ++i) {
        const int caret = record.Find('^', start);
        if (caret < 0 || i + 1 == count) {
            fields[i] = record.Mid(start);
            // Fields hold no carets: one that ends the record only ends
            // its last field.
            fields[i].Remove('^');
            start = record.GetLength() + 1;
        } else {
            fields[i] = record.Mid(start, caret - start);
            start = caret + 1;
        }
    }
    return fields;
}

std::unique_ptr<CVehicleHistoryEntry> MakeEntry(long type, const CString& text) {
    auto entry = std::make_unique<CVehicleHistoryEntry>();
    entry->type = type;
    entry->text = text;
    return entry;
}
} // namespace

void CVehicleHistoryModel::AddRecord(const CString& record) {
    const std::vector<CString> f = SplitFields(record, 18);
    const long code = std::atol(f[3]);
    CString codeText(f[3]);
    codeText.Trim();
    // A blank code would read as 0, the code of a part, so it is tested apart. Leaving here means
    // a refused record creates no visit.
    if (codeText.IsEmpty() || (code != 0 && code != 1 && code != 4 && code != 5 && code != 6))
        return;
    CString roNumber(f[0]), dateText(f[1]), odometer(f[2]);
    roNumber.Trim();
    dateText.Trim();
    odometer.Trim();
    DATE date = 0;
    CVehicleHistoryVisit* visit = nullptr;
    const bool isDate = ParseVisitDate(dateText, date);
    if (isDate)
        visit = Find(date, roNumber);
    if (!visit) {
        auto made = std::make_unique<CVehicleHistoryVisit>();
        made->dateText = dateText;
        made->roNumber = roNumber;
        made->odometer = odometer;
        // Records without a readable date are not looked up, so each gets a visit of its own under
        // key 0, with its text kept in dateText.
        visit = Insert(isDate ? date : 0, std::move(made));
    }
    if (!f[17].IsEmpty())
        visit->Add(MakeEntry(CVehicleHistoryEntry::kMultiLineVisitText, f[17]));
    // One such text per visit: later records do not replace the first. The lookup moves the
    // visit's cursor, so no walk over it may be under way.
    if (!f[16].IsEmpty() && !visit->Find(CVehicleHistoryEntry::kVisitText))
        visit->Add(MakeEntry(CVehicleHistoryEntry::kVisitText, f[16]));
    std::unique_ptr<CVehicleHistoryEntry> line;
    switch (code) {
    case 0:
        line = MakeEntry(CVehicleHistoryEntry::kPart, f[4]);
        line->text6 = f[8];
        line->text7 = f[7];
        line->text8 = f[5];
        line->text9 = f[6];
        break;
    case 1: {
        line = MakeEntry(CVehicleHistoryEntry::kLabor, f[4]);
        line->text3 = f[9];
        CString technicians;
        // Empty fields leave no stray slash: "12", "" and "7" become "12/7".
        for (size_t i = 10; i < 16; ++i)
            if (!f[i].IsEmpty())
                technicians += (technicians.IsEmpty() ? "" : "/") + f[i];
        line->text4 = technicians;
        break;
    }
    case 4:
        line = MakeEntry(CVehicleHistoryEntry::kOneLineOther, f[4]);
        break;
    case 5:
        line = MakeEntry(CVehicleHistoryEntry::kNote, f[4]);
        break;
    case 6:
        line = MakeEntry(CVehicleHistoryEntry::kOneLine, f[4]);
        break;
    }
    // The check on code above admits just the five cases of the switch, so line is set here.
    visit->Add(std::move(line));
}
