// The snapshot and information dialogs under Xvfb, read back from their
// controls; the upload run fetches through the real link from the
// simulator's analyzer.
#include "AnalyzerDialogs.h"
#include "AnalyzerResourceIds.h"
#include "ErrorMessage.h"
#include "LinkFixture.h"
#include "ScreenFixtures.h"

#include <commctrl.h>

#include <chrono>
#include <functional>

using namespace analyzertest;
using namespace kvanalyzer;

namespace {

// Steps run on this thread's timer while a modal loop runs, until one says
// it is done.
std::function<bool()> g_step;
// Runs the current step on each tick. A step that returns false is tried again on the next tick;
// after true the step is dropped and the timer killed. With no window behind the timer, id is the
// one SetTimer made up, which is what KillTimer needs here.
VOID CALLBACK stepTimer(HWND, UINT, UINT_PTR id, DWORD) {
    if (g_step && g_step()) {
        g_step = nullptr;
        KillTimer(nullptr, id);
    }
}
// Call this before the modal call: it returns at once, and the step first runs when the modal loop
// dispatches timer messages. There is room for one step at a time. Steps capture locals by
// reference and must post the closing message themselves, or the modal call would not come back.
void whileModal(std::function<bool()> step) {
    g_step = std::move(step);
    SetTimer(nullptr, 0, 30, &stepTimer);
}

std::wstring text(HWND wnd, int id) {
    wchar_t buf[512] = {};
    GetDlgItemTextW(wnd, id, buf, 512);
    return buf;
}

std::wstring cell(HWND list, int row, int col) {
    wchar_t buf[512] = {};
    LVITEMW item{};
    item.iSubItem = col;
    item.pszText = buf;
    item.cchTextMax = 512;
    // The wide message is sent directly, so the result does not depend on whether the build maps
    // the list view macros to their ANSI or wide forms. The row travels in wParam, so iItem stays
    // unset.
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return buf;
}

std::vector<std::wstring> column(HWND list, int col) {
    std::vector<std::wstring> v;
    for (int r = 0; r < ListView_GetItemCount(list); ++r)
        v.push_back(cell(list, r, col));
    return v;
}

// A click on the column's header, as the mouse gives it.
void clickHeader(HWND dialog, int col) {
    HWND header = ListView_GetHeader(GetDlgItem(dialog, IDC_IMAGE_LIST));
    RECT r{};
    Header_GetItemRect(header, col, &r);
    // The middle of the column keeps the click away from the dividers, where it would start a
    // resize. Both messages are sent, not posted, so callers can read the new order on return.
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(header, WM_LBUTTONUP, 0, at);
}

// Builds the date through FieldReader from seven wire bytes, with the year's high byte first: 2024
// is 0x07E8, sent as 07 E8. Minutes and seconds are zero. A month of 13 serves the tests as a date
// that displays as empty text.
AnalyzerDate date(int month, int day, int year, int hour) {
    const Bytes wire{static_cast<std::uint8_t>(month),
                     static_cast<std::uint8_t>(day),
                     static_cast<std::uint8_t>(year >> 8),
                     static_cast<std::uint8_t>(year),
                     static_cast<std::uint8_t>(hour),
                     0,
                     0};
    FieldReader r(wire.data(), wire.size());
    AnalyzerDate d;
    r.Date(d);
    return d;
}

SnapshotEntry entry(const wchar_t* name, int source, AnalyzerDate d, const wchar_t* vehicle,
                    const wchar_t* notes) {
    SnapshotEntry e;
    e.fileName = name;
    e.source = source;
    e.date = d;
    e.vehicle = vehicle;
    e.notes = notes;
    return e;
}

// The names mix upper and lower case, so a case-blind order differs from a byte order, which would
// put D.BMP before b.bmp. Two dates differ by an hour alone, and c.bmp has no valid date.
std::vector<SnapshotEntry> sample() {
    return {entry(L"b.bmp", 1, date(3, 5, 2024, 10), L"van", L"idle\tcheck"),
            entry(L"A.BMP", 2, date(1, 2, 2025, 9), L"Truck", L""),
            entry(L"c.bmp", 1, date(13, 1, 2024, 0), L"", L"old"),
            entry(L"D.BMP", 2, date(3, 5, 2024, 11), L"Coupe", L"road")};
}

TEST(AnalyzerDialogs, TheInformationDialogShowsEveryFieldOfTheRecord) {
    TesterInfoRecord t;
    const std::uint8_t id[6] = {0x00, 0x1A, 0x2B, 0xC3, 0xD4, 0xFF};
    std::copy(id, id + 6, t.testerId);
    t.applicationName = L"E8 Analyzer";
    t.applicationVersion = L"4.12";
    t.applicationDate = date(6, 30, 2005, 8);
    t.dvomVersion = L"2.0";
    t.dvomDate = date(13, 1, 2003, 0);
    t.bootName = L"Boot";
    t.bootVersion = L"1.02";
    t.bootDate = date(1, 2, 2003, 0);
    CTesterInfoDialog dialog(t);
    std::vector<std::pair<int, std::wstring>> seen;
    whileModal([&] {
        // The window handle is not there until DoModal has created the dialog, so early ticks only
        // ask to be called again.
        if (!dialog.m_hWnd || !IsWindowVisible(dialog.m_hWnd))
            return false;
        for (int f : {IDC_INFO_TESTER_ID, IDC_INFO_APP_NAME, IDC_INFO_APP_VERSION,
                      IDC_INFO_APP_DATE, IDC_INFO_DVOM_VERSION, IDC_INFO_DVOM_DATE,
                      IDC_INFO_BOOT_NAME, IDC_INFO_BOOT_VERSION, IDC_INFO_BOOT_DATE})
            seen.emplace_back(f, text(dialog.m_hWnd, f));
        wchar_t caption[128] = {};
        GetWindowTextW(dialog.m_hWnd, caption, 128);
        seen.emplace_back(0, caption);
        // Posted, not sent, so the dialog closes from its own loop after this step has returned.
        PostMessageW(dialog.m_hWnd, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal(nullptr));
    const std::vector<std::pair<int, std::wstring>> expected = {
        {IDC_INFO_TESTER_ID, L"001A2BC3D4FF"},
        {IDC_INFO_APP_NAME, L"E8 Analyzer"},
        {IDC_INFO_APP_VERSION, L"4.12"},
        {IDC_INFO_APP_DATE, L"30 Jun 2005 08:00:00"},
        {IDC_INFO_DVOM_VERSION, L"2.0"},
        {IDC_INFO_DVOM_DATE, L""},
        {IDC_INFO_BOOT_NAME, L"Boot"},
        {IDC_INFO_BOOT_VERSION, L"1.02"},
        {IDC_INFO_BOOT_DATE, L"02 Jan 2003 00:00:00"},
        {0, L"Engine Analyzer Information"},
    };
    EXPECT_EQ(expected, seen);
}

// The step gathers everything while the dialog is open, and the checks follow once it has closed.
// The list opens sorted by date. A click on another column keeps the direction, a second click on
// the same column reverses it, and Notes leaves the order alone.
TEST(AnalyzerDialogs, TheSelectionListShowsItsColumnsNewestFirstAndSortsByHeader) {
    std::vector<SnapshotEntry> entries = sample();
    entries[0].notes = L"idle check"; // as the reader leaves a tab
    CSelectImagesDialog dialog(entries);
    std::vector<std::wstring> headings, byDate, byName, byNameDown, bySource, afterNotes, sources,
        stamps;
    std::vector<int> widths;
    // Both flags start as the opposite of what is expected, so a step that never ran fails the
    // test.
    bool startEnabledBefore = true, startEnabledAfter = false;
    whileModal([&] {
        if (!dialog.m_hWnd || !IsWindowVisible(dialog.m_hWnd))
            return false;
        HWND list = GetDlgItem(dialog.m_hWnd, IDC_IMAGE_LIST);
        for (int c = 0; c < 5; ++c) {
            wchar_t buf[64] = {};
            LVCOLUMNW col{};
            col.mask = LVCF_TEXT | LVCF_WIDTH;
            col.pszText = buf;
            col.cchTextMax = 64;
            SendMessageW(list, LVM_GETCOLUMNW, static_cast<WPARAM>(c),
                         reinterpret_cast<LPARAM>(&col));
            headings.push_back(buf);
            widths.push_back(col.cx);
        }
        byDate = column(list, 0);
        sources = column(list, 1);
        stamps = column(list, 2);
        clickHeader(dialog.m_hWnd, CSelectImagesDialog::kFileName); // keeps the direction
        byNameDown = column(list, 0);
        clickHeader(dialog.m_hWnd, CSelectImagesDialog::kFileName); // reverses
        byName = column(list, 0);
        clickHeader(dialog.m_hWnd, CSelectImagesDialog::kSource);
        bySource = column(list, 1);
        clickHeader(dialog.m_hWnd, CSelectImagesDialog::kNotes); // does not sort
        afterNotes = column(list, 1);
        startEnabledBefore = IsWindowEnabled(GetDlgItem(dialog.m_hWnd, IDOK));
        // Select the rows of A.BMP and c.bmp, then Start.
        for (int r = 0; r < ListView_GetItemCount(list); ++r) {
            // Rows are found by name because the header clicks have moved them.
            const std::wstring n = cell(list, r, 0);
            if (n == L"A.BMP" || n == L"c.bmp")
                ListView_SetItemState(list, r, LVIS_SELECTED, LVIS_SELECTED);
        }
        startEnabledAfter = IsWindowEnabled(GetDlgItem(dialog.m_hWnd, IDOK));
        PostMessageW(dialog.m_hWnd, WM_COMMAND, IDOK, 0);
        return true;
    });
    EXPECT_EQ(IDOK, dialog.DoModal(nullptr));
    EXPECT_EQ(
        (std::vector<std::wstring>{L"File Name", L"Source", L"Timestamp", L"Vehicle", L"Notes"}),
        headings);
    EXPECT_EQ((std::vector<int>{65, 105, 125, 205, 245}), widths);
    EXPECT_EQ((std::vector<std::wstring>{L"A.BMP", L"D.BMP", L"b.bmp", L"c.bmp"}), byDate);
    EXPECT_EQ((std::vector<std::wstring>{L"CompactFlash Card", L"CompactFlash Card",
                                         L"Internal Memory", L"Internal Memory"}),
              sources);
    EXPECT_EQ((std::vector<std::wstring>{L"02 Jan 2025 09:00:00", L"05 Mar 2024 11:00:00",
                                         L"05 Mar 2024 10:00:00", L""}),
              stamps);
    EXPECT_EQ((std::vector<std::wstring>{L"D.BMP", L"c.bmp", L"b.bmp", L"A.BMP"}), byNameDown);
    EXPECT_EQ((std::vector<std::wstring>{L"A.BMP", L"b.bmp", L"c.bmp", L"D.BMP"}), byName);
    // The name clicks left the direction ascending, and the sources then sort by number, 1 before
    // 2. Sorting their labels would have put CompactFlash Card first.
    EXPECT_EQ(L"Internal Memory", bySource.front());
    EXPECT_EQ(bySource, afterNotes);
    EXPECT_FALSE(startEnabledBefore);
    EXPECT_TRUE(startEnabledAfter);
    // The selection is written back to the caller's vector at its original positions: A.BMP and
    // c.bmp are entries 1 and 2, wherever the list showed them.
    EXPECT_EQ((std::vector<int>{0, 1, 1, 0}),
              (std::vector<int>{entries[0].selected, entries[1].selected, entries[2].selected,
                                entries[3].selected}));
}

// With nothing to choose from, RunSnapshotSelection shows a box and returns IDCANCEL, even though
// the box is closed with OK.
TEST(AnalyzerDialogs, AnEmptyListSaysSoInTheSnapshotUploadBox) {
    std::vector<SnapshotEntry> none;
    std::wstring shown;
    whileModal([&] {
        // The test is given no handle to the box, so it looks for the title; until the box exists
        // the step asks for another tick.
        HWND box = FindWindowW(nullptr, L"Snapshot Upload");
        if (!box)
            return false;
        for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            wchar_t buf[256] = {};
            GetWindowTextW(c, buf, 256);
            if (std::wstring(buf).find(L"images") != std::wstring::npos)
                shown = buf;
        }
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return true;
    });
    EXPECT_EQ(IDCANCEL, RunSnapshotSelection(nullptr, none, true));
    EXPECT_EQ(L"There are no images stored in the Analyzer.", shown);
}

// Status 5 opens a dialog of its own, so the title searched for is not the one used for statuses 1
// and 3, though the caption argument is the same.
TEST(AnalyzerDialogs, StatusFiveShowsTheUploadModeInstructions) {
    std::wstring shown;
    whileModal([&] {
        HWND box = FindWindowW(nullptr, L"Set Up Engine Analyzer for Upload");
        if (!box)
            return false;
        // At most 511 characters come back, so the line checked below must fall within that
        // length.
        shown = text(box, IDC_UPLOAD_MODE_TEXT);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        return true;
    });
    ShowAnalyzerStatus(nullptr, 5, IDS_UPLOAD_ERROR);
    EXPECT_NE(std::wstring::npos, shown.find(L"4.  Select the PC application's Upload button."));
}

TEST(AnalyzerDialogs, StatusesOneAndThreeShowTheirOwnTexts) {
    for (const auto& [status, expected] :
         {std::pair<WPARAM, std::wstring>{1, L"There is not enough memory on the Tester"},
          std::pair<WPARAM, std::wstring>{3, L"File is no longer present in Analyzer memory."}}) {
        // Declared inside the loop, so the text found for status 1 cannot satisfy the check for
        // status 3.
        std::wstring shown;
        whileModal([&] {
            HWND box = FindWindowW(nullptr, L"Snapshot Upload Error");
            if (!box)
                return false;
            for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
                wchar_t buf[512] = {};
                GetWindowTextW(c, buf, 512);
                if (std::wstring(buf).find(expected) != std::wstring::npos)
                    shown = buf;
            }
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return true;
        });
        ShowAnalyzerStatus(nullptr, status, IDS_UPLOAD_ERROR);
        EXPECT_NE(std::wstring::npos, shown.find(expected)) << status;
    }
}

// The dash depends on the vehicle alone: an empty vehicle drops it, while empty notes leave it at
// the end.
TEST(AnalyzerDialogs, TheNotesAreTheVehicleADashAndTheNotes) {
    EXPECT_EQ(L"Truck - idle", SnapshotNotes(entry(L"a", 1, {}, L"Truck", L"idle")));
    EXPECT_EQ(L"idle", SnapshotNotes(entry(L"a", 1, {}, L"", L"idle")));
    EXPECT_EQ(L"Truck - ", SnapshotNotes(entry(L"a", 1, {}, L"Truck", L"")));
}

// The upload run against the link and the simulator.
class UploadTest : public LinkTest, public IUploadObserver {
protected:
    // The dialog calls this for each decoded file while it is still open, so the progress bar and
    // status text are read in the middle of the run, through the dialog handle in the shared
    // targets.
    void OnFileDecoded(const SnapshotEntry& e, const std::wstring& notes) override {
        decoded.push_back(e.fileName);
        noteTexts.push_back(notes);
        HWND progress = GetDlgItem(targets.uploadDialog.load(), IDC_UPLOAD_PROGRESS);
        positions.push_back(static_cast<int>(SendMessageW(progress, PBM_GETPOS, 0, 0)));
        range = static_cast<int>(SendMessageW(progress, PBM_GETRANGE, FALSE, 0));
        statusText = text(targets.uploadDialog.load(), IDC_UPLOAD_STATUS);
        lastDecoded = std::chrono::steady_clock::now();
    }

    void serveFiles() {
        for (const char* name : {"A.BMP", "b.bmp", "c.bmp", "D.BMP"})
            analyzer.setFileData(name, testersim::AnalyzerPersonality::screenFile(
                                           std::vector<std::uint8_t>(1024, 0), Pattern(4, 1)));
    }

    // OnFileDecoded fills these vectors and positions together, so equal indexes belong to one
    // file; range, statusText and lastDecoded hold the values of the last call.
    std::vector<std::wstring> decoded, noteTexts;
    std::vector<int> positions;
    int range = 0;
    std::wstring statusText;
    std::chrono::steady_clock::time_point lastDecoded;
};

// The card file lies between the two internal ones in the vector, yet is uploaded last. Three
// files at two steps each give a range of 6, and the callback comes after the first step of each,
// at 1, 3 and 5.
TEST_F(UploadTest, InternalFilesComeFirstOverTwoStepsEachAndTheRunPausesAtItsEnd) {
    serveFiles();
    startAnalyzer();
    connect();
    std::vector<SnapshotEntry> entries = sample();
    entries[1].selected = 1; // card
    entries[0].selected = 1; // internal
    entries[2].selected = 1; // internal
    CUploadImagesDialog dialog(entries, targets, this);
    EXPECT_EQ(IDOK, dialog.DoModal(nullptr));
    const auto ended = std::chrono::steady_clock::now();
    EXPECT_EQ(0, dialog.Kind());
    EXPECT_EQ((std::vector<std::wstring>{L"b.bmp", L"c.bmp", L"A.BMP"}), decoded);
    EXPECT_EQ((std::vector<std::wstring>{L"van - idle\tcheck", L"old", L"Truck - "}), noteTexts);
    EXPECT_EQ((std::vector<int>{1, 3, 5}), positions);
    EXPECT_EQ(6, range);
    EXPECT_EQ(L"Uploading file A.BMP...", statusText);
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(ended - lastDecoded).count(),
              950);
    const std::vector<std::uint16_t> fetched = ids();
    EXPECT_EQ((std::vector<std::uint16_t>{70, 68, 70, 68, 70, 68}), fetched);
    // By the time DoModal returns the shared handle must be cleared, or it would name a destroyed
    // window.
    EXPECT_EQ(nullptr, targets.uploadDialog.load());
}

// Takes the whole path: the simulated analyzer's files travel over the link, GetList turns them
// into entries and the dialog shows them. On the way the tab in the name becomes a space, and
// month 13 ends as a blank timestamp on the last row.
TEST_F(UploadTest, TheAnalyzersListShowsInTheSelectionDialogAsReadFromTheWire) {
    testersim::AnalyzerFile tabbed;
    tabbed.name = "a\tb.bmp";
    tabbed.vehicle = "Van";
    testersim::AnalyzerFile undated;
    undated.name = "old.bmp";
    // The date bytes are month, day, year high, year low, then the time, so index 0 is the month
    // and index 3 below is the low byte of 0x07E9.
    undated.date[0] = 13;
    testersim::AnalyzerFile onCard;
    onCard.name = "card.bmp";
    onCard.date[3] = 0xE9; // 2025
    analyzer.setFiles(1, {tabbed, undated});
    analyzer.setFiles(2, {onCard});
    startAnalyzer();
    connect();
    post(LM_FILE_LIST);
    ASSERT_TRUE(waitFor(CM_FILE_LIST));
    ASSERT_EQ(kListComplete, control.of(CM_FILE_LIST)[0].l);
    std::vector<SnapshotEntry> entries;
    const bool valid = fileList.GetList(entries);
    std::vector<std::wstring> names, stamps, sources;
    whileModal([&] {
        HWND box = FindWindowW(nullptr, L"Select Images to Upload");
        if (!box)
            return false;
        HWND list = GetDlgItem(box, IDC_IMAGE_LIST);
        names = column(list, 0);
        sources = column(list, 1);
        stamps = column(list, 2);
        PostMessageW(box, WM_COMMAND, IDCANCEL, 0);
        return true;
    });
    EXPECT_EQ(IDCANCEL, RunSnapshotSelection(nullptr, entries, valid));
    EXPECT_EQ((std::vector<std::wstring>{L"card.bmp", L"a b.bmp", L"old.bmp"}), names);
    EXPECT_EQ(
        (std::vector<std::wstring>{L"CompactFlash Card", L"Internal Memory", L"Internal Memory"}),
        sources);
    EXPECT_EQ((std::vector<std::wstring>{L"05 Mar 2025 10:02:03", L"05 Mar 2024 10:02:03", L""}),
              stamps);
}

// An analyzer error still ends with IDOK, so the caller has to look at Kind and Code. The error
// comes on the first of two selected files, and none is decoded.
TEST_F(UploadTest, AnAnalyzerStatusEndsTheRunWithItsKindAndCode) {
    serveFiles();
    analyzer.setStatus(68, 5);
    startAnalyzer();
    connect();
    std::vector<SnapshotEntry> entries = sample();
    entries[0].selected = 1;
    entries[2].selected = 1;
    CUploadImagesDialog dialog(entries, targets, this);
    EXPECT_EQ(IDOK, dialog.DoModal(nullptr));
    EXPECT_EQ(kFileAnalyzerError, dialog.Kind());
    EXPECT_EQ(5u, dialog.Code());
    EXPECT_TRUE(decoded.empty());
}

// CancelUpload does not end the run by itself; it takes effect when the next file reply arrives.
// The analyzer is kept silent on 68 to hold the run at its first request, and the reply is pushed
// by hand after the cancel.
TEST_F(UploadTest, CancelUploadEndsTheRunAtTheNextFileReply) {
    serveFiles();
    analyzer.setSilent(68, true);
    startAnalyzer();
    connect();
    std::vector<SnapshotEntry> entries = sample();
    entries[0].selected = 1;
    entries[2].selected = 1;
    CUploadImagesDialog dialog(entries, targets, this);
    bool cancelled = false;
    whileModal([&] {
        const auto seen = analyzer.requestIds();
        if (std::count(seen.begin(), seen.end(), 68) == 0)
            return false;
        dialog.CancelUpload();
        cancelled = true;
        // Answers are switched on again before the reply goes out, so a run that went on despite
        // the cancel would fetch the second file and show a second 68.
        analyzer.setSilent(68, false);
        peer->push(
            Cat({Bytes{0, 68, 0, 0}, testersim::AnalyzerPersonality::screenFile(
                                         std::vector<std::uint8_t>(1024, 0), Pattern(4, 1))}));
        return true;
    });
    EXPECT_EQ(IDCANCEL, dialog.DoModal(nullptr));
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(decoded.empty());
    const auto seen = ids();
    EXPECT_EQ(1, std::count(seen.begin(), seen.end(), 68));
}

} // namespace

namespace {

struct ShownBox {
    std::wstring text;
    bool icon = false;
};

// Tells the statics of a message box apart by style, as text or icon. Other children, such as the
// button, are skipped, and of several texts the last non-empty one is kept.
ShownBox readBox(HWND box) {
    ShownBox shown;
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        wchar_t cls[32] = {};
        GetClassNameW(c, cls, 32);
        if (lstrcmpiW(cls, L"Static") != 0)
            continue;
        if ((GetWindowLongW(c, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            // A box without an icon may keep a hidden, empty icon static.
            shown.icon = shown.icon || (IsWindowVisible(c) && SendMessageW(c, STM_GETICON, 0, 0));
            continue;
        }
        wchar_t buf[512] = {};
        GetWindowTextW(c, buf, 512);
        if (buf[0])
            shown.text = buf;
    }
    return shown;
}

} // namespace

// The same caption gives both outcomes: Notes shows no icon with code 0, but has one with code 42.
TEST(AnalyzerDialogs, ErrorMessagesAppendTheCodeAndChooseTheirIcon) {
    const struct {
        UINT text, caption;
        std::uint32_t code;
        const wchar_t* title;
        std::wstring shown;
        bool icon;
    } cases[] = {
        {IDS_CONNECTION_REFUSED, IDS_ERROR_CAPTION, 0x8007274D, L"Error",
         L"No connection could be made because the Analyzer refused it.  Cycle power on the "
         L"Analyzer, then retry the connection. (8007274D)",
         true},
        {IDS_BITMAP_INVALID, IDS_RESPONSE_CAPTION, 0, L"Tester Communication Error",
         L"The bitmap received from the tester is invalid.  Please report this error to technical "
         L"support.",
         true},
        {IDS_LOST_CONNECTION, IDS_NOTES, 0, L"Notes", L"Lost connection with Analyzer.", false},
        {IDS_TESTER_ERROR_CODE, IDS_NOTES, 42, L"Notes",
         L"The tester reported the following error code.  Please report this error to technical "
         L"support. (      2A)",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ShownBox shown;
        whileModal([&] {
            // #32770 is the system's dialog class; naming it keeps other kinds of window with a
            // title as common as Error or Notes from matching.
            HWND box = FindWindowW(L"#32770", c.title);
            if (!box)
                return false;
            shown = readBox(box);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return true;
        });
        EXPECT_EQ(IDOK, ShowErrorMessage(nullptr, c.text, c.caption, c.code));
        EXPECT_EQ(c.shown, shown.text);
        EXPECT_EQ(c.icon, shown.icon);
    }
}
