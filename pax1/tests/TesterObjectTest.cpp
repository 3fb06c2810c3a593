// The tester object by ProgID against the Pax1 tester of the simulator over
// loopback TCP: opening with the cartridge check, live data with its events,
// the reply wait's failures and the live-data watchdog.
#include "DnvPax1Comm.h"
#include "Pax1TestSupport.h"
#include "Pax1Tester.h"
#include "PortEventLog.h"

#include "kvcom/Advise.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"
#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>

#include <winsock2.h>
#include <windows.h>
#include <oleauto.h>

#include <chrono>
#include <string>

using namespace std::chrono_literals;
using testersim::Bytes;

namespace {

// Each test sets up a simulated tester, opens the COM object on it and compares three things: the
// call's HRESULT with its error text, the events in the log and the exact messages the tester
// received. What the tester will answer is mostly fixed in its Setup before it is built, while
// silence, muting and stray frames are switched on during a test. A test that runs several testers
// in a loop closes the object at the end of each round, so the next open begins a new link.
constexpr HRESULT kWrongCartridge = static_cast<HRESULT>(0x80040502);
constexpr HRESULT kConnect = static_cast<HRESULT>(0x80040504);
constexpr HRESULT kTesterComm = static_cast<HRESULT>(0x80040511);

// The frames follow one layout: header, 0x55 plus the number of data bytes, the data, and a
// checksum that makes the sum end in 0x00. For kFileId that is four data bytes, code 0x59 and a
// sum of 0x200.
const Bytes kStop = {0xE0, 0x57, 0x0A, 0x00, 0xBF};
const Bytes kStart = {0xE0, 0x57, 0x09, 0x00, 0xC0};
const Bytes kCartridge = {0xE2, 0x58, 0x40, 0x01, 0x01, 0x84};
const Bytes kFileId = {0xE2, 0x59, 0x07, 0x44, 0x01, 0x00, 0x79};

// Has to follow the failed call directly. GetErrorInfo hands over the thread's error object and
// clears it, so a second call finds nothing and gives an empty text.
std::wstring errorText() {
    kvcom::com_ptr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) != S_OK || !info)
        return {};
    kvcom::unique_bstr text;
    info->GetDescription(text.put());
    // A null BSTR stands for an empty string, and a wstring must not be built from a null pointer.
    return text.get() ? text.get() : L"";
}

class TesterObject : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_HRESULT_SUCCEEDED(CoInitialize(nullptr));
        WSADATA data{};
        ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
        CLSID clsid{};
        ASSERT_HRESULT_SUCCEEDED(CLSIDFromProgID(L"DnvPax1Comm.DnvPax1", &clsid));
        ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER,
                                                  IID_IDnvPax13, m_pax.put_void()));
        ASSERT_HRESULT_SUCCEEDED(kvcom::advise(m_pax.get(), DIID__IDnvPax1Events,
                                               static_cast<IDispatch*>(&m_log), &m_cookie));
    }
    void TearDown() override {
        // SetUp may have failed before the object existed, and Google Test still comes here.
        if (m_pax) {
            m_pax->Close();
            kvcom::unadvise(m_pax.get(), DIID__IDnvPax1Events, &m_cookie);
            // The last reference has to go before CoUninitialize, which the member's destructor
            // would be too late for.
            m_pax.reset();
        }
        WSACleanup();
        CoUninitialize();
    }
    HRESULT open(testersim::Pax1Tester& tester) {
        // The tester must be listening, and its port known, before the object is told to connect.
        if (!tester.start())
            return E_FAIL;
        const std::string folder = pax1test::Fixture("good");
        kvcom::unique_bstr location(std::wstring(folder.begin(), folder.end()).c_str());
        kvcom::unique_bstr host(L"127.0.0.1");
        return m_pax->OpenTCPIP(static_cast<short>(tester.port()), location.get(), host.get());
    }
    std::size_t countOf(DISPID id) {
        std::size_t n = 0;
        for (const PortEvent& e : m_log.events())
            n += e.id == id;
        return n;
    }

    kvcom::com_ptr<IDnvPax13> m_pax;
    PortEventLog m_log{DIID__IDnvPax1Events};
    DWORD m_cookie = 0;
};

// Works without the fixture, so it starts and ends COM itself and lets go of the object in
// between.
TEST(TesterObjectRegistration, BothProgIdsNameTheClassWithItsThreeInterfaces) {
    ASSERT_HRESULT_SUCCEEDED(CoInitialize(nullptr));
    for (const wchar_t* progId : {L"DnvPax1Comm.DnvPax1", L"DnvPax1Comm.DnvPax1.1"}) {
        CLSID clsid{};
        ASSERT_HRESULT_SUCCEEDED(CLSIDFromProgID(progId, &clsid)) << progId;
        EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_DnvPax1)) << progId;
    }
    kvcom::com_ptr<IDnvPax1> pax;
    ASSERT_HRESULT_SUCCEEDED(CoCreateInstance(CLSID_DnvPax1, nullptr, CLSCTX_INPROC_SERVER,
                                              IID_IDnvPax1, pax.put_void()));
    for (const IID* iid :
         {&IID_IDnvPax12, &IID_IDnvPax13, &IID_IConnectionPointContainer, &IID_ISupportErrorInfo}) {
        kvcom::com_ptr<IUnknown> other;
        // Asked from the oldest interface, as a client that knows only that one would reach the
        // newer ones.
        EXPECT_HRESULT_SUCCEEDED(pax->QueryInterface(*iid, other.put_void()));
    }
    // Nothing to talk to yet.
    EXPECT_EQ(pax->CheckConnection(), E_FAIL);
    pax.reset();
    CoUninitialize();
}

TEST_F(TesterObject, OpenStopsLiveDataAndChecksTheCartridge) {
    testersim::Pax1Tester tester;
    ASSERT_HRESULT_SUCCEEDED(open(tester));
    const std::vector<Bytes> sent = tester.peer().messages();
    ASSERT_GE(sent.size(), 2u);
    // Live data is stopped first, so that frames of a stream still running are not mistaken for
    // the answer to the cartridge query.
    EXPECT_EQ(sent[0], kStop);
    EXPECT_EQ(sent[1], kCartridge);
    EXPECT_HRESULT_SUCCEEDED(m_pax->CheckConnection());
}

TEST_F(TesterObject, AnUnsupportedCartridgeFailsAndClosesTheLink) {
    testersim::Pax1Tester::Setup setup;
    setup.cartridge = 0xC1;
    testersim::Pax1Tester tester(setup);
    EXPECT_EQ(open(tester), kWrongCartridge);
    EXPECT_EQ(errorText(), L"Cartridge not supported");
    // Closed: nothing left to check, and the tester's end sees the hang-up.
    EXPECT_EQ(m_pax->CheckConnection(), E_FAIL);
    // The tester's sends fail only once the object's end is closed, and the first sends after that
    // may still go through, so it is tried until one fails.
    EXPECT_TRUE(tester.peer().sim().waitFor(
        [&] { return !tester.peer().send(testersim::pax1Message(0xE0, {0})); }, 10s));
}

TEST_F(TesterObject, ASilentTesterFailsTheOpenWithItsText) {
    testersim::Pax1Tester tester;
    // Set before the open: the TCP connection still succeeds, and the failure comes from the
    // missing answers.
    tester.setSilent(true);
    EXPECT_EQ(open(tester), kConnect);
    EXPECT_EQ(errorText(), L"Unable to communicate with the tester.");
}

TEST_F(TesterObject, LiveDataFiresPerFrameAndDecodesTheValues) {
    testersim::Pax1Tester tester;
    ASSERT_HRESULT_SUCCEEDED(open(tester));
    kvcom::com_ptr<IDnvPax1ParameterCollection> none;
    EXPECT_EQ(m_pax->GetParameterCollection(nullptr), E_POINTER);
    // Before live data there are no values, which is an ordinary failure, unlike the null pointer
    // above.
    EXPECT_EQ(m_pax->GetParameterCollection(none.put()), E_FAIL);

    ASSERT_HRESULT_SUCCEEDED(m_pax->StartLiveData());
    const std::vector<Bytes> sent = tester.peer().messages();
    // The open accounts for messages 0 and 1; starting live data adds the stop, the file query and
    // the start as 2 to 4.
    ASSERT_GE(sent.size(), 5u);
    EXPECT_EQ(sent[2], kStop);
    EXPECT_EQ(sent[3], kFileId);
    EXPECT_EQ(sent[4], kStart);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return countOf(1) >= 3; }, 10000));

    {
        kvcom::com_ptr<IDnvPax1ParameterCollection> values;
        ASSERT_HRESULT_SUCCEEDED(m_pax->GetParameterCollection(values.put()));
        ASSERT_TRUE(values);
        long count = 0;
        values->get_Count(&count);
        EXPECT_EQ(count, 7);
        kvcom::com_ptr<IDnvPax1Parameter> first;
        ASSERT_HRESULT_SUCCEEDED(values->get_Item(1, first.put()));
        kvcom::unique_bstr name;
        first->get_Name(name.put());
        EXPECT_STREQ(name.get(), L"Engine Speed");
        kvcom::com_ptr<IDnvPax1Parameter> second;
        ASSERT_HRESULT_SUCCEEDED(values->get_Item(2, second.put()));
        float number = 0;
        second->get_NUMERICValue(&number);
        // A raw value of -200, scaled by 0.5 and moved by 10, gives -90. Reading the two bytes as
        // unsigned would give a large positive number instead.
        EXPECT_FLOAT_EQ(number, -200 * 0.5f + 10);
    } // released here: the object's reference keeps the collection alive

    ASSERT_HRESULT_SUCCEEDED(m_pax->StopLiveData());
    EXPECT_FALSE(tester.streaming());
    EXPECT_EQ(tester.peer().messages().back(), kStop);
    kvcom::com_ptr<IDnvPax1ParameterCollection> after;
    // The stop takes the values away, so the object is back to the state before the start.
    EXPECT_EQ(m_pax->GetParameterCollection(after.put()), E_FAIL);
    EXPECT_EQ(countOf(2), 0u) << "no error while the stream ran";
}

TEST_F(TesterObject, AStreamThatStopsFiresOneErrorAfterTenSeconds) {
    testersim::Pax1Tester tester;
    ASSERT_HRESULT_SUCCEEDED(open(tester));
    ASSERT_HRESULT_SUCCEEDED(m_pax->StartLiveData());
    ASSERT_TRUE(kvtest::PumpUntil([&] { return countOf(1) >= 2; }, 10000));
    tester.setStreamMuted(true);
    const auto muted = std::chrono::steady_clock::now();
    ASSERT_TRUE(kvtest::PumpUntil([&] { return countOf(2) >= 1; }, 20000));
    const auto waited = std::chrono::steady_clock::now() - muted;
    // Nine seconds and not ten: the watchdog counts from the last frame, which came a little
    // before the stream was muted and this clock was read.
    EXPECT_GE(waited, 9s);
    std::vector<PortEvent> all = m_log.events();
    EXPECT_EQ(all.back().vt, VT_I4);
    EXPECT_EQ(all.back().hr, kTesterComm);
    // Not re-armed without a frame: no second error in the next watchdog period.
    EXPECT_FALSE(kvtest::PumpUntil([&] { return countOf(2) >= 2; }, 11000));
}

} // namespace

namespace {

constexpr HRESULT kWrongMode = static_cast<HRESULT>(0x80040503);

TEST_F(TesterObject, SnapshotsReadEverySampleWithItsStatusAndTrigger) {
    // The count is last - first + 1, so -2 to 2 gives 5. When sample 0 is inside, the trigger is
    // its zero-based place, here 2. Otherwise it is first + count: 3 + 3 = 6 for 3 to 5, and -3 +
    // 3 = 0 for -3 to -1.
    struct Case {
        std::int16_t first, last;
        std::uint16_t a, b;
        long count, trigger, interval;
    } cases[] = {
        {-2, 2, 10, 1, 5, 2, 1000},    // sample 0 is the third
        {3, 5, 10, 1, 3, 6, 1000},     // no sample 0: first + count
        {-3, -1, 1, 40, 3, 0, -1},     // an interval of 2 ms is refused, the samples are not
        {0, 998, 10, 1, 999, 0, 1000}, // the most a snapshot holds
    };
    for (const Case& c : cases) {
        testersim::Pax1Tester::Setup setup;
        setup.firstSample = c.first;
        setup.lastSample = c.last;
        setup.intervalA = c.a;
        setup.intervalB = c.b;
        testersim::Pax1Tester tester(setup);
        ASSERT_HRESULT_SUCCEEDED(open(tester));
        // Leaves only the events of this snapshot, so the indexes below start at zero in each
        // round.
        m_log.clear();
        long samples = 0;
        ASSERT_HRESULT_SUCCEEDED(m_pax->GetSnapShotData(&samples)) << c.first;
        EXPECT_EQ(samples, c.count);
        std::vector<PortEvent> all = m_log.events();
        // Each sample fires two events, its status and then its values. They have all arrived when
        // the call returns, so no waiting is needed.
        ASSERT_EQ(all.size(), static_cast<std::size_t>(2 * c.count));
        for (long i = 0; i < c.count; ++i) {
            EXPECT_EQ(all[2 * i].id, 3);
            // The status event's arguments in order: the total, the sample's number from 1, and
            // the interval, or -1 where it was refused.
            EXPECT_EQ(all[2 * i].longs, (std::vector<long>{c.count, i + 1, c.interval}));
            EXPECT_EQ(all[2 * i + 1].id, 1);
        }
        kvcom::com_ptr<IDnvPax1ParameterCollection> values;
        ASSERT_HRESULT_SUCCEEDED(m_pax->GetParameterCollection(values.put()));
        // A value none of the cases expects, so an unwritten result cannot pass; -1 would be less
        // plain beside the refused interval.
        long trigger = -99;
        values->get_TriggerSample(&trigger);
        EXPECT_EQ(trigger, c.trigger) << c.first;
        m_pax->Close();
    }
}

TEST_F(TesterObject, ImpossibleSampleCountsAreInvalidResponses) {
    // With first at 5 the count is last - 4. The last case gives 1000, one more than the 999 a
    // snapshot may hold.
    for (std::int16_t last : {std::int16_t{4}, std::int16_t{0}, std::int16_t{1004}}) {
        testersim::Pax1Tester::Setup setup;
        setup.firstSample = 5; // counts 0, -4 and 1000
        setup.lastSample = last;
        testersim::Pax1Tester tester(setup);
        ASSERT_HRESULT_SUCCEEDED(open(tester));
        long samples = 0;
        // This code is also used for a reply with the wrong identifier; the error text tells the
        // two apart.
        EXPECT_EQ(m_pax->GetSnapShotData(&samples), kWrongMode) << last;
        EXPECT_EQ(errorText(), L"Invalid response from tester.");
        m_pax->Close();
    }
}

TEST_F(TesterObject, AutoModeOverTcpPollsUntilFinishedWithoutReopening) {
    testersim::Pax1Tester tester;
    ASSERT_HRESULT_SUCCEEDED(open(tester));
    long info = -1;
    ASSERT_HRESULT_SUCCEEDED(m_pax->InitiateAutoMode(&info));
    EXPECT_EQ(info, 1) << "stage 3 brings the additional information";
    const Bytes autoStart = {0xE0, 0x57, 0x17, 0x00, 0xB2};
    const Bytes autoPoll = {0xE0, 0x57, 0x18, 0x00, 0xB1};
    // Counted over all messages since the open, so the one cartridge check is the open's own.
    std::size_t polls = 0, cartridgeChecks = 0, starts = 0;
    for (const Bytes& m : tester.peer().messages()) {
        polls += m == autoPoll;
        cartridgeChecks += m == kCartridge;
        starts += m == autoStart;
    }
    EXPECT_EQ(starts, 1u);
    EXPECT_EQ(polls, 4u);
    EXPECT_EQ(cartridgeChecks, 1u) << "a TCP link is not reopened";
    EXPECT_EQ(tester.peer().sim().connections(), 1);
}

} // namespace

namespace {

// Takes the getter as a member pointer, so one helper serves all text properties that share this
// signature. A null BSTR comes back as an empty string.
std::wstring property(IDnvPax1DTC* dtc, HRESULT (STDMETHODCALLTYPE IDnvPax1DTC::*get)(BSTR*)) {
    kvcom::unique_bstr text;
    (dtc->*get)(text.put());
    return text.get() ? text.get() : L"";
}

TEST_F(TesterObject, TroubleCodesAreReadInChunksWithTheirTextsAsked) {
    // The format decides how a record is read. 0x02 takes two bytes as a decimal number, 0x012C =
    // 300. 0x16 writes them as hexadecimal digits behind the letter, P0300. 0x0E adds a three-byte
    // key, whose text the tester supplies on request.
    struct Case {
        std::uint8_t format;
        Bytes record;
        std::wstring code, group, status, system;
    } cases[] = {
        {0x02, {0x01, 0x2C}, L"300", L"", L"Code", L""},
        {0x16, {0x03, 0x00, 'P'}, L"P0300", L"Powertrain", L"Code", L"P"},
        {0x0E, {0x00, 0x07, 1, 2, 3}, L"7", L"", L"Code", L"BCD"},
    };
    for (const Case& c : cases) {
        testersim::Pax1Tester::Setup setup;
        setup.dtcFormat = c.format;
        // 30 records: the table spans three reads whose address steps past 0x10FF.
        setup.dtcTable = {30};
        for (int i = 0; i < 30; ++i)
            setup.dtcTable.insert(setup.dtcTable.end(), c.record.begin(), c.record.end());
        testersim::Pax1Tester tester(setup);
        ASSERT_HRESULT_SUCCEEDED(open(tester));
        kvcom::com_ptr<IDnvPax1DTCCollection> codes;
        ASSERT_HRESULT_SUCCEEDED(m_pax->GetDTC(codes.put())) << int(c.format);
        ASSERT_TRUE(codes);
        long count = 0;
        codes->get_Count(&count);
        EXPECT_EQ(count, 30);
        kvcom::com_ptr<IDnvPax1DTC> last;
        // The last record, counted from 1. It comes out right only if the reads were joined
        // without a gap or an overlap.
        ASSERT_HRESULT_SUCCEEDED(codes->get_Item(30, last.put()));
        EXPECT_EQ(property(last.get(), &IDnvPax1DTC::get_CodeNumber), c.code);
        EXPECT_EQ(property(last.get(), &IDnvPax1DTC::get_Group), c.group);
        EXPECT_EQ(property(last.get(), &IDnvPax1DTC::get_SystemCode), c.system);
        kvcom::com_ptr<IDnvPax1DTCStatusCollection> statuses;
        last->get_Status(statuses.put());
        ASSERT_TRUE(statuses);
        kvcom::com_ptr<IDnvPax1DTCStatus> entry;
        ASSERT_HRESULT_SUCCEEDED(statuses->get_Item(1, entry.put()));
        kvcom::unique_bstr type;
        entry->get_Type(type.put());
        EXPECT_STREQ(type.get(), c.status.c_str());
        // One key shared by every record is asked once.
        EXPECT_EQ(tester.textRequests(), c.format == 0x0E ? 1 : 0);
        m_pax->Close();
    }
}

TEST_F(TesterObject, ATesterWithoutCodesIsAskedTwentyOneTimes) {
    testersim::Pax1Tester tester; // a count byte of 0
    ASSERT_HRESULT_SUCCEEDED(open(tester));
    kvcom::com_ptr<IDnvPax1DTCCollection> codes;
    ASSERT_HRESULT_SUCCEEDED(m_pax->GetDTC(codes.put()));
    // Having no codes is a success that leaves the pointer null, so a caller has to check both the
    // result and the pointer.
    EXPECT_FALSE(codes);
    // The data bytes are the address 0x10C4 and a length of one byte: only the count is read.
    const Bytes countRead = testersim::pax1Message(0xE2, {0x10, 0xC4, 0x01});
    std::size_t reads = 0;
    for (const Bytes& m : tester.peer().messages())
        reads += m == countRead;
    // The first read and twenty repeats: a count of zero is not believed at once.
    EXPECT_EQ(reads, 21u);
}

} // namespace

namespace {

TEST_F(TesterObject, ATesterThatStopsAnsweringTimesTheReplyOut) {
    testersim::Pax1Tester tester;
    ASSERT_HRESULT_SUCCEEDED(open(tester));
    // Silenced only after the open, so the link itself is good and only the reply is missing.
    tester.setSilent(true);
    const auto sent = std::chrono::steady_clock::now();
    EXPECT_EQ(m_pax->StopLiveData(), static_cast<HRESULT>(0x80040510));
    // Shows that the call waited for the reply and did not fail at once.
    EXPECT_GE(std::chrono::steady_clock::now() - sent, 900ms);
    EXPECT_EQ(errorText(), L"Unable to communicate with the tester - response time out.");
    // The link stays open and works again once the tester answers.
    tester.setSilent(false);
    EXPECT_HRESULT_SUCCEEDED(m_pax->CheckConnection());
}

TEST_F(TesterObject, AChecksumErrorRestartsTheStreamWithoutAnEvent) {
    testersim::Pax1Tester tester;
    ASSERT_HRESULT_SUCCEEDED(open(tester));
    ASSERT_HRESULT_SUCCEEDED(m_pax->StartLiveData());
    ASSERT_TRUE(kvtest::PumpUntil([&] { return countOf(1) >= 2; }, 10000));
    // Laid out like a live frame, 100 and then 0xFF38 for -200, so the checksum is the only thing
    // wrong with it.
    ASSERT_TRUE(tester.peer().send(testersim::pax1BadChecksum(
        0xE1, {100, 0xFF, 0x38, 0x0E, 0x11, 3, 0x10, 0x0C, 7, 0xFF, 9})));
    auto starts = [&] {
        std::size_t n = 0;
        for (const Bytes& m : tester.peer().messages())
            n += m == kStart;
        return n;
    };
    // The first start came from StartLiveData; a second one can only be the object restarting the
    // stream.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return starts() >= 2; }, 10000));
    // Read after the restart was seen, so the two further frames asked for next belong to the new
    // stream.
    const std::size_t before = countOf(1);
    EXPECT_TRUE(kvtest::PumpUntil([&] { return countOf(1) >= before + 2; }, 10000))
        << "frames flow again";
    EXPECT_EQ(countOf(2), 0u);
}

} // namespace

namespace {

constexpr HRESULT kResponseError = static_cast<HRESULT>(0x80040512);

// The defaulted comparison lets whole lists of entries be compared in one expectation, their order
// included.
struct StatusEntry {
    std::wstring status, type;
    bool operator==(const StatusEntry&) const = default;
};

// A missing collection and an empty one both give an empty list, because the count then stays at
// zero.
std::vector<StatusEntry> statusesOf(IDnvPax1DTC* dtc) {
    std::vector<StatusEntry> out;
    kvcom::com_ptr<IDnvPax1DTCStatusCollection> statuses;
    dtc->get_Status(statuses.put());
    long count = 0;
    if (statuses)
        statuses->get_Count(&count);
    for (long i = 1; i <= count; ++i) {
        kvcom::com_ptr<IDnvPax1DTCStatus> entry;
        statuses->get_Item(i, entry.put());
        kvcom::unique_bstr status, type;
        entry->get_Status(status.put());
        entry->get_Type(type.put());
        out.push_back({status.get() ? status.get() : L"", type.get() ? type.get() : L""});
    }
    return out;
}

TEST_F(TesterObject, TypedCodesWithTheirStatusBitsTextsAndSymptoms) {
    const StatusEntry pending{L"", L"Pending"};
    // A 0xBF record has eleven bytes: type byte, two code bytes, letter, two keys of three bytes
    // and a status byte. Status 0xDA has bits 7, 6, 4, 3 and 1 set and gives five entries, which
    // take the place of the pending one. The two keys account for two text requests.
    struct Case {
        std::uint8_t format;
        Bytes record;
        std::wstring code, group, system, descriptor, symptom;
        std::vector<StatusEntry> statuses;
        long textRequests;
    } cases[] = {
        // Bits 5 and 4, first byte 0x3F: type nibble 3, its low nibble left out.
        {0x32, {0x3F, 0x42}, L"42", L"", L"", L"", L"", {pending}, 0},
        // Group and status bytes: every status bit, in the table's order.
        {0xBF,
         {0x3F, 0x03, 0x00, 'P', 1, 2, 3, 4, 5, 6, 0xDA},
         L"P0300",
         L"Powertrain",
         L"BCD",
         L"EFG",
         L"",
         {{L"MIL Request", L"Current"},
          {L"Failed This Ignition", L"Current"},
          {L"Last Test Failed", L"Current"},
          {L"Test Failed SCC", L"Current"},
          {L"---", L"History"}},
         2},
        // Status 0xFF keeps the code's own entry. (A header of format 0xFF is
        // the wrong mode, so records with a symptom key are never read.)
        {0xBF,
         {0x3F, 0x01, 0x71, 'C', 1, 2, 3, 4, 5, 6, 0xFF},
         L"C0171",
         L"Chassis",
         L"BCD",
         L"EFG",
         L"",
         {pending},
         2},
        // Status 0x00 leaves no entry.
        {0xBF,
         {0x3F, 0x01, 0x00, 'U', 1, 2, 3, 4, 5, 6, 0x00},
         L"U0100",
         L"Network",
         L"BCD",
         L"EFG",
         L"",
         {},
         2},
    };
    for (const Case& c : cases) {
        testersim::Pax1Tester::Setup setup;
        setup.dtcFormat = c.format;
        setup.dtcTable = {3}; // three records with the same keys: each asked once
        for (int i = 0; i < 3; ++i)
            setup.dtcTable.insert(setup.dtcTable.end(), c.record.begin(), c.record.end());
        testersim::Pax1Tester tester(setup);
        ASSERT_HRESULT_SUCCEEDED(open(tester));
        kvcom::com_ptr<IDnvPax1DTCCollection> codes;
        ASSERT_HRESULT_SUCCEEDED(m_pax->GetDTC(codes.put())) << int(c.format);
        ASSERT_TRUE(codes);
        long count = 0;
        codes->get_Count(&count);
        ASSERT_EQ(count, 3);
        kvcom::com_ptr<IDnvPax1DTC> dtc;
        // The third record uses keys already asked for, so its texts must come from what was kept
        // for the first.
        ASSERT_HRESULT_SUCCEEDED(codes->get_Item(3, dtc.put()));
        EXPECT_EQ(property(dtc.get(), &IDnvPax1DTC::get_CodeNumber), c.code) << int(c.format);
        EXPECT_EQ(property(dtc.get(), &IDnvPax1DTC::get_Group), c.group) << int(c.format);
        EXPECT_EQ(property(dtc.get(), &IDnvPax1DTC::get_SystemCode), c.system);
        EXPECT_EQ(property(dtc.get(), &IDnvPax1DTC::get_TCDescriptor), c.descriptor);
        EXPECT_EQ(property(dtc.get(), &IDnvPax1DTC::get_Symptom), c.symptom);
        EXPECT_EQ(statusesOf(dtc.get()), c.statuses) << int(c.format);
        EXPECT_EQ(tester.textRequests(), c.textRequests) << int(c.format);
        m_pax->Close();
    }
}

TEST_F(TesterObject, ACodesTableShorterThanItsCountIsAnInvalidResponse) {
    testersim::Pax1Tester::Setup setup;
    setup.dtcTable = {5, 0x01, 0x2C}; // five records said, one there
    testersim::Pax1Tester tester(setup);
    ASSERT_HRESULT_SUCCEEDED(open(tester));
    kvcom::com_ptr<IDnvPax1DTCCollection> codes;
    // The tester's count alone is not trusted: data that ends before the fifth record makes the
    // call fail instead of giving a partial list.
    EXPECT_EQ(m_pax->GetDTC(codes.put()), kResponseError);
    EXPECT_EQ(errorText(), L"Invalid response from tester.");
    EXPECT_FALSE(codes);
    EXPECT_HRESULT_SUCCEEDED(m_pax->CheckConnection()) << "the object keeps working";
}

TEST_F(TesterObject, ShortRepliesFailWithTheirErrorAndTheObjectKeepsWorking) {
    const Bytes dtcHeader = {0xE2, 0x58, 0x07, 0x2E, 0x03, 0x8E};
    const Bytes snapshotInfo = {0xE0, 0x57, 0x0F, 0x00, 0xBA};
    const Bytes autoPoll = {0xE0, 0x57, 0x18, 0x00, 0xB1};
    const Bytes startLive = {0xE0, 0x57, 0x09, 0x00, 0xC0};
    testersim::Pax1Tester::Setup setup;
    // Replaces the tester's answer to exactly this request. The frame is valid, with a correct
    // checksum, but holds fewer data bytes than the caller needs.
    setup.answers[dtcHeader] = testersim::pax1Message(0xE6, {0x02});
    // Three data bytes, where a full snapshot information has seven.
    setup.answers[snapshotInfo] = testersim::pax1Message(0xE4, {0xA0, 0, 0});
    setup.answers[autoPoll] = testersim::pax1Message(0xE0, {0x18});
    setup.answers[startLive] = testersim::pax1Message(0xE0, {0x09});
    testersim::Pax1Tester tester(setup);
    ASSERT_HRESULT_SUCCEEDED(open(tester));
    kvcom::com_ptr<IDnvPax1DTCCollection> codes;
    EXPECT_EQ(m_pax->GetDTC(codes.put()), kResponseError);
    EXPECT_EQ(errorText(), L"Invalid response from tester.");
    long samples = -1;
    EXPECT_EQ(m_pax->GetSnapShotData(&samples), kResponseError);
    // The output is set to zero even though the call fails, so a caller does not go on with an old
    // number.
    EXPECT_EQ(samples, 0);
    long info = -1;
    EXPECT_EQ(m_pax->InitiateAutoMode(&info), static_cast<HRESULT>(0x80040514));
    EXPECT_EQ(errorText(), L"Unable to initiate auto mode.");
    // Here the short reply counts as the wrong mode, unlike the two reads above, which report an
    // invalid response.
    EXPECT_EQ(m_pax->StartLiveData(), kWrongMode) << "no live bit to read";
    // One link has served all four failures, so none of them closed it or left it unusable.
    EXPECT_HRESULT_SUCCEEDED(m_pax->CheckConnection());
}

TEST_F(TesterObject, AStrayFrameDuringAWaitIsTheWrongModeAndTheNextCallWorks) {
    testersim::Pax1Tester tester;
    ASSERT_HRESULT_SUCCEEDED(open(tester));
    // Sent ahead of the real reply, so the waiting call sees this frame first and ends on it.
    tester.sendBeforeNextReply(testersim::pax1Message(0xE1, {1, 2, 3}));
    long samples = 0;
    // The stray frame comes before the reply to the stop that begins the read.
    EXPECT_EQ(m_pax->GetSnapShotData(&samples), static_cast<HRESULT>(0x8004050D));
    EXPECT_EQ(errorText(), L"Unable to retrieve snapshot data.");
    // The reply that came after it answers nothing asked later.
    EXPECT_HRESULT_SUCCEEDED(m_pax->GetSnapShotData(&samples));
    EXPECT_EQ(samples, 5);
}

TEST_F(TesterObject, TheGasAnalyzerStreamsItsGasValues) {
    testersim::Pax1Tester tester(testersim::gasAnalyzerSetup());
    // Opens by hand, because the fixture's open() is tied to the other folder of definitions.
    ASSERT_TRUE(tester.start());
    const std::string folder = pax1test::Fixture("g7");
    kvcom::unique_bstr location(std::wstring(folder.begin(), folder.end()).c_str());
    kvcom::unique_bstr host(L"127.0.0.1");
    ASSERT_HRESULT_SUCCEEDED(
        m_pax->OpenTCPIP(static_cast<short>(tester.port()), location.get(), host.get()));
    ASSERT_HRESULT_SUCCEEDED(m_pax->StartLiveData());
    ASSERT_TRUE(kvtest::PumpUntil([&] { return countOf(1) >= 2; }, 10000));
    kvcom::com_ptr<IDnvPax1ParameterCollection> values;
    ASSERT_HRESULT_SUCCEEDED(m_pax->GetParameterCollection(values.put()));
    // In the order of the collection; item i + 1 is compared with entry i.
    struct Gas {
        const wchar_t* name;
        float value;
    } gases[] = {{L"HC", 120}, {L"CO", 0.4f}, {L"CO2", 15.1f}, {L"O2", 1.2f}, {L"Lambda", 1.01f}};
    long count = 0;
    values->get_Count(&count);
    ASSERT_EQ(count, 5);
    for (long i = 0; i < count; ++i) {
        kvcom::com_ptr<IDnvPax1Parameter> p;
        ASSERT_HRESULT_SUCCEEDED(values->get_Item(i + 1, p.put()));
        kvcom::unique_bstr name;
        p->get_Name(name.put());
        float value = 0;
        p->get_NUMERICValue(&value);
        EXPECT_STREQ(name.get(), gases[i].name);
        // The decimals are not exact as floats, so a small difference is allowed.
        EXPECT_NEAR(value, gases[i].value, 1e-4) << i;
    }
    values.reset();
    ASSERT_HRESULT_SUCCEEDED(m_pax->StopLiveData());
    long info = -1;
    EXPECT_EQ(m_pax->InitiateAutoMode(&info), static_cast<HRESULT>(0x80040514))
        << "the analyzer has no auto mode";
}

} // namespace

namespace {

// Calls StopLiveData from a thread timer, as a host's command would arrive
// while auto mode polls.
struct AutoModeStopper {
    // Static because a timer procedure is a plain function without a context argument. The pointer
    // is borrowed from the fixture and has to be set before the timer starts.
    static IDnvPax13* pax;
    static HRESULT result;
    // A Windows timer repeats, so it is ended first and the stop is sent once. The call is
    // delivered only while this thread dispatches messages, which InitiateAutoMode therefore has
    // to do during its wait.
    static void CALLBACK stop(HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        result = pax->StopLiveData();
    }
};
IDnvPax13* AutoModeStopper::pax = nullptr;
HRESULT AutoModeStopper::result = E_PENDING;

TEST_F(TesterObject, AutoModeThatStaysBusyEndsWhenTheCallerStopsIt) {
    testersim::Pax1Tester::Setup setup;
    setup.autoStages = {1}; // busy for ever
    testersim::Pax1Tester tester(setup);
    ASSERT_HRESULT_SUCCEEDED(open(tester));
    AutoModeStopper::pax = m_pax.get();
    // Remains in place if the timer procedure does not run, and then fails the check further down.
    AutoModeStopper::result = E_PENDING;
    // Without a window the system gives the timer an id of its own, and the procedure receives it
    // to end the timer; zero means failure.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 2500, AutoModeStopper::stop);
    ASSERT_NE(timer, 0u);
    long info = -1;
    // The stop itself succeeds, while the call it interrupted reports that auto mode was not
    // reached.
    EXPECT_EQ(m_pax->InitiateAutoMode(&info), static_cast<HRESULT>(0x80040514));
    EXPECT_EQ(errorText(), L"Unable to initiate auto mode.");
    EXPECT_HRESULT_SUCCEEDED(AutoModeStopper::result) << "the stop was heard";
    const Bytes autoPoll = {0xE0, 0x57, 0x18, 0x00, 0xB1};
    std::size_t polls = 0;
    for (const Bytes& m : tester.peer().messages())
        polls += m == autoPoll;
    EXPECT_GE(polls, 1u);
    // The tester stays busy for ever, so only the stop after 2.5 seconds can keep this number
    // small.
    EXPECT_LE(polls, 4u) << "no polling after the stop";
    EXPECT_EQ(tester.peer().messages().back(), kStop);
    AutoModeStopper::pax = nullptr;
}

TEST_F(TesterObject, ALongCodesTableKeepsEveryRecord) {
    testersim::Pax1Tester::Setup setup;
    // One count byte and 100 records of three bytes make the 301.
    setup.dtcFormat = 0x16; // two hexadecimal code bytes and a letter: 301 bytes
    setup.dtcTable = {100};
    for (int i = 0; i < 100; ++i) {
        setup.dtcTable.push_back(0x03);
        setup.dtcTable.push_back(static_cast<std::uint8_t>(i));
        setup.dtcTable.push_back('P');
    }
    testersim::Pax1Tester tester(setup);
    ASSERT_HRESULT_SUCCEEDED(open(tester));
    kvcom::com_ptr<IDnvPax1DTCCollection> codes;
    ASSERT_HRESULT_SUCCEEDED(m_pax->GetDTC(codes.put()));
    ASSERT_TRUE(codes);
    long count = 0;
    codes->get_Count(&count);
    EXPECT_EQ(count, 100);
    kvcom::com_ptr<IDnvPax1DTC> last;
    ASSERT_HRESULT_SUCCEEDED(codes->get_Item(100, last.put()));
    // The last low byte is 99, which is 0x63 and is written as hexadecimal digits.
    EXPECT_EQ(property(last.get(), &IDnvPax1DTC::get_CodeNumber), L"P0363");
    // Six reads of the table after the count: 60, 60, 60, 60, 60 and 1 bytes.
    std::size_t tableReads = 0;
    // Picks out reads with three data bytes, a two-byte address and a length, whose address begins
    // with 0x10 or 0x11. The table runs from 0x10C4 to 0x11F0, so both occur, and the read of the
    // count is among them.
    for (const Bytes& m : tester.peer().messages())
        tableReads +=
            m.size() == 6 && m[0] == 0xE2 && m[1] == 0x58 && (m[2] == 0x10 || m[2] == 0x11);
    EXPECT_EQ(tableReads, 1u + 6u);
}

} // namespace

namespace {

TEST_F(TesterObject, AWatchdogFedByFramesOverTcpStaysQuietPastTenSeconds) {
    testersim::Pax1Tester tester; // a frame every 100 ms, from the reader thread
    ASSERT_HRESULT_SUCCEEDED(open(tester));
    ASSERT_HRESULT_SUCCEEDED(m_pax->StartLiveData());
    // 130 frames: well past the watchdog's 10 s.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return countOf(1) >= 130; }, 40000));
    EXPECT_EQ(countOf(2), 0u) << "no false time-out while frames flow";
    ASSERT_HRESULT_SUCCEEDED(m_pax->StopLiveData());
}

} // namespace

namespace {

TEST_F(TesterObject, ACodesTableBeingWrittenIsAskedTwentyOneTimesThenRefused) {
    testersim::Pax1Tester::Setup setup;
    // The lower bits would read as five records, but with bit 7 set they must not be used.
    setup.dtcTable = {0x85}; // bit 7: the tester is writing its table
    testersim::Pax1Tester tester(setup);
    ASSERT_HRESULT_SUCCEEDED(open(tester));
    kvcom::com_ptr<IDnvPax1DTCCollection> codes;
    // Asked as often as a tester with a count of zero, but the end differs: here an error, there a
    // success without a collection.
    EXPECT_EQ(m_pax->GetDTC(codes.put()), static_cast<HRESULT>(0x80040508));
    EXPECT_EQ(errorText(), L"Unable to retrieve trouble codes.");
    EXPECT_FALSE(codes);
    const Bytes countRead = testersim::pax1Message(0xE2, {0x10, 0xC4, 0x01});
    std::size_t reads = 0;
    for (const Bytes& m : tester.peer().messages())
        reads += m == countRead;
    EXPECT_EQ(reads, 21u);
}

TEST_F(TesterObject, AReplyWithAnotherIdentifierIsTheWrongMode) {
    const Bytes snapshotInfo = {0xE0, 0x57, 0x0F, 0x00, 0xBA};
    testersim::Pax1Tester::Setup setup;
    // Laid out as the snapshot information, but under the interval's identifier.
    setup.answers[snapshotInfo] = testersim::pax1Message(0xE5, {0xA0, 0, 0, 0, 0, 0, 4});
    testersim::Pax1Tester tester(setup);
    ASSERT_HRESULT_SUCCEEDED(open(tester));
    long samples = -1;
    EXPECT_EQ(m_pax->GetSnapShotData(&samples), kWrongMode);
    // The same code as for an impossible sample count, but with the text that belongs to a wrong
    // identifier.
    EXPECT_EQ(errorText(), L"Tester is in wrong mode.");
    EXPECT_HRESULT_SUCCEEDED(m_pax->CheckConnection());
}

} // namespace
