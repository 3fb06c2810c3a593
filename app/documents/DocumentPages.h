// The two pages of a document that start-up and capture fill: the repair
// order viewer page (its Vehicle section items) and the diagnostics page
// (records filed from a device control). The full pages come with the event
// file and live view work.
#pragma once

#include "kvui/kvui.h"

#include <objbase.h>

class CROViewerPageTab {
public:
    // The first three items of the first Vehicle section.
    void SetVehicleItem1(CString text) { m_vehicleItems[0] = text; }
    void SetVehicleItem2(CString text) { m_vehicleItems[1] = text; }
    void SetVehicleItem3(CString text) { m_vehicleItems[2] = text; }
    const CString& GetVehicleItem(int index) const { return m_vehicleItems[index]; }
    // Ends an edit in progress (nothing to end while the page has no editor).
    void CommitEdits() { ++m_commits; }
    // The text of an item of the first section of a type (0 Vehicle,
    // 1 Customer, 2 Repair Order, 5 Technician); empty when there is none.
    CString GetSectionItemText(int sectionType, int item) const;
    void SetSectionItemText(int sectionType, int item, const CString& text);

    HWND m_hWnd = nullptr; // the page window, once the tabbed view made it
    int m_commits = 0;

private:
    static constexpr int kSections = 9, kItems = 4;
    CString m_vehicleItems[3];
    CString m_items[kSections][kItems];
};

inline CString CROViewerPageTab::GetSectionItemText(int sectionType, int item) const {
    if (sectionType == 0 && item >= 0 && item < 3)
        return m_vehicleItems[item];
    if (sectionType < 0 || sectionType >= kSections || item < 0 || item >= kItems)
        return CString();
    return m_items[sectionType][item];
}

inline void CROViewerPageTab::SetSectionItemText(int sectionType, int item, const CString& text) {
    if (sectionType == 0 && item >= 0 && item < 3)
        m_vehicleItems[item] = text;
    else if (sectionType >= 0 && sectionType < kSections && item >= 0 && item < kItems)
        m_items[sectionType][item] = text;
}

class CKelvarinDocArchDoc;
class CRecordItemInfo;

// The record list of a shown diagnostics tab, as the document's page feeds it.
class IRecordListSink {
public:
    virtual ~IRecordListSink() = default;
    virtual void OnRecordFiled(int recordId, CRecordItemInfo* header) = 0;
    // The live controls save into their records; false when one could not.
    virtual bool SaveRecords() = 0;
};

// What is built of the diagnostics page: filing a control's record into its
// document (a header from the contract, a new record stream the control
// saves itself into) and into the tab's record list once the tab is shown.
// Panes and commands come with the page.
class CDiagnosticsPage {
public:
    virtual ~CDiagnosticsPage() = default;
    void SetDocument(CKelvarinDocArchDoc* doc) { m_pDocument = doc; }
    // The tab's list (null when the tab is gone).
    void SetRecordList(IRecordListSink* list) { m_pList = list; }
    IRecordListSink* GetRecordList() const { return m_pList; }
    // Before the document is written: the open records' controls save.
    bool SaveRecords() { return !m_pList || m_pList->SaveRecords(); }
    // Files the control's current record as a new record item; FALSE (after
    // the page's own message where there is one) when nothing was filed.
    virtual BOOL AddRecordFromControl(IUnknown* control);
    virtual HRESULT FillRecordInfoFromControl(IUnknown* control, CRecordItemInfo* header);
    BOOL HasRecords() const { return m_recordCount > 0; }
    // The records this page filed.
    int GetRecordCount() const { return m_recordCount; }

private:
    CKelvarinDocArchDoc* m_pDocument = nullptr;
    IRecordListSink* m_pList = nullptr;
    int m_recordCount = 0;
};
