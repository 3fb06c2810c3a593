// The control's views without a vehicle: which view window the control
// shows after each step, the breadcrumb path the view is made with, the
// events the host hears, the record type, sizing, saving and loading around
// the views, the modified flag and a subview's message.
#include "ControlTestSupport.h"

#include "HealthConfig.h"

#include "obdcore/ComRecordStream.h"
#include "obdcore/ObdRecord.h"

#include <set>
#include <utility>

using namespace obdcontrol;

using namespace obdtest;
using obdcontrol::BuildHealthConfiguration;

namespace {

constexpr HRESULT kBadState = static_cast<HRESULT>(0x80040507);
const wchar_t kText103[] = L"ObdControl: The application is in an abnormal or incorrect state.";
constexpr UINT kShowStart = 1127;
constexpr UINT kShowInfo = 1171;
constexpr UINT kVehicleHealth = 1155;
constexpr UINT kSubviewMessage = 1193;
constexpr WORD kUnitsEnglish = 32817;
constexpr WORD kUnitsMetric = 32818;

// The view windows by their dialog template.
enum Pane : int {
    kSelection = 211,
    kStart = 213,
    kData = 230,
    kVehicleInfo = 357,
    kEditor = 360,
};

using Fired = std::vector<std::pair<DISPID, LONG>>;

// A record as the control writes it, of the given view kind (1 vehicle
// health, 2 snaplist, 3 vehicle information).
kvcom::com_ptr<IStream> RecordStream(std::uint32_t viewKind, const wchar_t* recordType) {
    CObdRecord r;
    r.header.progId = CWString(L"ObdControl.ObdController");
    r.header.recordType = CWString(recordType);
    r.viewKind = viewKind;
    r.healthConfig = BuildHealthConfiguration();
    auto config = std::make_unique<CSnaplistConfig>();
    config->id = 1102;
    config->LoadStandard();
    r.snaplistConfig = std::move(config);
    kvcom::com_ptr<IStream> stream;
    EXPECT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, stream.put())});
    EXPECT_EQ(Hr{S_OK}, Hr{SaveObdRecord(stream.get(), r)});
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    return stream;
}

ULONGLONG StreamSize(IStream* stream) {
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    return stat.cbSize.QuadPart;
}

// Counts the data-change notices of a data advise.
class CountingAdviseSink : public IAdviseSink {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IAdviseSink)) {
            *out = static_cast<IAdviseSink*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) override { ++changes; }
    STDMETHODIMP_(void) OnViewChange(DWORD, LONG) override {}
    STDMETHODIMP_(void) OnRename(IMoniker*) override {}
    STDMETHODIMP_(void) OnSave() override {}
    STDMETHODIMP_(void) OnClose() override {}
    int changes = 0;
};

class Views : public HostedControl {
protected:
    void SetUp() override {
        HostedControl::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
        ASSERT_EQ(Hr{S_OK}, Hr{control->Initialize()});
        Pump();
    }
    // The view window made from that template, null when there is none.
    HWND PaneWindow(Pane pane) const { return ::GetDlgItem(ControlWindow(), pane); }
    // The one visible view window's template, 0 when none is visible.
    int ShownPane() const {
        std::set<int> shown;
        for (HWND w = ::GetWindow(ControlWindow(), GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
            if (::IsWindowVisible(w))
                shown.insert(::GetDlgCtrlID(w));
        return shown.size() == 1 ? *shown.begin() : static_cast<int>(shown.size()) * -1;
    }
    // The breadcrumb path the view shows (view kinds, blank-separated).
    std::wstring PathOf(Pane pane) const {
        wchar_t text[64] = {};
        ::GetWindowTextW(PaneWindow(pane), text, 64);
        return text;
    }
    Fired Events() const {
        Fired out;
        for (const Event& e : events.Events()) {
            EXPECT_EQ(e.vt, VT_BOOL);
            out.emplace_back(e.id, e.value);
        }
        return out;
    }
    void Post(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
        ::PostMessageW(ControlWindow(), msg, wParam, lParam);
        Pump();
    }
    std::wstring RecordType() {
        kvcom::com_ptr<IDiagnosticResult> result;
        kvcom::unique_bstr text;
        if (SUCCEEDED(control.query(result)))
            result->GetRecordType(text.put());
        return text.c_str();
    }
    void Load(std::uint32_t viewKind, const wchar_t* recordType = L"Stored type") {
        ASSERT_EQ(Hr{S_OK}, Hr{persist->Load(RecordStream(viewKind, recordType).get())});
        Pump();
    }
    HRESULT Save(ULONGLONG* size = nullptr) {
        kvcom::com_ptr<IStream> stream;
        EXPECT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, stream.put())});
        const HRESULT hr = persist->Save(stream.get(), TRUE);
        if (size)
            *size = StreamSize(stream.get());
        Pump();
        return hr;
    }

    DialogWatcher watcher;
    kvcom::com_ptr<IPersistStreamInit> persist;
};

TEST_F(Views, InitializeShowsTheVehicleSelectionView) {
    ASSERT_NE(PaneWindow(kSelection), nullptr);
    EXPECT_EQ(ShownPane(), kSelection);
    EXPECT_EQ(PathOf(kSelection), L"1");
    EXPECT_EQ(Events(), (Fired{{1, 0}, {3, 0}}));
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ");
    // The view fills the control's client area once the posted size came.
    RECT control{}, pane{};
    ::GetClientRect(ControlWindow(), &control);
    ::GetWindowRect(PaneWindow(kSelection), &pane);
    EXPECT_EQ(pane.right - pane.left, control.right);
    EXPECT_EQ(pane.bottom - pane.top, control.bottom);
}

// The start view replaces the vehicle selection view; showing it again
// fires nothing and keeps the same view.
TEST_F(Views, StartViewShownTwiceFiresOnce) {
    events.Clear();
    Post(kShowStart);
    const HWND start = PaneWindow(kStart);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(PaneWindow(kSelection), nullptr) << "the vehicle selection view is destroyed";
    EXPECT_EQ(ShownPane(), kStart);
    EXPECT_EQ(PathOf(kStart), L"1 2");
    EXPECT_EQ(Events(), (Fired{{1, 0}, {3, 0}}));
    events.Clear();
    Post(kShowStart);
    EXPECT_EQ(PaneWindow(kStart), start);
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ");
}

// A loaded record shows its view as recorded data: no event, LiveMode off,
// the view shown before removed; the data views keep the stored record type.
struct LoadCase {
    const char* name;
    std::uint32_t viewKind;
    Pane pane;
    const wchar_t* recordType;
};

class ViewsLoad : public Views, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(ViewsLoad, ShowsTheRecordedView) {
    const LoadCase& c = GetParam();
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_LiveMode(TRUE)});
    events.Clear();
    Load(c.viewKind);
    ASSERT_NE(PaneWindow(c.pane), nullptr);
    EXPECT_EQ(PaneWindow(kSelection), nullptr);
    EXPECT_EQ(ShownPane(), c.pane);
    EXPECT_TRUE(Events().empty());
    BOOL live = TRUE;
    EXPECT_EQ(Hr{S_OK}, Hr{control->get_LiveMode(&live)});
    EXPECT_EQ(live, FALSE);
    EXPECT_EQ(RecordType(), c.recordType);
    EXPECT_EQ(PathOf(c.pane), L"1") << "loading leaves the path as it was";

    // Recorded data may be saved; outside live mode the view stays.
    const HWND pane = PaneWindow(c.pane);
    ULONGLONG size = 0;
    EXPECT_EQ(Hr{S_OK}, Hr{Save(&size)});
    EXPECT_GT(size, 0u);
    EXPECT_EQ(PaneWindow(c.pane), pane);
    EXPECT_EQ(ShownPane(), c.pane);
    EXPECT_TRUE(Events().empty());

    // A second record replaces the view of the first.
    Load(c.viewKind);
    EXPECT_NE(PaneWindow(c.pane), nullptr);
    EXPECT_EQ(ShownPane(), c.pane);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ViewsLoad,
                         ::testing::Values(LoadCase{"VehicleHealth", 1, kData, L"Stored type"},
                                           LoadCase{"Snaplist", 2, kData, L"Stored type"},
                                           LoadCase{"VehicleInformation", 3, kVehicleInfo,
                                                    L"Ruveru DUD AZ Vehicle Info"}),
                         [](const ::testing::TestParamInfo<LoadCase>& info) {
                             return std::string(info.param.name);
                         });

// Without shown data nothing may be saved: the vehicle selection view and
// the start view refuse with 0x80040507 and text 103 and write nothing.
TEST_F(Views, SaveWithoutShownDataIsRefused) {
    for (const bool start : {false, true}) {
        if (start)
            Post(kShowStart);
        events.Clear();
        ::SetErrorInfo(0, nullptr);
        ULONGLONG size = 1;
        EXPECT_EQ(Hr{kBadState}, Hr{Save(&size)}) << start;
        EXPECT_EQ(ErrorDescription(), kText103) << start;
        EXPECT_EQ(size, 0u) << start;
        EXPECT_TRUE(Events().empty()) << start;
        EXPECT_EQ(ShownPane(), start ? kStart : kSelection);
    }
}

// In live mode a save returns to the start view with its events, and the
// saved vehicle information counts as not valid when its view, kept hidden,
// is shown again.
TEST_F(Views, LiveSaveReturnsToTheStartView) {
    Load(3);
    const HWND info = PaneWindow(kVehicleInfo);
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_LiveMode(TRUE)});
    events.Clear();
    EXPECT_EQ(Hr{S_OK}, Hr{Save()});
    EXPECT_EQ(ShownPane(), kStart);
    EXPECT_EQ(PathOf(kStart), L"1 2");
    EXPECT_EQ(Events(), (Fired{{1, 0}, {3, 0}}));
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ");
    EXPECT_EQ(PaneWindow(kVehicleInfo), info) << "hidden and kept";

    events.Clear();
    Post(kShowInfo);
    EXPECT_EQ(PaneWindow(kVehicleInfo), info);
    EXPECT_EQ(ShownPane(), kVehicleInfo);
    EXPECT_EQ(PathOf(kVehicleInfo), L"1 2 5");
    EXPECT_EQ(PaneWindow(kStart), nullptr);
    EXPECT_EQ(Events(), (Fired{{1, 0}, {3, 1}}));
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ Vehicle Info");
}

// From the start view, an existing vehicle health view whose data are not
// valid: No shows it again with the validity it has; Yes would retrieve,
// which without a connection is refused and changes nothing.
struct AgainCase {
    const char* name;
    int answer;
    Pane shown;
    Fired fired;
};

class ViewsHealthAgain : public Views, public ::testing::WithParamInterface<AgainCase> {};

TEST_P(ViewsHealthAgain, AnswerToTheRefreshQuestion) {
    const AgainCase& c = GetParam();
    Load(1);
    const HWND health = PaneWindow(kData);
    ASSERT_NE(health, nullptr);
    Post(kShowStart);
    ASSERT_EQ(ShownPane(), kStart);
    EXPECT_EQ(PaneWindow(kData), health) << "hidden and kept";
    watcher.AnswerWith(c.answer);
    events.Clear();
    Post(kVehicleHealth);
    PumpUntil([&] { return watcher.Seen().size() >= (c.answer == 7 ? 1u : 2u); }, 10000);
    Pump();
    EXPECT_TRUE(watcher.SawText(L"Do you want to refresh Vehicle Health data?"));
    EXPECT_EQ(ShownPane(), c.shown);
    EXPECT_EQ(PaneWindow(kData), health);
    EXPECT_EQ(Events(), c.fired);
    if (c.shown == kData) {
        EXPECT_EQ(PathOf(kData), L"1 2 3");
        EXPECT_EQ(RecordType(), L"Ruveru DUD AZ Vehicle Health");
    } else {
        EXPECT_TRUE(watcher.SawText(L"Communication with the vehicle has been lost"))
            << "refused for want of a connection";
    }
    watcher.AnswerWith(IDOK);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ViewsHealthAgain,
    ::testing::Values(AgainCase{"No", 7, kData, Fired{{1, 0}, {3, 1}, {1, 0}, {3, 0}}},
                      AgainCase{"Yes", IDOK, kStart, Fired{}}),
    [](const ::testing::TestParamInfo<AgainCase>& info) { return std::string(info.param.name); });

TEST_F(Views, FailedLoadLeavesTheNormalCursor) {
    const HCURSOR arrow = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    ::SetCursor(arrow);
    kvcom::com_ptr<IStream> stream = RecordStream(2, L"x");
    // A record of a newer version is refused.
    const std::uint32_t future = 210001001;
    LARGE_INTEGER zero{};
    stream->Write(&future, sizeof future, nullptr);
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    EXPECT_EQ(Hr{E_FAIL}, Hr{persist->Load(stream.get())});
    EXPECT_EQ(::GetCursor(), arrow);
    EXPECT_EQ(ShownPane(), kSelection) << "no view is created";
}

// The shown view is moved only when its size changes; with the size it has
// it is laid out in place.
TEST_F(Views, LayoutMovesTheViewOnlyForANewSize) {
    Post(kShowStart);
    const HWND start = PaneWindow(kStart);
    ASSERT_NE(start, nullptr);
    static int moves = 0;
    static WNDPROC previous = nullptr;
    moves = 0;
    previous = reinterpret_cast<WNDPROC>(::SetWindowLongPtrW(
        start, GWLP_WNDPROC,
        reinterpret_cast<LONG_PTR>(+[](HWND w, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
            if (msg == WM_WINDOWPOSCHANGING)
                ++moves;
            return ::CallWindowProcW(previous, w, msg, wp, lp);
        })));
    RECT client{};
    ::GetClientRect(ControlWindow(), &client);
    ::SendMessageW(ControlWindow(), WM_SIZE, SIZE_RESTORED,
                   MAKELPARAM(client.right, client.bottom));
    EXPECT_EQ(moves, 0);
    ::SendMessageW(ControlWindow(), WM_SIZE, SIZE_RESTORED, MAKELPARAM(300, 200));
    EXPECT_GT(moves, 0);
    RECT pane{};
    ::GetClientRect(start, &pane);
    EXPECT_EQ(pane.right, 300);
    EXPECT_EQ(pane.bottom, 200);
    ::SetWindowLongPtrW(start, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
}

// A change of units marks recorded data modified with one data-change
// notice; in live or read-only mode nothing happens.
struct ModifiedCase {
    const char* name;
    bool live;
    bool readOnly;
    int notices;
};

class ViewsModified : public Views, public ::testing::WithParamInterface<ModifiedCase> {};

TEST_P(ViewsModified, MarksRecordedDataOnce) {
    const ModifiedCase& c = GetParam();
    Load(2);
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_LiveMode(c.live)});
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_ReadOnlyMode(c.readOnly)});
    kvcom::com_ptr<IDataObject> data;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(data)});
    CountingAdviseSink sink;
    FORMATETC format{0, nullptr, DVASPECT_CONTENT, -1, TYMED_NULL};
    DWORD cookie = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{data->DAdvise(&format, ADVF_NODATA, &sink, &cookie)});
    Command(kUnitsMetric);
    Command(kUnitsEnglish);
    EXPECT_EQ(sink.changes, c.notices);
    EXPECT_EQ(Hr{c.notices ? S_OK : S_FALSE}, Hr{persist->IsDirty()});
    if (c.notices) {
        EXPECT_EQ(Hr{kBadState}, Hr{control->put_ReadOnlyMode(TRUE)}) << "modified data";
        EXPECT_EQ(Hr{S_OK}, Hr{Save()});
        EXPECT_EQ(Hr{S_FALSE}, Hr{persist->IsDirty()});
        Command(kUnitsMetric);
        EXPECT_EQ(sink.changes, 2) << "modified again after the save";
    }
    data->DUnadvise(cookie);
}

INSTANTIATE_TEST_SUITE_P(Modes, ViewsModified,
                         ::testing::Values(ModifiedCase{"Recorded", false, false, 1},
                                           ModifiedCase{"Live", true, false, 0},
                                           ModifiedCase{"ReadOnly", false, true, 0}),
                         [](const ::testing::TestParamInfo<ModifiedCase>& info) {
                             return std::string(info.param.name);
                         });

// A subview's message shows the message dialog with the text of its string
// id; a second one while it is open is dropped. Without a connection the
// answer changes nothing.
TEST_F(Views, SubviewMessageShowsTheMessageDialogOnce) {
    events.Clear();
    ::PostMessageW(ControlWindow(), kSubviewMessage, 528, 0x44);
    ::PostMessageW(ControlWindow(), kSubviewMessage, 568, 0x44);
    PumpUntil([&] { return !watcher.Seen().empty(); }, 10000);
    PumpUntil([] { return false; }, 500);
    const std::vector<SeenWindow> seen = watcher.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, L"Do you want to refresh Vehicle Health data?");
    EXPECT_EQ(ShownPane(), kSelection);
    EXPECT_TRUE(Events().empty());
}

// Every bitmap the views draw, and every view's template, is a resource of
// the control.
TEST(ObdControlResources, SharedBitmapsAndViewTemplates) {
    wchar_t clsid[64] = {};
    ::StringFromGUID2(CLSID_ObdController, clsid, 64);
    const std::wstring key = std::wstring(L"CLSID\\") + clsid + L"\\InprocServer32";
    wchar_t path[MAX_PATH] = {};
    DWORD size = sizeof path;
    ASSERT_EQ(::RegGetValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, path,
                             &size),
              ERROR_SUCCESS);
    HMODULE module = ::LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    std::vector<UINT> bitmaps;
    for (auto [first, last] : std::vector<std::pair<UINT, UINT>>{{202, 203},
                                                                 {206, 207},
                                                                 {216, 217},
                                                                 {219, 220},
                                                                 {222, 227},
                                                                 {231, 270},
                                                                 {286, 287},
                                                                 {306, 307},
                                                                 {352, 353},
                                                                 {366, 369},
                                                                 {372, 373},
                                                                 {386, 390},
                                                                 {394, 399}})
        for (UINT id = first; id <= last; ++id)
            bitmaps.push_back(id);
    EXPECT_EQ(bitmaps.size(), 77u);
    for (UINT id : bitmaps)
        EXPECT_NE(::FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(2)), nullptr)
            << id;
    for (UINT id : {211u, 213u, 230u, 357u, 360u})
        EXPECT_NE(::FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5)), nullptr)
            << id;
    ::FreeLibrary(module);
}

// The snaplist editor opened from the vehicle selection view's menu: the path
// leads through it, and leaving it returns to where it was opened.
TEST_F(Views, TheSnaplistEditorReturnsToTheViewItWasOpenedFrom) {
    ASSERT_EQ(ShownPane(), kSelection);
    events.Clear();
    Post(1178, 1102);
    ASSERT_EQ(ShownPane(), kEditor);
    EXPECT_EQ(PathOf(kEditor), L"1 6");
    EXPECT_EQ(Events(), (Fired{{1, 0}, {3, 0}}));
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ");
    EXPECT_EQ(PaneWindow(kSelection), nullptr) << "the selection view is destroyed";

    Command(215); // Cancel
    Pump();
    EXPECT_EQ(PaneWindow(kEditor), nullptr);
    EXPECT_EQ(ShownPane(), kSelection);
    EXPECT_EQ(PathOf(kSelection), L"1");
}

} // namespace
