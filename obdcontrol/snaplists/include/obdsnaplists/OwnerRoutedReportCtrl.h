// COwnerRoutedReportCtrl: a report list that offers every message for its
// window to its owner's alternative message map first (26 for the vehicle
// information view), so the owner learns of its header's divider drags; what
// the owner leaves alone is processed as by a plain report list.
#pragma once

#include "ReportCtrl.h"

#include "kvatlwin/MessageMap.h"

namespace obdcontrol {

class COwnerRoutedReportCtrl : public CReportCtrl {
public:
    static constexpr DWORD kOwnerMapId = 26;

    // owner must outlive the list.
    explicit COwnerRoutedReportCtrl(kvatl::CMessageMap* owner, DWORD ownerMapId = kOwnerMapId)
        : m_owner(owner), m_ownerMapId(ownerMapId) {}
    ~COwnerRoutedReportCtrl() override = default;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    kvatl::CMessageMap* m_owner;
    DWORD m_ownerMapId;
};

} // namespace obdcontrol
