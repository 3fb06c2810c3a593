// What the bar, gauge and digital meter views share: the two-row meter
// grid, the value box, the page image through which they print and export
// themselves, and their popup with "Change parameter...", "Manual
// Range..." and "Reset Min/Max".
#pragma once

#include "LiveDataView.h"
#include "ScrollingViewBase.h"

#include "kvcom/UniqueHandle.h"
#include "kvlink/DataRecord.h"

#include <functional>
#include <string>
#include <vector>

namespace kvlink {

// Columns of the grid for n meters: n / 2 rounded up, at least 1.
long GetMeterColumnCount(long n);
// Meter i's cell of n in the area: row 0 while i is below the column
// count, then row 1; two rows from two meters on.
RECT MeterCell(const RECT& area, long n, long i);
// White box, thin black outline, sunken edge.
void DrawValueBoxFrame(HDC dc, const RECT& box);
// One line centred in box (inflated by -2) in font and colour, transparent.
void DrawCentredLine(HDC dc, RECT box, HFONT font, const std::wstring& text, COLORREF colour);

constexpr COLORREF kMeterTitleColour = 0x6D431D;

class CMeterViewBase : public CScrollingViewBase, public ILiveDataView {
public:
    CMeterViewBase(IViewOwner& owner, long viewType);

    long ViewType() const override { return m_viewType; }
    HRESULT Refresh() override { return S_OK; } // the control invalidates the window
    HRESULT PrintPage(HDC dc, long page, bool fullPage, const RECT& area, short* morePages,
                      long* bottomReached) override;
    HRESULT ExportImage(HBITMAP* image) override;
    bool CanExportImage() const override { return true; }
    void ResetPrintPages() override {}
    void SaveSettings() override {}
    void DestroyWindow() override;
    // Inside a custom data slot (-1 stands alone).
    void SetSlot(long slot) { m_slot = slot; }
    // Alone a bordered view; in a custom data slot a plain child.
    DWORD WindowStyle() const {
        return m_slot < 0 ? WS_CHILD | WS_VISIBLE | WS_BORDER : WS_CHILD | WS_VISIBLE;
    }
    DWORD WindowExStyle() const { return m_slot < 0 ? WS_EX_CLIENTEDGE | WS_EX_DLGMODALFRAME : 0; }
    bool ShowsMinMax() const { return m_showMinMax; }

protected:
    enum class PageMode { Screen, Print, Export };
    struct Lists {
        CSample* Sample = nullptr;
        OwnedList<CParameterInfo>* Params = nullptr;
        std::vector<long>* List = nullptr;
    };
    bool GetLists(Lists& lists) const;
    // The parameter of a position, null past the list.
    const CParameterInfo* ParameterAt(const Lists& lists, long position) const;
    static bool IsBoolean(const CParameterInfo& p) { return p.ParamType == kParamBoolean; }

    // The page image of a drawn bitmap: scaled onto the printer page (a
    // picture deferred to a new page that cannot take it either is shrunk
    // onto it) or kept for export. The bitmap must not be selected.
    HRESULT FinishPageImage(kvcom::unique_hbitmap picture, HDC printDc);
    // Draws the whole view with pictures into a memory bitmap of the area's
    // size (button face first), then finishes the page image.
    HRESULT ComposePageImage(HDC paintDc, HDC printDc, const RECT& area,
                             const std::function<HRESULT(HDC)>& draw);
    bool PrintingToRaster(HDC printDc) const;

    // The popup of the view's submenu at the screen point.
    void ShowContextMenu(POINT screen, bool overMeter, bool fromStateLabel);
    // Position of the meter under the remembered point, -1 for none.
    virtual long MeterAtRemembered() const = 0;
    virtual int PopupIndex() const = 0;
    // The view's own items of "Bar", "Digital", "Analog", "Gauge".
    virtual std::vector<UINT> OwnViewItems() const = 0;
    virtual bool OffersManualRange() const { return true; }
    // 32770-32795, 32798-32800; true when handled.
    bool OnCommand(HWND hWnd, UINT id);

    IViewOwner& m_owner;
    long m_viewType;
    long m_slot = -1;
    bool m_showMinMax = true;
    PageMode m_mode = PageMode::Screen;
    RECT m_printRect{};
    bool m_fitToPage = false;
    short m_morePages = 0;
    long m_bottomReached = 0;
    bool m_deferred = false; // the last page printed asked for a new one
    kvcom::unique_hbitmap m_exported;
    POINT m_popupPoint{}; // screen (bar, gauge) or client (digital) coordinates
    bool m_popupOverMeter = false;

private:
    void OnChangeParameter();
    void OnManualRange(HWND hWnd);
    void OnResetMinMax();
};

} // namespace kvlink
