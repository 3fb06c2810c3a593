// View type 2: up to eight parameters as vertical outside bar controls, one
// column each in a colour of its position, the scale over the display range
// with markers of the tracked minimum and maximum (none for a freeze
// frame), a value box below; a boolean as a stacked state label window.
#pragma once

#include "ControlMeterView.h"

#include "kvatlwin/WindowImpl.h"

namespace kvlink {

constexpr UINT kBarFirstId = 116;

class CBarGraphView : public kvatl::CWindowImpl<CBarGraphView>, public CControlMeterView {
public:
    explicit CBarGraphView(IViewOwner& owner);
    ~CBarGraphView() override;

    static kvatl::CWndClassInfo& GetWndClassInfo();
    bool Create(HWND parent, const RECT& area);
    HWND Window() const override { return m_hWnd; }

    // The layout's rectangles by position, in drawing coordinates.
    const std::vector<RECT>& Columns() const { return m_columns; }
    const std::vector<RECT>& Bars() const { return m_bars; }
    const std::vector<RECT>& Texts() const { return m_texts; }
    static COLORREF BarColour(long position);

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override {
        return HandleMessage(hWnd, msg, wParam, lParam, lResult, mapId);
    }

protected:
    HRESULT CreateLayout(const Lists& lists) override;
    HRESULT UpdateDisplay(const Lists& lists, bool pictures) override;
    void ForgetLayout() override;
    int PopupIndex() const override { return 2; }
    std::vector<UINT> OwnViewItems() const override;

private:
    HRESULT ConfigureBar(IDispatch* bar, const CParameterInfo& p, long position);

    std::vector<RECT> m_columns, m_bars, m_texts;
    kvcom::unique_hfont m_valueFont;
};

} // namespace kvlink
