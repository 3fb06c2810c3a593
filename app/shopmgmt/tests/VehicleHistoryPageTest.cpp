// The Ashgrove vehicle history page of the program, made as any owner makes
// it (a child window over an RO) with the LedgerPlus stand-in registered as
// the partner: its header and columns, the visits drawn as bands, expanding
// and collapsing, the empty page, scrolling and reloading. What the page
// draws is read back from the screen and from a metafile of its drawing;
// screenshots of the collapsed and the expanded page are kept as artifacts.
#include "shell/KelvarinSettings.h"
#include "shopmgmt/AGVehicleHistoryPage.h"

#include "areas/shopmgmt_ids.h"
#include "EmfReader.h"
#include "RegTestUtil.h"
#include "ServerRegistration.h"
#include "kvtesting/Artifacts.h"
#include "style/StylePresets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// SetUp writes the value "Log" under this key and WriteScenario the value "Scenario"; both hold
// paths in the temporary folder. The key's snapshot is taken before either write.
const std::string kScenarioKey = "HKEY_CURRENT_USER\\Software\\KelvarinTest\\LedgerPlus";
const std::string kProductKey = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin";
const std::string kDesktopKey = "HKEY_CURRENT_USER\\Control Panel\\Desktop";

// Repeats a phrase of 40 characters, its closing space included, and cuts the result to exactly
// the length asked for. Words(700) is 17 whole phrases and "worn caliper slides ", so it ends in a
// space; Words(648) ends in "worn cal". An expected text is best built with the same calls.
std::string Words(size_t bytes) {
    std::string text;
    while (text.size() < bytes)
        text += "worn caliper slides cleaned and greased ";
    return text.substr(0, bytes);
}

// RO handle 1: three visits of its vehicle (one record of "^" only, one of an
// unknown kind and one with a multi-line text of two kilobytes among them);
// RO handle 2: none. "\n" in a scenario record is a line break.
std::string Scenario() {
    // The newest visit comes first here, while the tests expect the page to list the oldest first.
    // Counting the caret-separated fields of the first record from 1, field 4 is the kind, 5 the
    // text, 10 the hours, 11 and 13 the technicians, and 17 and 18 two further notes. A "\\n"
    // reaches the file as two characters, whereas a real "\n" ends the record.
    return "ro 1 5010 2\nro 2 5020 2\n"
           "history 1 5001^03/05/2024^81200^1^Replace front pads^^^^^1.5^Pat^^Lee^^^^"
           "Customer waits^Grinding noise\\nwhen braking\n"
           "history 1 5001^03/05/2024^81200^0^Brake pads front^BP-100^2^P^Acme\n"
           "history 1 4990^11/02/2023^76000^1^Oil change^^^^^0.5^Lee\n"
           "history 1 4990^11/02/2023^76000^5^Checked fluids\\nall good\n"
           "history 1 ^\n"
           "history 1 4800^06/15/2023^70000^9^Unknown kind\n"
           "history 1 4800^06/15/2023^70000^0^Wiper blades^WB-20^2^^Wipe\n"
           "history 1 4800^06/15/2023^70000^6^Inspection^^^^^^^^^^^^^^^^^" +
           Words(700) + "\\n" + Words(700) + "\\n" + Words(648) + "\n";
}

// The handler below is a plain function without a context argument, so what it collects sits in a
// global. SetUp empties it, and a test can then count the messages of its own run.
std::vector<std::string> g_messages;
// Answers IDOK at once, so a test that provokes an error does not wait for a user.
int CaptureMessage(LPCSTR text, UINT) {
    g_messages.emplace_back(text);
    return IDOK;
}

// The page is constructed with a pointer to this object. The fixture therefore declares m_owner
// before m_page, which destroys the owner after the page.
class FixedRO : public IVehicleHistoryOwner {
public:
    explicit FixedRO(const char* id) : m_id(id) {}
    CString GetROIdText() const override { return m_id; }

private:
    CString m_id;
};

// Handles what is queued for this thread, paint messages included, and returns as soon as the
// queue is empty. It removes what it handles, so a test that wants to see a posted message has to
// look for it before pumping.
void Pump() {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

// Takes client coordinates. The colour comes from the window's display context, so the window has
// to be visible and painted first; a point outside it yields CLR_INVALID, which matches no RGB
// value.
COLORREF PixelAt(HWND wnd, int x, int y) {
    HDC dc = ::GetDC(wnd);
    const COLORREF color = ::GetPixel(dc, x, y);
    ::ReleaseDC(wnd, dc);
    return color;
}

// The window as it is on the screen, as a 24-bit BMP.
bool SaveWindowShot(HWND wnd, const std::string& name) {
    // The rectangle is in screen coordinates and includes frame and caption, because the copy
    // below reads the screen and not the window. Whatever covers the window at that moment is
    // copied too.
    RECT r{};
    ::GetWindowRect(wnd, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    HDC screen = ::GetDC(nullptr);
    HDC mem = ::CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    // A positive height makes the section bottom-up, the row order of a BMP file, so its bits can
    // be written out unchanged. The fields left out are zero, which means uncompressed.
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, 24};
    void* bits = nullptr;
    HBITMAP dib = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The former bitmap is kept because dib has to be deselected before it is deleted. GdiFlush
    // after the copy makes GDI finish its batched drawing before the memory behind bits is read
    // directly.
    HGDIOBJ old = ::SelectObject(mem, dib);
    ::BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    ::GdiFlush();
    // BMP rows are padded to a multiple of four bytes: a width of 1101 gives 3303 bytes of pixels
    // and a row of 3304.
    const DWORD size = ((static_cast<DWORD>(w) * 3 + 3) & ~3u) * static_cast<DWORD>(h);
    // 0x4D42 is stored low byte first and so appears in the file as "BM". The last field is the
    // offset of the pixels, 14 + 40 = 54, as a 24-bit picture has no colour table here.
    BITMAPFILEHEADER fh{0x4D42, static_cast<DWORD>(sizeof fh + sizeof bi.bmiHeader + size), 0, 0,
                        static_cast<DWORD>(sizeof fh + sizeof bi.bmiHeader)};
    std::ofstream out(kvtest::ArtifactPath(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&fh), sizeof fh);
    out.write(reinterpret_cast<const char*>(&bi.bmiHeader), sizeof bi.bmiHeader);
    out.write(static_cast<const char*>(bits), size);
    ::SelectObject(mem, old);
    ::DeleteObject(dib);
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
    return out.good();
}

// Each test gets its own host window, server registration, log and scenario. A test calls Open for
// the page and then checks the model, the hot spots, the scroll bars, the drawn texts or the log.
// Tests that need another scenario or no server change that before Open or before a further
// Reload.
class HistoryPage : public ::testing::Test {
protected:
    void SetUp() override {
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&icc);
        // The three snapshots come before the first registry write and before the registration, so
        // they see the keys as they were before the test. TearDown lets go of them in the opposite
        // order, after the server.
        m_product = std::make_unique<kvtest::KeySnapshot>(kProductKey);
        m_scenarioKey = std::make_unique<kvtest::KeySnapshot>(kScenarioKey);
        m_desktop = std::make_unique<kvtest::KeySnapshot>(kDesktopKey);
        m_server = std::make_unique<kvtest::ScopedServerRegistration>(LEDGERPLUS_STANDIN_PATH);
        // A failed assertion here skips the test body, but TearDown still runs. It copes with a
        // half-built fixture, as resetting an empty pointer and destroying a window that was not
        // created do nothing.
        ASSERT_TRUE(m_server->Registered());
        GetAppSettings()->SetMessageHandler(CaptureMessage);
        g_messages.clear();
        char folder[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, folder);
        // The name is the same for every test, so a log left by an earlier run is deleted first;
        // otherwise LogOf would count its calls as well.
        m_log = std::string(folder) + "history-page-test.log";
        ::DeleteFileA(m_log.c_str());
        kvtest::WriteString(kScenarioKey, "Log", m_log);
        WriteScenario(Scenario());
        // A class background may be a system colour instead of a brush, given as its index plus
        // one.
        LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                          reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        // The window is visible because PixelAt and SaveWindowShot read from the display. Its 1100
        // pixels leave room for the 975 of the columns, so a page filling it needs no sideways
        // scrolling.
        ASSERT_TRUE(m_host.CreateEx(0, cls, "Vehicle history", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                    0, 1100, 560, nullptr, nullptr));
    }
    // The page goes before its host, since destroying a parent window also destroys its children,
    // and before the registration it was loaded with. CoUninitialize comes last, when the page and
    // the registration are gone.
    void TearDown() override {
        m_page.reset();
        m_host.DestroyWindow();
        GetAppSettings()->SetMessageHandler(nullptr);
        m_server.reset();
        m_desktop.reset();
        m_scenarioKey.reset();
        m_product.reset();
        ::DeleteFileA(m_log.c_str());
        ::CoUninitialize();
    }
    // Writes the text to a new numbered file and points the "Scenario" value at it, so a second
    // call within a test leaves the first file alone. The count starts again with each test, which
    // then overwrites the files of the one before.
    void WriteScenario(const std::string& text) {
        char folder[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, folder);
        const std::string path =
            std::string(folder) + "history-page-" + std::to_string(++m_scenarios) + ".txt";
        // Binary mode keeps "\n" a single byte. The unnamed stream is destroyed at the end of this
        // statement, so the file is complete and closed before the registry names it.
        std::ofstream(path, std::ios::binary) << text;
        kvtest::WriteString(kScenarioKey, "Scenario", path);
    }
    // The page over the RO, filling the host's client area, loaded and shown.
    CAGVehicleHistoryPage& Open(const char* roId, SIZE size = {0, 0}) {
        // Replaces the owner before the page, so a test that opens a second page resets m_page
        // first; the earlier page would otherwise hold a pointer to a deleted owner.
        m_owner = std::make_unique<FixedRO>(roId);
        m_page = std::make_unique<CAGVehicleHistoryPage>(m_owner.get());
        EXPECT_TRUE(m_page->Create(&m_host));
        RECT client{};
        m_host.GetClientRect(&client);
        // A width of zero, the default, means the whole client area. A given size puts the page in
        // the host's top left corner, which is how the scrolling tests get a page smaller than its
        // content.
        if (size.cx > 0)
            client = {0, 0, size.cx, size.cy};
        m_page->MoveWindow(&client);
        // The page has its final size before the load, so the layout is made for that size. This
        // is the one load that Open asks for, and the test that counts the logged calls relies on
        // there being just one.
        m_page->Reload(FALSE);
        m_page->ShowWindow(SW_SHOW);
        // Showing the page posts messages and leaves it to be painted. Both are finished before
        // the caller reads hot spots or pixels, and before a test looks for newly posted messages.
        Pump();
        m_page->UpdateWindow();
        return *m_page;
    }
    // The texts one drawing of the page puts down, as a metafile records them.
    std::vector<kvtest::EmfText> DrawnTexts() {
        // Without a file name the metafile is kept in memory, and without a reference context it
        // takes the display's resolution, so its coordinates compare with pixels.
        CMetaFileDC dc;
        EXPECT_TRUE(dc.CreateEnhanced(nullptr, nullptr, nullptr, nullptr));
        m_page->DrawContent(&dc);
        // Closing hands the metafile to this method, which has to delete it. The records are read
        // out before that.
        HENHMETAFILE emf = dc.CloseEnhanced();
        kvtest::EmfRecords records = kvtest::ReadEmf(emf);
        ::DeleteEnhMetaFile(emf);
        return records.texts;
    }
    // Compares whole text records, not parts. "WB-20" is therefore not found in "WB-20/", and a
    // line drawn in two pieces has to be looked up by its pieces.
    static bool Has(const std::vector<kvtest::EmfText>& texts, const std::string& text) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const kvtest::EmfText& t) { return t.text == text; });
    }
    // Walks the model with its own cursor, so no second walk may start inside the loop. The
    // pointers refer to the model's visits; after a Reload the tests fetch them again.
    std::vector<CVehicleHistoryVisit*> Visits() {
        std::vector<CVehicleHistoryVisit*> visits;
        CVehicleHistoryModel& model = m_page->GetModel();
        for (CVehicleHistoryVisit* v = model.GetFirst(); v; v = model.GetNext())
            visits.push_back(v);
        return visits;
    }
    // Takes client coordinates and sends just the release of the button, the message that toggles
    // a visit. The repaint afterwards brings the hot spots up to date for the next read.
    void Click(POINT at) {
        m_page->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        Pump();
        m_page->UpdateWindow();
    }
    static POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
    // Returns the log lines that start with the object's name and a space, without that prefix:
    // "detail 29 1" gives "29 1" for "detail". The space keeps a longer name with the same
    // beginning from matching. A log that does not exist gives an empty list.
    std::vector<std::string> LogOf(const std::string& object) {
        std::vector<std::string> lines;
        std::ifstream in(m_log);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.rfind(object + " ", 0) == 0)
                lines.push_back(line.substr(object.size() + 1));
        }
        return lines;
    }
    // SIF_ALL fetches range, page and position together, so one call serves every check on a bar.
    SCROLLINFO Bar(int bar) {
        SCROLLINFO info{sizeof info, SIF_ALL};
        ::GetScrollInfo(m_page->m_hWnd, bar, &info);
        return info;
    }

    std::unique_ptr<kvtest::KeySnapshot> m_product, m_scenarioKey, m_desktop;
    std::unique_ptr<kvtest::ScopedServerRegistration> m_server;
    std::string m_log;
    int m_scenarios = 0;
    CWnd m_host;
    // Members are destroyed from the last to the first: the page, then its owner, then the host.
    // Keep this order when adding members that the page depends on.
    std::unique_ptr<FixedRO> m_owner;
    std::unique_ptr<CAGVehicleHistoryPage> m_page;
};

TEST_F(HistoryPage, ShowsTheTenColumnsUnderItsHeaderStrip) {
    CAGVehicleHistoryPage& page = Open("1");
    CVehicleHistoryHeaderCtrl& header = page.GetHeader();
    // The header's notifications carry this number, and the divider test sends WM_NOTIFY with the
    // same 1.
    EXPECT_EQ(1, header.GetDlgCtrlID());
    char cls[32] = {};
    ::GetClassNameA(header.m_hWnd, cls, sizeof cls);
    EXPECT_STREQ("SysHeader32", cls);
    EXPECT_EQ(DWORD(HDS_BUTTONS | HDS_FULLDRAG), header.GetStyle() & (HDS_BUTTONS | HDS_FULLDRAG));
    RECT strip{};
    header.GetWindowRect(&strip);
    EXPECT_EQ(CVehicleHistoryPage::kHeaderHeight, strip.bottom - strip.top);
    struct Column {
        const char* caption;
        int width;
        int alignment;
    };
    // The widths add up to 975, the content width that the scrolling tests start from. A changed
    // width here has to be followed there.
    const Column columns[] = {{"", 25, HDF_CENTER},
                              {"Date", 100, HDF_LEFT},
                              {"RO Number", 100, HDF_LEFT},
                              {"Odometer In", 75, HDF_RIGHT},
                              {"", 25, HDF_CENTER},
                              {"Item", 250, HDF_LEFT},
                              {"Labor Hrs / Technician", 125, HDF_LEFT},
                              {"Part Brand", 100, HDF_LEFT},
                              {"Part No. / Code", 100, HDF_LEFT},
                              {"Quantity", 75, HDF_LEFT}};
    ASSERT_EQ(10, header.GetItemCount());
    for (int i = 0; i < 10; ++i) {
        char text[64] = {};
        HDITEM item{};
        item.mask = HDI_TEXT | HDI_WIDTH | HDI_FORMAT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        ASSERT_TRUE(header.GetItem(i, &item));
        EXPECT_STREQ(columns[i].caption, text) << i;
        EXPECT_EQ(columns[i].width, item.cxy) << i;
        // The format also holds bits that say what the item shows, so just the justification bits
        // are compared.
        EXPECT_EQ(columns[i].alignment, item.fmt & HDF_JUSTIFYMASK) << i;
        EXPECT_STREQ(columns[i].caption, header.GetCaption(i)) << i;
    }
    // The page's own colours: white, on a transparent background.
    HDC dc = ::GetDC(page.m_hWnd);
    // The answer to this message has two parts: the returned brush and the settings made on the
    // context passed in. The text colour and background mode are therefore read from the same
    // context before it is released.
    const HBRUSH brush = reinterpret_cast<HBRUSH>(page.SendMessage(
        WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(page.m_hWnd)));
    LOGBRUSH back{};
    ASSERT_TRUE(::GetObject(brush, sizeof back, &back));
    EXPECT_EQ(RGB(255, 255, 255), back.lbColor);
    EXPECT_EQ(RGB(255, 255, 255), ::GetTextColor(dc));
    EXPECT_EQ(TRANSPARENT, ::GetBkMode(dc));
    ::ReleaseDC(page.m_hWnd, dc);

    // The header takes the note font.
    LOGFONT font{};
    ::GetObject(reinterpret_cast<HFONT>(header.SendMessage(WM_GETFONT)), sizeof font, &font);
    EXPECT_STREQ("Verdana", font.lfFaceName);

    // The tooltip follows the column under the mouse; tool 0 answers its text.
    RECT item{};
    header.GetItemRect(5, &item);
    POINT at = Centre(item);
    ::ClientToScreen(header.m_hWnd, &at);
    // A hit test carries screen coordinates, unlike the mouse messages for the client area, hence
    // the conversion above. The header notes the column while answering it.
    header.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(5, header.GetCurrentColumn());
    ASSERT_EQ(1, ::SendMessage(header.GetToolTip(), TTM_GETTOOLCOUNT, 0, 0));
    char tip[80] = {};
    // The V1 size is accepted by the common controls with or without the version 6 manifest. The
    // structure carries no buffer length, so tip has to be large enough for the whole text.
    TTTOOLINFOA tool{TTTOOLINFOA_V1_SIZE};
    tool.lpszText = tip;
    ASSERT_TRUE(
        ::SendMessage(header.GetToolTip(), TTM_ENUMTOOLSA, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_STREQ("Item", tip);
    NMTTDISPINFOA request{};
    // Imitates the tooltip asking its parent for the text of tool 0, without waiting for a real
    // tip to appear.
    request.hdr = {header.GetToolTip(), 0, TTN_GETDISPINFOA};
    header.SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request));
    EXPECT_STREQ("This is a tooltip.", request.lpszText);
}

TEST_F(HistoryPage, DrawsThreeVisitsAsBandsAndExpandsOnlyTheClickedOne) {
    CAGVehicleHistoryPage& page = Open("1");
    // Slot 29 once for the RO's handle, then slot 30 until an empty record.
    const std::vector<std::string> calls = LogOf("detail");
    EXPECT_EQ(1, std::count(calls.begin(), calls.end(), "29 1"));
    // The scenario has eight records for this RO. Slot 29 accounts for the first; slot 30 brings
    // the other seven and then the empty one that ends the walk, which makes eight calls.
    EXPECT_EQ(8, std::count(calls.begin(), calls.end(), "30"));
    EXPECT_TRUE(g_messages.empty());

    std::vector<CVehicleHistoryVisit*> visits = Visits();
    // The record of a lone "^" makes no visit, and records with the same RO number are gathered
    // into one, so eight records become three visits.
    ASSERT_EQ(3u, visits.size());
    EXPECT_STREQ("4800", visits[0]->roNumber);
    EXPECT_STREQ("4990", visits[1]->roNumber);
    EXPECT_STREQ("5001", visits[2]->roNumber);

    auto spots = page.GetHotSpots();
    ASSERT_EQ(3u, spots.size());
    const COLORREF bands[] = {GetNoteBackColor(), GetNoteTextBackColor(), GetNoteBackColor()};
    for (size_t i = 0; i < spots.size(); ++i) {
        EXPECT_EQ(visits[i], spots[i].first);
        // One pixel from the left edge and two below the top of the picture lies on the band
        // itself. The colours alternate, so the first and third visits share one.
        EXPECT_EQ(bands[i], PixelAt(page.m_hWnd, 1, spots[i].second.top + 2)) << i;
        // A visit with a labor row is at least one row of 19 pixels; the
        // first, without one, is as tall as its plus picture.
        if (i > 0)
            EXPECT_GE(spots[i].second.top - spots[i - 1].second.top, i == 1 ? 18 : 19) << i;
    }
    // Collapsed: only the labor lines.
    std::vector<kvtest::EmfText> texts = DrawnTexts();
    // Visit 4800 has no labor record and shows just its date, number and odometer. In "1.5 /
    // Pat/Lee" the empty field between the two technicians leaves no extra slash.
    for (const char* shown : {"06/15/2023", "4800", "70000", "Oil change", "0.5 / Lee",
                              "Replace front pads", "1.5 / Pat/Lee"})
        EXPECT_TRUE(Has(texts, shown)) << shown;
    for (const char* hidden :
         {"Brake pads front", "Checked fluids", "Customer waits", "Wiper blades", "Unknown kind"})
        EXPECT_FALSE(Has(texts, hidden)) << hidden;
    EXPECT_TRUE(SaveWindowShot(m_host.m_hWnd, "vehicle-history-collapsed.bmp"));

    const int collapsedHeight = page.GetContentHeight();
    Click(Centre(spots[2].second));
    EXPECT_FALSE(visits[0]->expanded);
    EXPECT_FALSE(visits[1]->expanded);
    EXPECT_TRUE(visits[2]->expanded);
    EXPECT_GT(page.GetContentHeight(), collapsedHeight);
    // Number and code of a part are drawn as one text, "BP-100/P", while a line break splits a
    // note into two, "Grinding noise" and "when braking".
    texts = DrawnTexts();
    for (const char* shown : {"Customer waits", "Replace front pads", "Brake pads front", "Acme",
                              "BP-100/P", "2", "Grinding noise", "when braking"})
        EXPECT_TRUE(Has(texts, shown)) << shown;
    EXPECT_FALSE(Has(texts, "Checked fluids"));

    // A part without a code shows its number alone; the long text wraps.
    spots = page.GetHotSpots();
    Click(Centre(spots[0].second));
    texts = DrawnTexts();
    EXPECT_TRUE(Has(texts, "WB-20"));
    EXPECT_FALSE(Has(texts, "WB-20/"));
    EXPECT_FALSE(Has(texts, "Unknown kind"));
    // The text has two line breaks and so three paragraphs. Drawn without wrapping it would give
    // three texts at most, so more than three shows that the paragraphs were broken into lines.
    const size_t wrapped = std::count_if(texts.begin(), texts.end(), [](const kvtest::EmfText& t) {
        return t.text.rfind("worn", 0) == 0 || t.text.find("caliper") != std::string::npos;
    });
    EXPECT_GT(wrapped, 3u);
    // The two kilobytes and their line breaks came through the server whole.
    const CVehicleHistoryEntry* multiLine =
        visits[0]->Find(CVehicleHistoryEntry::kMultiLineVisitText);
    ASSERT_NE(nullptr, multiLine);
    // Each break arrives as two bytes, which makes 700 + 2 + 700 + 2 + 648 = 2052, a little over
    // two kilobytes.
    EXPECT_EQ(Words(700) + "\r\n" + Words(700) + "\r\n" + Words(648), std::string(multiLine->text));
    EXPECT_TRUE(SaveWindowShot(m_host.m_hWnd, "vehicle-history-expanded.bmp"));

    // A click beside the pictures changes nothing.
    const int expandedHeight = page.GetContentHeight();
    // Expanding the first visit has pushed the later ones down, so the rectangles from before that
    // click no longer fit.
    spots = page.GetHotSpots();
    // The same row as the second picture, but 150 pixels to its right: the row alone must not
    // toggle a visit.
    Click({spots[1].second.right + 150, spots[1].second.top + 2});
    EXPECT_FALSE(visits[1]->expanded);
    EXPECT_EQ(expandedHeight, page.GetContentHeight());
    // And a second click on a minus collapses that visit again.
    Click(Centre(spots[2].second));
    EXPECT_FALSE(visits[2]->expanded);
    EXPECT_TRUE(visits[0]->expanded);
}

TEST_F(HistoryPage, AnROWithoutHistoryShowsTheNoticeOnAWhitePage) {
    CAGVehicleHistoryPage& page = Open("2");
    EXPECT_EQ(0u, page.GetModel().GetCount());
    const std::vector<kvtest::EmfText> texts = DrawnTexts();
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ("[No history available for this repair order]", texts[0].text);
    // Centred across the page, on the first line under the header.
    CClientDC dc(&page);
    LOGFONT font{};
    // The width is measured with the font the page writes in; another font would give another
    // centre.
    FillNoteFont(font);
    CFont note;
    note.CreateFontIndirect(&font);
    CFont* old = dc.SelectObject(&note);
    const int width = dc.GetTextExtent(CString(texts[0].text.c_str())).cx;
    // The note font is deselected before it is destroyed at the end of the test.
    dc.SelectObject(old);
    const CRect& area = page.GetClientArea();
    // Two pixels of tolerance allow for the halving of odd widths.
    EXPECT_NEAR((area.Width() - width) / 2, texts[0].reference.x, 2);
    EXPECT_GE(texts[0].reference.y, CVehicleHistoryPage::kHeaderHeight);
    EXPECT_LT(texts[0].reference.y, CVehicleHistoryPage::kHeaderHeight + page.GetLineHeight());
    EXPECT_EQ(RGB(255, 255, 255), PixelAt(page.m_hWnd, 3, area.bottom - 3));
    EXPECT_EQ(RGB(255, 255, 255), PixelAt(page.m_hWnd, area.right - 3, area.top + 40));
}

TEST_F(HistoryPage, ScrollsByLinesAndPagesAndEighthsOfItsWidth) {
    // At 420 by 160 the page is narrower than the 975 of its columns and lower than the expanded
    // visits, so both bars have a range.
    CAGVehicleHistoryPage& page = Open("1", {420, 160});
    // Sets the flag in the model directly instead of clicking, so the layout has to be asked for
    // afterwards.
    for (auto& [visit, spot] : page.GetHotSpots())
        visit->expanded = TRUE;
    page.RecalcLayout();
    const int h = page.GetClientArea().Height();
    SCROLLINFO v = Bar(SB_VERT);
    ASSERT_EQ(page.GetContentHeight() - 1, v.nMax);
    ASSERT_EQ(UINT(h), v.nPage);
    // The range runs from 0 to the height minus one, and the thumb covers nPage of it. With a
    // content of 500 and a page of 160, nMax is 499 and the last position 499 - 160 + 1 = 340.
    const int lastTop = v.nMax - int(v.nPage) + 1;
    struct Step {
        int code;
        int expected; // -1: the last position the bar allows
    };
    // Each step starts where the one before ended, so the order matters. The second page up starts
    // at 10 and stops at 0, and a page down at the bottom stays there.
    const Step vertical[] = {
        {SB_LINEDOWN, 10}, {SB_LINEDOWN, 20}, {SB_LINEUP, 10}, {SB_PAGEDOWN, 10 + h},
        {SB_PAGEUP, 10},   {SB_PAGEUP, 0},    {SB_LINEUP, 0},  {SB_BOTTOM, -1},
        {SB_PAGEDOWN, -1}, {SB_TOP, 0}};
    for (const Step& step : vertical) {
        page.SendMessage(WM_VSCROLL, MAKEWPARAM(step.code, 0));
        EXPECT_EQ(step.expected < 0 ? lastTop : step.expected, Bar(SB_VERT).nPos)
            << "code " << step.code;
    }
    // What is drawn moves with the bars.
    page.UpdateWindow();
    // Taken with both bars at 0, as the base for the two shifts checked below.
    const CRect top = page.GetHotSpots()[0].second;
    page.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0));
    // For a thumb message the high word is the new position itself, here 7.
    page.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 7));
    page.UpdateWindow();
    EXPECT_EQ(top.top - 10, page.GetHotSpots()[0].second.top);
    EXPECT_EQ(top.left - 7, page.GetHotSpots()[0].second.left);
    page.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_PAGEDOWN, 0));
    page.UpdateWindow();
    EXPECT_TRUE(SaveWindowShot(m_host.m_hWnd, "vehicle-history-scrolled.bmp"));
    page.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0));
    page.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LEFT, 0));

    // Sideways in steps of an eighth, the last one landing on the right edge.
    const int w = page.GetClientArea().Width();
    const int W = page.GetContentWidth();
    ASSERT_EQ(975, W);
    // With a page 400 wide, a step is 50 and the range 575: eleven steps reach 550, and the
    // twelfth goes the remaining 25.
    const int s = w / 8;
    int expected = 0;
    while (expected < W - w) {
        expected = W - w - expected < s ? W - w : expected + s;
        page.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINERIGHT, 0));
        ASSERT_EQ(expected, Bar(SB_HORZ).nPos);
        RECT header{};
        page.GetHeader().GetWindowRect(&header);
        POINT origin{header.left, header.top};
        ::ScreenToClient(page.m_hWnd, &origin);
        // The header is moved left by the scroll position, which keeps the captions above their
        // columns.
        EXPECT_EQ(-expected, origin.x);
    }
    page.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINELEFT, 0));
    EXPECT_EQ(W - w - s, Bar(SB_HORZ).nPos);
    page.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 33));
    EXPECT_EQ(33, Bar(SB_HORZ).nPos);
    // An eighth of this page is more than 33 pixels, so the step back stops at 0.
    page.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_LINELEFT, 0));
    EXPECT_EQ(0, Bar(SB_HORZ).nPos);

    // A header divider dragged: the content is measured again, the position kept.
    page.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 40));
    // A header control may report the end of a drag in its ANSI or its Unicode form, and the page
    // has to act on both.
    const struct {
        UINT code;
        int width;
    } drags[] = {{UINT(HDN_ENDTRACKA), 400}, {UINT(HDN_ENDTRACKW), 300}};
    for (const auto& d : drags) {
        HDITEM item{};
        item.mask = HDI_WIDTH;
        item.cxy = d.width;
        page.GetHeader().SetItem(5, &item);
        NMHEADERA drag{};
        drag.hdr = {page.GetHeader().m_hWnd, 1, d.code};
        drag.iItem = 5;
        page.SendMessage(WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&drag));
        // The column is 250 wide at first, so 400 gives 1125 and 300 gives 1025. Each width is set
        // outright, so the second does not build on the first.
        EXPECT_EQ(975 - 250 + d.width, page.GetContentWidth()) << d.code;
        EXPECT_EQ(975 - 250 + d.width - 1, Bar(SB_HORZ).nMax) << d.code;
        EXPECT_EQ(40, Bar(SB_HORZ).nPos) << d.code;
    }
}

TEST_F(HistoryPage, DraggingADividerWithTheMouseLaysTheContentOutAgain) {
    // The columns before "Item" take 325 pixels, so its divider lies at 575 and is still visible
    // in a page of 600.
    CAGVehicleHistoryPage& page = Open("1", {600, 300});
    CVehicleHistoryHeaderCtrl& header = page.GetHeader();
    RECT item{};
    header.GetItemRect(5, &item);
    const int y = (item.top + item.bottom) / 2;
    // Press on the divider after "Item", drag it 100 pixels on, let go.
    header.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(item.right, y));
    header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(item.right + 50, y));
    header.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(item.right + 100, y));
    header.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(item.right + 100, y));
    Pump();
    RECT dragged{};
    header.GetItemRect(5, &dragged);
    // 250 plus the 100 dragged. If the press had missed the divider, the width would be unchanged
    // and the checks below would say nothing.
    ASSERT_EQ(350, dragged.right - dragged.left);
    EXPECT_EQ(975 + 100, page.GetContentWidth());
    EXPECT_EQ(975 + 100 - 1, Bar(SB_HORZ).nMax);
}

TEST_F(HistoryPage, TheWheelScrollsTheUsersLinesPerNotch) {
    struct Case {
        const char* wheelLines; // nullptr: the value absent
        int delta;
        int lines; // of 10 pixels; -1000 / 1000: a page up / down per notch
    };
    // Without the value a notch is 3 lines. Parts of a line are dropped: half a notch gives 1 of
    // 1.5, and 200 at 5 lines gives 8 of 8.33. For "-1" whole notches count, so 240 is two pages
    // and 100 none.
    const Case cases[] = {{nullptr, -120, 3}, {nullptr, -60, 1},  {nullptr, 120, -3},
                          {"5", -120, 5},     {"5", -200, 8},     {"-1", -120, 1000},
                          {"-1", -240, 2000}, {"-1", 120, -1000}, {"-1", -100, 0}};
    for (const Case& c : cases) {
        if (c.wheelLines)
            kvtest::WriteString(kDesktopKey, "WheelScrollLines", c.wheelLines);
        else
            kvtest::DeleteRawValue(kDesktopKey, "WheelScrollLines");
        CAGVehicleHistoryPage& page = Open("1", {420, 140});
        for (auto& [visit, spot] : page.GetHotSpots())
            visit->expanded = TRUE;
        page.RecalcLayout();
        const int h = page.GetClientArea().Height();
        // The longest way down is two pages from 150, so no case is cut short by the end of the
        // range. Upwards, a page of at most 140 still ends above 0.
        ASSERT_LE(150 + 2 * h, Bar(SB_VERT).nMax - int(Bar(SB_VERT).nPage) + 1);
        SCROLLINFO start{sizeof start, SIF_POS};
        start.nPos = 150;
        ::SetScrollInfo(page.m_hWnd, SB_VERT, &start, FALSE);
        ASSERT_EQ(150, Bar(SB_VERT).nPos);
        // The distance turned travels in the high word, and its sign survives there as the top
        // bit.
        page.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, c.delta), 0);
        Pump();
        // 1000 stands for one page, so 2000 becomes 2 * h; smaller values are lines of 10 pixels.
        const int moved = c.lines >= 1000 || c.lines <= -1000 ? c.lines / 1000 * h : c.lines * 10;
        EXPECT_EQ(150 + moved, Bar(SB_VERT).nPos)
            << (c.wheelLines ? c.wheelLines : "absent") << " " << c.delta;
        m_page.reset();
    }
    // Turned over the window that took the focus when the page was shown,
    // the wheel reaches the page too.
    kvtest::DeleteRawValue(kDesktopKey, "WheelScrollLines");
    CAGVehicleHistoryPage& page = Open("1", {420, 140});
    for (auto& [visit, spot] : page.GetHotSpots())
        visit->expanded = TRUE;
    page.RecalcLayout();
    const HWND focus = ::GetFocus();
    ASSERT_TRUE(focus == page.m_hWnd || ::IsChild(page.m_hWnd, focus));
    ::SendMessage(focus, WM_MOUSEWHEEL, MAKEWPARAM(0, -120), 0);
    Pump();
    // The new page starts at 0, and one notch with the value absent is 3 lines of 10 pixels.
    EXPECT_EQ(30, Bar(SB_VERT).nPos);
}

TEST_F(HistoryPage, ShowingPostsTheScrollBarRefreshAndNarrowContentHasNoSidewaysRange) {
    CAGVehicleHistoryPage& page = Open("1", {1080, 500});
    // The content is narrower than the page: the header keeps the page's width.
    EXPECT_EQ(0, Bar(SB_HORZ).nMax);
    RECT header{};
    page.GetHeader().GetWindowRect(&header);
    EXPECT_EQ(page.GetClientArea().Width(), header.right - header.left);

    // Open has already pumped away what the first showing posted. Nothing is pumped between this
    // second showing and the loop below, or the messages to be counted would be gone.
    page.ShowWindow(SW_HIDE);
    page.ShowWindow(SW_SHOW);
    std::vector<WPARAM> posted;
    MSG msg;
    // Filters on the page and on this one message, leaving everything else in the queue.
    while (::PeekMessage(&msg, page.m_hWnd, WM_KV_HISTORY_SET_SCROLL, WM_KV_HISTORY_SET_SCROLL,
                         PM_REMOVE))
        posted.push_back(msg.wParam);
    EXPECT_EQ((std::vector<WPARAM>{1, 0}), posted);
    // The page (or, as a dialog does, its first child) has the focus.
    const HWND focus = ::GetFocus();
    EXPECT_TRUE(focus == page.m_hWnd || ::IsChild(page.m_hWnd, focus));
}

TEST_F(HistoryPage, ReloadKeepsExpandedVisitsWhenAsked) {
    CAGVehicleHistoryPage& page = Open("1");
    Click(Centre(page.GetHotSpots()[1].second));
    ASSERT_TRUE(Visits()[1]->expanded);
    page.Reload(TRUE);
    // The list is fetched anew, as the reload has read the visits again.
    std::vector<CVehicleHistoryVisit*> visits = Visits();
    ASSERT_EQ(3u, visits.size());
    EXPECT_FALSE(visits[0]->expanded);
    EXPECT_TRUE(visits[1]->expanded);
    EXPECT_FALSE(visits[2]->expanded);
    page.Reload(FALSE);
    for (CVehicleHistoryVisit* visit : Visits())
        EXPECT_FALSE(visit->expanded);

    // A refresh that brings a further visit measures the page again.
    const int before = page.GetContentHeight();
    // The added visit has a labor record and so a row of at least 19 pixels even when collapsed,
    // as all visits are after the Reload(FALSE) above.
    WriteScenario(Scenario() + "history 1 5100^04/01/2024^82000^1^Rotate tyres^^^^^0.3^Pat\n");
    page.Reload(TRUE);
    EXPECT_EQ(4u, page.GetModel().GetCount());
    EXPECT_GE(page.GetContentHeight(), before + 19);
    // A content that fits the page has the range 0; one that does not has its height minus one.
    EXPECT_EQ(page.GetContentHeight() > page.GetClientArea().Height() ? page.GetContentHeight() - 1
                                                                      : 0,
              Bar(SB_VERT).nMax);
}

TEST_F(HistoryPage, AFailedRecordCallEndsTheWalkWithOneMessage) {
    // Makes the third call of slot 30 fail. Slot 29 and two good calls have by then given the two
    // records of 5001 and the first of 4990.
    WriteScenario(Scenario() + "fault detail 30 3 0x80041004\n");
    CAGVehicleHistoryPage& page = Open("1");
    // The first record and the two after it, then the failure.
    ASSERT_EQ(1u, g_messages.size());
    EXPECT_EQ("Error:  LedgerControls database connection failed.", g_messages[0]);
    std::vector<CVehicleHistoryVisit*> visits = Visits();
    ASSERT_EQ(2u, visits.size());
    EXPECT_STREQ("4990", visits[0]->roNumber);
    EXPECT_STREQ("5001", visits[1]->roNumber);
    // The first record alone gives three entries, its labor line and the two notes; the part
    // record adds the fourth.
    EXPECT_EQ(4u, visits[1]->GetCount()); // field 17, labor, field 18, part
}

TEST_F(HistoryPage, WithoutThePartnersServerThePageSaysSoOnceAndShowsNoHistory) {
    // Ends the registration before the page is opened. The reset in TearDown then finds an empty
    // pointer.
    m_server.reset();
    CAGVehicleHistoryPage& page = Open("1");
    ASSERT_EQ(1u, g_messages.size());
    EXPECT_EQ("Error:  The class is not registered.\nMake sure the LedgerControls.DLL is "
              "installed and registered.",
              g_messages[0]);
    EXPECT_EQ(0u, page.GetModel().GetCount());
    const std::vector<kvtest::EmfText> texts = DrawnTexts();
    ASSERT_EQ(1u, texts.size());
    EXPECT_EQ("[No history available for this repair order]", texts[0].text);
    // A refresh asks again and says so again, no more.
    page.Reload(TRUE);
    EXPECT_EQ(2u, g_messages.size());
}

TEST_F(HistoryPage, ThePicturesAreNineSquaresOnTheMaskColour) {
    HBITMAP strip = ::LoadBitmap(::GetModuleHandle(nullptr), MAKEINTRESOURCE(IDB_VEHICLE_HISTORY));
    ASSERT_NE(nullptr, strip);
    BITMAP info{};
    ::GetObject(strip, sizeof info, &info);
    // Nine pictures of 18 by 18 pixels lie side by side, 162 by 18 in all, so picture i begins at
    // x = i * 18. The loop below samples the top left corner of each.
    EXPECT_EQ(9 * 18, info.bmWidth);
    EXPECT_EQ(18, info.bmHeight);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, strip);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(RGB(177, 198, 176), ::GetPixel(dc, i * 18, 0)) << i;
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(strip);
    EXPECT_EQ(8, CAGVehicleHistoryPage::PictureOf(0));
    EXPECT_EQ(4, CAGVehicleHistoryPage::PictureOf(1));
    EXPECT_EQ(7, CAGVehicleHistoryPage::PictureOf(6));
}

} // namespace
