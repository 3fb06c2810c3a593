// CStateLabelWnd: a boolean parameter in a meter's place: two outside
// value-label controls with the parameter's true and false texts, the one
// of the current state lit; stacked with an upward caption column in the
// bar view, side by side without a caption in the gauge view. A right
// click on it asks the meter view for its popup (message 1062).
#pragma once

#include "kvatlwin/EventSink.h"
#include "kvatlwin/WindowImpl.h"
#include "kvcom/UniqueHandle.h"
#include "kvdisplay/DisplayControlHost.h"

#include <string>

namespace kvlink {

// Sent to the meter view by a state label window: open the popup there.
constexpr UINT kMsgStateLabelPopup = 1062;
constexpr UINT kStateLabelFirstId = 194;
constexpr UINT kStateLabelSecondId = 195;

class CStateLabelWnd : public kvatl::CWindowImpl<CStateLabelWnd> {
public:
    explicit CStateLabelWnd(bool stacked);
    ~CStateLabelWnd() override;
    CStateLabelWnd(const CStateLabelWnd&) = delete;
    CStateLabelWnd& operator=(const CStateLabelWnd&) = delete;

    static kvatl::CWndClassInfo& GetWndClassInfo();
    // A visible child of the meter view in the meter's rectangle.
    bool Create(HWND parent, const RECT& rect, UINT id);

    void SetTexts(const std::wstring& on, const std::wstring& off);
    // 1 lights the first (true) label, any other state the second.
    void SetState(long state);
    void SetCaption(const std::wstring& caption, COLORREF colour);
    // The window's picture drawn into another context (printing, export).
    void DrawTo(HDC dc, const RECT& rect);

    long State() const { return m_state; }
    IDispatch* FirstLabel() const { return m_first.Control(); }
    IDispatch* SecondLabel() const { return m_second.Control(); }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    HRESULT CreateControls();
    void OnPaint();
    HFONT CaptionFont();
    void OnLabelMouseUp(short button, short shift, long x, long y);

    bool m_stacked;
    std::wstring m_onText, m_offText;
    long m_state = 1;
    std::wstring m_caption;
    COLORREF m_captionColour = 0;
    RECT m_captionRect{};
    kvcom::unique_hfont m_captionFont;
    kvatl::DispEventSink m_firstSink;
    kvatl::DispEventSink m_secondSink;
    kvdisplay::CDisplayControlHost m_first;
    kvdisplay::CDisplayControlHost m_second;
};

} // namespace kvlink
