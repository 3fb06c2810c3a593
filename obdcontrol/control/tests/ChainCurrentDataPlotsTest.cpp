// The Current Data subview's line charts on the real chain: a changing row
// of the Standard List moved by the control's context menus into a Split
// Line, from there into a Multi Line, and, once the recording ended, back
// into a Split Line that reviews it, with the control's Cursors and Grid
// Lines. The graphs are read through the display kit's call log; screenshots
// go to the artifacts.
#include "ChainCurrentDataFixture.h"

#include "Capture.h"

#include <fstream>

using namespace obdtest;
using namespace obdtest::currentdata;

namespace {

constexpr WORD kSplitLine = 127, kMultiLine = 128;
constexpr WORD kCursors = 32813, kGridLines = 32814;
constexpr int kLiveBar = 281, kPlaybackBar = 283;
constexpr int kRecordButton = 293, kStopButton = 294;

// The display kit's call log while it lives ("graph 22 4 3:8388608").
class KitLog {
public:
    KitLog() {
        wchar_t dir[MAX_PATH];
        ::GetTempPathW(MAX_PATH, dir);
        ::GetTempFileNameW(dir, L"plt", 0, m_path);
        ::DeleteFileW(m_path);
        ::SetEnvironmentVariableW(L"KV_DISPLAYKIT_LOG", m_path);
    }
    ~KitLog() {
        ::SetEnvironmentVariableW(L"KV_DISPLAYKIT_LOG", nullptr);
        ::DeleteFileW(m_path);
    }
    KitLog(const KitLog&) = delete;
    KitLog& operator=(const KitLog&) = delete;
    std::vector<std::string> Lines() const {
        std::ifstream in(std::string(m_path, m_path + wcslen(m_path)), std::ios::binary);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    // Lines of one object and dispid ("plot 23"), or one whole line.
    int Count(const std::string& head) const {
        int n = 0;
        for (const std::string& l : Lines())
            n += l == head || l.compare(0, head.size() + 1, head + " ") == 0;
        return n;
    }
    void Clear() { ::DeleteFileW(m_path); }

private:
    wchar_t m_path[MAX_PATH];
};

class ChainPlots : public ChainCurrentData {
protected:
    // The subview's only format window once it is made anew, visible and
    // laid out with its graph inside.
    HWND AwaitOnlyWindow(HWND before) {
        HWND found = nullptr;
        PumpUntil(
            [&] {
                HWND sv = CurrentDataSubview();
                if (!sv)
                    return false;
                const std::vector<HWND> windows = FormatWindowsOf(sv);
                if (windows.size() != 1 || windows[0] == before || !::IsWindowVisible(windows[0]))
                    return false;
                RECT rc{};
                ::GetClientRect(windows[0], &rc);
                HWND graph = ::GetWindow(windows[0], GW_CHILD);
                if (rc.right <= 0 || rc.bottom <= 0 || !graph || !::IsWindowVisible(graph))
                    return false;
                found = windows[0];
                return true;
            },
            30000);
        return found;
    }
    // Points keep reaching the graph: three more appends than now.
    bool Fed(const KitLog& log) {
        const int now = log.Count("plot 23");
        return PumpUntil([&] { return log.Count("plot 23") >= now + 3; }, 30000);
    }
    void Keep(const char* name) {
        if (HWND sv = CurrentDataSubview())
            reporttest::SaveCapture(reporttest::CaptureClient(sv), name);
    }
    // Right-clicks the window with the mouse there (the Multi Line reads the
    // cursor to find the legend row).
    bool RightClickAt(HWND w, POINT client) {
        POINT screen = client;
        ::ClientToScreen(w, &screen);
        ::SetCursorPos(screen.x, screen.y);
        return RightClick(w, MAKELPARAM(client.x, client.y));
    }
};

TEST_F(ChainPlots, ARowMovesIntoTheLineChartsWhichPlotTheCarLiveAndInReview) {
    KitLog log;
    RunSnaplist();
    if (HasFatalFailure())
        return;
    HWND sv = CurrentDataSubview();
    ASSERT_NE(sv, nullptr);
    HWND list = ListOf(sv);
    ASSERT_NE(list, nullptr);
    int y = 0;
    ASSERT_TRUE(PumpUntil([&] { return MovingRow(list, &y); }, 30000));
    const LPARAM row = MAKELPARAM(40, y);
    ::SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, row);
    ::SendMessageW(list, WM_LBUTTONUP, 0, row);
    ASSERT_TRUE(RightClick(list, row));
    ASSERT_FALSE(OpenMenu::Current().Grayed(kSplitLine)) << "a value the car changes plots";

    // The list's row into a Split Line: its graph is set up with the split
    // line's frame colour and gets a point per frame.
    log.Clear();
    Command(kSplitLine);
    HWND split = AwaitOnlyWindow(nullptr);
    ASSERT_NE(split, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return log.Count("graph 22 4 3:8388608") > 0; }, 20000));
    EXPECT_GE(log.Count("plot 14 4 3:13260"), 1) << "the first slot's trace colour";
    EXPECT_TRUE(Fed(log)) << "live frames append";
    EXPECT_EQ(log.Count("cursors 258"), 0) << "no cursors while live";
    Keep("chain_currentdata_split_line_live");

    // From the split line's own menu into a Multi Line: one trace, no frame
    // colour, fed likewise.
    RECT rc{};
    ::GetClientRect(split, &rc);
    ASSERT_TRUE(RightClick(split, MAKELPARAM(rc.right / 2, 25)));
    EXPECT_TRUE(OpenMenu::Current().Grayed(kSplitLine)) << "its own kind";
    ASSERT_FALSE(OpenMenu::Current().Grayed(kMultiLine));
    log.Clear();
    Command(kMultiLine);
    HWND multi = AwaitOnlyWindow(split);
    ASSERT_NE(multi, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return log.Count("graph 1 4 3:16777215") > 0; }, 20000));
    EXPECT_EQ(log.Count("graph 22"), 0) << "the multi line has no frame colour";
    EXPECT_GE(log.Count("plot 14 4 3:13260"), 1) << "trace 1's colour";
    EXPECT_TRUE(Fed(log));
    Keep("chain_currentdata_multi_line_live");

    // The recording: started, some frames, stopped; the frame reviews it.
    HWND frame = DataPane();
    ASSERT_NE(frame, nullptr);
    HWND live = ::GetDlgItem(frame, kLiveBar);
    ASSERT_NE(live, nullptr);
    ASSERT_TRUE(PumpUntil(
        [&] {
            HWND b = ::GetDlgItem(live, kRecordButton);
            return b && ::IsWindowEnabled(b);
        },
        kLong));
    ::SendMessageW(::GetDlgItem(live, kRecordButton), BM_CLICK, 0, 0);
    EXPECT_TRUE(Fed(log)) << "recorded frames";
    ::SendMessageW(::GetDlgItem(live, kStopButton), BM_CLICK, 0, 0);
    ASSERT_TRUE(
        PumpUntil([&] { return ::GetDlgItem(DataPane(), kPlaybackBar) != nullptr; }, kLong));
    Pump();

    // The trace's legend row back into a Split Line, made in review: the
    // recorded series loaded, the sample cursor placed; Cursors adds A and B.
    multi = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            HWND s = CurrentDataSubview();
            const std::vector<HWND> w = s ? FormatWindowsOf(s) : std::vector<HWND>{};
            multi = w.size() == 1 ? w[0] : nullptr;
            return multi && ::IsWindowVisible(multi);
        },
        20000));
    ::GetClientRect(multi, &rc);
    // One trace: its legend row is 41 to 21 pixels above the bottom.
    ASSERT_TRUE(RightClickAt(multi, POINT{40, rc.bottom - 31}));
    ASSERT_FALSE(OpenMenu::Current().Grayed(kSplitLine)) << "the legend row picked the trace";
    log.Clear();
    Command(kSplitLine);
    split = AwaitOnlyWindow(multi);
    ASSERT_NE(split, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return log.Count("cursor 10 4 8:SampleCursor") > 0; }, 20000))
        << "a review chart";
    EXPECT_TRUE(PumpUntil([&] { return log.Count("plot 23") > 0; }, 20000)) << "the series";
    const int cursorsBefore = log.Count("cursors 258");
    Command(kCursors);
    EXPECT_TRUE(PumpUntil([&] { return log.Count("cursors 258") >= cursorsBefore + 2; }, 20000))
        << "cursors A and B";
    EXPECT_GE(log.Count("annotations 258"), 2) << "their labels";
    // Grid Lines: both axes' tick objects draw their grid.
    Command(kGridLines);
    EXPECT_TRUE(PumpUntil([&] { return log.Count("object 13 4 11:True") >= 2; }, 20000));
    ::RedrawWindow(split, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    Keep("chain_currentdata_split_line_review");
    // Cursors again hides them: the two are removed.
    log.Clear();
    Command(kCursors);
    EXPECT_TRUE(PumpUntil([&] { return log.Count("cursors 257") >= 2; }, 20000));
}

} // namespace
