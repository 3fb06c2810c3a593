// The two pages of a document that start-up and capture fill: the repair
// order viewer tab (its own header) and the diagnostics page (records filed
// from a device control).
#pragma once

#include "kvui/kvui.h"

#include <objbase.h>

#include "documents/ROViewerPageTab.h"

class CKelvarinDocArchDoc;
class CRecordItemInfo;

// The record list of a shown diagnostics tab, as the document's page feeds it.
class IRecordListSink {
public:
    virtual ~IRecordListSink() = default;
    virtual void OnRecordFiled(int recordId, CRecordItemInfo* header) = 0;
    // The live controls save into their records; false when one could not.
    virtual bool SaveRecords() = 0;
    // The main window's vertical tool bar changed (0 hidden, 1 minimized, 2 maximized).
    virtual void OnVerticalToolbarState(int state) { (void)state; }
};

// The diagnostics page's layout values, as the document stores them: pane
// heights in pixels, the widths of list columns 3 to 7 in twips and the
// selected grid row; -1 where nothing is set. Auto resize is not stored.
struct CDiagnosticsLayoutValues {
    static constexpr int kWidths = 5;
    int listHeight = -1;
    int notesHeight = -1;
    int columnWidths[kWidths] = {-1, -1, -1, -1, -1};
    int activeRecord = -1;
    bool autoResize = false;
    bool listVisible = true;
    bool notesVisible = true;
};

// The shown diagnostics tab's layout, which the document stores when it is saved.
class IDiagnosticsLayoutSource {
public:
    virtual ~IDiagnosticsLayoutSource() = default;
    virtual CDiagnosticsLayoutValues GetLayout() = 0;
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
    void SetVerticalToolbarState(int state) {
        if (m_pList)
            m_pList->OnVerticalToolbarState(state);
    }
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
