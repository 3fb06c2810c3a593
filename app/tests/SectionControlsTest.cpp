// The section controls in real windows of the test process: the header
// button reacts to the mouse only inside its region, the in-place editor
// puts its text back on Escape, the coloured edit answers its parent's
// colour request with its own colours.
#include "documents/SectionControls.h"

#include <gtest/gtest.h>

namespace {

// Owner for the controls under test. Each test declares it before its control, so the control
// object is destroyed first and its parent window still exists at that point.
class ParentWindow : public CWnd {
public:
    ParentWindow() {
        CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0);
    }
    ~ParentWindow() override {
        if (m_hWnd)
            DestroyWindow();
    }
};

// Packs client coordinates as WM_MOUSEMOVE carries them, x in the low word and y in the high word.
LPARAM Point(int x, int y) {
    return MAKELPARAM(x, y);
}

TEST(SectionControls, TheHeaderButtonHoversOnlyInsideItsRegion) {
    ParentWindow parent;
    ASSERT_NE(parent.m_hWnd, nullptr);
    HRGN ellipse = ::CreateEllipticRgn(20, 20, 120, 60); // moved to the origin by Create
    CRegionBitmapButton button;
    const UINT noIds[4] = {};
    ASSERT_TRUE(button.Create("Vehicle", WS_VISIBLE, 10, 10, ellipse, &parent, 77, 1, nullptr,
                              noIds, nullptr));
    RECT box{}, rect{};
    ::GetRgnBox(ellipse, &box);
    ::DeleteObject(ellipse);
    ::GetClientRect(button.m_hWnd, &rect);
    // Only differences of the box are compared, so the check holds wherever the region has been
    // moved.
    EXPECT_EQ(rect.right, box.right - box.left);
    EXPECT_EQ(rect.bottom, box.bottom - box.top);
    // The ellipse is about 100 by 40 around (50, 20). (5, 20) is inside since (45/50)² = 0.81,
    // while (95, 36) gives 0.81 + 0.64 = 1.45 and is outside, though within the window's
    // rectangle. Inside and outside alternate, so both entering and leaving are covered.
    struct Move {
        int x, y;
        bool hovering;
    } moves[] = {{2, 2, false}, {50, 20, true}, {97, 3, false}, {5, 20, true}, {95, 36, false}};
    for (const Move& m : moves) {
        SCOPED_TRACE(testing::Message() << m.x << "," << m.y);
        ::SendMessageA(button.m_hWnd, WM_MOUSEMOVE, 0, Point(m.x, m.y));
        EXPECT_EQ(button.IsHovering(), m.hovering);
        // Capture must follow the hover state: without it, the button gets no mouse moves once the
        // cursor is off its window.
        EXPECT_EQ(::GetCapture() == button.m_hWnd, m.hovering);
    }
    ::UpdateWindow(button.m_hWnd); // the first paint draws the images
    button.DestroyWindow();
}

TEST(SectionControls, TheInPlaceEditorPutsItsTextBackOnEscape) {
    ParentWindow parent;
    HWND grid =
        ::CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 100, 100, 20, parent.m_hWnd,
                          reinterpret_cast<HMENU>(CInPlaceEdit::kGridId), nullptr, nullptr);
    ASSERT_NE(grid, nullptr);
    CInPlaceEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 100, 20), &parent, 5));
    // SetText sets the value Escape returns to; SetWindowTextA then changes only the shown text,
    // as typing would.
    edit.SetText("2003");
    ::SetWindowTextA(edit.m_hWnd, "2004");
    ::SendMessageA(edit.m_hWnd, WM_CHAR, VK_ESCAPE, 0);
    char text[32] = {};
    ::GetWindowTextA(edit.m_hWnd, text, sizeof(text));
    EXPECT_STREQ(text, "2003");
    // Without this flag a dialog's keyboard handling would take Escape before the edit saw it.
    EXPECT_NE(::SendMessageA(edit.m_hWnd, WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, 0);
    edit.DestroyWindow();
}

TEST(SectionControls, AColouredEditAnswersWithItsColoursAndDefaultsToTheParent) {
    ParentWindow parent;
    CColorEdit edit;
    ASSERT_TRUE(edit.Create(WS_VISIBLE, CRect(0, 0, 100, 20), &parent, 6));
    HDC dc = ::GetDC(edit.m_hWnd);
    LRESULT brush = ::SendMessageA(parent.m_hWnd, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                                   reinterpret_cast<LPARAM>(edit.m_hWnd));
    // Either no brush or the system window brush counts as the parent's answer. Worked out here
    // because brush is reused below.
    const bool ownBrushWhenDefault =
        brush != 0 && brush != reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
    edit.Colors().SetColors(RGB(200, 10, 10), kDefaultColor);
    brush = ::SendMessageA(parent.m_hWnd, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                           reinterpret_cast<LPARAM>(edit.m_hWnd));
    EXPECT_NE(brush, 0);
    EXPECT_EQ(::GetTextColor(dc), RGB(200, 10, 10));
    EXPECT_EQ(::GetBkColor(dc), ::GetSysColor(COLOR_WINDOW));
    // The high bit marks a system colour index instead of an RGB value.
    edit.Colors().SetColors(kDefaultColor, 0x80000000 | COLOR_HIGHLIGHT);
    ::SendMessageA(parent.m_hWnd, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc),
                   reinterpret_cast<LPARAM>(edit.m_hWnd));
    EXPECT_EQ(::GetBkColor(dc), ::GetSysColor(COLOR_HIGHLIGHT));
    // The DC still held the red text colour from the previous request, so the default must replace
    // it.
    EXPECT_EQ(::GetTextColor(dc), ::GetSysColor(COLOR_WINDOWTEXT));
    ::ReleaseDC(edit.m_hWnd, dc);
    EXPECT_FALSE(ownBrushWhenDefault) << "with both colours default the parent decides";
    edit.DestroyWindow();
}

} // namespace
