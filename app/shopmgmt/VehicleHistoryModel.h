// The vehicle history of a document's RO in memory, the same for both
// partners: visits in date order, each with its lines in kind order; the
// partner models load it from their history records.
#pragma once

#include "HistoryRecord.h"

#include "kvui/kvui.h"

#include <map>
#include <memory>

struct CVehicleHistoryEntry {
    // Kinds of lines.
    static constexpr long kVisitText = kvhistory::kVisitText;
    static constexpr long kLabor = kvhistory::kLabor;
    static constexpr long kMultiLineVisitText = kvhistory::kMultiLineVisitText;
    static constexpr long kPart = kvhistory::kPart;
    static constexpr long kNote = kvhistory::kNote;
    static constexpr long kOneLine = kvhistory::kOneLine;
    static constexpr long kOneLineOther = kvhistory::kOneLineOther;

    long type = -1;
    CString text;
    CString text2, text3, text4, text5, text6, text7, text8, text9, text10;
};

class CVehicleHistoryVisit {
public:
    CVehicleHistoryVisit() = default;
    virtual ~CVehicleHistoryVisit() = default;
    CVehicleHistoryVisit(const CVehicleHistoryVisit&) = delete;
    CVehicleHistoryVisit& operator=(const CVehicleHistoryVisit&) = delete;
    virtual void RemoveAll();

    // Entries in kind order, those of one kind as added; null at the end.
    CVehicleHistoryEntry* GetFirst();
    CVehicleHistoryEntry* GetNext();
    CVehicleHistoryEntry* Find(long type);
    void Add(std::unique_ptr<CVehicleHistoryEntry> entry);
    size_t GetCount() const { return m_entries.size(); }

    BOOL expanded = FALSE;
    CString dateText;
    CString roNumber;
    CString odometer;

private:
    using Entries = std::multimap<long, std::unique_ptr<CVehicleHistoryEntry>>;
    Entries m_entries;
    Entries::iterator m_cursor = m_entries.end();
};

class CVehicleHistoryModel {
public:
    CVehicleHistoryModel() = default;
    virtual ~CVehicleHistoryModel() { RemoveAll(); }
    CVehicleHistoryModel(const CVehicleHistoryModel&) = delete;
    CVehicleHistoryModel& operator=(const CVehicleHistoryModel&) = delete;
    virtual BOOL Load(const CString& roIdText) = 0;

    size_t GetCount() const { return m_visits.size(); }
    CVehicleHistoryVisit* GetFirst();
    CVehicleHistoryVisit* GetNext();
    // After the visits of equal date.
    CVehicleHistoryVisit* Insert(DATE date, std::unique_ptr<CVehicleHistoryVisit> visit);
    // The visit of this RO number within 0.01 day of the date, or null.
    CVehicleHistoryVisit* Find(DATE date, const CString& roNumber);
    void RemoveAll();

    // Adds one caret-separated history record: its visit (found or made)
    // and the record's lines.
    void AddRecord(const CString& record);
    // "month/day/year[ hour:minute[:second]]", whatever the user's locale;
    // false when the text is no such date.
    static bool ParseVisitDate(const CString& text, DATE& date);
    // A visit's date: the month/day/year form the partners write, else a
    // date in the text locale's own form (the user's unless set).
    bool ReadVisitDate(const CString& text, DATE& date) const;
    void SetTextLocale(LCID locale) { m_textLocale = locale; }

private:
    using Visits = std::multimap<DATE, std::unique_ptr<CVehicleHistoryVisit>>;
    Visits m_visits;
    Visits::iterator m_cursor = m_visits.end();
    LCID m_textLocale = LOCALE_USER_DEFAULT;
};
