// CGaugeFormatWnd: one item of the Gauge or the Analog Meter format (told
// apart by the gauge flag) as a dial of the outside gauge control with a
// title above it, one needle, minimum and maximum markers and a caption box
// with value and unit; a two-state item shows a meter label window.
#pragma once

#include "obdformats/MeterControlWnd.h"

namespace obdcontrol {

class CGaugeFormatWnd : public CMeterControlWnd {
public:
    // The format window's arguments, the key (Gauge 186-193, Analog Meter
    // 202-209), then the gauge flag: TRUE Gauge, FALSE Analog Meter.
    CGaugeFormatWnd(kvatl::CMessageMap* owner, const CViewRecord* viewRecord,
                    ISubviewController& controller, CObdDataSet& dataContext, int subviewNumber,
                    int live, int requestKind, CEcuRecord* ecu, std::int32_t ddp, BOOL available,
                    CDdpInfo* info, int key, BOOL gauge);
    ~CGaugeFormatWnd() override;

    void BuildContextMenu(HMENU popup) override;
    BOOL IsGauge() const { return m_gauge; }
    const RECT& TitleRect() const { return m_titleRect; }

protected:
    bool Layout() override;
    HRESULT SetUpControl(IDispatch* control) override;
    const CLSID& ControlClsid() const override;
    const IID& ControlDispatch() const override;
    DWORD HostStyle() const override;
    BOOL LabelSideTitle() const override { return FALSE; }
    void AfterHide() override;
    void PaintContent(HDC dc, const RECT& update) override;
    void FitFonts(HDC dc) override;
    void DeleteFonts() override;

private:
    BOOL m_gauge;
    RECT m_titleRect{};
    kvatl::unique_hfont m_captionFont;
    kvatl::unique_hfont m_titleFont;
};

} // namespace obdcontrol
