// One entry of a title bar's breadcrumb: the name of a view the user came
// through, underlined and clickable (all but the last); a click posts the
// view kind as message 1189, which the title bar passes on to its view.
#pragma once

#include "ControlMessages.h"

#include "kvatlwin/GdiHolder.h"
#include "kvatlwin/WindowImpl.h"

#include "obdshared/CWString.h"

#include <cstdint>

namespace obdcontrol {

// Message a breadcrumb link posts (wParam the view kind to go to).
inline constexpr UINT kNavigateMessage = WM_OBD_NAVIGATE;
// The owner map a link passes what it does not handle to.
inline constexpr DWORD kMapLinkLabel = 32;

class CLinkLabel : public kvatl::CWindowImpl<CLinkLabel> {
public:
    explicit CLinkLabel(kvatl::CMessageMap* owner);
    ~CLinkLabel() override;

    static kvatl::CWndClassInfo& GetWndClassInfo();

    void SetText(const CWString& text) {
        m_text = text;
        m_extentValid = false;
    }
    void SetViewKind(std::int32_t kind) { m_viewKind = kind; }
    void SetColours(COLORREF text, COLORREF background) {
        m_textColour = text;
        m_backColour = background;
    }
    void SetClickable(bool clickable) { m_clickable = clickable; }
    bool IsClickable() const { return m_clickable; }
    std::int32_t ViewKind() const { return m_viewKind; }
    const CWString& Text() const { return m_text; }
    // The text's extent in the link font.
    SIZE GetSize();

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    HFONT Font();
    bool Hits(LPARAM point);
    void Paint(HWND hWnd);

    kvatl::CMessageMap* m_owner;
    bool m_clickable = false;
    std::int32_t m_viewKind = 0;
    CWString m_text;
    kvatl::unique_hfont m_font;
    SIZE m_extent{};
    bool m_extentValid = false;
    bool m_tracking = false;
    HCURSOR m_arrow;
    COLORREF m_backColour = RGB(255, 255, 255);
    COLORREF m_textColour = RGB(0, 0, 0);
};

} // namespace obdcontrol
