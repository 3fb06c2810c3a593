#include "DataViewFrame.h"

#include "ObdController.h"

#include <algorithm>

namespace {
// Item 1 of a configuration's status items is the MIL status.
constexpr std::int32_t kMilStatusItem = 1;
} // namespace

void CDataViewFrame::AttachData(bool live, CNamedDataSet* dataSet,
                                const CSnaplistConfigBase* config) {
    live_ = live;
    dataSet_ = dataSet;
    config_ = config;
}

void CDataViewFrame::RefreshLayout() {
    RecalcLayout();
}

void CDataViewFrame::RefreshStatus() {
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
    UpdateHealthBar();
}

// The health strip's lamp: DDP 1 of the vehicle's first ECU in the current
// frame.
void CDataViewFrame::UpdateHealthBar() {
    if (dataSet_ && (!config_ || config_->IsHealth())) {
        const CEcuRecord* first = Control().EcuList().GetFirstEx();
        bool on = false;
        const bool known =
            first && dataSet_->dataSet.Active().GetCurrentValue(first->ecuId, kMilStatusItem, on);
        bottomBar_.SetMilState(known, known && on);
    }
}

bool CDataViewFrame::SetUnits(std::int32_t units) {
    // A change of units changes what the record of the shown data holds.
    if (!dataSet_ || units == units_)
        return false;
    units_ = units;
    return true;
}

// The bottom bar of the frame's mode lies along the bottom, right of the
// tool bar's width.
void CDataViewFrame::RecalcLayout() {
    if (!m_hWnd)
        return;
    RECT rc{};
    ::GetClientRect(m_hWnd, &rc);
    bottomBar_.Place(GetToolBarWidth(), rc.right, rc.bottom);
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

void CDataViewFrame::UpdateStatusTexts() {
    bottomBar_.SetTexts(Control().GetVinText().c_str(), Control().GetProtocolText().c_str());
}

BOOL CDataViewFrame::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                          LRESULT& lResult, DWORD mapId) {
    if (mapId == 0 && msg == WM_INITDIALOG) {
        const bool health = !config_ || config_->IsHealth();
        const bool showsMil =
            config_ && std::find(config_->driveInfoDdps.begin(), config_->driveInfoDdps.end(),
                                 kMilStatusItem) != config_->driveInfoDdps.end();
        bottomBar_.Create(health  ? CFrameBottomBar::Mode::Health
                          : live_ ? CFrameBottomBar::Mode::Live
                                  : CFrameBottomBar::Mode::Playback,
                          hWnd, this, showsMil);
    }
    // A right click on the bottom bar opens the frame's menu of the control.
    if (mapId == 0 && msg == WM_OBD_FRAME_MENU)
        return PassToControl(msg, wParam, lParam, lResult);
    return CPaneWindow::ProcessWindowMessage(hWnd, msg, wParam, lParam, lResult, mapId);
}
