// The small controls of the program in real windows: the about box, the IP
// address edit, the history combo box, the transparent bitmap static and
// off-screen painting.
#include "DialogsTestIds.h"
#include "DialogsTestSupport.h"

#include "HistoryComboBox.h"
#include "IPAddressEdit.h"
#include "KvAboutDlg.h"
#include "MemDC.h"
#include "TransparentBitmapStatic.h"
#include "resource.h"

#include <regex>

using namespace kvtest;

namespace {

CString ItemText(HWND dlg, int id) {
    char text[1024] = {};
    ::GetDlgItemTextA(dlg, id, text, sizeof text);
    return text;
}

TEST_F(DialogTest, AboutBoxShowsTitleVersionBuildTimeAndNotices) {
    CKvAboutDlg about;
    CString caption, title, owner, legal;
    LRESULT help = 1;
    WhenIdle([&] {
        HWND h = about.m_hWnd;
        caption = about.GetWindowText();
        title = ItemText(h, IDC_KV_ABOUT_TITLE);
        owner = ItemText(h, IDC_KV_ABOUT_OWNERSHIP);
        legal = ItemText(h, IDC_KV_ABOUT_LEGAL);
        HELPINFO info{sizeof info};
        help = ::SendMessage(h, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        ClickButton(h, IDOK);
    });
    ASSERT_EQ(IDOK, about.DoModal());
    EXPECT_STREQ("Plenmoor Pro", caption);
    std::string t = static_cast<LPCSTR>(title);
    EXPECT_TRUE(std::regex_match(
        t,
        std::regex(R"(Plenmoor Pro  Version  5\.11\.9\.0\n\([A-Z][a-z]{2} [ 1-3][0-9] 20[0-9]{2} )"
                   R"([0-2][0-9]:[0-5][0-9]:[0-5][0-9]\))")))
        << t;
    EXPECT_STREQ("Copyright (C) Darnovel. All rights reserved.", owner);
    EXPECT_EQ(0, legal.Find("Warning: This computer program is protected by copyright law"));
    EXPECT_EQ(0, help) << "the about box offers no help";
}

// A host dialog with the controls of the test template bound to the classes.
class ControlHost : public CDialog {
public:
    ControlHost() : CDialog(IDD_TEST_CONTROL_HOST) {}
    BOOL Open() {
        if (!Create(IDD_TEST_CONTROL_HOST))
            return FALSE;
        m_ip.SubclassDlgItem(IDC_TEST_IP_EDIT, this);
        m_historyA.SubclassDlgItem(IDC_TEST_HISTORY_A, this);
        m_historyB.SubclassDlgItem(IDC_TEST_HISTORY_B, this);
        m_bitmap.SubclassDlgItem(IDC_TEST_BITMAP, this);
        SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        ShowWindow(SW_SHOW);
        UpdateWindow();
        return TRUE;
    }
    ~ControlHost() override {
        if (m_hWnd)
            DestroyWindow();
    }
    CIPAddressEdit m_ip;
    CHistoryComboBox m_historyA, m_historyB;
    CTransparentBitmapStatic m_bitmap;
};

struct IPEditCase {
    const char* name;
    int caret;
    const char* typed; // '\b' for back space
    const char* text;
    int caretAfter;
};

class IPAddressEditTest : public DialogTest, public ::testing::WithParamInterface<IPEditCase> {};

TEST_P(IPAddressEditTest, OverwritesDigitsSkipsDotsAndRefusesOthers) {
    const IPEditCase& c = GetParam();
    ControlHost host;
    ASSERT_TRUE(host.Open());
    CIPAddressEdit::SetIPAddressToWindow(&host.m_ip, 0xC0A8010A);
    host.m_ip.SetFocus();
    host.m_ip.SetSel(c.caret, c.caret);
    for (const char* p = c.typed; *p; ++p)
        host.m_ip.SendMessage(WM_CHAR, static_cast<BYTE>(*p), 1);
    EXPECT_STREQ(c.text, host.m_ip.GetWindowText());
    int start = -1, end = -1;
    host.m_ip.GetSel(start, end);
    EXPECT_EQ(c.caretAfter, start);
    EXPECT_EQ(start, end);
}

INSTANTIATE_TEST_SUITE_P(
    Typing, IPAddressEditTest,
    ::testing::Values(IPEditCase{"DigitBeforeDotGoesPastIt", 3, "9", "192.968.001.010", 5},
                      IPEditCase{"DigitAtGroupEndSkipsTheNextDot", 2, "7", "197.168.001.010", 4},
                      IPEditCase{"ThreeDigitsFillAGroupAndMoveOn", 8, "254", "192.168.254.010", 12},
                      IPEditCase{"BackSpaceBehindADotOnlyMoves", 8, "\b", "192.168.001.010", 7},
                      IPEditCase{"BackSpaceTurnsTheDigitIntoZero", 6, "\b", "192.108.001.010", 5},
                      IPEditCase{"BackSpaceAtTheStartZeroesTheFirstDigit", 0, "\b",
                                 "092.168.001.010", 0},
                      IPEditCase{"LetterIsRefused", 0, "a", "192.168.001.010", 0},
                      IPEditCase{"BlankAndDotAreRefused", 5, " .", "192.168.001.010", 5},
                      IPEditCase{"NothingIsTypedAtTheEnd", 15, "5", "192.168.001.010", 15}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogTest, IPAddressEditSwallowsDeleteAndInsertKeys) {
    ControlHost host;
    ASSERT_TRUE(host.Open());
    CIPAddressEdit::SetIPAddressToWindow(&host.m_ip, 0x0A000001);
    host.m_ip.SetFocus();
    host.m_ip.SetSel(0, 15);
    host.m_ip.SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    host.m_ip.SendMessage(WM_KEYDOWN, VK_INSERT, 0);
    EXPECT_STREQ("010.000.000.001", host.m_ip.GetWindowText());
}

struct AddressCase {
    const char* text;
    bool valid;
    DWORD address;
};

TEST_F(DialogTest, IPAddressReadFromAWindowAcceptsOnlyValidAddresses) {
    const AddressCase cases[] = {
        {"192.168.001.010", true, 0xC0A8010A},
        {"10.0.0.1", true, 0x0A000001},
        {"255.255.255.255", true, 0xFFFFFFFF},
        {"256.000.000.001", false, 0},
        {"192.168.001", false, 0},
        {"192.168.001.010.5", false, 0},
        {"192.168.0a1.010", false, 0},
        {"", false, 0},
        {"-1.000.000.001", false, 0},
    };
    ControlHost host;
    ASSERT_TRUE(host.Open());
    for (const AddressCase& c : cases) {
        host.m_ip.SetWindowText(c.text);
        DWORD address = 12345;
        EXPECT_EQ(c.valid, CIPAddressEdit::GetIPAddressFromWindow(&host.m_ip, address)) << c.text;
        EXPECT_EQ(c.address, address) << c.text;
    }
}

std::vector<CString> Entries(const CComboBox& combo) {
    std::vector<CString> out;
    for (int i = 0; i < combo.GetCount(); ++i) {
        CString t;
        combo.GetLBText(i, t);
        out.push_back(t);
    }
    return out;
}

TEST_F(DialogTest, HistoryKeepsTenNewestFirstWithoutDuplicates) {
    ControlHost host;
    ASSERT_TRUE(host.Open());
    CHistoryComboBox& combo = host.m_historyA;
    for (int i = 1; i <= 11; ++i) {
        CString folder;
        folder.Format("C:\\Folder%d", i);
        combo.AddToHistory(folder);
    }
    auto entries = Entries(combo);
    ASSERT_EQ(10u, entries.size());
    EXPECT_STREQ("C:\\Folder11", entries.front());
    EXPECT_STREQ("C:\\Folder2", entries.back()) << "the oldest went";
    combo.AddToHistory("C:\\Folder5");
    entries = Entries(combo);
    ASSERT_EQ(10u, entries.size());
    EXPECT_STREQ("C:\\Folder5", entries[0]);
    EXPECT_STREQ("C:\\Folder11", entries[1]);
    EXPECT_EQ(1, std::count(entries.begin(), entries.end(), CString("C:\\Folder5")));
    EXPECT_EQ(0, combo.GetCurSel());
}

TEST_F(DialogTest, TwoHistoryCombosKeepTheirOwnListsAcrossSaveAndLoad) {
    {
        ControlHost host;
        ASSERT_TRUE(host.Open());
        host.m_historyB.SetHistorySection("OBDII");
        host.m_historyA.AddToHistory("C:\\Events\\Old");
        host.m_historyA.AddToHistory("C:\\Events");
        host.m_historyB.AddToHistory("C:\\Snaplists");
        host.m_historyA.SaveHistory();
        host.m_historyB.SaveHistory();
    }
    EXPECT_EQ(2u, ReadRaw(kUserRoot + "History", "Count").AsDword());
    EXPECT_EQ("C:\\Events", ReadRaw(kUserRoot + "History", "Item1").AsString());
    EXPECT_EQ("C:\\Events\\Old", ReadRaw(kUserRoot + "History", "Item2").AsString());
    EXPECT_EQ(1u, ReadRaw(kUserRoot + "OBDII", "Count").AsDword());

    ControlHost again;
    ASSERT_TRUE(again.Open());
    again.m_historyB.SetHistorySection("OBDII");
    again.m_historyA.LoadHistory();
    again.m_historyB.LoadHistory();
    auto a = Entries(again.m_historyA);
    auto b = Entries(again.m_historyB);
    ASSERT_EQ(2u, a.size());
    EXPECT_STREQ("C:\\Events", a[0]);
    EXPECT_STREQ("C:\\Events\\Old", a[1]);
    ASSERT_EQ(1u, b.size());
    EXPECT_STREQ("C:\\Snaplists", b[0]);
}

TEST_F(DialogTest, HistoryLoadSkipsEmptyEntriesAndStopsAtTheCount) {
    WriteDword(kUserRoot + "History", "Count", 3);
    WriteString(kUserRoot + "History", "Item1", "C:\\One");
    WriteString(kUserRoot + "History", "Item2", "");
    WriteString(kUserRoot + "History", "Item3", "C:\\Three");
    WriteString(kUserRoot + "History", "Item4", "C:\\Beyond");
    ControlHost host;
    ASSERT_TRUE(host.Open());
    host.m_historyA.LoadHistory();
    auto a = Entries(host.m_historyA);
    ASSERT_EQ(2u, a.size());
    EXPECT_STREQ("C:\\One", a[0]);
    EXPECT_STREQ("C:\\Three", a[1]);
}

// Keys reach the combo's edit field as typed: the key-down passes the
// pre-translation, where the dialog's translation makes the character.
void Type(HWND edit, UINT key) {
    ::PostMessage(edit, WM_KEYDOWN, key, 1);
    ::PostMessage(edit, WM_KEYUP, key, 0xC0000001);
    PumpFor(30);
}

TEST_F(DialogTest, HistoryCompletesTypedTextButNotAfterBackSpace) {
    ControlHost host;
    ASSERT_TRUE(host.Open());
    CHistoryComboBox& combo = host.m_historyA;
    combo.AddToHistory("data\\events");
    combo.AddToHistory("shop");
    combo.SetWindowText("");
    HWND edit = ::GetWindow(combo.m_hWnd, GW_CHILD);
    ASSERT_TRUE(edit);
    ::SetFocus(edit);
    Type(edit, 'D');
    Type(edit, 'A');
    EXPECT_STREQ("data\\events", combo.GetWindowText());
    DWORD sel = combo.GetEditSel();
    EXPECT_EQ(2, LOWORD(sel)) << "the completed tail is selected";
    EXPECT_EQ(11, HIWORD(sel));

    Type(edit, VK_BACK);
    EXPECT_FALSE(combo.IsAutoCompleteOn());
    EXPECT_STREQ("da", combo.GetWindowText()) << "back space removes the tail, no completion";

    Type(edit, 'X');
    EXPECT_TRUE(combo.IsAutoCompleteOn());
    EXPECT_STREQ("dax", combo.GetWindowText()) << "no entry begins so: the text stays";
    sel = combo.GetEditSel();
    EXPECT_EQ(3, LOWORD(sel));
    EXPECT_EQ(3, HIWORD(sel));
}

HBITMAP HalfMagentaBitmap(int w, int h, COLORREF right) {
    HDC screen = ::GetDC(nullptr);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, w, h);
    HDC mem = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    RECT left{0, 0, w / 2, h}, rest{w / 2, 0, w, h};
    HBRUSH magenta = ::CreateSolidBrush(RGB(255, 0, 255));
    HBRUSH other = ::CreateSolidBrush(right);
    ::FillRect(mem, &left, magenta);
    ::FillRect(mem, &rest, other);
    ::DeleteObject(magenta);
    ::DeleteObject(other);
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return bmp;
}

TEST_F(DialogTest, TransparentPaintingKeepsTheBackgroundUnderMagentaOnBothPaths) {
    for (bool maskBlt : {true, false}) {
        HDC screen = ::GetDC(nullptr);
        HDC target = ::CreateCompatibleDC(screen);
        HBITMAP canvas = ::CreateCompatibleBitmap(screen, 20, 10);
        ::ReleaseDC(nullptr, screen);
        HGDIOBJ old = ::SelectObject(target, canvas);
        RECT all{0, 0, 20, 10};
        HBRUSH green = ::CreateSolidBrush(RGB(0, 128, 0));
        ::FillRect(target, &all, green);
        ::DeleteObject(green);
        HBITMAP picture = HalfMagentaBitmap(20, 10, RGB(0, 0, 255));
        CTransparentBitmapStatic::PaintTransparent(target, picture, 20, 10, maskBlt);
        EXPECT_EQ(RGB(0, 128, 0), ::GetPixel(target, 3, 5)) << "mask blit " << maskBlt;
        EXPECT_EQ(RGB(0, 0, 255), ::GetPixel(target, 15, 5)) << "mask blit " << maskBlt;
        ::SelectObject(target, old);
        ::DeleteObject(canvas);
        ::DeleteObject(picture);
        ::DeleteDC(target);
    }
}

TEST_F(DialogTest, TransparentBitmapStaticShowsTheDialogThroughMagenta) {
    ControlHost host;
    ASSERT_TRUE(host.Open());
    HBITMAP picture = HalfMagentaBitmap(40, 20, RGB(0, 0, 255));
    host.m_bitmap.SetBitmap(picture);
    RECT r;
    host.m_bitmap.GetWindowRect(&r);
    POINT origin{r.left, r.top};
    ::ScreenToClient(host.m_hWnd, &origin);
    COLORREF beside = ClientPixel(host.m_hWnd, origin.x - 3, origin.y + 10);
    EXPECT_EQ(beside, ClientPixel(host.m_hWnd, origin.x + 5, origin.y + 10));
    EXPECT_EQ(RGB(0, 0, 255), ClientPixel(host.m_hWnd, origin.x + 30, origin.y + 10));
    host.m_bitmap.SetBitmap(nullptr);
    ::DeleteObject(picture);
}

// A target that says it is a raster printer.
class PrinterLikeDC : public CDC {
public:
    int GetDeviceCaps(int index) const override {
        return index == TECHNOLOGY ? DT_RASPRINTER : CDC::GetDeviceCaps(index);
    }
};

TEST_F(DialogTest, MemDCDrawsOffScreenAndCopiesTheClipBoxOnce) {
    HDC screen = ::GetDC(nullptr);
    HBITMAP canvas = ::CreateCompatibleBitmap(screen, 40, 40);
    for (bool printer : {false, true}) {
        std::unique_ptr<CDC> target =
            printer ? std::make_unique<PrinterLikeDC>() : std::make_unique<CDC>();
        target->Attach(::CreateCompatibleDC(screen));
        HGDIOBJ old = ::SelectObject(*target, canvas);
        RECT all{0, 0, 40, 40};
        target->FillSolidRect(&all, RGB(255, 255, 255));
        HRGN clip = ::CreateRectRgn(10, 10, 30, 30);
        ::SelectClipRgn(*target, clip);
        ::DeleteObject(clip);
        {
            CMemDC mem(target.get());
            EXPECT_EQ(!printer, mem.IsMemory());
            mem.FillSolidRect(&all, RGB(255, 0, 0));
            COLORREF during = ::GetPixel(*target, 20, 20);
            EXPECT_EQ(printer ? RGB(255, 0, 0) : RGB(255, 255, 255), during)
                << (printer ? "a printer is drawn on directly" : "nothing reaches the target yet");
        }
        ::SelectClipRgn(*target, nullptr);
        EXPECT_EQ(RGB(255, 0, 0), ::GetPixel(*target, 20, 20));
        EXPECT_EQ(RGB(255, 0, 0), ::GetPixel(*target, 10, 10)) << "drawn in target coordinates";
        EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(*target, 5, 5)) << "outside the clip box";
        EXPECT_EQ(RGB(255, 255, 255), ::GetPixel(*target, 30, 30));
        ::SelectObject(*target, old);
    }
    ::DeleteObject(canvas);
    ::ReleaseDC(nullptr, screen);
}

} // namespace
