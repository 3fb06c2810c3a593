// View types 3 (gauge) and 4 (analog meter): up to eight parameters in the
// two-row meter grid, each cell with its label on top, an outside meter
// control in the middle and a value box below; a boolean as a side-by-side
// state label window.
#pragma once

#include "ControlMeterView.h"

#include "kvatlwin/WindowImpl.h"

namespace kvlink {

constexpr UINT kGaugeFirstId = 124;

class CGaugeMeterView : public kvatl::CWindowImpl<CGaugeMeterView>, public CControlMeterView {
public:
    CGaugeMeterView(IViewOwner& owner, bool gauge);
    ~CGaugeMeterView() override;

    static kvatl::CWndClassInfo& GetWndClassInfo();
    bool Create(HWND parent, const RECT& area);
    HWND Window() const override { return m_hWnd; }

    const std::vector<RECT>& Cells() const { return m_cells; }
    const std::vector<RECT>& Labels() const { return m_labels; }
    const std::vector<RECT>& Meters() const { return m_meters; }
    const std::vector<RECT>& Texts() const { return m_texts; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override {
        return HandleMessage(hWnd, msg, wParam, lParam, lResult, mapId);
    }

protected:
    HRESULT CreateLayout(const Lists& lists) override;
    HRESULT UpdateDisplay(const Lists& lists, bool pictures) override;
    void ForgetLayout() override;
    int PopupIndex() const override { return 4; }
    std::vector<UINT> OwnViewItems() const override;

private:
    HRESULT ConfigureMeter(IDispatch* meter);

    bool m_gauge;
    std::vector<RECT> m_cells, m_labels, m_meters, m_texts;
    kvcom::unique_hfont m_valueFont, m_labelFont;
};

} // namespace kvlink
