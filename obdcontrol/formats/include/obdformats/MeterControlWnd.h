// CMeterControlWnd: a meter item window whose value is shown on an outside
// meter control (bar chart, gauge and analog meter), or for a two-state item
// on a meter label window: the hosted control, its event sink, the value,
// pointer and markers, and the control's picture in print and draw-to modes.
#pragma once

#include "kvdisplay/DisplayControlHost.h"
#include "obdformats/MeterItemWnd.h"
#include "obdformats/MeterLabelWnd.h"

#include <memory>

namespace obdcontrol {

class CMeterControlWnd : public CMeterItemWnd {
public:
    CMeterControlWnd(kvatl::CMessageMap* owner, const CViewRecord* viewRecord,
                     ISubviewController& controller, CObdDataSet& dataContext, int subviewNumber,
                     int live, int requestKind, CEcuRecord* ecu, std::int32_t ddp, BOOL available,
                     CDdpInfo* info, int key, DataFormatKind kind, const IID& events);
    ~CMeterControlWnd() override;

    void UpdateData() override;
    void Rebuild() override;

    // The value, pointer 1 and the markers on the control (label mode: the
    // lit label), then the caption box is invalidated.
    void ShowValues();

    IDispatch* Control() const { return m_host.Control(); }
    HWND HostWindow() const { return m_host.Host(); }
    CMeterLabelWnd* LabelWindow() const { return m_label.get(); }
    const RECT& ControlRect() const { return m_controlRect; }
    const RECT& CaptionRect() const { return m_captionRect; }
    bool HasMarkers() const { return m_markers; }
    // What the caption box reads: value, a blank, unit.
    CWString CaptionText() const { return m_valueText + L" " + m_unitText; }

protected:
    // Layout (sets the rectangles and the title), then label window or
    // control; the created flag follows success.
    virtual bool Layout() = 0;
    virtual HRESULT SetUpControl(IDispatch* control) = 0;
    virtual const CLSID& ControlClsid() const = 0;
    virtual const IID& ControlDispatch() const = 0;
    virtual DWORD HostStyle() const = 0;
    // Bar chart: the label window gets a side title.
    virtual BOOL LabelSideTitle() const = 0;
    // What a gauge does after hiding the value of an unavailable item.
    virtual void AfterHide() {}

    void CreateControls();
    void DestroyControls() override;
    void AfterScreenPaint() override;
    void RedrawAfterUnitChange(BOOL) override { ShowValues(); }
    // The control's picture (or the label window's rendering) over the
    // control rectangle of dc.
    void RenderControl(HDC dc);
    // Pointer n (from 1) of the pointer collection of `control` (the hosted
    // control when null).
    HRESULT Pointer(int n, IDispatch** out, IDispatch* control = nullptr) const;
    void HideValue();

    RECT m_controlRect{};
    RECT m_captionRect{};
    const bool m_markers = true;
    kvatl::DispEventSink m_sink;
    kvdisplay::CDisplayControlHost m_host;
    std::unique_ptr<CMeterLabelWnd> m_label;

private:
    void OnControlMouseUp(short button, short shift, long x, long y);
};

} // namespace obdcontrol
