// The two pages of a document that start-up and capture fill: the repair
// order viewer page (its Vehicle section items) and the diagnostics page
// (records added from a device control). The full pages come with the
// event file and live view work; these keep what is handed to them.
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
    void CommitEdits() {}

private:
    CString m_vehicleItems[3];
};

class CDiagnosticsPage {
public:
    // A record from a device control or an imported snapshot's record object.
    virtual ~CDiagnosticsPage() = default;
    virtual BOOL AddRecordFromControl(IUnknown* control) {
        if (!control)
            return FALSE;
        ++m_recordCount;
        return TRUE;
    }
    BOOL HasRecords() const { return m_recordCount > 0; }

private:
    int m_recordCount = 0;
};
