// The meter windows over values of the real chain (J2534 simulator,
// QM8800Comm, Vehilink, the control): a vehicle health record retrieved by
// the hosted control and read back, its freeze frames shown as a bar, a
// gauge, a digital meter and a custom list.
#include "ChainFixture.h"

#include "MeterTestSupport.h"

#include "kvdisplay/DisplayControlIds.h"

#include "kvatlwin/DispatchDriver.h"

#include "obdcore/ComRecordStream.h"
#include "obdcore/ValueTexts.h"
#include "obdsnaplists/SnaplistConfig.h"

using namespace obdcontrol;

namespace {

using obdtest::Hr;

// These ids are the keys of the engine and the transmission ECU in the record's list. The two
// numbers after them are the item ids looked up in ddpInfoMap.
constexpr ULONG kEcm = 0x7E8;
constexpr ULONG kTcm = 0x7E9;
constexpr std::int32_t kCoolant = 28;
constexpr std::int32_t kManifold = 38;

class MeterChain : public obdtest::Chain {
protected:
    // The base fixture comes first because the scenario is loaded into what it set up. Value texts
    // and unit tables are ready before a record is read and its values are turned into texts.
    void SetUp() override {
        Chain::SetUp();
        UseScenario("values-can.txt");
        LoadSharedValueTexts();
        BuildUnitTables();
    }
    // Retrieves the health data through the control, saves the control into a memory stream and
    // loads a record of its own from there. The windows thus show data that went through the whole
    // storage path. Null comes back after a failure, so the caller has to check.
    std::unique_ptr<CObdRecord> HealthRecord() {
        Connect();
        // A fatal assertion inside Connect leaves that function only, so this one has to look for
        // it and stop.
        if (HasFatalFailure())
            return nullptr;
        EXPECT_TRUE(RetrieveHealth()) << SeenSummary();
        kvcom::com_ptr<IPersistStreamInit> persist;
        EXPECT_EQ(Hr{S_OK}, Hr{control.query(persist)});
        kvcom::com_ptr<IStream> stream;
        // TRUE lets the stream free its memory block when the last reference goes.
        EXPECT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, stream.put())});
        if (!persist || !stream)
            return nullptr;
        EXPECT_EQ(Hr{S_OK}, Hr{persist->Save(stream.get(), TRUE)});
        LARGE_INTEGER zero{};
        // Save leaves the position at the end of the data, and loading from there would find
        // nothing.
        stream->Seek(zero, STREAM_SEEK_SET, nullptr);
        std::unique_ptr<CObdRecord> record;
        EXPECT_EQ(
            Hr{S_OK},
            Hr{LoadObdRecord(
                stream.get(),
                [] { return std::unique_ptr<CSnaplistConfigBase>(new CSnaplistConfig); }, record)});
        return record;
    }
};

TEST_F(MeterChain, MeterWindowsShowTheFreezeFrameValuesOfTheChain) {
    std::unique_ptr<CObdRecord> record = HealthRecord();
    ASSERT_TRUE(record);
    // The windows work on this data set by reference, and it lives in the record. The record
    // therefore has to outlast them.
    CObdDataSet& set = record->healthDataSet.dataSet;
    CEcuRecord* ecm = record->ecuList.Find(kEcm);
    CEcuRecord* tcm = record->ecuList.Find(kTcm);
    ASSERT_TRUE(ecm && tcm);
    // Null for an item that the data set does not describe, which is asserted before any window is
    // built on it.
    auto info = [&](std::int32_t ddp) {
        auto it = set.ddpInfoMap.find(ddp);
        return it != set.ddpInfoMap.end() ? it->second.get() : nullptr;
    };
    ASSERT_TRUE(info(kCoolant) && info(kManifold));

    formattest::Controller controller;
    formattest::OwnerStandIn owner;
    formattest::ParentWindow parent;
    parent.Create(nullptr, RECT{20, 20, 1000, 560}, "meters on the chain",
                  WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE | WS_CLIPCHILDREN);
    // Creates each window with an empty rectangle and moves it afterwards, so its boxes and
    // controls must follow the size change. The result is wrapped in Owned under its concrete
    // type, which keeps the type's own accessors usable below.
    auto place = [&](auto w, const RECT& at) {
        w->Create(parent.m_hWnd, RECT{}, nullptr, WS_CHILD | WS_VISIBLE);
        ::MoveWindow(w->m_hWnd, at.left, at.top, at.right - at.left, at.bottom - at.top, TRUE);
        using W = typename decltype(w)::element_type;
        return metertest::Owned<W>(std::move(w));
    };
    auto bar = place(std::make_unique<CBarChartFormatWnd>(&owner, nullptr, controller, set, 0, 0,
                                                          kKindFreezeFrame, ecm, kCoolant, TRUE,
                                                          info(kCoolant), 178),
                     RECT{0, 0, 200, 420});
    auto gauge = place(std::make_unique<CGaugeFormatWnd>(&owner, nullptr, controller, set, 0, 0,
                                                         kKindFreezeFrame, ecm, kManifold, TRUE,
                                                         info(kManifold), 186, TRUE),
                       RECT{200, 0, 500, 300});
    auto digital = place(std::make_unique<CDigitalMeterFormatWnd>(
                             &owner, nullptr, controller, set, 0, 0, kKindFreezeFrame, tcm,
                             kCoolant, TRUE, info(kCoolant), 194),
                         RECT{500, 0, 800, 240});
    // The list mixes both ECUs, so each row has to find its value by ECU and item together.
    CDataItemList items;
    items.Add(ecm, kCoolant, 1);
    items.Add(tcm, kManifold, 1);
    auto list = place(std::make_unique<CCustomListFormatWnd>(&owner, nullptr, controller, set, 0, 0,
                                                             kKindFreezeFrame, items),
                      RECT{200, 300, 960, 420});
    // The four types share the base class, and one loop over base pointers fetches the values for
    // all of them.
    for (CDataFormatWnd* w :
         std::initializer_list<CDataFormatWnd*>{bar.get(), gauge.get(), digital.get(), list.get()})
        w->UpdateData();
    ::UpdateWindow(parent.m_hWnd);
    obdtest::Pump();

    // 90 C and 101 kPa on the engine ECU, -40 on the transmission ECU, in
    // the units the record shows them with.
    EXPECT_EQ(bar->CaptionText(), L"194 \u00B0F");
    // 101 kPa is about 14.65 PSI, and the caption shows 14.6.
    EXPECT_EQ(gauge->CaptionText(), L"14.6 PSI");
    // -40 reads the same in Celsius and Fahrenheit, so the unit text has to be checked as well to
    // tell which one is shown.
    EXPECT_EQ(digital->GetValueText(), L"-40");
    EXPECT_EQ(digital->GetUnitText(), L"\u00B0F");
    ASSERT_EQ(list->Rows().size(), 2u);
    EXPECT_TRUE(list->Rows()[0].hasValue);
    EXPECT_TRUE(list->Rows()[1].hasValue);

    // The value on the controls and the needle within the dial's scale.
    double low = 0, high = 0;
    // The range comes in the unit now displayed, so it can be compared with 194 directly.
    info(kCoolant)->GetDisplayRange(low, high);
    kvatl::DispatchDriver barControl(bar->Control());
    VARIANT value;
    ::VariantInit(&value);
    ASSERT_EQ(barControl.GetProperty(kvdisplay::kMeterValue, &value), S_OK);
    // Read back from the control itself, which shows that the converted value was sent there and
    // not just put into the caption.
    EXPECT_NEAR(value.dblVal, 194.0, 0.01);
    EXPECT_TRUE(low <= 194.0 && 194.0 <= high) << low << " " << high;

    reporttest::SaveCapture(reporttest::CaptureClient(parent.m_hWnd), "meters_chain_freeze_frame");
    // The windows go before their parent, because destroying the parent destroys its child windows
    // too, underneath the objects that own them. The record is still alive here.
    list.Reset();
    digital.Reset();
    gauge.Reset();
    bar.Reset();
    ::DestroyWindow(parent.m_hWnd);
    obdtest::Pump();
}

} // namespace
