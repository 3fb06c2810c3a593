// View type 5: up to eight parameters in the two-row meter grid, each cell
// a framed panel the view draws itself: label on top, the value in a large
// sunken box, the units below and, unless the record is a freeze frame or
// the parameter a boolean, green "MIN" and red "MAX" boxes. Drawn off
// screen; the same bitmap serves printing and export.
#pragma once

#include "MeterViewBase.h"

#include "kvatlwin/WindowImpl.h"

namespace kvlink {

class CDigitalMeterView : public kvatl::CWindowImpl<CDigitalMeterView>, public CMeterViewBase {
public:
    explicit CDigitalMeterView(IViewOwner& owner);
    ~CDigitalMeterView() override;

    static kvatl::CWndClassInfo& GetWndClassInfo();
    bool Create(HWND parent, const RECT& area);
    HWND Window() const override { return m_hWnd; }
    HRESULT LoadData(long showMinMax) override;

    // The panels inside their frames at the last paint, in content coordinates.
    const std::vector<RECT>& Panels() const { return m_panels; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

    // A panel's rectangles for its inside (w x h) at its top left.
    struct PanelLayout {
        RECT Label, Value, Minimum, Maximum, Units;
    };
    static PanelLayout LayOutPanel(const RECT& panel);

protected:
    long MeterAtRemembered() const override;
    int PopupIndex() const override { return 3; }
    std::vector<UINT> OwnViewItems() const override;
    bool OffersManualRange() const override { return false; }

private:
    LRESULT OnPaint(HDC printDc);
    HRESULT DrawMeters(HDC paintDc, HDC printDc, const Lists& lists);
    void OnSize();
    long PanelAt(POINT content) const;

    bool m_loaded = false;
    bool m_needsSizing = true;
    std::vector<RECT> m_panels;
    kvcom::unique_hfont m_valueFont, m_minMaxFont, m_labelFont;
};

} // namespace kvlink
