// The two pages of a document that start-up and capture fill: the repair
// order viewer tab (its own header) and the diagnostics page (records filed
// from a device control).
#pragma once

#include "kvui/kvui.h"

#include <objbase.h>

#include "documents/ROViewerPageTab.h"

class CKelvarinDocArchDoc;
class CRecordItemInfo;

// What is built of the diagnostics page: filing a control's record into its
// document (a header from the contract, a new record stream the control
// saves itself into). The list, panes and commands come with the page.
class CDiagnosticsPage {
public:
    virtual ~CDiagnosticsPage() = default;
    void SetDocument(CKelvarinDocArchDoc* doc) { m_pDocument = doc; }
    // Files the control's current record as a new record item; FALSE (after
    // the page's own message where there is one) when nothing was filed.
    virtual BOOL AddRecordFromControl(IUnknown* control);
    virtual HRESULT FillRecordInfoFromControl(IUnknown* control, CRecordItemInfo* header);
    BOOL HasRecords() const { return m_recordCount > 0; }
    // The records this page filed.
    int GetRecordCount() const { return m_recordCount; }

private:
    CKelvarinDocArchDoc* m_pDocument = nullptr;
    int m_recordCount = 0;
};
