// The column header of the vehicle history pages, with a tooltip that
// follows the column under the mouse.
#pragma once

#include "kvui/CHeaderCtrl.h"

#include <vector>

class CVehicleHistoryHeaderCtrl : public CHeaderCtrl {
public:
    CVehicleHistoryHeaderCtrl() = default;
    ~CVehicleHistoryHeaderCtrl() override;

    // Inserts the item and, when that worked, records its caption at that
    // index (appended at the end, replacing otherwise).
    int InsertItem(int index, HDITEM* item);
    int GetCaptionCount() const { return static_cast<int>(m_captions.size()); }
    const CString& GetCaption(int index) const { return m_captions[static_cast<size_t>(index)]; }
    HWND GetToolTip() const { return m_tooltip; }
    int GetCurrentColumn() const { return m_current; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void TrackColumnAt(POINT screenPoint);
    void DestroyToolTip();

    HWND m_tooltip = nullptr;
    std::vector<CString> m_captions;
    int m_current = -1;
};
