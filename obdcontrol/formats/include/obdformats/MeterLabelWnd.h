// CMeterLabelWnd: the two-state display of a meter item in label mode: two
// outside label controls, one per state text, one of them lit, and for the
// bar chart a title strip running upward on the left.
#pragma once

#include "kvdisplay/DisplayControlHost.h"
#include "obdshared/CWString.h"

#include "kvatlwin/EventSink.h"
#include "kvatlwin/GdiHolder.h"
#include "kvatlwin/WindowImpl.h"

namespace obdcontrol {

// Alternate map id under which the owning format window takes what the
// label window leaves.
#define METER_LABEL_OWNER_MAP 29
#define IDC_METER_LABEL_FIRST 176
#define IDC_METER_LABEL_SECOND 177

struct MeterLabelLayout {
    RECT title; // empty without a side title
    RECT first; // the labels' host windows
    RECT second;
};

class CMeterLabelWnd : public kvatl::CWindowImpl<CMeterLabelWnd> {
public:
    CMeterLabelWnd(kvatl::CMessageMap* owner, BOOL sideTitle);
    ~CMeterLabelWnd() override;
    CMeterLabelWnd(const CMeterLabelWnd&) = delete;
    CMeterLabelWnd& operator=(const CMeterLabelWnd&) = delete;

    static kvatl::CWndClassInfo& GetWndClassInfo();
    static MeterLabelLayout Layout(const RECT& client, BOOL sideTitle);

    // E_POINTER when a label control is missing (it could not be created).
    HRESULT SetTexts(const CWString& first, const CWString& second);
    void SetTitle(const CWString& text, COLORREF colour);
    // 1 lights the first label, any other value the second.
    HRESULT ShowLabel(int which);
    // Title and both labels' pictures into dc, laid out in the rectangle.
    HRESULT PrintTo(HDC dc, int left, int top, int right, int bottom);

    IDispatch* FirstLabel() const { return m_firstHost.Control(); }
    IDispatch* SecondLabel() const { return m_secondHost.Control(); }
    int LitLabel() const { return m_lit; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    HRESULT CreateControls();
    void PaintTitle(HDC dc, const RECT& box);
    void OnLabelMouseUp(short button, short shift, long x, long y);

    kvatl::DispEventSink m_firstSink;
    kvatl::DispEventSink m_secondSink;
    kvatl::CMessageMap* m_owner;
    BOOL m_sideTitle;
    CWString m_firstText;
    CWString m_secondText;
    int m_lit = 1;
    kvdisplay::CDisplayControlHost m_firstHost;
    kvdisplay::CDisplayControlHost m_secondHost;
    CWString m_title;
    RECT m_titleRect{};
    kvatl::unique_hfont m_titleFont;
    COLORREF m_titleColour = RGB(0, 0, 0);
};

} // namespace obdcontrol
