// Kelvarin.exe under Xvfb over the LedgerPlus stand-in: the Ashgrove RO
// browser's search form (the server calls of a search, its checks, its
// saved criteria and type-ahead), the cross-reference file of the first
// show, and opening an RO as a shop-management document.
#include "AshgroveProgram.h"

#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

using namespace kvashgrove;

constexpr int kBrowseList = 1163;
constexpr int kSearchList = 1164;
constexpr int kNumberOption = 1165;
constexpr int kCombinationOption = 1166;
constexpr int kInvoice = 1202;
constexpr int kYear = 1208;
constexpr int kMake = 1200;
constexpr int kEngine = 1007;
constexpr int kLicense = 1216;
constexpr int kSymptom = 1213;
constexpr int kFrom = 1215;
constexpr int kTo = 1217;
constexpr int kSearchNow = 1201;
constexpr int kNewSearch = 1171;
constexpr UINT kShowSearchMessage = WM_USER + 126;
constexpr UINT kFileSearch = 32805;
constexpr int kSearchYear = 1087;
constexpr int kSearchMake = 1088;
constexpr int kSearchModel = 1089;
constexpr int kSearchCustomer = 1090;
constexpr int kSearchROInfo = 1091;
constexpr int kSearchSymptoms = 1092;
constexpr int kSearchOther = 1094;
const std::string kSearchKey = kProduct + "\\AG_Plenmoor\\ShopMgmtSearch";
const char kNoItems[] = "No RO Items Found.";

std::string ClassOf(HWND wnd) {
    char name[64] = {};
    ::GetClassNameA(wnd, name, sizeof name);
    return name;
}

const char kClosedROs[] = "technician 7 3 Pat|Miller\n"
                          "year 1 2004\n"
                          "year 2 2008\n"
                          "year 3 2020\n"
                          "make 1 10 Ford\n"
                          "model 1 10 100 5 F-150\n"
                          "body 1 10 100 200 Pickup\n"
                          "engine 1 10 100 200 300 5.4L V8\n"
                          "ro 11 5002 3\n"
                          "vehicle = 2004|Ford|F-150|5.4L V8|||ABC999|VIN2|Pickup|2004 Ford F-150\n"
                          "note = brakes grind\n"
                          "scheduled = 2024-05-01 09:00\n"
                          "ro 10 5001 2\n"
                          "customer = Ann Fox|Fox|Ann|||||||\n"
                          "vehicle = 2004|Ford|F-150|5.4L V8|||ABC123|VIN1|Pickup|2004 Ford F-150\n"
                          "note = brakes squeal\n"
                          "scheduled = 2024-03-05 08:30\n"
                          "technicians = 7\n"
                          "line = 5||0|||0|0|0|0|0||Squeal up front|First note|1|1\n"
                          "line = 1|Pads|0|||0|0|0|0|0|7|Grinding|Not a note|2|0\n"
                          "line = 5||0|||0|0|0|0|0||| \t |3|1\n"
                          "line = 5||0|||0|0|0|0|0|||Second note|4|0\n"
                          "ro 12 5003 4\n"
                          "vehicle = 2008|Honda|Civic|1.8L I4|||XYZ1|VIN3|Sedan|2008 Honda Civic\n"
                          "note = oil\n"
                          "scheduled = 2024-04-01 10:00\n";

// The server calls that make up a search, in order, from a call log.
std::vector<std::string> SearchCalls(const std::string& log) {
    static const char* const kept[] = {"ro 7",   "ro 8 ",  "ro 9 ",  "ro 10 ", "ro 11 ",
                                       "ro 12 ", "ro 13 ", "ro 14 ", "ro 17 ", "ro 19 "};
    std::vector<std::string> calls;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        for (const char* k : kept) {
            const std::string prefix(k);
            if (line == "ro 7" || (prefix != "ro 7" && line.rfind(prefix, 0) == 0)) {
                calls.push_back(line);
                break;
            }
        }
    }
    return calls;
}

HWND FocusOf(HWND anyWindowOfThread) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    const DWORD thread = ::GetWindowThreadProcessId(anyWindowOfThread, nullptr);
    return ::GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

class AshgroveSearchProgram : public AshgroveBrowserProgram {
protected:
    // A cross-reference file with one entry, as the store writes it.
    void WriteCrossReference(long roNumber, const std::string& filePath) const {
        const std::string path = WindowsPath(m_shopDir + "/AG_Crossref.bin");
        const std::wstring wide(path.begin(), path.end());
        IStorage* storage = nullptr;
        ASSERT_EQ(::StgCreateDocfile(wide.c_str(),
                                     STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                     &storage),
                  S_OK);
        IStream* stream = nullptr;
        ASSERT_EQ(storage->CreateStream(L"ROBrowser",
                                        STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                        &stream),
                  S_OK);
        const std::string xml = "<Kelvarin Type=\"ROBrowser\">"
                                "<CrossRefRepairOrders><RepairOrder RONumber=\"" +
                                std::to_string(roNumber) + "\"><FilePath>" + filePath +
                                "</FilePath><LastUpdateTime>01/02/2024  10:00</LastUpdateTime>"
                                "</RepairOrder></CrossRefRepairOrders></Kelvarin>";
        stream->Write(xml.data(), static_cast<ULONG>(xml.size()), nullptr);
        stream->Release();
        storage->Commit(STGC_DEFAULT);
        storage->Release();
        HANDLE file =
            ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        ::SetFilePointer(file, 0, nullptr, FILE_END);
        const char trailer[] = "Kelvarin RO Cross Reference Header";
        DWORD n = 0;
        ::WriteFile(file, trailer, sizeof trailer - 1, &n, nullptr);
        ::CloseHandle(file);
    }
    // Double-clicks the browse list's first row and answers with the
    // message box that follows, if one comes within the time.
    std::string OpenFirstRow(DWORD ms) {
        HWND list = Control(kBrowseList);
        if (!RowClick(list, 0, WM_LBUTTONDBLCLK))
            return "(no row)";
        HWND box = program.WaitForMessageBox(ms);
        if (!box)
            return "";
        const std::string text = DialogText(box);
        CloseMessageBox(box);
        WaitUntil([&] { return !::IsWindow(box); });
        return text;
    }
    HWND Control(int id, const char* cls = "SysListView32") const {
        return DescendantOfClass(m_main, cls, id);
    }
    // Starts the program and opens the browser; false when it did not show.
    bool OpenBrowser() {
        if (!program.Start())
            return false;
        m_main = program.WaitForMainWindow(kStartMs);
        if (!m_main)
            return false;
        ::PostMessageA(m_main, WM_COMMAND, kAshgroveROList, 0);
        return WaitUntil([&] {
            HWND list = Control(kBrowseList);
            return list && ::IsWindowVisible(list) && !FirstColumn(list).empty();
        });
    }
    // Shows the search pane; the form is the parent of its Search Now button.
    bool ShowSearchForm() {
        HWND view = ::GetParent(Control(kBrowseList));
        ::PostMessageA(view, kShowSearchMessage, 0, 0);
        if (!WaitUntil([&] {
                HWND button = Control(kSearchNow, "Button");
                return button && ::IsWindowVisible(button);
            }))
            return false;
        m_form = ::GetParent(Control(kSearchNow, "Button"));
        return true;
    }
    HWND Field(int id) const {
        HWND w = ::GetDlgItem(m_form, id);
        return w;
    }
    void Type(int id, const char* text) const {
        ::SendMessageA(Field(id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    }
    // Asked of the control itself: another process's GetWindowText reads
    // only the caption the system keeps, not an edit's text.
    std::string TextOf(int id) const {
        char text[256] = {};
        ::SendMessageA(Field(id), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
        return text;
    }
    void Leave(int id) const {
        ::SendMessageA(m_form, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS),
                       reinterpret_cast<LPARAM>(Field(id)));
    }
    void Click(int id) const { ::PostMessageA(Field(id), BM_CLICK, 0, 0); }
    void SearchNow() const {
        ::PostMessageA(m_form, WM_COMMAND, MAKEWPARAM(kSearchNow, BN_CLICKED),
                       reinterpret_cast<LPARAM>(Field(kSearchNow)));
    }
    // Runs a search and waits for its list; the log then holds its calls.
    std::vector<std::string> Search(const std::vector<std::string>& expected) {
        std::remove(m_log.c_str());
        SearchNow();
        WaitUntil([&] { return FirstColumn(Control(kSearchList)) == expected; });
        return FirstColumn(Control(kSearchList));
    }
    // The message box a search raises, its text, and where the focus went.
    std::string RefusedSearch(HWND& focus) {
        SearchNow();
        HWND box = program.WaitForMessageBox(20000);
        if (!box)
            return "(no message box)";
        const std::string text = DialogText(box);
        CloseMessageBox(box);
        WaitUntil([&] { return !::IsWindow(box); });
        focus = FocusOf(m_form);
        return text;
    }
    bool RowClick(HWND list, int row, UINT message) const {
        RECT r{};
        r.left = LVIR_LABEL;
        if (!SendWithBuffer(list, LVM_GETITEMRECT, row, &r, sizeof r))
            return false;
        const LPARAM at = MAKELPARAM(r.left + 4, (r.top + r.bottom) / 2);
        ::PostMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageA(list, WM_LBUTTONUP, 0, at);
        if (message == WM_LBUTTONDBLCLK) {
            ::PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
            ::PostMessageA(list, WM_LBUTTONUP, 0, at);
        }
        return true;
    }

    HWND m_main = nullptr;
    HWND m_form = nullptr;
};

// A combination search asks the server for exactly its criteria (the body
// style never, no status with order type 0, a date range from its from
// date), sorted by date; the rows come in the server's order; nothing found
// leaves the placeholder; an invoice search asks by number. Each search
// leaves its criteria in the settings.
TEST_F(AshgroveSearchProgram, SearchesAskTheServerForTheirCriteriaAndListItsAnswer) {
    Scenario(kClosedROs);
    ASSERT_TRUE(OpenBrowser()) << ReadAll(m_log);
    ASSERT_TRUE(ShowSearchForm());
    Type(kYear, "2004");
    Type(kMake, "Ford");
    Type(kEngine, "5.4L V8");
    Type(kLicense, "ABC");
    Type(kSymptom, "brakes");
    Type(kFrom, "01/01/2024");
    Type(kTo, "12/31/2024");
    const std::vector<std::string> found = {"5001", "5002"};
    EXPECT_EQ(Search(found), found);
    const std::vector<std::string> combination = {
        "ro 7",          "ro 8 6",           "ro 10 \"2004\",\"Ford\",\"\",\"5.4L V8\"",
        "ro 13 \"ABC\"", "ro 12 \"brakes\"", "ro 14 45292.000000,45657.000000",
        "ro 9 4,1,0,0",  "ro 19 0"};
    EXPECT_EQ(SearchCalls(ReadAll(m_log)), combination) << ReadAll(m_log);
    EXPECT_EQ(kvtest::ReadRaw(kSearchKey, "SearchType").AsDword(), 6u);
    EXPECT_EQ(kvtest::ReadRaw(kSearchKey, "OrderType").AsDword(), 0u);

    Type(kSymptom, "nothing like it");
    EXPECT_EQ(Search({kNoItems}), std::vector<std::string>{kNoItems});

    Click(kNumberOption);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(Field(kInvoice)); }));
    Type(kInvoice, "5003");
    EXPECT_EQ(Search({"5003"}), std::vector<std::string>{"5003"});
    const std::vector<std::string> invoice = {"ro 7", "ro 8 3", "ro 11 5003", "ro 9 4,1,0,0",
                                              "ro 19 0"};
    EXPECT_EQ(SearchCalls(ReadAll(m_log)), invoice) << ReadAll(m_log);
    EXPECT_EQ(kvtest::ReadRaw(kSearchKey, "SearchType").AsDword(), 3u);
    EXPECT_EQ(kvtest::ReadRaw(kSearchKey, "InvoiceNumber").AsDword(), 5003u);
}

// Refused criteria say why and put the focus on the field; an invoice text
// keeps only its leading digits; a date that does not read is removed; a
// to date alone searches from 1971, a from date alone up to a day past now.
TEST_F(AshgroveSearchProgram, ChecksRefuseBadCriteriaAndReadNumbersAndDates) {
    Scenario(kClosedROs);
    ASSERT_TRUE(OpenBrowser());
    ASSERT_TRUE(ShowSearchForm());
    HWND focus = nullptr;
    EXPECT_EQ(RefusedSearch(focus), "Please enter valid search parameters.");
    EXPECT_TRUE(focus == Field(kYear) || ::GetParent(focus) == Field(kYear));

    Type(kFrom, "12/31/2024");
    Type(kTo, "01/01/2024");
    EXPECT_EQ(RefusedSearch(focus), "'From' date cannot be later than 'To' date.");
    EXPECT_EQ(focus, Field(kFrom));

    Type(kFrom, "abc");
    Leave(kFrom);
    EXPECT_EQ(TextOf(kFrom), "");
    Type(kTo, "06/30/2024");
    Search({"5001", "5003", "5002"});
    const std::vector<std::string> calls = SearchCalls(ReadAll(m_log));
    EXPECT_NE(std::find(calls.begin(), calls.end(), "ro 14 25934.000000,45473.000000"), calls.end())
        << ReadAll(m_log);

    // A from date alone searches up to a day past now.
    Type(kTo, "");
    Type(kFrom, "01/01/2024");
    Search({"5001", "5003", "5002"});
    double from = 0, to = 0;
    for (const std::string& call : SearchCalls(ReadAll(m_log)))
        if (call.rfind("ro 14 ", 0) == 0)
            std::sscanf(call.c_str() + 6, "%lf,%lf", &from, &to);
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    double today = 0;
    ::SystemTimeToVariantTime(&now, &today);
    EXPECT_EQ(from, 45292.0);
    EXPECT_GT(to, today + 0.99);
    EXPECT_LT(to, today + 1.01);

    Click(kNumberOption);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(Field(kInvoice)); }));
    EXPECT_EQ(RefusedSearch(focus), "Please enter a valid invoice number.");
    EXPECT_EQ(focus, Field(kInvoice));
    Type(kInvoice, "x12");
    Leave(kInvoice);
    EXPECT_EQ(TextOf(kInvoice), "");
    Type(kInvoice, "12x");
    Leave(kInvoice);
    EXPECT_EQ(TextOf(kInvoice), "12x");
    Search({kNoItems});
    const std::vector<std::string> number = SearchCalls(ReadAll(m_log));
    EXPECT_NE(std::find(number.begin(), number.end(), "ro 11 12"), number.end()) << ReadAll(m_log);
}

// A failure of the server during a search is shown by the program's own
// window thread, once the search has ended with its empty list.
TEST_F(AshgroveSearchProgram, AServerFailureOfASearchIsShownOnTheWindowThread) {
    Scenario(kClosedROs);
    ASSERT_TRUE(OpenBrowser());
    ASSERT_TRUE(ShowSearchForm());
    // The search's own server objects load this one: their query fails.
    const std::string failing = m_tmp + "/failing-scenario.txt";
    std::ofstream(failing, std::ios::binary)
        << std::string(kClosedROs) + "fault ro 9 1 0x80041004\n";
    kvtest::WriteString(kScenarioKey, "Scenario", WindowsPath(failing));
    Type(kSymptom, "brakes");
    SearchNow();
    HWND box = program.WaitForMessageBox(20000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(DialogText(box), "Error:  LedgerControls database connection failed.");
    EXPECT_EQ(::GetWindowThreadProcessId(box, nullptr),
              ::GetWindowThreadProcessId(m_main, nullptr));
    EXPECT_EQ(FirstColumn(Control(kSearchList)), std::vector<std::string>{kNoItems});
    CloseMessageBox(box);
}

// Typing in the year box completes the first year that begins so, with
// only the completion selected; Backspace removes the completion and does
// not complete again. The first form of a run is blank; the next run's
// form shows the criteria of the last search.
TEST_F(AshgroveSearchProgram, YearTypeAheadAndCriteriaOfTheNextRun) {
    Scenario(kClosedROs);
    ASSERT_TRUE(OpenBrowser());
    ASSERT_TRUE(ShowSearchForm());
    HWND edit = ::GetWindow(Field(kYear), GW_CHILD);
    ASSERT_NE(edit, nullptr);
    ::SendMessageA(edit, WM_CHAR, '2', 1);
    ::SendMessageA(edit, WM_CHAR, '0', 1);
    EXPECT_EQ(TextOf(kYear), "2004");
    const DWORD selection = static_cast<DWORD>(::SendMessageA(Field(kYear), CB_GETEDITSEL, 0, 0));
    EXPECT_EQ(LOWORD(selection), 2);
    EXPECT_EQ(HIWORD(selection), 4);
    ::SendMessageA(edit, WM_CHAR, VK_BACK, 1);
    EXPECT_EQ(TextOf(kYear), "20");

    // The form scrolls over its 700 pixels a fifth at a time, as far as
    // the pane leaves hidden.
    auto top = [&] {
        RECT r{};
        ::GetWindowRect(Field(kSearchNow), &r);
        return static_cast<int>(r.top);
    };
    RECT client{};
    ::GetClientRect(m_form, &client);
    const int hidden = std::max(0, 700 - static_cast<int>(client.bottom));
    const int start = top();
    ::SendMessageA(m_form, WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(start - top(), std::min(140, hidden));
    ::SendMessageA(m_form, WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(start - top(), hidden);
    ::SendMessageA(m_form, WM_VSCROLL, SB_PAGEUP, 0);
    EXPECT_EQ(top(), start);

    Type(kYear, "2008");
    Type(kLicense, "XYZ");
    EXPECT_EQ(Search({"5003"}), std::vector<std::string>{"5003"});

    // A form made after a search of this run starts from its criteria.
    HWND frame = Control(kBrowseList);
    while (frame && ::GetParent(frame) && ClassOf(::GetParent(frame)) != "MDIClient")
        frame = ::GetParent(frame);
    ASSERT_NE(frame, nullptr);
    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(frame); }));
    ::PostMessageA(m_main, WM_COMMAND, kAshgroveROList, 0);
    ASSERT_TRUE(WaitUntil([&] {
        HWND list = Control(kBrowseList);
        return list && ::IsWindowVisible(list);
    }));
    ASSERT_TRUE(ShowSearchForm());
    EXPECT_EQ(TextOf(kYear), "2008");
    EXPECT_EQ(TextOf(kLicense), "XYZ");
    // New Search empties the fields, and a search reads them as they are.
    ::SendMessageA(Field(kNewSearch), BM_CLICK, 0, 0);
    EXPECT_EQ(TextOf(kYear), "");
    EXPECT_EQ(TextOf(kLicense), "");
    HWND focus = nullptr;
    EXPECT_EQ(RefusedSearch(focus), "Please enter valid search parameters.");
    program.Kill();

    ASSERT_TRUE(OpenBrowser());
    ASSERT_TRUE(ShowSearchForm());
    EXPECT_EQ(TextOf(kYear), "");
    EXPECT_EQ(TextOf(kLicense), "");
    EXPECT_EQ(::SendMessageA(Field(kCombinationOption), BM_GETCHECK, 0, 0), BST_CHECKED);
    Type(kSymptom, "oil");
    Search({"5003"});
    // A second form of the same run would show them; a new run starts blank
    // again, so the saved record is what the next form reads.
    EXPECT_EQ(kvtest::ReadRaw(kSearchKey, "Symptom").AsString(), "oil");
    EXPECT_EQ(kvtest::ReadRaw(kSearchKey, "License").AsString(), "");
}

// The first show makes the cross-reference file; Enter opens the RO as a
// new shop-management document, and a double click then brings that
// document forward instead of opening another.
TEST_F(AshgroveSearchProgram, OpeningAnROMakesOneDocumentAndTheFileExists) {
    Scenario(kClosedROs);
    ASSERT_TRUE(OpenBrowser());
    EXPECT_TRUE(WaitUntil([&] {
        return ::GetFileAttributesA(WindowsPath(m_shopDir + "/AG_Crossref.bin").c_str()) !=
               INVALID_FILE_ATTRIBUTES;
    }));
    HWND list = Control(kBrowseList);
    ASSERT_EQ(FirstColumn(list), std::vector<std::string>{"5001"});
    const size_t before = MdiChildren(m_main).size();
    // Enter on the selected row opens it; a double click later brings the
    // same document forward.
    ASSERT_TRUE(RowClick(list, 0, WM_LBUTTONDOWN));
    ::PostMessageA(list, WM_KEYDOWN, VK_RETURN, 1);
    EXPECT_TRUE(WaitUntil([&] { return MdiChildren(m_main).size() == before + 1; }))
        << ReadAll(m_log);
    ASSERT_TRUE(RowClick(list, 0, WM_LBUTTONDBLCLK));
    HWND second = program.WaitForMessageBox(3000);
    EXPECT_EQ(second, nullptr) << DialogText(second);
    EXPECT_EQ(MdiChildren(m_main).size(), before + 1);
}

// The shop's section is stored at the first show. A click on a row
// previews its RO, and File > Search then starts from that
// RO: its vehicle as year, make, model and engine, its customer, its number
// and the symptoms of its lines.
TEST_F(AshgroveSearchProgram, APreviewedROPrefillsFileSearch) {
    Scenario(std::string(kClosedROs) + "shop Name = Test Garage\nshop City = Springfield\n");
    ASSERT_TRUE(OpenBrowser());
    // The shop's section, which the printed reports head with, is stored
    // at the first show.
    const std::string shopInfo = kProduct + "\\Settings\\ROBrowserShopInfo";
    EXPECT_EQ(kvtest::ReadRaw(shopInfo, "Name1").AsString(), "Shop Name");
    EXPECT_EQ(kvtest::ReadRaw(shopInfo, "Value1").AsString(), "Test Garage");
    EXPECT_EQ(kvtest::ReadRaw(shopInfo, "Value3").AsString(), "Springfield");
    HWND list = Control(kBrowseList);
    ASSERT_TRUE(RowClick(list, 0, WM_LBUTTONDOWN));
    ::PostMessageA(m_main, WM_COMMAND, kFileSearch, 0);
    HWND dialog = WaitForWindowTitled(program, "Search Files", 20000);
    ASSERT_NE(dialog, nullptr);
    auto text = [&](int id) {
        char buffer[256] = {};
        ::SendMessageA(::GetDlgItem(dialog, id), WM_GETTEXT, sizeof buffer,
                       reinterpret_cast<LPARAM>(buffer));
        return std::string(buffer);
    };
    EXPECT_EQ(text(kSearchYear), "2004");
    EXPECT_EQ(text(kSearchMake), "Ford");
    EXPECT_EQ(text(kSearchModel), "F-150");
    EXPECT_EQ(text(kSearchOther), "5.4L V8");
    EXPECT_EQ(text(kSearchCustomer), "Ann Fox");
    EXPECT_EQ(text(kSearchROInfo), "5001");
    EXPECT_EQ(text(kSearchSymptoms), "Squeal up front; Grinding");
}

// A row whose RO the server no longer selects clears the preview and the
// summary: File > Search then starts from nothing.
TEST_F(AshgroveSearchProgram, ARowTheServerNoLongerSelectsClearsTheSummary) {
    Scenario(std::string(kClosedROs) + "fault ro 21 2 S_FALSE\n");
    ASSERT_TRUE(OpenBrowser());
    HWND list = Control(kBrowseList);
    ASSERT_TRUE(RowClick(list, 0, WM_LBUTTONDOWN));
    ASSERT_TRUE(WaitUntil([&] { return ReadAll(m_log).find("ro 21 10") != std::string::npos; }));
    ASSERT_TRUE(RowClick(list, 0, WM_LBUTTONDOWN));
    ::PostMessageA(m_main, WM_COMMAND, kFileSearch, 0);
    HWND dialog = WaitForWindowTitled(program, "Search Files", 20000);
    ASSERT_NE(dialog, nullptr);
    char year[64] = {};
    ::SendMessageA(::GetDlgItem(dialog, kSearchYear), WM_GETTEXT, sizeof year,
                   reinterpret_cast<LPARAM>(year));
    EXPECT_STREQ(year, "");
    std::string log = ReadAll(m_log);
    EXPECT_NE(log.find("ro 21 10"), log.rfind("ro 21 10")) << "the second click was not asked";
}

// An entry of the shared cross-reference file that names a file outside
// the shop-management directory is not opened, whatever it names.
TEST_F(AshgroveSearchProgram, AnEntryOutsideTheShopDirectoryIsNotOpened) {
    Scenario(kClosedROs);
    WriteCrossReference(5001, "C:\\windows\\win.ini");
    ASSERT_TRUE(OpenBrowser());
    const size_t before = MdiChildren(m_main).size();
    const std::string text = OpenFirstRow(20000);
    EXPECT_EQ(text.rfind("The event file recorded for this RO lies outside the shop-management "
                         "directory and was not opened:",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("C:\\windows\\win.ini"), std::string::npos) << text;
    EXPECT_EQ(MdiChildren(m_main).size(), before);
}

// The RO's event file opened from disk (the shop directory's "<RO>.evn")
// keeps the browser from opening the RO a second time.
TEST_F(AshgroveSearchProgram, AnROWhoseEventFileIsOpenFromDiskIsNotOpenedAgain) {
    Scenario(kClosedROs);
    const std::string evn = WindowsPath(m_shopDir + "/5001.evn");
    WriteEventFile(evn);
    ASSERT_TRUE(program.Start("\"" + evn + "\""));
    m_main = program.WaitForMainWindow(kStartMs);
    ASSERT_NE(m_main, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !DocumentWindows(m_main).empty(); }))
        << "the event file did not open";
    ::PostMessageA(m_main, WM_COMMAND, kAshgroveROList, 0);
    ASSERT_TRUE(WaitUntil([&] {
        HWND list = Control(kBrowseList);
        return list && ::IsWindowVisible(list) && !FirstColumn(list).empty();
    }));
    const size_t before = MdiChildren(m_main).size();
    EXPECT_EQ(OpenFirstRow(20000), "A file using the same RO number was opened manually. Please "
                                   "close it before continuing.");
    EXPECT_EQ(MdiChildren(m_main).size(), before);
}

// An RO with a cross-referenced event file in the shop directory opens
// that file.
TEST_F(AshgroveSearchProgram, AnROOpensItsCrossReferencedEventFile) {
    Scenario(kClosedROs);
    const std::string evn = WindowsPath(m_shopDir + "/saved-5001.evn");
    WriteEventFile(evn);
    WriteCrossReference(5001, evn);
    ASSERT_TRUE(OpenBrowser());
    const size_t before = MdiChildren(m_main).size();
    ASSERT_TRUE(RowClick(Control(kBrowseList), 0, WM_LBUTTONDBLCLK));
    EXPECT_TRUE(WaitUntil([&] {
        for (HWND w : MdiChildren(m_main))
            if (WindowText(w).find("saved-5001") != std::string::npos)
                return true;
        return false;
    })) << MdiChildren(m_main).size() - before;
}

// An open that fails (the cross-referenced file is gone) leaves the RO out
// of the open list, so the next double click tries again.
TEST_F(AshgroveSearchProgram, AFailedOpenLeavesTheROFreeToOpenAgain) {
    Scenario(kClosedROs);
    WriteCrossReference(5001, WindowsPath(m_shopDir + "/gone.evn"));
    ASSERT_TRUE(OpenBrowser());
    const size_t before = MdiChildren(m_main).size();
    const std::string first = OpenFirstRow(20000);
    EXPECT_NE(first, "");
    // The frame the template made for the failed document goes once the
    // failure has been told.
    EXPECT_TRUE(WaitUntil([&] { return MdiChildren(m_main).size() == before; }))
        << MdiChildren(m_main).size() << " windows, " << before << " before";
    EXPECT_EQ(OpenFirstRow(20000), first) << "the second open did not try again";
}

// A cross-reference file that lost its trailer but still reads is written
// again with its trailer and no question; one that does not read asks
// whether to start a new one: No keeps the browser hidden and the file as
// it is, the next show asks again, and Yes starts a new file while a copy
// of the old one stays beside it.
TEST_F(AshgroveSearchProgram, ACrossReferenceFileIsRepairedOrReplacedWithACopy) {
    Scenario(kClosedROs);
    const std::string file = m_shopDir + "/AG_Crossref.bin";
    const std::string trailer = "Kelvarin RO Cross Reference Header";
    ASSERT_TRUE(OpenBrowser());
    program.Kill();
    std::string made = ReadAll(file);
    ASSERT_GT(made.size(), trailer.size());
    ASSERT_EQ(made.substr(made.size() - trailer.size()), trailer);
    made.resize(made.size() - trailer.size());
    WriteFileBytes(WindowsPath(file), made);

    ASSERT_TRUE(OpenBrowser()) << "a readable file was not taken";
    const std::string repaired = ReadAll(file);
    EXPECT_EQ(repaired.substr(repaired.size() - trailer.size()), trailer);
    program.Kill();

    const std::string garbage = "not a compound file at all";
    WriteFileBytes(WindowsPath(file), garbage);
    ASSERT_TRUE(program.Start());
    m_main = program.WaitForMainWindow(kStartMs);
    ASSERT_NE(m_main, nullptr);
    ::PostMessageA(m_main, WM_COMMAND, kAshgroveROList, 0);
    HWND box = program.WaitForMessageBox(20000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(DialogText(box), "The Plenmoor Pro cross-reference database is corrupted. Do you "
                               "want to start a new cross-reference database? ");
    ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));
    HWND list = Control(kBrowseList);
    EXPECT_TRUE(list == nullptr || !::IsWindowVisible(list));
    EXPECT_EQ(ReadAll(file), garbage);

    ::PostMessageA(m_main, WM_COMMAND, kAshgroveROList, 0);
    box = program.WaitForMessageBox(20000);
    ASSERT_NE(box, nullptr) << "the next show did not try again";
    ::PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
    EXPECT_TRUE(WaitUntil([&] {
        const std::string fresh = ReadAll(file);
        return fresh.size() > trailer.size() &&
               fresh.substr(fresh.size() - trailer.size()) == trailer;
    })) << ReadAll(file);
    EXPECT_EQ(ReadAll(file + ".old"), garbage);
    EXPECT_TRUE(WaitUntil([&] {
        HWND shown = Control(kBrowseList);
        return shown && ::IsWindowVisible(shown);
    }));
}

// A file without its trailer that another workstation holds is left as
// it is: the user is told it is busy, nothing asks to start a new one, and
// the next show, once it is free, repairs it.
TEST_F(AshgroveSearchProgram, ABusyCrossReferenceFileIsNeverReplaced) {
    Scenario(kClosedROs);
    const std::string file = m_shopDir + "/AG_Crossref.bin";
    const std::string trailer = "Kelvarin RO Cross Reference Header";
    ASSERT_TRUE(OpenBrowser());
    program.Kill();
    std::string made = ReadAll(file);
    ASSERT_GT(made.size(), trailer.size());
    made.resize(made.size() - trailer.size());
    WriteFileBytes(WindowsPath(file), made);

    const std::string ready = "kv_agsearch_ready_" + std::to_string(::GetCurrentProcessId());
    const std::string release = "kv_agsearch_release_" + std::to_string(::GetCurrentProcessId());
    HANDLE readyEvent = ::CreateEventA(nullptr, TRUE, FALSE, ready.c_str());
    HANDLE releaseEvent = ::CreateEventA(nullptr, TRUE, FALSE, release.c_str());
    std::string command = "\"" + WindowsPath(CROSSREF_HOLDER_PATH) + "\" \"" + WindowsPath(file) +
                          "\" " + ready + " " + release;
    STARTUPINFOA si{sizeof(si)};
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                 nullptr, &si, &pi));
    HANDLE waits[] = {readyEvent, pi.hProcess};
    ASSERT_EQ(::WaitForMultipleObjects(2, waits, FALSE, 30000), WAIT_OBJECT_0);

    ASSERT_TRUE(program.Start());
    m_main = program.WaitForMainWindow(kStartMs);
    ASSERT_NE(m_main, nullptr);
    ::PostMessageA(m_main, WM_COMMAND, kAshgroveROList, 0);
    HWND box = program.WaitForMessageBox(20000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(DialogText(box), "The Plenmoor Pro 'Shop Management document database' is busy. "
                               "Please wait a minute and try again");
    CloseMessageBox(box);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));
    EXPECT_EQ(program.WaitForMessageBox(2000), nullptr) << "asked to start a new file";
    EXPECT_EQ(ReadAll(file), made);
    HWND list = Control(kBrowseList);
    EXPECT_TRUE(list == nullptr || !::IsWindowVisible(list));

    ::SetEvent(releaseEvent);
    ::WaitForSingleObject(pi.hProcess, 30000);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(readyEvent);
    ::CloseHandle(releaseEvent);
    ::PostMessageA(m_main, WM_COMMAND, kAshgroveROList, 0);
    EXPECT_TRUE(WaitUntil([&] {
        const std::string now = ReadAll(file);
        return now.size() > trailer.size() && now.substr(now.size() - trailer.size()) == trailer;
    }));
}

} // namespace
