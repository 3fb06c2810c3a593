// The control on the real chain: connect, scan, retrievals, the record
// stream, clear codes, the leak test, vehicle information and snaplists.
#include "ChainFixture.h"

#include <algorithm>
#include <cstring>

using namespace obdtest;

namespace {

TEST_F(Chain, ConnectsScansRetrievesSavesReloadsAndDisconnects) {
    Connect();
    ASSERT_TRUE(RetrieveHealth()) << SeenSummary();
    // DataValid (TRUE) and PrintReady (TRUE) come as VT_BOOL 1, then DataReady.
    std::vector<Event> fired = events.Events();
    auto has = [&](DISPID id, LONG value) {
        for (const Event& e : fired)
            if (e.id == id && e.vt == VT_BOOL && e.value == value)
                return true;
        return false;
    };
    EXPECT_TRUE(has(1, 1));
    EXPECT_TRUE(has(3, 1));
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ Vehicle Health");
    kvcom::com_ptr<IDiagnosticResult> result;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(result)});
    kvcom::unique_bstr maker, expectedMaker;
    EXPECT_EQ(Hr{S_OK}, Hr{result->GetEquipmentMfg(maker.put())});
    data->GetInterfaceDeviceMfgName(expectedMaker.put());
    EXPECT_STREQ(maker.c_str(), expectedMaker.c_str()) << "read again when the capture ended";

    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
    kvcom::com_ptr<IStream> first;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, first.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(first.get(), TRUE)});
    const std::vector<BYTE> saved = StreamBytes(first.get());
    ASSERT_GT(saved.size(), 200u);
    EXPECT_EQ(Hr{S_FALSE}, Hr{persist->IsDirty()});

    // Loading the record back and saving again gives the same bytes: the
    // data set, ECU lists and header were reloaded as they were.
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Load(first.get())});
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ Vehicle Health");
    kvcom::com_ptr<IStream> second;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, second.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(second.get(), TRUE)});
    EXPECT_EQ(StreamBytes(second.get()), saved);

    // IPersistStorage keeps the same bytes as the stream "Contents".
    kvcom::com_ptr<ILockBytes> bytes;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put())});
    kvcom::com_ptr<IStorage> storage;
    ASSERT_EQ(Hr{S_OK}, Hr{::StgCreateDocfileOnILockBytes(
                            bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                            storage.put())});
    kvcom::com_ptr<IPersistStorage> persistStorage;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persistStorage)});
    ASSERT_EQ(Hr{S_OK}, Hr{persistStorage->Save(storage.get(), FALSE)});
    persistStorage->SaveCompleted(nullptr);
    kvcom::com_ptr<IStream> contents;
    ASSERT_EQ(Hr{S_OK},
              Hr{storage->OpenStream(L"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                     contents.put())});
    EXPECT_EQ(StreamBytes(contents.get()), saved);
    contents.reset();
    EXPECT_EQ(Hr{S_OK}, Hr{persistStorage->Load(storage.get())});

    events.Clear();
    EXPECT_EQ(Hr{S_OK}, Hr{control->DisconnectFromVehicle()});
    EXPECT_FALSE(Connected());
    EXPECT_EQ(ConnectionEvents(), std::vector<LONG>{0});
}

TEST_F(Chain, ClearsCodesAndEnablesTheLeakTest) {
    Connect();
    Command(109); // Clear Codes: the dialog asks, the watcher confirms
    ASSERT_TRUE(PumpUntil(
        [&] { return watcher.SawText(L"All emissions-related ECUs were cleared."); }, kLong))
        << SeenSummary();
    Command(110); // On-Board Controls: the leak test
    ASSERT_TRUE(PumpUntil(
        [&] { return watcher.SawText(L"The Evaporative System Leak Test has been enabled."); },
        kLong))
        << SeenSummary();
    EXPECT_TRUE(Connected());
}

// What the retrieving-data dialog's six lines showed while it was open.
std::vector<std::wstring>& RetrievingLinesSeen() {
    static std::vector<std::wstring> lines;
    return lines;
}

// Every line the retrieving-data dialog's log is given, as it is set: the
// log scrolls, so a line can be gone again before anyone could read it.
LRESULT CALLBACK SeeRetrievingLines(int code, WPARAM wParam, LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_SETTEXT && call->lParam) {
        const int id = ::GetDlgCtrlID(call->hwnd);
        wchar_t caption[128] = {};
        ::GetWindowTextW(::GetParent(call->hwnd), caption, 128);
        const auto* text = reinterpret_cast<const wchar_t*>(call->lParam);
        std::vector<std::wstring>& seen = RetrievingLinesSeen();
        if (id >= 331 && id <= 336 && std::wstring(caption) == kRetrievingCaption && text[0] &&
            std::find(seen.begin(), seen.end(), text) == seen.end())
            seen.push_back(text);
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// A real retrieval's steps appear in the retrieving-data dialog's log as
// they come, and the dialog ends by itself once the data is in.
TEST_F(Chain, RetrievingDataDialogLogsTheRetrievalsSteps) {
    Connect();
    RetrievingLinesSeen().clear();
    HHOOK hook =
        ::SetWindowsHookExW(WH_CALLWNDPROC, &SeeRetrievingLines, nullptr, ::GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    EXPECT_TRUE(RetrieveHealth()) << SeenSummary();
    ::UnhookWindowsHookEx(hook);
    const std::vector<std::wstring>& seen = RetrievingLinesSeen();
    std::wstring all;
    for (const std::wstring& line : seen)
        all += line + L" | ";
    EXPECT_NE(std::find(seen.begin(), seen.end(), L"Determining supported modes and parameters..."),
              seen.end())
        << std::string(all.begin(), all.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), L"Retrieving status information..."), seen.end())
        << std::string(all.begin(), all.end());
    EXPECT_FALSE(::FindWindowW(nullptr, kRetrievingCaption));
}

TEST_F(Chain, ASecondRequestWhileOneRunsIsRefused) {
    Connect();
    HRESULT scanned = E_UNEXPECTED;
    std::wstring text;
    WhileRetrieving probe{[&] {
        ::SetErrorInfo(0, nullptr);
        scanned = control->ScanECUs();
        text = ErrorDescription();
    }};
    WhileRetrieving::Current() = &probe;
    ::SetTimer(nullptr, kProbeTimer, 20, &WhileRetrieving::Tick);
    EXPECT_TRUE(RetrieveHealth()) << SeenSummary();
    WhileRetrieving::Current() = nullptr;
    ASSERT_TRUE(probe.done);
    // ScanECUs reports its failure itself (here the retrieving-data dialog
    // is open, so no message box) and leaves the text as error information.
    EXPECT_EQ(Hr{S_OK}, Hr{scanned});
    EXPECT_EQ(text, L"ObdControl: A previous request is still in progress.");
}

// Vehicle information reads every ECU's calibration ids and verification
// numbers; they travel with the record, and the view is shown again later
// without a second retrieval.
TEST_F(Chain, VehicleInformationReadsCalibrationsIntoTheRecord) {
    Connect();
    events.Clear();
    Command(111);
    ASSERT_TRUE(PumpUntil([&] { return events.Has(2); }, kLong)) << SeenSummary();
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ Vehicle Info");
    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
    kvcom::com_ptr<IStream> record;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, record.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(record.get(), TRUE)});
    const std::vector<BYTE> saved = StreamBytes(record.get());
    auto holds = [&](std::vector<BYTE> piece) {
        return std::search(saved.begin(), saved.end(), piece.begin(), piece.end()) != saved.end();
    };
    // Calibration ids are 16-byte blocks (the text padded with zeros), the
    // verification numbers 4 bytes each, from both ECUs.
    for (const char* id : {"KVECM0901A", "KVECMOBD01", "KVTCM0902B"}) {
        std::vector<BYTE> block(16, 0);
        std::copy(id, id + std::strlen(id), block.begin());
        EXPECT_TRUE(holds(block)) << id;
    }
    for (std::vector<BYTE> cvn :
         {std::vector<BYTE>{0x1A, 0x2B, 0x3C, 0x4D}, std::vector<BYTE>{0x5E, 0x6F, 0x70, 0x81},
          std::vector<BYTE>{0x0B, 0xAD, 0xF0, 0x0D}})
        EXPECT_TRUE(holds(cvn)) << int(cvn[0]);

    // Back to the start view and to the information again: no retrieval.
    Command(112);
    Pump();
    events.Clear();
    const size_t dialogs = watcher.Seen().size();
    Command(111);
    Pump();
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ Vehicle Info");
    EXPECT_FALSE(events.Has(2));
    EXPECT_EQ(watcher.Seen().size(), dialogs);
}

// A snaplist run records frames continuously: its first valid data reach the
// host once, a save finishes the recording and stamps the record, the record
// reloads into the same bytes, and the start view ends the run. Also when the
// first round lacks parameters that the later rounds carry.
class ChainSnaplist : public Chain, public testing::WithParamInterface<const char*> {};

TEST_P(ChainSnaplist, RunRecordsFramesIntoTheRecord) {
    constexpr UINT kRunSnaplist = WM_USER + 106;
    UseScenario(GetParam());
    Connect();
    events.Clear();
    ::PostMessageW(ControlWindow(), kRunSnaplist, 1102, 0);
    auto validCount = [&] {
        int n = 0;
        for (const Event& e : events.Events())
            if (e.id == 1 && e.vt == VT_BOOL && e.value == 1)
                ++n;
        return n;
    };
    ASSERT_TRUE(PumpUntil([&] { return validCount() > 0; }, kLong)) << SeenSummary();
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ Snaplist");
    // More frames come in; DataValid (TRUE) stays the one of the first batch.
    {
        NewFramesTaken frames(ControlWindow());
        ASSERT_TRUE(PumpUntil([&] { return frames.Taken() >= 2; }, kLong));
    }
    EXPECT_EQ(validCount(), 1);

    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
    kvcom::com_ptr<IStream> record;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, record.put())});
    events.Clear();
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(record.get(), TRUE)}) << SeenSummary();
    std::vector<std::pair<DISPID, LONG>> fired;
    for (const Event& e : events.Events())
        fired.emplace_back(e.id, e.value);
    const std::vector<std::pair<DISPID, LONG>> finished{{3, 1}, {1, 1}, {3, 1}};
    EXPECT_EQ(fired, finished) << "PrintReady, DataValid, PrintReady (all TRUE)";
    DATE stamp = 0;
    kvcom::com_ptr<IDiagnosticResult> result;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(result)});
    EXPECT_EQ(Hr{S_OK}, Hr{result->GetTimeStamp(&stamp)});
    EXPECT_GT(stamp, 40000.0);
    const std::vector<BYTE> saved = StreamBytes(record.get());

    // A recording holds its frames: the saved record reloads and saves again
    // byte for byte, and a second save of the same stopped data too.
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Load(record.get())});
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ Snaplist");
    kvcom::com_ptr<IStream> again;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, again.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(again.get(), TRUE)});
    const std::vector<BYTE> resaved = StreamBytes(again.get());
    EXPECT_TRUE(resaved == saved) << FirstDifference(saved, resaved);

    // Leaving for the start view; the vehicle still answers a new request.
    Command(112);
    EXPECT_TRUE(PumpUntil([&] { return RecordType() == L"Ruveru DUD AZ"; }, kLong));
    EXPECT_TRUE(RetrieveHealth()) << SeenSummary();
}

INSTANTIATE_TEST_SUITE_P(Vehicles, ChainSnaplist,
                         testing::Values("typical-can.txt", "fault-drop-first-live-batch.txt"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return info.index == 0 ? std::string("AllAnswered")
                                                    : std::string("FirstRoundShort");
                         });

// A snaplist the control does not know is refused with its text; the start
// view stays usable.
TEST_F(Chain, AnUnknownSnaplistIsReported) {
    Connect();
    ::SendMessageW(ControlWindow(), WM_USER + 106, 4711, 0);
    EXPECT_TRUE(watcher.SawText(L"Could not create the selected configuration.")) << SeenSummary();
    EXPECT_EQ(RecordType(), L"Ruveru DUD AZ");
    EXPECT_TRUE(Connected());
}

} // namespace
