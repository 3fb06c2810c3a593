// The start view's list of the ECUs that answered the scan: a sentence, a
// header row and one row per ECU (identifier, description, type), painted on
// a content area of 650 x (46 n + 138) pixels that scrolls both ways when
// the window is smaller.
#pragma once

#include "ScrollingViewBase.h"

#include "kvatlwin/GdiHolder.h"
#include "kvatlwin/WindowImpl.h"

#include <cstddef>

namespace obdcontrol {

class CEcuList;

class CEcuListPane : public kvatl::CWindowImpl<CEcuListPane>, public CScrollingViewBase {
public:
    static constexpr int kContentWidth = 650;
    static constexpr COLORREF kTextColour = RGB(0, 0, 128);

    CEcuListPane(kvatl::CMessageMap* owner, CEcuList& ecus);
    ~CEcuListPane() override;

    static kvatl::CWndClassInfo& GetWndClassInfo();
    std::size_t EcuCount() const { return m_count; }

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

private:
    void Paint(HWND hWnd);

    kvatl::CMessageMap* m_owner;
    CEcuList& m_ecus;
    std::size_t m_count;
    RECT m_client{};
    int m_paintWidth = 0, m_paintHeight = 0;
    kvatl::unique_hfont m_font, m_underlined;
};

} // namespace obdcontrol
