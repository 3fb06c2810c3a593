/*
 * Runs the message dialog, the readiness warning and the busy notice as real windows and compares
 * what they show and return. Both dialogs are modal, so RunWith arms an action that a timer runs
 * inside the modal loop. The action copies what it needs from the controls and then ends the
 * dialog; the checks come after Run has returned. An action that did not end its dialog would
 * leave the test waiting. Colours are found by painting a window into a bitmap and searching its
 * pixels.
 */
#include "DialogTestSupport.h"

#include "obdsnaplists/BusyNotice.h"
#include "obdsnaplists/MessageDialogIds.h"
#include "obdsnaplists/MessageDlg.h"
#include "obdsnaplists/ReadinessWarningDlg.h"

#include "obdshared/CWString.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

using namespace obdcontrol;

using namespace dialogtest;

namespace {

constexpr UINT kText = IDS_CLOSING; // any string of the table

// Makes string lookups use this program's own resources; the tests call it before they create a
// dialog or notice.
void UseOwnResources() {
    CWString::SetResourceModule(::GetModuleHandleW(nullptr));
}

// Whether the colour shows anywhere in the window as it paints itself into
// a memory bitmap (so that windows of tests beside this one do not matter).
bool ShowsColour(HWND window, COLORREF colour) {
    RECT rc{};
    ::GetClientRect(window, &rc);
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    // Made from the screen's context and not from the new memory one, which starts with a
    // monochrome bitmap and would lose the colours.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, rc.right, rc.bottom);
    HGDIOBJ old = ::SelectObject(mem, bitmap);
    ::SendMessageW(window, WM_PRINT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT | PRF_ERASEBKGND);
    bool found = false;
    // One pixel of exactly this colour is enough, and the scan stops there. Blended edge pixels do
    // not match. A miss reads the whole area, 17,500 pixels for a 350 x 50 panel.
    for (int y = 0; y < rc.bottom && !found; ++y)
        for (int x = 0; x < rc.right && !found; ++x)
            found = ::GetPixel(mem, x, y) == colour;
    ::SelectObject(mem, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return found;
}

constexpr COLORREF kErrorRed = RGB(200, 30, 30);
constexpr COLORREF kWarningYellow = RGB(240, 200, 40);
constexpr COLORREF kInformationBlue = RGB(40, 90, 200);

// The first three are control ids that can be posted as commands. The negative ones are markers
// for Open, which handles them separately and does not post them.
enum Press { kOk = IDOK, kNo = IDC_MESSAGE_NO, kCancel = IDCANCEL, kEscape = -1, kAbort = -2 };

// A snapshot taken while the dialog is open, because its controls are gone once Run returns. The
// icon colour stays CLR_INVALID if the icon is hidden or shows none of the three colours.
struct Seen {
    bool ok = false, no = false, cancel = false, icon = false;
    std::wstring okText, text;
    RECT okRect{}, noRect{};
    int clientWidth = 0;
    BOOL activeInside = FALSE;
    COLORREF iconColour = CLR_INVALID;
};

// Returns the end value of Run. The id of the message text tells the driver which window is the
// dialog. Capturing by reference is fine here because the action runs before Open returns.
INT_PTR Open(CMessageDlg& dialog, UINT style, int press, Seen& seen, const char* shot = nullptr) {
    return RunWith(
        IDC_MESSAGE_TEXT,
        [&](HWND d) {
            seen.ok = Visible(d, IDOK);
            seen.no = Visible(d, IDC_MESSAGE_NO);
            seen.cancel = Visible(d, IDCANCEL);
            seen.icon = Visible(d, IDC_MESSAGE_ICON);
            seen.okText = ItemText(d, IDOK);
            seen.text = ItemText(d, IDC_MESSAGE_TEXT);
            seen.okRect = ClientRectOf(d, IDOK);
            seen.noRect = ClientRectOf(d, IDC_MESSAGE_NO);
            RECT client{};
            ::GetClientRect(d, &client);
            seen.clientWidth = client.right;
            seen.activeInside = dialog.IsActive();
            HWND icon = ::GetDlgItem(d, IDC_MESSAGE_ICON);
            // There is no early exit, so if an icon held more than one of these colours, the last
            // in the list would be reported.
            for (COLORREF c : {kErrorRed, kWarningYellow, kInformationBlue})
                if (seen.icon && ShowsColour(icon, c))
                    seen.iconColour = c;
            if (shot)
                SaveScreenshot(d, shot);
            // The Esc key and the button commands are posted, so the modal loop handles them after
            // this action has returned; Abort is called directly from within it.
            if (press == kEscape)
                PressEscape(d);
            else if (press == kAbort)
                dialog.Abort();
            else
                ::PostMessageW(d, WM_COMMAND, press, 0);
        },
        [&] { return dialog.Run(nullptr, kText, style); });
}

// One row: the style, how the dialog is ended, and the expected end value, buttons, OK caption and
// icon colour.
struct StyleCase {
    const char* what;
    UINT style;
    int press;
    INT_PTR result;
    bool ok, no, cancel;
    const wchar_t* okText;
    COLORREF icon; // CLR_INVALID: the icon control is hidden
};

// The low four bits of a style pick the buttons and the next four the icon: 0x33 is Yes, No and
// Cancel with the warning icon, 0x44 is Yes and No with the information icon. The end value
// depends on the style too: the OK control gives 6 when it reads Yes and 1 when it reads OK. Esc
// gives 7 under 0x44, which has no Cancel, but 2 under 0x10, which has none either.
const StyleCase kStyleCases[] = {
    {"0x33 Yes", 0x33, kOk, 6, true, true, true, L"Yes", kWarningYellow},
    {"0x33 No", 0x33, kNo, 7, true, true, true, L"Yes", kWarningYellow},
    {"0x33 Cancel", 0x33, kCancel, 2, true, true, true, L"Yes", kWarningYellow},
    {"0x33 Esc", 0x33, kEscape, 2, true, true, true, L"Yes", kWarningYellow},
    {"0x44 Yes", 0x44, kOk, 6, true, true, false, L"Yes", kInformationBlue},
    {"0x44 Esc", 0x44, kEscape, 7, true, true, false, L"Yes", kInformationBlue},
    {"0x34 No", 0x34, kNo, 7, true, true, false, L"Yes", kWarningYellow},
    {"0x10 OK", 0x10, kOk, 1, true, false, false, L"OK", kErrorRed},
    {"0x10 Esc", 0x10, kEscape, 2, true, false, false, L"OK", kErrorRed},
    {"0x20 keeps no icon", 0x20, kOk, 1, true, false, false, L"OK", CLR_INVALID},
    // Four bits of buttons: 0x0C is none of the known sets, so the
    // template's three buttons stay.
    {"0x0C keeps the template", 0x0C, kOk, 1, true, true, true, L"OK", CLR_INVALID},
    {"abort", 0x33, kAbort, 3, true, true, true, L"Yes", kWarningYellow},
};

} // namespace

TEST(MessageDialog, ButtonsIconsAndEndValues) {
    UseOwnResources();
    // The template's places, read where style 0x33 leaves them.
    CMessageDlg reference;
    Seen templ;
    Open(reference, 0x33, kCancel, templ);
    for (const StyleCase& c : kStyleCases) {
        SCOPED_TRACE(c.what);
        CMessageDlg dialog;
        Seen seen;
        // Evaluating this check is what runs the dialog and fills the snapshot, so it has to stay
        // ahead of the checks below. Just the 0x44 row ended by Yes leaves a picture.
        EXPECT_EQ(Open(dialog, c.style, c.press, seen,
                       c.style == 0x44 && c.press == kOk ? "message-dialog-yes-no" : nullptr),
                  c.result);
        EXPECT_EQ(seen.ok, c.ok);
        EXPECT_EQ(seen.no, c.no);
        EXPECT_EQ(seen.cancel, c.cancel);
        EXPECT_EQ(seen.okText, c.okText);
        EXPECT_EQ(seen.text, L"Closing, please wait...");
        EXPECT_EQ(seen.icon, c.icon != CLR_INVALID);
        EXPECT_EQ(seen.iconColour, c.icon);
        EXPECT_TRUE(seen.activeInside);
        EXPECT_FALSE(dialog.IsActive());
        const int w = templ.noRect.right - templ.noRect.left;
        // With buttons 80 wide in a client of 300, the pair takes 200, so Yes starts at 50 and No
        // at 50 + 80 + 40 = 170, leaving 50 free on either side.
        if ((c.style & 0x0F) == 4) {
            // The pair is 2w + w/2 wide and centred.
            const int x = (seen.clientWidth - (2 * w + w / 2)) / 2;
            EXPECT_EQ(seen.okRect.left, x);
            EXPECT_EQ(seen.noRect.left, x + w + w / 2);
            EXPECT_EQ(seen.okRect.top, templ.noRect.top);
            EXPECT_EQ(seen.noRect.right - seen.noRect.left, w);
        } else if ((c.style & 0x0F) == 0) {
            // A single OK button moves to where No stands in the three-button layout.
            EXPECT_TRUE(EqualRect(&seen.okRect, &templ.noRect)) << "OK in the middle place";
        } else {
            EXPECT_TRUE(EqualRect(&seen.okRect, &templ.okRect));
        }
    }
}

// The message stands over the middle of its owner, wherever the owner is,
// and stays whole on the screen when the owner is partly off it.
TEST(MessageDialog, CentredOnItsOwner) {
    UseOwnResources();
    // The third owner hangs off the left of the screen. For a dialog 400 wide the plain centre
    // would give (-500 + 200 - 400) / 2 = -350, so the work area's left edge is expected instead.
    const RECT places[] = {{40, 30, 640, 470}, {300, 200, 700, 500}, {-500, 100, 200, 400}};
    for (const RECT& place : places) {
        SCOPED_TRACE(place.left);
        HWND owner = ::CreateWindowExW(
            0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, place.left, place.top,
            place.right - place.left, place.bottom - place.top, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner, nullptr);
        RECT shown{};
        CMessageDlg dialog;
        RunWith(
            IDC_MESSAGE_TEXT,
            [&](HWND d) {
                ::GetWindowRect(d, &shown);
                ::PostMessageW(d, WM_COMMAND, IDOK, 0);
            },
            [&] { return dialog.Run(owner, kText, 0x10); });
        RECT work{};
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        const int w = shown.right - shown.left, h = shown.bottom - shown.top;
        const int x = std::max<int>(work.left, (place.left + place.right - w) / 2);
        // One pixel of slack allows for halving odd sizes with a different rounding.
        EXPECT_NEAR(shown.left, x, 1);
        EXPECT_NEAR(shown.top, (place.top + place.bottom - h) / 2, 1);
        ::DestroyWindow(owner);
    }
}

TEST(MessageDialog, AnIdWithoutAStringKeepsTheText) {
    UseOwnResources();
    CMessageDlg dialog;
    dialog.SetMessageId(kText);
    // This id has to stay out of the string table, or the test no longer covers a failed lookup.
    dialog.SetMessageId(9999);
    EXPECT_EQ(dialog.Text(), L"Closing, please wait...");
    EXPECT_EQ(dialog.m_style, 1u) << "style after construction";
}

// The end value alone does not tell OK from Esc, as both give 1. With the box ticked, OK sets the
// flag, while Esc and an abort leave it FALSE.
TEST(ReadinessWarning, TextCheckBoxAndFlag) {
    UseOwnResources();
    struct Case {
        const char* what;
        bool tick;
        int press;
        INT_PTR result;
        BOOL flag;
    } cases[] = {
        {"OK unticked", false, IDOK, 1, FALSE},
        {"OK ticked", true, IDOK, 1, TRUE},
        {"aborted", true, kAbort, 3, FALSE},
        {"Esc leaves the box untaken", true, kEscape, 1, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CReadinessWarningDlg dialog;
        std::wstring text, box;
        const INT_PTR result = RunWith(
            IDC_READINESS_NO_WARNING,
            [&](HWND d) {
                text = ItemText(d, IDC_READINESS_TEXT);
                box = ItemText(d, IDC_READINESS_NO_WARNING);
                // BM_SETCHECK changes the box without a click notification, so the dialog can
                // learn of the tick just by reading the box when it ends.
                if (c.tick)
                    ::SendDlgItemMessageW(d, IDC_READINESS_NO_WARNING, BM_SETCHECK, BST_CHECKED, 0);
                if (c.press == kAbort)
                    dialog.Abort();
                else if (c.press == kEscape)
                    PressEscape(d);
                else
                    ::PostMessageW(d, WM_COMMAND, c.press, 0);
            },
            [&] { return dialog.Run(nullptr); });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(dialog.DoNotShowAgain(), c.flag);
        EXPECT_FALSE(dialog.IsActive());
        EXPECT_EQ(text, L"Not all of the OBD II I/M Readiness Tests have completed on this "
                        L"vehicle. Some test results may be inaccurate.");
        EXPECT_EQ(box, L"Do not display this warning in the future");
    }
}

// The panel is centred over its owner, also over one narrower than itself;
// it holds the capture and the wait cursor until it goes.
TEST(BusyNotice, CentredCapturedAndGone) {
    UseOwnResources();
    // The second owner is narrower than the 350-pixel panel, so the centred position goes
    // negative: a client 184 wide gives (184 - 350) / 2 = -83, with the overhang shared by both
    // sides.
    for (int width : {800, 200}) {
        SCOPED_TRACE(width);
        HWND owner = ::CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                                       10, width, 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner, nullptr);
        RECT client{};
        ::GetClientRect(owner, &client);
        {
            // The inner scope ends the notice's life before the owner is destroyed, so the checks
            // after it see what its destructor leaves behind.
            CBusyNotice busy(owner);
            busy.Show(IDS_CLOSING);
            // The panel is looked up as a child of the owner by its control id, so its position is
            // compared in the owner's client coordinates.
            HWND panel = ::GetDlgItem(owner, IDC_BUSY_NOTICE);
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(panel, busy.Window());
            RECT rc{};
            ::GetWindowRect(panel, &rc);
            ::MapWindowPoints(nullptr, owner, reinterpret_cast<POINT*>(&rc), 2);
            EXPECT_EQ(rc.left, (client.right - 350) / 2);
            EXPECT_EQ(rc.top, (client.bottom - 50) / 2);
            EXPECT_EQ(rc.right - rc.left, 350);
            EXPECT_EQ(rc.bottom - rc.top, 50);
            if (width < 350)
                EXPECT_LT(rc.left, 0);
            EXPECT_EQ(::GetCapture(), panel);
            busy.Show(IDS_CLOSING);
            EXPECT_EQ(busy.Window(), panel) << "a second Show makes no second panel";
            // Loading a system cursor again gives the same shared handle, which is why comparing
            // handles works.
            EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_WAIT));
            EXPECT_TRUE(ShowsColour(panel, RGB(240, 254, 160)));
            LOGFONTW font{};
            ASSERT_TRUE(
                ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(panel, WM_GETFONT, 0, 0)),
                             sizeof font, &font));
            // A negative height asks for the character height without internal leading, here 13
            // pixels.
            EXPECT_EQ(font.lfHeight, -13);
            EXPECT_STREQ(font.lfFaceName, L"Verdana");
            EXPECT_EQ(font.lfWeight, FW_NORMAL);
            EXPECT_EQ(font.lfCharSet, ANSI_CHARSET);
            EXPECT_EQ(font.lfQuality, DRAFT_QUALITY);
            EXPECT_TRUE(ShowsColour(panel, RGB(0, 0, 0))) << "the text in black";
            if (width == 800)
                SaveScreenshot(owner, "busy-notice");
        }
        // The destructor has to remove the panel and also release the mouse capture; a capture
        // left behind would keep sending mouse input to the wrong window.
        EXPECT_EQ(::GetDlgItem(owner, IDC_BUSY_NOTICE), nullptr);
        EXPECT_EQ(::GetCapture(), nullptr);
        ::DestroyWindow(owner);
    }
    // Without an owner nothing shows.
    CBusyNotice none(nullptr);
    none.Show(IDS_CLOSING);
    EXPECT_EQ(none.Window(), nullptr);
}
