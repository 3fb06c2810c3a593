// Camera mode through the acquisition kit's stand-in (sources and pictures
// scripted by its environment switches): the mode switch, the sources a
// device name matches, the events of an acquisition in their order, the
// navigation bar's states and texts, deleting from the list, the question
// before deleting everything, and freezing.
#include "HostedViewer.h"

#include "AcquiredImageStore.h"

#include "kvtesting/DialogWatcher.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace viewertest;

namespace {

// One environment variable and the value it gets. Both pointers are borrowed and are read only
// while the TwainScript constructor runs, so string literals or locals of the test will do.
struct Script {
    const wchar_t* name;
    const wchar_t* value;
};

// The stand-in's switches for the life of one test.
class TwainScript {
public:
    // Clears all six switches before setting the ones asked for, so a value inherited from the
    // shell or left by an earlier test cannot leak in. The order matters: clearing second would
    // wipe the script itself. A switch missing from this list would not be cleaned up by the
    // destructor either.
    explicit TwainScript(std::initializer_list<Script> settings) {
        for (const wchar_t* name :
             {L"KV_TWAIN_SOURCES", L"KV_TWAIN_PICTURES", L"KV_TWAIN_CANCEL_AFTER", L"KV_TWAIN_FAIL",
              L"KV_TWAIN_FAIL_AFTER", L"KV_TWAIN_FAIL_HR"})
            ::SetEnvironmentVariableW(name, nullptr);
        for (const Script& s : settings)
            ::SetEnvironmentVariableW(s.name, s.value);
    }
    // Removes the switches and does not restore earlier values. Two scripts must therefore not
    // overlap: the end of an inner one would also clear what the outer one had set.
    ~TwainScript() {
        for (const wchar_t* name :
             {L"KV_TWAIN_SOURCES", L"KV_TWAIN_PICTURES", L"KV_TWAIN_CANCEL_AFTER", L"KV_TWAIN_FAIL",
              L"KV_TWAIN_FAIL_AFTER", L"KV_TWAIN_FAIL_HR"})
            ::SetEnvironmentVariableW(name, nullptr);
    }
};

// Drives the control from both sides: through its interface for mode and device, and through its
// child windows for the navigation bar. The tests read back what the events sink collected and
// what the bar displays.
class CameraViewer : public HostedViewer {
protected:
    // Switches the mode and names the device if one is given; a null device leaves the name unset.
    // An ASSERT in here only leaves this helper, so the calling test runs on after a failure.
    void ToCamera(const wchar_t* device) {
        ASSERT_EQ(Hr{S_OK}, Hr{control->put_Mode(DNV_IMAGE_VIEWER_MODE_CAMERA)});
        if (device) {
            kvcom::unique_bstr name(device);
            ASSERT_EQ(Hr{S_OK}, Hr{control->put_ImageCaptureDevice(name.get())});
        }
        // Pending messages are handled before the sink is cleared. The mode switch fires an event
        // of its own, and clearing first could let a late one land in the list that a test
        // compares after Acquire.
        PumpPending();
        events.Clear();
    }
    // Looked up afresh on each call, because the handle belongs to the control and the tests that
    // rebuild the control would otherwise hold a dead one.
    HWND Bar() { return ::GetDlgItem(ControlWindow(), IDD_ACQUIRED_IMAGE_BAR); }
    std::wstring Status() { return kvtest::WindowTextOf(::GetDlgItem(Bar(), IDC_BAR_LEFT_TEXT)); }
    // A button that does not exist reads as disabled too, since IsWindowEnabled fails for a null
    // handle. This is why the mode test asserts that the bar exists before it expects five times
    // false.
    bool Enabled(UINT id) { return ::IsWindowEnabled(::GetDlgItem(Bar(), int(id))) != FALSE; }
    // Which buttons the bar's state left usable: first, -1, +1, last, delete.
    std::vector<bool> Buttons() {
        return {Enabled(IDC_BAR_FIRST), Enabled(IDC_BAR_PREVIOUS), Enabled(IDC_BAR_NEXT),
                Enabled(IDC_BAR_LAST), Enabled(IDC_BAR_DELETE)};
    }
    // BM_CLICK is sent, so the button's handler has run when SendMessage returns; pumping then
    // handles whatever that handler posted.
    void Press(UINT id) {
        ::SendMessageW(::GetDlgItem(Bar(), int(id)), BM_CLICK, 0, 0);
        PumpPending();
    }
    void Acquire() {
        Command(ID_TB_ACQUIRE);
        PumpPending();
    }
    // Dispid and value of each event, every argument a VT_I2.
    std::vector<std::pair<DISPID, LONG>> Fired() {
        // The type check does not stop the loop, so an event of the wrong type is reported and
        // still appears in the list with its place in the order.
        std::vector<std::pair<DISPID, LONG>> fired;
        for (const kvtest::Event& e : events.Events()) {
            EXPECT_EQ(e.vt, VT_I2) << "dispid " << e.id;
            fired.emplace_back(e.id, e.value);
        }
        return fired;
    }
    // Reads the device back through the diagnostic result interface, not through the viewer's own:
    // true asks for the manufacturer, false for the equipment ID.
    std::wstring Equipment(bool maker) {
        kvcom::com_ptr<IDiagnosticResult> result;
        control.query(result);
        kvcom::unique_bstr text;
        if (maker)
            result->GetEquipmentMfg(text.put());
        else
            result->GetEquipmentID(text.put());
        return text.str();
    }
};

using EventList = std::vector<std::pair<DISPID, LONG>>;
// Events 2 and 3 drop to 0 before event 1 goes to 1 and back to 0, and they rise to 1 only
// afterwards. An acquisition that fails or delivers nothing into an empty list stops after the
// first four entries.
const EventList kAcquisitionWithImages = {{2, 0}, {3, 0}, {1, 1}, {1, 0}, {2, 1}, {3, 1}};

// Asking for camera mode a second time succeeds but fires nothing, hence the single event. Going
// back to normal mode is refused with E_INVALIDARG and the mode stays as it was.
TEST_F(CameraViewer, EntersCameraModeOnceAndCannotLeaveIt) {
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_Mode(DNV_IMAGE_VIEWER_MODE_CAMERA)});
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_Mode(DNV_IMAGE_VIEWER_MODE_CAMERA)});
    PumpPending();
    EXPECT_EQ(Fired(), (EventList{{1, 0}}));
    EXPECT_EQ(Equipment(true), L"");
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{control->put_Mode(DNV_IMAGE_VIEWER_MODE_NORMAL)});
    // Starts at the other mode, so the check below passes only if get_Mode really writes its
    // result.
    DNV_IMAGE_VIEWER_MODE mode = DNV_IMAGE_VIEWER_MODE_NORMAL;
    ASSERT_EQ(Hr{S_OK}, Hr{control->get_Mode(&mode)});
    EXPECT_EQ(mode, DNV_IMAGE_VIEWER_MODE_CAMERA);
    kvcom::unique_bstr device(L"Bay Camera");
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_ImageCaptureDevice(device.get())});
    EXPECT_EQ(Equipment(false), L"Bay Camera");

    // Acquire leads the toolbar; the bar takes the bottom right, 40 high.
    const HWND window = ControlWindow();
    EXPECT_NE(ButtonOf(window, ID_TB_ACQUIRE), nullptr);
    ASSERT_NE(Bar(), nullptr);
    RECT client{}, bar{}, toolbar{};
    ::GetClientRect(window, &client);
    ::GetWindowRect(Bar(), &bar);
    ::GetWindowRect(ToolbarOf(window), &toolbar);
    // The window rectangles are in screen coordinates and the client rectangle starts at 0, so
    // heights are compared with client.bottom and edges only with each other.
    EXPECT_EQ(bar.bottom - bar.top, 40);
    EXPECT_EQ(toolbar.bottom - toolbar.top, client.bottom);
    EXPECT_EQ(bar.left, toolbar.right);
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, false, false, false}));

    // Any non-zero value freezes, and Acquire is greyed while frozen.
    for (long value : {1L, -1L, 0x10000L}) {
        // 0x10000 has a low word of 0, so code that cut the argument down to 16 bits would take it
        // for "not frozen". Each pass thaws again, so the next value starts from an enabled
        // button.
        ASSERT_EQ(Hr{S_OK}, Hr{control->FreezeDisplay(value)});
        EXPECT_FALSE(::IsWindowEnabled(ButtonOf(window, ID_TB_ACQUIRE))) << value;
        ASSERT_EQ(Hr{S_OK}, Hr{control->FreezeDisplay(0)});
        EXPECT_TRUE(::IsWindowEnabled(ButtonOf(window, ID_TB_ACQUIRE))) << value;
    }
}

TEST_F(CameraViewer, AnAcquisitionOfThreeImagesFiresItsEventsInOrderAndShowsTheLast) {
    TwainScript script{{L"KV_TWAIN_SOURCES", L"Bay Camera|Scanner"}, {L"KV_TWAIN_PICTURES", L"3"}};
    // The second of the two scripted sources is named, so taking simply the first one would not be
    // enough.
    ToCamera(L"Scanner");
    Acquire();
    EXPECT_EQ(Fired(), kAcquisitionWithImages);
    EXPECT_EQ(Status(), L" Acquired Image: 3/3");
    // The newest image is shown, at the end of the list, so +1 and last are disabled while first,
    // -1 and delete are usable.
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, true, false, false, true}));
    long annotate = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{control->get_Annotate(&annotate)});
    EXPECT_EQ(annotate, 1);

    Press(IDC_BAR_FIRST);
    EXPECT_EQ(Status(), L" Acquired Image: 1/3");
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, true, true, true}));
    Press(IDC_BAR_NEXT); // a brief click steps once
    EXPECT_EQ(Status(), L" Acquired Image: 2/3");
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, true, true, true, true}));

    // Deleting the middle image shows the former third as the second.
    Press(IDC_BAR_DELETE);
    // With 2 of 3 deleted the position stays 2 and the count falls to 2. The image shown is now
    // the last, which disables the forward buttons again.
    EXPECT_EQ(Status(), L" Acquired Image: 2/2");
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, true, false, false, true}));
}

TEST_F(CameraViewer, ADeviceNameMatchesItsSourceExactlyAndNoNameTakesTheNamelessOne) {
    // The rows in turn: a name differing only in case, no name with only a named source, no name
    // with an empty entry between the two bars, and an exact match.
    const struct {
        const wchar_t* sources;
        const wchar_t* device;
        bool acquires;
    } cases[] = {
        {L"Bay Camera", L"bay camera", false},
        {L"Bay Camera", nullptr, false},
        {L"Bay Camera||Scanner", nullptr, true},
        {L"Bay Camera", L"Bay Camera", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device ? c.device : L"(none)");
        TwainScript script{{L"KV_TWAIN_SOURCES", c.sources}};
        // Each row needs a control without a device name from the row before, so the fixture is
        // rebuilt by hand. The first pass discards the control gtest's own SetUp made, and gtest's
        // final TearDown pairs with the last SetUp here.
        control.reset();
        TearDown();
        SetUp();
        ToCamera(c.device);
        Acquire();
        // Without a matching source the list is empty: not even the opening events 2 and 3 are
        // fired.
        EXPECT_EQ(Fired(), c.acquires ? kAcquisitionWithImages : EventList());
    }
}

// The failing acquisition runs on the same control, with the two images of the cancelled one still
// in the list.
TEST_F(CameraViewer, ACancelKeepsTheImagesBeforeItAndAKitErrorLeavesDataInvalid) {
    {
        TwainScript script{{L"KV_TWAIN_SOURCES", L"Cam"},
                           {L"KV_TWAIN_PICTURES", L"3"},
                           {L"KV_TWAIN_CANCEL_AFTER", L"2"}};
        ToCamera(L"Cam");
        Acquire();
        // Three pictures are scripted and the cancel comes after two. The two delivered images
        // count as a normal result, so the closing events 2 and 3 with value 1 are fired as well.
        EXPECT_EQ(Fired(), kAcquisitionWithImages);
        EXPECT_EQ(Status(), L" Acquired Image: 2/2");
    }
    // Created before the failing Acquire so that it is already watching when the error message
    // appears.
    kvtest::DialogWatcher watcher;
    {
        TwainScript script{{L"KV_TWAIN_SOURCES", L"Cam"}, {L"KV_TWAIN_FAIL", L"Acquire"}};
        events.Clear();
        Acquire();
        // The last two events are missing although the list already held images, so what counts
        // here is the failure and not an empty list.
        EXPECT_EQ(Fired(), (EventList{{2, 0}, {3, 0}, {1, 1}, {1, 0}}));
    }
    EXPECT_TRUE(kvtest::PumpUntil([&] { return watcher.SawText(L"24: "); }));
}

TEST_F(CameraViewer, DeleteAllAsksFirstAndTheNextImageStartsANewList) {
    TwainScript script{{L"KV_TWAIN_SOURCES", L"Cam"}, {L"KV_TWAIN_PICTURES", L"2"}};
    ToCamera(L"Cam");
    Acquire();
    ASSERT_EQ(Status(), L" Acquired Image: 2/2");
    kvtest::DialogWatcher watcher;
    // The answer has to be in place before the press, because the question comes up while the
    // press is being handled.
    watcher.AnswerWith(IDNO);
    Press(IDC_BAR_DELETE_ALL);
    EXPECT_EQ(Status(), L" Acquired Image: 2/2");
    watcher.AnswerWith(IDYES);
    Press(IDC_BAR_DELETE_ALL);
    EXPECT_EQ(Status(), L"");
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, false, false, false}));
    // One question per press, so the refused one and the confirmed one are both in the record.
    const auto seen = watcher.Seen();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].caption, L"Acquire");
    EXPECT_EQ(seen[0].text, L"Are you sure you want to delete all acquired images?");
    ::SetEnvironmentVariableW(L"KV_TWAIN_PICTURES", L"1");
    // The switch was changed under a living control, and the new value counts for this
    // acquisition. Had the two old images survived, the bar would read 3/3 instead of 1/1.
    Acquire();
    EXPECT_EQ(Status(), L" Acquired Image: 1/1");
    // A single image is first and last at once, so only delete is usable.
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, false, false, true}));
}

TEST_F(CameraViewer, MarksOnTheFirstImageSurviveLastThenFirst) {
    TwainScript script{{L"KV_TWAIN_SOURCES", L"Cam"}, {L"KV_TWAIN_PICTURES", L"2"}};
    ToCamera(L"Cam");
    Acquire();
    Press(IDC_BAR_FIRST);
    ASSERT_EQ(Status(), L" Acquired Image: 1/2");
    EXPECT_EQ(SavedMarks().size(), 0u);
    ::SendMessageW(ButtonOf(ControlWindow(), ID_TB_RECTANGLE), BM_CLICK, 0, 0);
    PumpPending();
    Drag(ImageWindowOf(ControlWindow()), {5, 5}, {25, 18});
    // Waits until the control reports itself changed, so the mark is part of the first image
    // before the test moves away from it.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return IsDirty() == S_OK; }));
    Press(IDC_BAR_LAST);
    // Marks belong to one image: the rectangle must neither show up on the second image nor be
    // lost by visiting it.
    EXPECT_EQ(SavedMarks().size(), 0u) << "the second image has none";
    Press(IDC_BAR_FIRST);
    EXPECT_EQ(Status(), L" Acquired Image: 1/2");
    EXPECT_EQ(SavedMarks().size(), 1u);
}

// Compare the cancelled acquisition, which did deliver images: here the closing pair of events is
// left out and the bar keeps its empty state.
TEST_F(CameraViewer, AnAcquisitionThatDeliversNothingIntoAnEmptyListEndsDisconnected) {
    TwainScript script{{L"KV_TWAIN_SOURCES", L"Cam"}, {L"KV_TWAIN_PICTURES", L"0"}};
    ToCamera(L"Cam");
    Acquire();
    EXPECT_EQ(Fired(), (EventList{{2, 0}, {3, 0}, {1, 1}, {1, 0}})) << "no data, nothing to print";
    EXPECT_EQ(Status(), L"");
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, false, false, false}));
}

// The names of the streams the store's compound file holds now.
std::vector<std::wstring> StreamNames(IStorage* storage) {
    std::vector<std::wstring> names;
    kvcom::com_ptr<IEnumSTATSTG> items;
    // A missing storage or a failed enumeration gives an empty list, which fails the comparisons
    // below since they expect three names.
    if (!storage || FAILED(storage->EnumElements(0, nullptr, 0, items.put())))
        return names;
    STATSTG item{};
    // The enumerator hands over each name in memory the caller must free, for other element types
    // as well as for streams, so the free stands outside the type check.
    while (items->Next(1, &item, nullptr) == S_OK) {
        if (item.type == STGTY_STREAM)
            names.emplace_back(item.pwcsName);
        ::CoTaskMemFree(item.pwcsName);
    }
    // Sorted because the enumeration order is not promised. The sort is by text, so "10" would
    // come before "2" if a test ever used that many records.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AcquiredImages, ANumberIsNeverGivenTwiceAndAFailedRecordLeavesNoStream) {
    ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    {
        // The store lives in an inner block so that its storage is released before CoUninitialize.
        kvviewer::AcquiredImageStore store;
        const auto record = [](IStream* stream) {
            const char bytes[] = "record";
            return stream->Write(bytes, sizeof bytes, nullptr);
        };
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(Hr{S_OK}, Hr{store.Add(record)});
        // Remove takes a zero-based index, so this deletes the record named "2".
        store.Remove(1); // the middle one
        // Three records have been named and two are left. A name made from the count plus one
        // would be "3" again and collide with a living stream; the expected name is "4".
        ASSERT_EQ(Hr{S_OK}, Hr{store.Add(record)});
        ASSERT_EQ(store.Count(), 3u);
        EXPECT_EQ(store.NameAt(1), L"3");
        EXPECT_EQ(store.NameAt(2), L"4") << "the next image after deleting the middle one";
        EXPECT_EQ(StreamNames(store.Storage()), (std::vector<std::wstring>{L"1", L"3", L"4"}));

        // The callback's failure comes back unchanged from Add, and neither the count nor the
        // streams may show a trace of the attempt.
        EXPECT_EQ(Hr{E_FAIL}, Hr{store.Add([](IStream*) { return E_FAIL; })});
        EXPECT_EQ(store.Count(), 3u);
        EXPECT_EQ(StreamNames(store.Storage()), (std::vector<std::wstring>{L"1", L"3", L"4"}))
            << "a half-written record leaves no stream behind";

        store.RemoveAll();
        ASSERT_EQ(Hr{S_OK}, Hr{store.Add(record)});
        // The failed Add used up 5 although it left no record, so the next name is "6". Neither a
        // failure nor RemoveAll turns the counter back.
        EXPECT_EQ(store.NameAt(0), L"6") << "after Delete All the list does not start at 1";
    }
    ::CoUninitialize();
}

} // namespace
