// One entry of a title bar's breadcrumb: the name of a view the user came
// through, underlined and clickable (all but the last); a click posts the
// view kind as message 1189, which the title bar passes on to its view.
#pragma once

#include "kvatlwin/GdiHolder.h"
#include "kvatlwin/WindowImpl.h"

#include "obdshared/CWString.h"

#include <cstdint>

namespace obdcontrol {

// Message a breadcrumb link posts (wParam the view kind to go to).
inline constexpr UINT kNavigateMessage = 1189;
// The owner map a link passes what it does not handle to.
inline constexpr DWORD kMapLinkLabel = 32;

class CLinkLabel : public kvatl::CWindowImpl<CLinkLabel> {
public:
    explicit CLinkLabel(kvatl::CMessageMap* owner);
    ~CLinkLabel() override;

    static kvatl::CWndClassInfo& GetWndClassInfo();

    void SetText(const CWString& text) {
        text_ = text;
        extentValid_ = false;
    }
    void SetViewKind(std::int32_t kind) { viewKind_ = kind; }
    void SetColours(COLORREF text, COLORREF background) {
        textColour_ = text;
        backColour_ = background;
    }
    void SetClickable(bool clickable) { clickable_ = clickable; }
    bool IsClickable() const { return clickable_; }
    std::int32_t ViewKind() const { return viewKind_; }
    const CWString& Text() const { return text_; }
    // The text's extent in the link font.
    SIZE GetSize();

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    HFONT Font();
    bool Hits(LPARAM point);
    void Paint(HWND hWnd);

    kvatl::CMessageMap* owner_;
    bool clickable_ = false;
    std::int32_t viewKind_ = 0;
    CWString text_;
    kvatl::unique_hfont font_;
    SIZE extent_{};
    bool extentValid_ = false;
    bool tracking_ = false;
    HCURSOR arrow_;
    COLORREF backColour_ = RGB(255, 255, 255);
    COLORREF textColour_ = RGB(0, 0, 0);
};

} // namespace obdcontrol
