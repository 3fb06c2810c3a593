// The J2534 message log dialog over logs of its own: how server log lines are
// shown and cut, their colours, selecting with the mouse, copying, and what
// Clear and Close answer.
#include "ClipboardWait.h"
#include "DialogsTestSupport.h"

#include "liveviews/MessageLogDlg.h"
#include "resource.h"

#include <ole2.h>

#include <string>
#include <vector>

using namespace kvtest;

namespace {

constexpr int kTextWindowId = 1000;

// A SAFEARRAY of BSTR lines, destroyed with the holder.
class LogArray {
public:
    explicit LogArray(const std::vector<std::string>& lines) {
        m_array = ::SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(lines.size()));
        for (LONG i = 0; i < static_cast<LONG>(lines.size()); ++i) {
            const std::wstring wide(lines[i].begin(), lines[i].end());
            BSTR s = ::SysAllocString(wide.c_str());
            ::SafeArrayPutElement(m_array, &i, s);
            ::SysFreeString(s);
        }
    }
    ~LogArray() { ::SafeArrayDestroy(m_array); }
    LogArray(const LogArray&) = delete;
    LogArray& operator=(const LogArray&) = delete;
    SAFEARRAY* get() const { return m_array; }

private:
    SAFEARRAY* m_array = nullptr;
};

std::vector<std::string> ShownLines(CMessageLogDlg& dlg) {
    std::vector<std::string> lines;
    CTextLinesWnd& text = dlg.GetTextWindow();
    for (int i = 0; i < text.GetLineCount(); ++i) {
        CString line;
        text.GetLineText(i, line);
        lines.emplace_back(line.GetString());
    }
    return lines;
}

std::string ClipboardText() {
    std::string text;
    if (!OpenClipboardWithin(nullptr))
        return "<clipboard not opened>";
    if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
        if (const char* p = static_cast<const char*>(::GlobalLock(data))) {
            text = p;
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

// Whether some pixel of the window's band of rows has the colour.
bool BandHasColour(HWND wnd, int top, int bottom, COLORREF colour) {
    ::RedrawWindow(wnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    RECT client{};
    ::GetClientRect(wnd, &client);
    HDC dc = ::GetDC(wnd);
    bool found = false;
    for (int y = top; y < bottom && !found; ++y)
        for (int x = 0; x < client.right && !found; ++x)
            found = ::GetPixel(dc, x, y) == colour;
    ::ReleaseDC(wnd, dc);
    return found;
}

class MessageLogTest : public DialogTest {
protected:
    void SetUp() override {
        ::OleInitialize(nullptr);
        DialogTest::SetUp();
    }
    void TearDown() override {
        DialogTest::TearDown();
        ::OleUninitialize();
    }
};

const std::string kLongText(236, 'x');

} // namespace

TEST_F(MessageLogTest, LinesShowMarkStampAndTextAndLongOnesAreCut) {
    LogArray log({">0000012345  07 DF 01 00", "<0000012346 41 00 BE 1F", "0123456789",
                  "<0123456789", "<0000000001 " + kLongText});
    CMessageLogDlg dlg(log.get());
    std::vector<std::string> lines;
    WhenIdle([&] {
        lines = ShownLines(dlg);
        ClickButton(dlg.m_hWnd, IDCANCEL);
    });
    EXPECT_EQ(0, dlg.DoModal()) << "Close";
    const std::string blanks(13, ' ');
    const std::string longLine = "<0000000001:  " + kLongText; // 250 characters
    ASSERT_EQ(250u, longLine.size());
    const std::vector<std::string> expected = {
        ">0000012345:  07 DF 01 00",
        "<0000012346:  41 00 BE 1F",
        "|???",
        "<0123456789:  ",
        longLine.substr(0, 100),
        "<" + blanks + longLine.substr(100, 100),
        "<" + blanks + longLine.substr(200),
    };
    EXPECT_EQ(expected, lines);
    EXPECT_EQ(114u, lines.at(5).size());
    EXPECT_EQ(64u, lines.at(6).size());
}

TEST_F(MessageLogTest, ClearAnswersOkAndEscapeCloses) {
    LogArray log({">0000012345  07 DF 01 00"});
    {
        CMessageLogDlg dlg(log.get());
        WhenIdle([&] { ClickButton(dlg.m_hWnd, IDC_MESSAGE_LOG_CLEAR); });
        EXPECT_EQ(IDOK, dlg.DoModal());
    }
    {
        CMessageLogDlg dlg(log.get());
        WhenIdle([&] { ::SendMessageA(dlg.m_hWnd, WM_COMMAND, IDCANCEL, 0); });
        EXPECT_EQ(0, dlg.DoModal());
    }
}

TEST_F(MessageLogTest, CopyJoinsTheLinesWithoutATrailingSeparator) {
    LogArray log({">0000012345  07 DF 01 00", "<0000012346 41 00", "0123"});
    CMessageLogDlg dlg(log.get());
    std::string copied;
    WhenIdle([&] {
        // A clipboard held open elsewhere would refuse the copy.
        EXPECT_TRUE(WaitForFreeClipboard());
        ClickButton(dlg.m_hWnd, IDC_MESSAGE_LOG_COPY);
        EXPECT_TRUE(::IsWindowVisible(dlg.m_hWnd)) << "the dialog stays open";
    });
    WhenIdle([&] {
        copied = ClipboardText();
        ClickButton(dlg.m_hWnd, IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_EQ(">0000012345:  07 DF 01 00\r\n<0000012346:  41 00\r\n|???", copied);
}

TEST_F(MessageLogTest, EmptyLogShowsAnEmptyWindowWithoutScrollBarsAndNoLogNoWindow) {
    LogArray empty({});
    DWORD style = 0;
    bool present = false;
    {
        CMessageLogDlg dlg(empty.get());
        WhenIdle([&] {
            HWND text = ::GetDlgItem(dlg.m_hWnd, kTextWindowId);
            present = text != nullptr;
            style = static_cast<DWORD>(::GetWindowLongA(text, GWL_STYLE));
            EXPECT_FALSE(dlg.GetTextWindow().CopyToClipboard()) << "nothing to copy";
            ClickButton(dlg.m_hWnd, IDCANCEL);
        });
        dlg.DoModal();
    }
    EXPECT_TRUE(present);
    EXPECT_EQ(0u, style & (WS_VSCROLL | WS_HSCROLL));
    {
        CMessageLogDlg dlg(nullptr);
        WhenIdle([&] {
            present = ::GetDlgItem(dlg.m_hWnd, kTextWindowId) != nullptr;
            ClickButton(dlg.m_hWnd, IDCANCEL);
        });
        dlg.DoModal();
    }
    EXPECT_FALSE(present);
}

TEST_F(MessageLogTest, LinesAreColouredByDirectionAndLongLogsScroll) {
    std::vector<std::string> many = {"<0000000001 41 00", ">0000000002 01 00", "0123"};
    for (int i = 0; i < 80; ++i)
        many.push_back(">0000000003 " + kLongText.substr(0, 150));
    LogArray log(many);
    CMessageLogDlg dlg(log.get());
    bool red = false, blue = false, blueInRedLine = true;
    DWORD style = 0;
    int scrolled = -1;
    WhenIdle([&] {
        CTextLinesWnd& text = dlg.GetTextWindow();
        const int h = text.GetLineHeight(0);
        red = BandHasColour(text.m_hWnd, 0, h, RGB(255, 0, 0));
        blueInRedLine = BandHasColour(text.m_hWnd, 0, h, RGB(0, 0, 255));
        blue = BandHasColour(text.m_hWnd, h, 2 * h, RGB(0, 0, 255));
        style = static_cast<DWORD>(::GetWindowLongA(text.m_hWnd, GWL_STYLE));
        ::SendMessageA(text.m_hWnd, WM_VSCROLL, SB_LINEDOWN, 0);
        scrolled = ::GetScrollPos(text.m_hWnd, SB_VERT);
        ::SendMessageA(text.m_hWnd, WM_VSCROLL, SB_TOP, 0);
        EXPECT_EQ(0, ::GetScrollPos(text.m_hWnd, SB_VERT));
        ::SendMessageA(text.m_hWnd, WM_VSCROLL, SB_LINEUP, 0);
        EXPECT_EQ(0, ::GetScrollPos(text.m_hWnd, SB_VERT)) << "clamped at the top";
        EXPECT_EQ(h, scrolled) << "one line";
        ClickButton(dlg.m_hWnd, IDCANCEL);
    });
    dlg.DoModal();
    EXPECT_TRUE(red);
    EXPECT_FALSE(blueInRedLine);
    EXPECT_TRUE(blue);
    EXPECT_NE(0u, style & WS_VSCROLL);
    EXPECT_NE(0u, style & WS_HSCROLL);
}

TEST_F(MessageLogTest, DraggingBackwardsSelectsWhatDraggingForwardsSelects) {
    LogArray log({">0000012345  07 DF 01 00", "<0000012346 41 00 BE 1F"});
    CMessageLogDlg dlg(log.get());
    CTextSelection forwards, backwards;
    std::string copied;
    WhenIdle([&] {
        CTextLinesWnd& text = dlg.GetTextWindow();
        const int h = text.GetLineHeight(0), w = text.GetColumnWidth(0);
        auto at = [&](int line, int column) {
            return MAKELPARAM(column * w + w / 2, line * h + h / 2);
        };
        auto drag = [&](LPARAM from, LPARAM to) {
            ::SendMessageA(text.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, from);
            ::SendMessageA(text.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, to);
            ::SendMessageA(text.m_hWnd, WM_LBUTTONUP, 0, to);
            return text.GetSelection();
        };
        forwards = drag(at(0, 2), at(1, 5));
        backwards = drag(at(1, 5), at(0, 2));
        ClickButton(dlg.m_hWnd, IDCANCEL);
    });
    dlg.DoModal();
    for (const CTextSelection* s : {&forwards, &backwards}) {
        EXPECT_EQ(0, s->startLine);
        EXPECT_EQ(2, s->startColumn);
        EXPECT_EQ(1, s->endLine);
        EXPECT_EQ(5, s->endColumn);
    }
    int first = 0, last = 0;
    ASSERT_TRUE(backwards.ColumnRange(0, 25, first, last));
    EXPECT_EQ(2, first);
    EXPECT_EQ(24, last);
    ASSERT_TRUE(backwards.ColumnRange(1, 25, first, last));
    EXPECT_EQ(0, first);
    EXPECT_EQ(4, last);
}
