// What the bar graph and the gauge / analog meter views share: one outside
// control (or a state label window for a boolean) per parameter in a host
// window of its own, their event sinks, the teardown and new layout at
// every resize, and the painting with its page image.
#pragma once

#include "MeterViewBase.h"
#include "StateLabelWnd.h"

#include "kvatlwin/EventSink.h"
#include "kvdisplay/DisplayControlHost.h"

#include <memory>
#include <vector>

namespace kvlink {

class CControlMeterView : public CMeterViewBase {
public:
    static constexpr long kMaxMeters = 8;

    HRESULT LoadData(long showMinMax) override;
    bool IsLoaded() const { return m_loaded; }
    // The meter of a position: its host window's control, null for a state
    // label or a missing control.
    IDispatch* MeterControl(long position) const;
    CStateLabelWnd* StateLabel(long position) const;

protected:
    CControlMeterView(IViewOwner& owner, long viewType, UINT firstId, const IID& events);

    // Makes every meter from the lists; the first failure ends it.
    virtual HRESULT CreateLayout(const Lists& lists) = 0;
    // The display with or without the controls' pictures into m_drawDc.
    virtual HRESULT UpdateDisplay(const Lists& lists, bool pictures) = 0;
    // The fonts and rectangles of the layout.
    virtual void ForgetLayout() = 0;

    // A host window with its control at a position (rect in drawing
    // coordinates); the sink of that position is advised.
    HRESULT CreateMeterControl(long position, const RECT& rect, DWORD style, const CLSID& clsid,
                               const IID& dispatch,
                               const kvdisplay::CDisplayControlHost::SetUp& setUp);
    HRESULT CreateStateLabel(long position, const RECT& rect, bool stacked, const CParameterInfo& p,
                             const std::wstring& caption);
    // The drawing area after the scroll bars are set for the content.
    RECT PrepareDrawingArea(long contentWidth, long contentHeight);
    // Drawing rectangle to window rectangle: less the scroll positions.
    RECT ToWindow(const RECT& r) const;

    BOOL HandleMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                       DWORD mapId);
    long MeterAtRemembered() const override;

    HDC m_drawDc = nullptr;
    RECT m_drawingArea{};

private:
    HRESULT RunLayout();
    void Teardown();
    void OnSize();
    LRESULT OnPaint(HDC printDc);
    void OnMeterMouseUp(short button, short shift, long x, long y);

    UINT m_firstId;
    bool m_loaded = false;
    bool m_layoutWanted = false; // LoadData asked for one: a failed one is retried at WM_SIZE
    bool m_inLayout = false;
    std::vector<std::unique_ptr<kvatl::DispEventSink>> m_sinks;
    std::vector<std::unique_ptr<kvdisplay::CDisplayControlHost>> m_hosts;
    std::vector<std::unique_ptr<CStateLabelWnd>> m_labels; // by position, null for a control
};

} // namespace kvlink
