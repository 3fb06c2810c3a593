// CDigitalMeterFormatWnd: one item of the Digital Meter format as a panel
// the window paints itself: title, value in large digits, the lowest and
// highest value recorded (green and red) and the unit.
#pragma once

#include "obdformats/MeterItemWnd.h"

#include "kvatlwin/GdiHolder.h"

namespace obdcontrol {

struct DigitalMeterLayout {
    RECT frame, title, value, minimum, maximum, unit;
};

class CDigitalMeterFormatWnd : public CMeterItemWnd {
public:
    // The format window's arguments, then its key (194-201).
    CDigitalMeterFormatWnd(kvatl::CMessageMap* owner, const CViewRecord* viewRecord,
                           ISubviewController& controller, CObdDataSet& dataContext,
                           int subviewNumber, int live, int requestKind, CEcuRecord* ecu,
                           std::int32_t ddp, BOOL available, CDdpInfo* info, int key);
    ~CDigitalMeterFormatWnd() override;

    static DigitalMeterLayout ComputeLayout(const RECT& client);

    void UpdateData() override;
    void Rebuild() override;
    void Layout();
    const DigitalMeterLayout& Boxes() const { return m_boxes; }

protected:
    void PaintContent(HDC dc, const RECT& update) override;
    void FitFonts(HDC dc) override;
    void DeleteFonts() override;
    void RedrawAfterUnitChange(BOOL changed) override;

private:
    DigitalMeterLayout m_boxes{};
    const bool m_showMinMax = true;
    kvatl::unique_hfont m_titleFont;
    kvatl::unique_hfont m_valueFont;
    kvatl::unique_hfont m_smallFont;
};

} // namespace obdcontrol
