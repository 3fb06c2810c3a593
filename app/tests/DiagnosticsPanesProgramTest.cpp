// The diagnostics tab's panes in the real Kelvarin.exe over an event file of
// three contract control records with a stored layout: the panes placed
// from the stored values, the banner following the main window's tool bar,
// a splitter drag, auto resize, the context menu, and the values written by
// a save and placed again when the file is opened anew.
#include "EventFileTestSupport.h"
#include "KelvarinProcess.h"
#include "ScriptedRecordControl.h"

#include "ContractSim.h"
#include "documents/EvnXmlReader.h"
#include "kvcom/Bstr.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace evntest;

namespace {

// Starting the program gets a longer limit than kWaitMs, which bounds a single change on its
// already open window.
constexpr DWORD kStartMs = 60000;
constexpr DWORD kWaitMs = 20000;
constexpr UINT kFileSave = 57603;
constexpr UINT kToolbarHide = 32851;
constexpr UINT kToolbarMinimize = 32852;
constexpr UINT kToolbarMaximize = 32853;
constexpr UINT kRecordNotesView = 32820;
constexpr UINT kAutoResize = 32796;
constexpr int kGridId = 184;
constexpr int kListBar = 1045;
constexpr int kNotesBar = 1046;
constexpr int kFrame = 1112;
constexpr int kBanner = 1113;
constexpr int kNotes = 1130;

// Polls every 100 ms, because the windows belong to another process and change in their own time.
// When the limit passes, the condition is tried once more and that answer counts. The condition
// runs many times and so must bear repeating; several callers also use it to fill in a window
// handle. The unsigned difference of tick counts stays right when the counter wraps.
template <class F> bool WaitFor(F done, DWORD ms = kWaitMs) {
    for (DWORD start = ::GetTickCount(); !done(); ::Sleep(100))
        if (::GetTickCount() - start > ms)
            return done();
    return true;
}

// Each test writes a new event file and runs its own process on it. The handles in the fixture
// belong to that process, so they are good only between Open and Kill.
class ProgramDiagnosticsPanes : public ::testing::Test {
protected:
    void SetUp() override {
        folder = TestFolder() + "diagnosticspanes\\";
        ::CreateDirectoryA(folder.c_str(), nullptr);
        // Logs left by an earlier run would add to the counts that LoggedCalls takes, so the
        // folder is emptied first.
        for (const std::string& f : FilesIn(folder))
            ::DeleteFileA((folder + f).c_str());
        path = folder + "panes.evn";
        ASSERT_TRUE(m_scripted.active()) << "the double under the viewer's class id";
        ASSERT_NO_FATAL_FAILURE(WriteFile());
    }
    void TearDown() override {
        // The tool bar state is a setting: the program is left as it was.
        if (main && initialState >= 0) {
            // Indexed by initialState: 0 hides the tool bar, 1 minimizes it, 2 maximizes it. The
            // command is sent and not posted, so that it has been handled before Kill ends the
            // process; the timeout keeps a hung program from blocking the test run.
            const UINT back[] = {kToolbarHide, kToolbarMinimize, kToolbarMaximize};
            ::SendMessageTimeoutA(main, WM_COMMAND, back[initialState], 0, SMTO_ABORTIFHUNG, 5000,
                                  nullptr);
        }
        program.Kill();
    }

    // Saves three controls into streams of a scratch storage, wraps each stream in a record item,
    // and has the storage write the items together with the layout to path. The assertions return
    // only from this function, which is why SetUp calls it through ASSERT_NO_FATAL_FAILURE.
    void WriteFile() {
        CEventStorage storage;
        ASSERT_TRUE(storage.CreateScratchStorage());
        CRecordItemList records;
        int index = 0;
        // The stamps are days, so the records lie six hours apart: 06:00, 12:00 and 18:00 of one
        // day. They ascend, which makes log 1 the oldest record's and log 3 the newest's.
        for (const double stamp : {45000.25, 45000.50, 45000.75}) {
            kvcom::com_ptr<IContractScript> control;
            ASSERT_EQ(S_OK, control.create_instance(kScriptedRecordProgId));
            ASSERT_EQ(S_OK, control.query<IPersistStreamInit>()->InitNew());
            ASSERT_EQ(S_OK, control->put_Data(kvcom::Bstr(L"data").get()));
            // A log of its own for each record lets a test tell which record's control received a
            // call.
            const CStringW log = KvWideFromAnsi(LogOf(++index).c_str());
            ASSERT_EQ(S_OK, control->put_LogFile(kvcom::Bstr(log.GetString()).get()));
            CRecordItemInfo header = Header("note", 1);
            header.ProgID = kScriptedRecordProgIdA;
            header.EquipmentID = "origin";
            header.Timestamp = COleDateTime(stamp);
            kvcom::com_ptr<IStream> stream;
            ASSERT_TRUE(storage.CreateRecordStream(header, stream.put()));
            ASSERT_EQ(S_OK, control.query<IPersistStreamInit>()->Save(stream.get(), TRUE));
            auto item = std::make_unique<CRecordItem>(header);
            item->SetData(stream.get());
            records.Add(std::move(item));
        }
        // The heights are pixels, as the tests measure them. All the values differ from each
        // other, so two that were swapped on the way through the file would show.
        CDocumentPersistence layout;
        layout.Selection = 1; // the diagnostics tab shows at open
        layout.ListPaneHeight = 120;
        layout.NotesPaneHeight = 90;
        layout.RecordTypeColumnWidth = 3000;
        layout.OriginColumnWidth = 2000;
        layout.TimestampColumnWidth = 2600;
        layout.TechnicianColumnWidth = 1800;
        layout.NotesColumnWidth = 2500;
        ASSERT_TRUE(storage.Save(path.c_str(), records, NineSections(), layout, 1, nullptr));
    }
    // The log of the record stored index-th (1 the oldest).
    std::string LogOf(int index) { return folder + "r" + std::to_string(index) + ".log"; }
    // A line counts when it starts with the call's name and a tab. Comparing the tab as well keeps
    // a longer name with the same beginning from matching. A log that does not exist yet gives 0,
    // so this can be polled before the control has written anything.
    int LoggedCalls(const std::string& log, const std::string& call) {
        std::ifstream file(log);
        int count = 0;
        for (std::string line; std::getline(file, line);)
            count += line.compare(0, call.size() + 1, call + "\t") == 0;
        return count;
    }
    CDocumentPersistence StoredLayout() {
        CDocumentPersistence layout;
        // A height that the reader leaves unset stays at -7 and fails the comparison, where a
        // default might happen to pass.
        layout.ListPaneHeight = layout.NotesPaneHeight = -7;
        const std::string bytes = RootStream(path, L"DocumentPersistence");
        CEvnXmlReader reader;
        EXPECT_EQ(S_OK, reader.LoadDocumentPersistenceXml(MemoryStream(bytes).get(), layout));
        return layout;
    }

    bool Open() {
        // The quotes keep a path with spaces in one argument.
        if (!program.Start("\"" + path + "\""))
            return false;
        main = program.WaitForMainWindow(kStartMs);
        if (!main)
            return false;
        // The result is not needed here, since grid stays null when the wait runs out and is
        // tested next.
        WaitFor([&] { return (grid = DescendantOfClass(main, "KvAxWin", kGridId)) != nullptr; });
        if (!grid)
            return false;
        // The other panes are looked up with GetDlgItem, which finds direct children only, so the
        // page has to be the grid's immediate parent.
        page = ::GetParent(grid);
        return page != nullptr;
    }
    // A child of the page in its client area; empty when hidden.
    RECT Child(int id) {
        HWND child = ::GetDlgItem(page, id);
        RECT r{};
        if (!child || !::IsWindowVisible(child))
            return r;
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // A hidden or missing pane has an empty rectangle, so a height of 0 is how the tests see that
    // a pane is gone.
    int Height(int id) {
        const RECT r = Child(id);
        return r.bottom - r.top;
    }
    int Width(int id) {
        const RECT r = Child(id);
        return r.right - r.left;
    }
    int Bottom() {
        RECT client{};
        ::GetClientRect(page, &client);
        return client.bottom;
    }
    // The messages are sent, so the page has taken press, move and release when this returns. Its
    // children may be moved later, so callers still wait for the result. Both values are client
    // coordinates of the page.
    void Drag(int fromY, int toY) {
        ::SendMessageA(page, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, fromY));
        ::SendMessageA(page, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, (fromY + toY) / 2));
        ::SendMessageA(page, WM_LBUTTONUP, 0, MAKELPARAM(10, toY));
    }
    // Found by the file's name in the title, because the title's other parts change, such as the
    // mark for unsaved changes.
    HWND DocumentFrame() {
        for (HWND frame : DocumentWindows(main))
            if (WindowText(frame).find("panes") != std::string::npos)
                return frame;
        return nullptr;
    }

    // The program opens the double's records under the viewer's class id.
    kvtest::ScriptedRecordRegistration m_scripted;
    // Declared after m_scripted and so destroyed before it: the registration outlasts the process
    // object.
    KelvarinProcess program;
    std::string folder, path;
    HWND main = nullptr, grid = nullptr, page = nullptr;
    // Stays -1 until a test has read the banner's width; TearDown then leaves the tool bar alone.
    int initialState = -1;
};

TEST_F(ProgramDiagnosticsPanes, TheStoredLayoutIsPlacedChangedAndStoredAgainForTheNextOpen) {
    ASSERT_TRUE(Open());
    // The page places its panes one after another: wait for the last of them.
    ASSERT_TRUE(WaitFor([&] {
        return Height(kGridId) == 120 && Child(kFrame).top == 124 &&
               Child(kFrame).bottom == Bottom() - 96;
    })) << Height(kGridId)
        << " " << Child(kFrame).top << " " << Child(kFrame).bottom;
    const int bottom = Bottom();
    // From the top: the list takes 0 to 120 and its bar 4 pixels, so the frame starts at 124. From
    // the bottom: the notes take 90 and their bar 6, so the frame ends at bottom - 96.
    EXPECT_EQ(Child(kListBar).top, 120);
    EXPECT_EQ(Child(kListBar).bottom, 124);
    EXPECT_EQ(Child(kFrame).top, 124);
    EXPECT_EQ(Child(kFrame).bottom, bottom - 96);
    EXPECT_EQ(Child(kNotesBar).top, bottom - 96);
    EXPECT_EQ(Child(kNotes).top, bottom - 90);
    EXPECT_EQ(Child(kNotes).bottom, bottom);
    const int banner = Width(kBanner);
    // The banner's width tells the tool bar state: 0, 68 and 150 stand for states 0, 1 and 2. Any
    // other width also gives 2 here, which the next check reports.
    initialState = banner == 0 ? 0 : banner == 68 ? 1 : 2;
    EXPECT_TRUE(banner == 0 || banner == 68 || banner == 150) << banner;

    // The banner follows the main window's tool bar.
    const struct {
        UINT command;
        // With no banner the note control starts at x = 1, not at 0; otherwise it starts where the
        // banner ends.
        int banner, notesLeft;
    } states[] = {{kToolbarHide, 0, 1}, {kToolbarMinimize, 68, 68}, {kToolbarMaximize, 150, 150}};
    for (const auto& s : states) {
        SCOPED_TRACE(s.banner);
        ::PostMessageA(main, WM_COMMAND, s.command, 0);
        EXPECT_TRUE(WaitFor([&] { return Width(kBanner) == s.banner; })) << Width(kBanner);
        EXPECT_TRUE(WaitFor([&] { return Child(kNotes).left == s.notesLeft; }))
            << Child(kNotes).left;
    }

    // The list's splitter dragged down; the notes pane hidden by the View menu.
    Drag(122, 200);
    // The bar lies at 120 to 124, so the press at 122 hits it. Releasing at 200 gives a list of
    // 200 - 2 = 198, and the frame begins 4 lower, at 202.
    EXPECT_TRUE(WaitFor([&] { return Height(kGridId) == 198; })) << Height(kGridId);
    EXPECT_TRUE(WaitFor([&] { return Child(kFrame).top == 202; })) << Child(kFrame).top;
    ::PostMessageA(main, WM_COMMAND, kRecordNotesView, 0);
    ASSERT_TRUE(WaitFor([&] { return Height(kNotes) == 0; }));
    // With the notes and their bar gone the frame reaches down to the page's edge.
    EXPECT_TRUE(WaitFor([&] { return Child(kFrame).bottom == bottom; })) << Child(kFrame).bottom;
    EXPECT_EQ(Height(kNotesBar), 0);

    // A check marks the document, so that Save writes it.
    HWND document = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (document = DocumentFrame()) != nullptr; }));
    // The control may have a window of its own inside its host; the click has to go to that inner
    // one when it exists.
    HWND inner = ::GetWindow(grid, GW_CHILD);
    HWND gridControl = inner ? inner : grid;
    const LPARAM at = MAKELPARAM(5, 24);
    ::SendMessageA(gridControl, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageA(gridControl, WM_LBUTTONUP, 0, at);
    ASSERT_TRUE(WaitFor([&] { return WindowText(document).find('*') != std::string::npos; }));
    ::PostMessageA(main, WM_COMMAND, kFileSave, 0);
    // The asterisk leaves the title once the document is saved. Killing the process before that
    // could cut the write short.
    ASSERT_TRUE(WaitFor([&] { return WindowText(document).find('*') == std::string::npos; }));
    program.Kill();
    // The window died with the process; TearDown must not send to it if the test stops before the
    // next Open.
    main = nullptr;

    const CDocumentPersistence stored = StoredLayout();
    EXPECT_EQ(stored.ListPaneHeight, 198);
    // The notes pane was hidden before the save, yet its height of 90 is kept. Visibility is
    // stored apart from it.
    EXPECT_EQ(stored.NotesPaneHeight, 90);
    EXPECT_EQ(stored.RecordTypeColumnWidth, 3000);
    EXPECT_EQ(stored.OriginColumnWidth, 2000);
    EXPECT_EQ(stored.TimestampColumnWidth, 2600);
    EXPECT_EQ(stored.TechnicianColumnWidth, 1800);
    // The note column may have been stretched to fill the list, so only its lower bound is
    // certain.
    EXPECT_GE(stored.NotesColumnWidth, 2500);
    EXPECT_TRUE(stored.ResultsListPaneVisible);
    EXPECT_FALSE(stored.RecordNotesPaneVisible);

    // Opened again: placed as it was left.
    ASSERT_TRUE(Open());
    EXPECT_TRUE(WaitFor([&] { return Height(kGridId) == 198; })) << Height(kGridId);
    EXPECT_TRUE(WaitFor([&] { return Height(kNotes) == 0; })) << Height(kNotes);
    // Bottom is asked anew, because the second run's window need not have the height of the first.
    EXPECT_TRUE(WaitFor([&] { return Child(kFrame).bottom == Bottom(); }));
}

TEST_F(ProgramDiagnosticsPanes, AutoResizeFollowsTheRowsUntilADragAndTheContextMenuShows) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(WaitFor([&] { return Height(kGridId) == 120; })) << Height(kGridId);
    ::PostMessageA(page, WM_COMMAND, kAutoResize, 0);
    // The wait needs a fitted height other than the stored 120; equal heights could not be told
    // apart.
    ASSERT_TRUE(WaitFor([&] { return Height(kGridId) != 120; }));
    const int fitted = Height(kGridId);
    EXPECT_GT(fitted, 0);
    // A resize of the page keeps fitting the rows.
    ::SendMessageA(page, WM_SIZE, SIZE_RESTORED, 0);
    EXPECT_EQ(Height(kGridId), fitted);
    // A drag turns it off: the dragged height stays through the next resize.
    Drag(fitted + 2, 150);
    // Released at 150, the bar leaves a list of 150 - 2 = 148.
    ASSERT_TRUE(WaitFor([&] { return Height(kGridId) == 148; })) << Height(kGridId);
    ::SendMessageA(page, WM_SIZE, SIZE_RESTORED, 0);
    EXPECT_EQ(Height(kGridId), 148);
    ::PostMessageA(page, WM_COMMAND, kAutoResize, 0);
    // The rows have not changed since, so fitting them again gives the same height as before.
    EXPECT_TRUE(WaitFor([&] { return Height(kGridId) == fitted; })) << Height(kGridId);

    // The right button on the page shows its menu; Esc ends it.
    ::PostMessageA(page, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(40, fitted + 40));
    // The click above is posted, since a sent one could keep the test waiting until the menu
    // closes.
    HWND menu = nullptr;
    const DWORD processId = [&] {
        DWORD id = 0;
        ::GetWindowThreadProcessId(main, &id);
        return id;
    }();
    EXPECT_TRUE(WaitFor([&] {
        // Every popup menu on the desktop has this window class, so the process id decides whether
        // one is the program's own.
        for (HWND w = ::FindWindowExA(nullptr, nullptr, "#32768", nullptr); w;
             w = ::FindWindowExA(nullptr, w, "#32768", nullptr)) {
            DWORD owner = 0;
            ::GetWindowThreadProcessId(w, &owner);
            if (owner == processId && ::IsWindowVisible(w)) {
                menu = w;
                return true;
            }
        }
        return false;
    })) << "no context menu";
    if (menu) {
        ::PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
        // A destroyed window also counts as not visible, so this holds whether the menu is hidden
        // or gone.
        EXPECT_TRUE(WaitFor([&] { return !::IsWindowVisible(menu); }));
    }
    DWORD_PTR answer = 0;
    // Zero would mean a hung window or no answer within five seconds; anything else shows that the
    // main window still handles messages after the menu.
    EXPECT_NE(::SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer), 0);
}

TEST_F(ProgramDiagnosticsPanes, AToolbarChangeReachesTheOpenRecordAndTheBanner) {
    ASSERT_TRUE(Open());
    ASSERT_TRUE(WaitFor([&] { return Height(kGridId) == 120; })) << Height(kGridId);
    const int banner = Width(kBanner);
    initialState = banner == 0 ? 0 : banner == 68 ? 1 : 2;
    // Down from the newest record opens the middle one on its thread.
    HWND inner = ::GetWindow(grid, GW_CHILD);
    ::SendMessageA(inner ? inner : grid, WM_KEYDOWN, VK_DOWN, 0);
    const std::string log = LogOf(2);
    ASSERT_TRUE(WaitFor([&] { return LoggedCalls(log, "IPersistStreamInit::Load") == 1; }));
    ASSERT_TRUE(WaitFor([&] { return LoggedCalls(log, "IVerticalToolbar::SetState") >= 1; }));
    // The control has already been told the state at least once on opening, so only calls beyond
    // this count prove that the change reached it.
    const int given = LoggedCalls(log, "IVerticalToolbar::SetState");
    // Has to differ from the present state, or nothing would change: from 1 it goes to maximized,
    // from 0 or 2 to minimized.
    const UINT other = initialState == 1 ? kToolbarMaximize : kToolbarMinimize;
    ::PostMessageA(main, WM_COMMAND, other, 0);
    EXPECT_TRUE(WaitFor([&] { return Width(kBanner) == (other == kToolbarMinimize ? 68 : 150); }));
    EXPECT_TRUE(WaitFor([&] { return LoggedCalls(log, "IVerticalToolbar::SetState") > given; }))
        << "the open record's control was not told";
}

} // namespace
