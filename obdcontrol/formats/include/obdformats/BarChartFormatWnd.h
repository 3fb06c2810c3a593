// CBarChartFormatWnd: one item of the Bar Chart format as a vertical bar of
// the outside bar control, 100 pixels wide and centred, with the title on
// the control, a scale, minimum and maximum markers, and a caption box with
// value and unit below it; a two-state item shows a meter label window.
#pragma once

#include "obdformats/MeterControlWnd.h"

namespace obdcontrol {

class CBarChartFormatWnd : public CMeterControlWnd {
public:
    // The format window's arguments, then its key (178-185).
    CBarChartFormatWnd(kvatl::CMessageMap* owner, const CViewRecord* viewRecord,
                       ISubviewController& controller, CObdDataSet& dataContext, int subviewNumber,
                       int live, int requestKind, CEcuRecord* ecu, std::int32_t ddp, BOOL available,
                       CDdpInfo* info, int key);
    ~CBarChartFormatWnd() override;

    static constexpr int kColumnWidth = 100;

protected:
    bool Layout() override;
    HRESULT SetUpControl(IDispatch* control) override;
    const CLSID& ControlClsid() const override;
    const IID& ControlDispatch() const override;
    DWORD HostStyle() const override;
    BOOL LabelSideTitle() const override { return TRUE; }
    void PaintContent(HDC dc, const RECT& update) override;
    void FitFonts(HDC dc) override;
    void DeleteFonts() override { m_captionFont.reset(); }

private:
    kvatl::unique_hfont m_captionFont;
};

} // namespace obdcontrol
