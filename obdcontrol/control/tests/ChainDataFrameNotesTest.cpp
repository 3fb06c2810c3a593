// The notes of a recorded snaplist's frames on the real chain: a snaplist
// recorded on the simulator and loaded back as a record, its notes pane
// opened from the playback bar, notes typed, kept or emptied while the
// cursor steps, a kept-visible note, and a note saved with the record and
// loaded again; a screenshot of the pane.
#include "ChainDataFrameFixture.h"

using namespace obdtest;

namespace {

constexpr int kNotesButton = 303, kFirst = 298, kPrevious = 299, kNext = 300, kPlay = 294;
constexpr int kSlider = 302;
constexpr int kNoteEdit = 347, kNoteLabel = 348, kPin = 230;

BOOL CALLBACK MatchNotesPane(HWND w, LPARAM found) {
    if (TextOf(w) != L"Frame Notes")
        return TRUE;
    *reinterpret_cast<HWND*>(found) = w;
    return FALSE;
}

// The notes pane: a popup of this thread captioned "Frame Notes".
HWND FindNotesPane() {
    HWND found = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), &MatchNotesPane, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::wstring LongTextOf(HWND w) {
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(w)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(::GetWindowTextW(w, text.data(), static_cast<int>(text.size()))));
    return text;
}

class ChainFrameNotes : public ChainDataFrame {
protected:
    // A short recording on the simulator, saved and loaded back: a record
    // the user may annotate, with nothing changed yet.
    HWND RecordAndLoad() {
        ConnectToStartView();
        HWND view = StartSnaplist();
        if (!view)
            return nullptr;
        HWND live = ::GetDlgItem(view, kLiveBar);
        EXPECT_TRUE(PumpUntil([&] { return Enabled(live, 293); }, kLong)) << "ready";
        Click(live, 293);
        NewFramesTaken frames(ControlWindow());
        EXPECT_TRUE(PumpUntil(
            [&] {
                return TextOf(::GetDlgItem(live, 257)).find(L"Recording") != std::wstring::npos;
            },
            20000));
        // Some frames after the trigger, to step through.
        const int atTrigger = frames.Taken();
        EXPECT_TRUE(PumpUntil([&] { return frames.Taken() >= atTrigger + 3; }, kLong));
        Click(live, 294);
        EXPECT_TRUE(PumpUntil([&] { return ::GetDlgItem(view, kPlaybackBar) != nullptr; }, kLong));
        Pump();
        kvcom::com_ptr<IStream> record;
        EXPECT_EQ(Hr{S_OK}, Hr{SaveRecord(record)});
        return LoadRecord(record.get());
    }
    HRESULT SaveRecord(kvcom::com_ptr<IStream>& record) {
        kvcom::com_ptr<IPersistStreamInit> persist;
        EXPECT_EQ(Hr{S_OK}, Hr{control.query(persist)});
        EXPECT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, record.put())});
        return persist->Save(record.get(), TRUE);
    }
    HWND LoadRecord(IStream* record) {
        kvcom::com_ptr<IPersistStreamInit> persist;
        EXPECT_EQ(Hr{S_OK}, Hr{control.query(persist)});
        StreamBytes(record); // back to its start
        EXPECT_EQ(Hr{S_OK}, Hr{persist->Load(record)});
        Pump();
        return Pane(kDataView);
    }
    bool Dirty() {
        kvcom::com_ptr<IPersistStreamInit> persist;
        EXPECT_EQ(Hr{S_OK}, Hr{control.query(persist)});
        return persist->IsDirty() == S_OK;
    }
    static LRESULT Position(HWND playback) {
        return ::SendDlgItemMessageW(playback, kSlider, TBM_GETPOS, 0, 0);
    }
    static LPARAM NotesIcon(HWND playback) {
        return ::SendDlgItemMessageW(playback, kNotesButton, BM_GETIMAGE, IMAGE_ICON, 0);
    }
    // Previous or Next pressed and released: one step.
    static bool Step(HWND playback, int button, LRESULT to) {
        HWND b = ::GetDlgItem(playback, button);
        ::SendMessageW(b, BM_SETSTATE, TRUE, 0);
        ::SendMessageW(b, BM_SETSTATE, FALSE, 0);
        return PumpUntil([&] { return Position(playback) == to; }, 5000);
    }
    static void ToFirst(HWND playback) {
        if (Enabled(playback, kFirst))
            Click(playback, kFirst);
    }
    static void CloseByUser(HWND pane) {
        // The close box and Escape both end in IDCANCEL.
        ::SendMessageW(pane, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        Pump();
    }
};

} // namespace

TEST_F(ChainFrameNotes, ANoteFollowsItsFrameAndAnEmptiedNoteGoesUnmarked) {
    HWND view = RecordAndLoad();
    ASSERT_NE(view, nullptr);
    HWND playback = ::GetDlgItem(view, kPlaybackBar);
    ASSERT_NE(playback, nullptr);
    ASSERT_FALSE(Dirty()) << "as loaded";
    HWND pane = FindNotesPane();
    ASSERT_NE(pane, nullptr) << "the frame made its notes pane";
    EXPECT_FALSE(::IsWindowVisible(pane)) << "hidden until asked for";
    EXPECT_EQ(::GetWindowLongW(pane, GWL_STYLE) & WS_CHILD, 0) << "a popup";
    EXPECT_NE(::GetWindow(pane, GW_OWNER), nullptr);
    ToFirst(playback);
    const LRESULT first = Position(playback);
    const LPARAM noNote = NotesIcon(playback);

    // Opened for the cursor frame: its title names the frame and its time.
    Click(playback, kNotesButton);
    ASSERT_TRUE(::IsWindowVisible(pane));
    wchar_t expected[40] = {};
    std::swprintf(expected, 40, L"Frame=%+ld,T=", static_cast<long>(first));
    const std::wstring title = TextOf(::GetDlgItem(pane, kNoteLabel));
    EXPECT_EQ(title.rfind(expected, 0), 0u) << Narrow(title);
    EXPECT_GT(title.size(), std::wcslen(expected)) << "the time follows";
    EXPECT_EQ(LongTextOf(::GetDlgItem(pane, kNoteEdit)), L"");

    // A note typed, then the cursor steps on: the note stays with its frame.
    const std::wstring note = L"Idle rough after cold start, check misfire counters";
    ::SetDlgItemTextW(pane, kNoteEdit, note.c_str());
    ASSERT_TRUE(Step(playback, kNext, first + 1));
    EXPECT_FALSE(::IsWindowVisible(pane)) << "not kept visible";
    EXPECT_TRUE(Dirty()) << "a new note changes the record";
    EXPECT_EQ(NotesIcon(playback), noNote) << "the next frame has none";
    ASSERT_TRUE(Step(playback, kPrevious, first));
    EXPECT_NE(NotesIcon(playback), noNote) << "this frame has a note";
    EXPECT_FALSE(::IsWindowVisible(pane));
    Click(playback, kNotesButton);
    ASSERT_TRUE(::IsWindowVisible(pane));
    EXPECT_EQ(LongTextOf(::GetDlgItem(pane, kNoteEdit)), note);
    SaveScreenshot(pane, "obdcontrol-frame-notes");

    // Saved: unchanged again. Closing the pane unchanged marks nothing.
    kvcom::com_ptr<IStream> saved;
    ASSERT_EQ(Hr{S_OK}, Hr{SaveRecord(saved)});
    ASSERT_FALSE(Dirty());
    CloseByUser(pane);
    EXPECT_FALSE(::IsWindowVisible(pane));
    EXPECT_FALSE(Dirty()) << "the same note";
    EXPECT_NE(NotesIcon(playback), noNote);

    // Emptied and closed: the note goes, and that alone marks nothing.
    Click(playback, kNotesButton);
    ASSERT_TRUE(::IsWindowVisible(pane));
    ::SetDlgItemTextW(pane, kNoteEdit, L"");
    CloseByUser(pane);
    EXPECT_FALSE(::IsWindowVisible(pane));
    EXPECT_EQ(NotesIcon(playback), noNote);
    EXPECT_FALSE(Dirty());
    ASSERT_TRUE(Step(playback, kNext, first + 1));
    ASSERT_TRUE(Step(playback, kPrevious, first));
    EXPECT_EQ(NotesIcon(playback), noNote) << "still none after stepping";
    Click(playback, kNotesButton);
    EXPECT_EQ(LongTextOf(::GetDlgItem(pane, kNoteEdit)), L"");
    // Changed text on an existing note marks the record; the button closes.
    ::SetDlgItemTextW(pane, kNoteEdit, L"first");
    Click(playback, kNotesButton);
    EXPECT_FALSE(::IsWindowVisible(pane));
    ASSERT_EQ(Hr{S_OK}, Hr{SaveRecord(saved)});
    Click(playback, kNotesButton);
    ::SetDlgItemTextW(pane, kNoteEdit, L"second");
    CloseByUser(pane);
    EXPECT_TRUE(Dirty()) << "a replaced note changes the record";
}

TEST_F(ChainFrameNotes, AKeptVisibleNoteShowsOnItsFrameHidesInPlayAndIsSavedWithTheRecord) {
    HWND view = RecordAndLoad();
    ASSERT_NE(view, nullptr);
    HWND playback = ::GetDlgItem(view, kPlaybackBar);
    ASSERT_NE(playback, nullptr);
    HWND pane = FindNotesPane();
    ASSERT_NE(pane, nullptr);
    ToFirst(playback);
    const LRESULT first = Position(playback);
    const LPARAM noNote = NotesIcon(playback);

    // A note pinned on the first frame.
    const std::wstring note = L"O2 sensor 1 slow to switch";
    Click(playback, kNotesButton);
    ASSERT_TRUE(::IsWindowVisible(pane));
    ::SetDlgItemTextW(pane, kNoteEdit, note.c_str());
    Click(pane, kPin);
    EXPECT_TRUE(Checked(pane, kPin));
    ASSERT_TRUE(Step(playback, kNext, first + 1));
    EXPECT_FALSE(::IsWindowVisible(pane)) << "its frame left";
    // Stepping onto its frame shows it by itself.
    ASSERT_TRUE(Step(playback, kPrevious, first));
    ASSERT_TRUE(::IsWindowVisible(pane));
    EXPECT_EQ(LongTextOf(::GetDlgItem(pane, kNoteEdit)), note);
    EXPECT_TRUE(Checked(pane, kPin));
    EXPECT_NE(NotesIcon(playback), noNote);

    // Playing: the pane stays hidden, the notes button does nothing.
    Click(playback, kPlay);
    bool shownInPlay = false;
    EXPECT_TRUE(PumpUntil(
        [&] {
            if (!Enabled(playback, kPlay) && Position(playback) > first)
                shownInPlay = shownInPlay || ::IsWindowVisible(pane);
            return Position(playback) > first;
        },
        kLong));
    if (!Enabled(playback, kPlay)) {
        Click(playback, kNotesButton);
        EXPECT_FALSE(::IsWindowVisible(pane)) << "no notes while playing";
    }
    ASSERT_TRUE(PumpUntil([&] { return Enabled(playback, kPlay); }, kLong)) << "end reached";
    EXPECT_FALSE(shownInPlay);
    EXPECT_FALSE(::IsWindowVisible(pane));
    Click(playback, kFirst);
    ASSERT_EQ(Position(playback), first);
    EXPECT_TRUE(::IsWindowVisible(pane)) << "back on its frame after playing";
    ASSERT_TRUE(Dirty());

    // Saved with the record and loaded again: the note is back on its frame.
    kvcom::com_ptr<IStream> saved;
    ASSERT_EQ(Hr{S_OK}, Hr{SaveRecord(saved)});
    view = LoadRecord(saved.get());
    ASSERT_NE(view, nullptr);
    playback = ::GetDlgItem(view, kPlaybackBar);
    ASSERT_NE(playback, nullptr);
    ToFirst(playback);
    ASSERT_EQ(Position(playback), first);
    pane = FindNotesPane();
    ASSERT_NE(pane, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(pane) != FALSE; }, 5000))
        << "a kept-visible note shows on its frame";
    EXPECT_EQ(LongTextOf(::GetDlgItem(pane, kNoteEdit)), note);
    EXPECT_TRUE(Checked(pane, kPin));
    EXPECT_NE(NotesIcon(playback), noNote);
    EXPECT_FALSE(Dirty()) << "as loaded";
}
