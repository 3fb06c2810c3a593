// The control's side of a live recording, in a window of its own: a finished
// recording (message 1052) becomes the shown snapshot with its playback bar
// and the host's DataReady; a changed trigger setup (message 1055) starts the
// live recording over on the new setup.
#include "InProcessSupport.h"

#include "LinkControllerIds.h"

#include "kvatlwin/AxHost.h"
#include "kvtesting/DialogWatcher.h"
#include "kvtesting/RecordingSink.h"
#include "kvtesting/TestSupport.h"

#include <memory>

namespace {

using kvtest::Hr;
using namespace kvlink;

// Drives the in-process control through a live recording and checks the record's content, the
// child bars on the control's window and the events the host gets. SetUp nests the windows,
// attaches the control, connects the sink and makes the one parameter that Feed passes with its
// samples. The tests feed frames straight into Record(), trigger or change the setup, and then
// pump messages, because the expected change happens when a posted message is handled and not
// within the call itself.
constexpr DISPID kDataValid = 1, kDataReady = 3;

class RecordingMessages : public linktest::InProcessControl {
protected:
    void SetUp() override {
        InProcessControl::SetUp();
        ASSERT_TRUE(kvatl::AxWinInit());
        m_frame = ::CreateWindowExA(0, "STATIC", "recording host", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    20, 20, 700, 480, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_frame, nullptr);
        m_host = ::CreateWindowExA(0, kvatl::kAxHostClassName, "",
                                   WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 680, 440, m_frame,
                                   nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(m_host, nullptr);
        ASSERT_EQ(Hr{S_OK}, Hr{kvatl::AxAttachControl(
                                static_cast<IKelvarinLinkController2*>(object.get()), m_host)});
        ASSERT_EQ(Hr{S_OK}, Hr{object->AdviseHostSink(&events)});
        // One numeric parameter is enough, since Feed gives each sample a single value. m_params
        // takes ownership through the move, so p is empty afterwards.
        auto p = std::make_unique<CParameterInfo>();
        p->ParamType = PARAM_TYPE_NUMERIC;
        p->Label = L"RPM";
        p->PlotMax = 8000;
        m_params.Append(std::move(p));
    }
    void TearDown() override {
        // The frame is null when SetUp stopped early, and TearDown still runs then. Destroying the
        // frame also destroys its child m_host, and the short pump lets messages still queued be
        // handled before the base class lets go of its part.
        if (m_frame)
            ::DestroyWindow(m_frame);
        kvtest::PumpFor(20);
        InProcessControl::TearDown();
    }
    HWND Surface() { return ::GetWindow(m_host, GW_CHILD); }
    // Samples are 100 time units apart and their values climb from 800: Feed(3) adds times 0, 100,
    // 200 with values 800, 801, 802. A failed assertion leaves only Feed, not the calling test.
    void Feed(long frames, long firstTime = 0) {
        for (long k = 0; k < frames; ++k) {
            auto s = std::make_unique<CSample>();
            s->Time = firstTime + 100 * k;
            CSampleValue v;
            v.Value = 800 + k;
            s->Values.Append(v);
            ASSERT_EQ(Hr{S_OK}, Hr{Record().AddLiveSample(std::move(s), m_params, m_header)});
        }
    }
    bool Fired(DISPID id) {
        for (const auto& e : events.Events())
            if (e.id == id)
                return true;
        return false;
    }

    kvtest::RecordingSink events{DIID__IKelvarinLinkControllerEvents};
    HWND m_frame = nullptr, m_host = nullptr;
    OwnedList<CParameterInfo> m_params;
    CDataContent m_header;
};

TEST_F(RecordingMessages, AFinishedRecordingBecomesTheShownSnapshotAndTheHostHearsOfIt) {
    // Ten frames, none after the trigger: the trigger finishes the recording.
    Record().SetTriggerSetup({false, 60, 10, 0});
    // Two frames more than the ten the setup asks for, yet the time reference at the end still
    // counts back ten.
    Feed(12);
    HWND liveBar = ::GetDlgItem(Surface(), 225);
    ASSERT_NE(liveBar, nullptr) << "the live record bar";
    EXPECT_TRUE(::IsWindowVisible(liveBar));
    ASSERT_EQ(Hr{S_OK}, Hr{Record().Trigger()});
    // Nothing has been pumped since Trigger, so the type must still be live. A switch made inside
    // the call would fail here.
    EXPECT_EQ(Record().GetDataType(), kDataLive) << "the snapshot comes with message 1052";

    ASSERT_TRUE(kvtest::PumpUntil([&] { return Record().GetDataType() == kDataSnapshot; }));
    EXPECT_TRUE(kvtest::PumpUntil([&] { return Fired(kDataReady); }));
    EXPECT_TRUE(Fired(kDataValid));
    HWND bar = ::GetDlgItem(Surface(), 231);
    ASSERT_NE(bar, nullptr) << "the playback bar";
    EXPECT_TRUE(::IsWindowVisible(bar));
    // The old handle is used on purpose: the check holds whether the live bar was hidden or
    // destroyed.
    EXPECT_FALSE(::IsWindowVisible(liveBar));
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(bar, IDC_PLAYBACK_PLAY)));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(bar, IDC_PLAYBACK_STOP)));
    // Ten frames before the trigger, which ends the recording.
    EXPECT_EQ(kvtest::WindowTextOf(::GetDlgItem(bar, IDC_PLAYBACK_TIME_REFERENCE)).substr(0, 10),
              L"Frame: -10");
}

TEST_F(RecordingMessages, AChangedTriggerSetupStartsTheRecordingOverOnIt) {
    Feed(5);
    ASSERT_EQ(Hr{S_OK}, Hr{Record().Trigger()});
    kvtest::PumpFor(20);
    // The numbers are picked so that the result can be told apart: 90 seconds with 50 percent
    // after the trigger gives the 45 post-trigger seconds expected below, and leaves 45 before it.
    Record().SetTriggerSetup({true, 90, 300, 50});
    ::PostMessageW(object->m_hWnd, kMsgTriggerSetupChanged, 0, 0);
    CDataContent* content = nullptr;
    long type = kDataNone;
    // The type is tested before the cast, because content is a CLiveDataContent only while the
    // type is live. Waiting for TimeBase as well keeps the wait from ending on the old live
    // content.
    ASSERT_TRUE(kvtest::PumpUntil([&] {
        Record().GetContent(&content, &type);
        return type == kDataLive && static_cast<CLiveDataContent*>(content)->TimeBase;
    }));
    auto* live = static_cast<CLiveDataContent*>(content);
    EXPECT_EQ(live->LiveState, 1) << "the started recording is dropped";
    EXPECT_EQ(live->TriggerSeconds, 90);
    EXPECT_EQ(live->PostTriggerSeconds, 45);
    EXPECT_EQ(live->Ring.size(), 5u) << "the ring keeps its frames";
    HWND bar = ::GetDlgItem(Surface(), 225);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(bar, IDC_RECORD_RECORD)));
}

} // namespace
