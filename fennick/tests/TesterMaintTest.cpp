// Tester maintenance by ProgID against the tester simulator: over TCP the
// application-message tester (identity, properties, checksum, version list,
// link errors), over the serial line the Fennick tester's text monitor (card
// report, erase, the upload call's checks).
#include "DnvComm.h"
#include "DnvFennick.h"
#include "FennickPersonality.h"
#include "ReleaseFile.h"
#include "TesterSim.h"

#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"
#include "kvtesting/RecordingSink.h"
#include "kvtesting/SlotFolder.h"
#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <fstream>
#include <mutex>
#include <vector>
#include <memory>
#include <string>

namespace {

using testersim::Bytes;

constexpr HRESULT kWrongProtocol = static_cast<HRESULT>(0x80040334);
constexpr HRESULT kUploadInProgress = static_cast<HRESULT>(0x8004033B);
constexpr HRESULT kBadReply = static_cast<HRESULT>(0x80040368);
// The application status is added to 0x80040360, so status 2 gives 0x80040362.
constexpr HRESULT kAppStatus2 = static_cast<HRESULT>(0x80040362);
// The link and the simulator hold the two ends of one serial pair, so these two numbers must match
// the pair set up on the machine.
constexpr long kLinkComPort = 25;
constexpr int kSimComPort = 26;

// Reading takes the error object off the thread, so a caller that wants both the text and the
// interface id must ask for them in one call. Without an error the id is left untouched.
std::wstring errorText(IID* iid = nullptr) {
    kvcom::com_ptr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) != S_OK || !info)
        return L"<none>";
    kvcom::unique_bstr d;
    info->GetDescription(d.put());
    if (iid)
        info->GetGUID(iid);
    return d.str();
}

// High byte first: 2001 is 0x07D1 and goes out as 07 D1. Bits above the low sixteen are dropped.
void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
// Two 16-bit halves, high half first: 0x200000 becomes 00 20 00 00.
void put32(Bytes& b, unsigned long v) {
    put16(b, static_cast<unsigned>(v >> 16));
    put16(b, static_cast<unsigned>(v & 0xFFFF));
}
// A text is the byte 05, a 16-bit length and the characters with no terminator: "6.1" becomes 05
// 00 03 36 2E 31.
void putText(Bytes& b, const std::string& s) {
    b.push_back(0x05);
    put16(b, static_cast<unsigned>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

// The payload of the reply to message 1000, 50 bytes long. The order of the pushes is the wire
// layout, so a field added or dropped shifts all that follow. The first byte comes back as the
// protocol id 6, and images tells the version list how many entries to ask for.
Bytes properties(unsigned images) {
    Bytes b{6, 5, 0, 0, 0, 0};
    put16(b, 0);        // a Fennick tester
    put32(b, 0x200000); // card
    b.push_back(static_cast<std::uint8_t>(images));
    // Counted in units of 64 KB: 0x10 times 0x10000 is the 0x100000 that get_DeviceMemory must
    // return.
    put16(b, 0x10); // memory in 64 KB
    b.insert(b.end(), {3, 14});
    put16(b, 2001);
    putText(b, "Tester OS");
    putText(b, "6.1");
    // Comes back as the hardware id.
    put16(b, 0x0102);
    b.insert(b.end(), {4, 15});
    put16(b, 2002);
    b.insert(b.end(), 6, 0);
    // Comes back as the current image index.
    b.push_back(1);
    return b;
}

// The payload of the reply to message 1002; the serial number 123456 and the dealer number "D-77"
// are read back through the getters.
Bytes owner() {
    Bytes b;
    putText(b, "USA");
    put32(b, 123456);
    putText(b, "D-77");
    return b;
}

class TesterMaintTest : public ::testing::Test {
protected:
    // maint and protocol are two interfaces of one object: the tests set up the link through one
    // and do maintenance through the other.
    void SetUp() override {
        ASSERT_HRESULT_SUCCEEDED(CoInitialize(nullptr));
        ASSERT_EQ(S_OK, maint.create_instance(L"DnvFennick.TesterMaint"));
        ASSERT_EQ(S_OK, maint.query(protocol));
    }
    void TearDown() override {
        // A cookie of 0 means advise was not called. The sink is a member of the fixture, so the
        // object must forget it before the fixture goes. The steps are tested rather than
        // asserted, so that a failure here does not skip the releases below.
        if (cookie) {
            kvcom::com_ptr<IConnectionPointContainer> c;
            kvcom::com_ptr<IConnectionPoint> cp;
            if (SUCCEEDED(maint.query(c)) &&
                SUCCEEDED(c->FindConnectionPoint(DIID_ITesterMaintEvents, cp.put())))
                cp->Unadvise(cookie);
        }
        // Both interfaces of the object are released before the simulator ends, and everything
        // before COM is shut down.
        protocol.reset();
        maint.reset();
        sim.reset();
        CoUninitialize();
    }
    void advise() {
        kvcom::com_ptr<IConnectionPointContainer> c;
        kvcom::com_ptr<IConnectionPoint> cp;
        ASSERT_EQ(S_OK, maint.query(c));
        ASSERT_EQ(S_OK, c->FindConnectionPoint(DIID_ITesterMaintEvents, cp.put()));
        ASSERT_EQ(S_OK, cp->Advise(static_cast<IDispatch*>(&sink), &cookie));
    }
    // Sets just the address and opens nothing; the object connects when a maintenance call first
    // needs the tester. The personality is passed by value, so the shared controls are kept to let
    // a test change replies while the simulator runs.
    void startTcp(testersim::FennickPersonality tester) {
        controls = tester.controls;
        sim = std::make_unique<testersim::TesterSim>(tester.script());
        ASSERT_TRUE(sim->start());
        kvcom::unique_bstr host(L"127.0.0.1");
        ASSERT_EQ(S_OK, protocol->put_Host(host.get()));
        ASSERT_EQ(S_OK, protocol->put_PortNumber(sim->port()));
    }
    void startMonitor(testersim::Script script) {
        sim = std::make_unique<testersim::TesterSim>(script);
        ASSERT_TRUE(sim->startSerial(kSimComPort));
        ASSERT_EQ(S_OK, protocol->put_PortNumber(kLinkComPort));
        // Narrows the detection to the text monitor, and so has to come before it.
        ASSERT_EQ(S_OK, protocol->put_SupportedProtocols(MonitorModeProtocol));
        // A success code that is not S_OK, hence the exact comparison.
        ASSERT_EQ(static_cast<HRESULT>(0x00041001), protocol->AutoDetectProtocol(2));
    }

    kvcom::com_ptr<ITesterMaint> maint;
    kvcom::com_ptr<IProtocol2> protocol;
    std::unique_ptr<testersim::TesterSim> sim;
    std::shared_ptr<testersim::FennickControls> controls;
    kvtest::RecordingSink sink{DIID_ITesterMaintEvents};
    // Zero until advise succeeds; TearDown relies on that.
    DWORD cookie = 0;
};

TEST_F(TesterMaintTest, AFreshObjectShowsItsIdentity) {
    kvcom::com_ptr<IUnknown> unknown;
    ASSERT_EQ(S_OK, maint.query(unknown));
    // The identity pointer and ITesterMaint must share one address here, which is stricter than
    // COM's own rule.
    EXPECT_EQ(static_cast<void*>(unknown.get()), static_cast<void*>(maint.get()));
    kvcom::com_ptr<IVersionCollection> list;
    ASSERT_EQ(S_OK, maint.query(list));
    // Starts at a value the getter must not return, so a call that succeeds without writing is
    // noticed. The other getters in these tests are handled the same way.
    long count = -1;
    ASSERT_EQ(S_OK, list->get_Count(&count));
    EXPECT_EQ(count, 0);
    short id = 0;
    ASSERT_EQ(S_OK, maint->get_ProtocolID(&id));
    EXPECT_EQ(id, -1);
    DnvLanguageCodes language = DNV_LANGUAGE_GERMAN;
    ASSERT_EQ(S_OK, maint->get_LanguageID(&language));
    EXPECT_EQ(language, DNV_LANGUAGE_INVALID);
    // The four getters share one signature, so a list of member pointers can run them through the
    // same check.
    for (auto get : {&ITesterMaint::get_OSDescription, &ITesterMaint::get_OSVersionDescription,
                     &ITesterMaint::get_Destination, &ITesterMaint::get_DealerNumber}) {
        kvcom::unique_bstr text;
        ASSERT_EQ(S_OK, (maint.get()->*get)(text.put()));
        EXPECT_EQ(text.str(), L"UNKNOWN");
    }
    kvcom::unique_bstr any(L"x");
    // These properties can be read, but their setters are refused whatever the value.
    EXPECT_EQ(E_NOTIMPL, maint->put_ProtocolID(1));
    EXPECT_EQ(E_NOTIMPL, maint->put_DeviceMemory(1));
    EXPECT_EQ(E_NOTIMPL, maint->put_DeviceType(DNV_DEVICE_FENNICK));
    EXPECT_EQ(E_NOTIMPL, maint->put_DeviceModel(any.get()));
    EXPECT_EQ(E_NOTIMPL, maint->put_Destination(any.get()));
    EXPECT_EQ(E_NOTIMPL, maint->put_DealerNumber(any.get()));
    // Without a monitor no upload is taken.
    kvcom::unique_bstr path(L"C:\\release.rcf");
    // The path is absolute and well formed, so the refusal comes from the missing monitor and not
    // from the path check.
    EXPECT_EQ(kWrongProtocol, maint->Upload(path.get(), -1));
}

TEST_F(TesterMaintTest, ApplicationMessagesGiveThePropertiesAndChecksum) {
    testersim::FennickPersonality tester;
    tester.payload[1000] = properties(0);
    tester.payload[1002] = owner();
    startTcp(tester);
    long size = -1;
    ASSERT_EQ(S_OK, maint->get_CardSize(&size)) << errorText();
    EXPECT_EQ(size, 0) << "nothing is read before RefreshProperties";
    kvcom::com_ptr<IUnknown> object;
    // The CardSize call above has opened the link by now, so there is a protocol object to ask
    // for, and it must be the application-message kind.
    ASSERT_EQ(S_OK, protocol->get_ProtocolObject(object.put()));
    kvcom::com_ptr<IDnvMode> mode;
    EXPECT_EQ(S_OK, object.query(mode));

    ASSERT_EQ(S_OK, maint->RefreshProperties()) << errorText();
    ASSERT_EQ(S_OK, maint->get_CardSize(&size));
    EXPECT_EQ(size, 0x200000);
    long memory = 0;
    ASSERT_EQ(S_OK, maint->get_DeviceMemory(&memory));
    // 0x10 units of 64 KB from properties().
    EXPECT_EQ(memory, 0x100000);
    short id = 0, hardware = 0, image = 0;
    maint->get_ProtocolID(&id);
    maint->get_HardwareID(&hardware);
    maint->get_CurrentImageIndex(&image);
    EXPECT_EQ(id, 6);
    EXPECT_EQ(hardware, 0x0102);
    EXPECT_EQ(image, 1);
    long serial = 0;
    maint->get_SerialNumber(&serial);
    EXPECT_EQ(serial, 123456);
    kvcom::unique_bstr os, dealer, model;
    maint->get_OSDescription(os.put());
    maint->get_DealerNumber(dealer.put());
    EXPECT_EQ(os.str(), L"Tester OS");
    EXPECT_EQ(dealer.str(), L"D-77");
    ASSERT_EQ(S_OK, maint->get_DeviceModel(model.put()));
    // A null BSTR would also read as an empty text, so the pointer itself is checked first.
    ASSERT_NE(model.get(), nullptr) << "the model is written, as an empty text";
    EXPECT_EQ(model.str(), L"");
    long cardType = -1;
    ASSERT_EQ(S_OK, maint->get_CardType(&cardType));
    EXPECT_EQ(cardType, 0);

    long checksum = 0;
    ASSERT_EQ(S_OK, maint->get_Checksum(&checksum)) << errorText();
    EXPECT_EQ(checksum, 1);
    const auto requests = controls->requests();
    bool sawProperties = false, sawChecksum = false;
    for (const Bytes& r : requests) {
        // Message 1000 is 0x03E8, and it goes out with the single byte 6 after it.
        sawProperties |= testersim::hex(r) == testersim::hex({0x03, 0xE8, 0x06});
        // Message 1021 is 0x03FD, sent without a word or byte.
        sawChecksum |= testersim::hex(r) == testersim::hex({0x03, 0xFD});
    }
    EXPECT_TRUE(sawProperties);
    EXPECT_TRUE(sawChecksum);
    // The erase needs the monitor; a reboot with the application-message
    // protocol open does nothing.
    EXPECT_EQ(kWrongProtocol, maint->EraseCard());
    EXPECT_EQ(S_OK, maint->Reboot(5));
    // Starts as ProtocolUndefined, so finding DNVProtocol shows that the reboot left the link
    // open.
    Protocol open = ProtocolUndefined;
    protocol->get_Protocol(&open);
    EXPECT_EQ(open, DNVProtocol);
}

TEST_F(TesterMaintTest, ShortRepliesAreRefusedAndChangeNothing) {
    testersim::FennickPersonality tester;
    Bytes cut = properties(0);
    // Twenty bytes reach just past the marker of the first text; its length and characters are
    // gone.
    cut.resize(20);
    tester.payload[1000] = cut;
    tester.payload[1002] = owner();
    startTcp(tester);
    EXPECT_EQ(kBadReply, maint->RefreshProperties());
    long size = -1;
    ASSERT_EQ(S_OK, maint->get_CardSize(&size));
    // The card size sits whole in bytes 8 to 11 of the cut reply, yet it must not show: values are
    // taken over once the complete reply has been decoded.
    EXPECT_EQ(size, 0);
    kvcom::com_ptr<IVersionCollection> list;
    ASSERT_EQ(S_OK, maint.query(list));
    // The version list reads the same properties for its image count, so it fails on the same
    // short reply.
    EXPECT_EQ(kBadReply, list->Refresh());
    // The object keeps working once the tester answers whole replies.
    controls->setPayload(1000, properties(0));
    EXPECT_EQ(S_OK, maint->RefreshProperties()) << errorText();
    ASSERT_EQ(S_OK, maint->get_CardSize(&size));
    EXPECT_EQ(size, 0x200000);
}

// The payload of the reply to message 1007, one software image in 60 bytes: 42 bytes of fixed
// fields, then two texts. As in properties(), the order of the pushes is the layout.
Bytes softwareImage(unsigned product) {
    Bytes b{0};  // not interpreted
    put16(b, 1); // oem
    put16(b, product);
    put16(b, 2);
    put16(b, 3);
    b.insert(b.end(), {12, 31});
    put16(b, 2000);
    b.insert(b.end(), {1, 2, 3});
    put16(b, 5);
    // The load address, followed by the image size in bytes; the test reads both back.
    put32(b, 0x100000);
    put32(b, 0x20080);
    put16(b, 3);
    put16(b, 0);
    b.push_back(0);
    put32(b, 0);
    put32(b, 0);
    b.insert(b.end(), 3, 0);
    putText(b, "Tester OS");
    putText(b, "6.1");
    return b;
}

// Items count from 1. A result of -1 means that the item could not be had or the getter wrote
// nothing. The calling convention in the pointer type must match the interface's methods, which
// matters on 32-bit x86.
long itemLong(IVersionCollection* list, long index,
              HRESULT (STDMETHODCALLTYPE IVersionInfo::*get)(long*)) {
    kvcom::com_ptr<IVersionInfo> item;
    long v = -1;
    if (SUCCEEDED(list->get_Item(index, item.put())))
        (item.get()->*get)(&v);
    return v;
}

TEST_F(TesterMaintTest, TheVersionListFromApplicationMessages) {
    testersim::FennickPersonality tester;
    // With no images announced, the list succeeds empty and needs no 1007 reply.
    tester.payload[1000] = properties(0);
    startTcp(tester);
    kvcom::com_ptr<IVersionCollection> list;
    ASSERT_EQ(S_OK, maint.query(list));
    EXPECT_EQ(S_OK, list->Refresh()) << errorText();
    long count = -1;
    list->get_Count(&count);
    EXPECT_EQ(count, 0);

    controls->setPayload(1000, properties(2));
    // Both images get this same payload, so items 1 and 2 carry equal values.
    controls->setPayload(1007, softwareImage(0x12));
    ASSERT_EQ(S_OK, list->Refresh()) << errorText();
    list->get_Count(&count);
    ASSERT_EQ(count, 2);
    kvcom::com_ptr<IVersionInfo> held;
    // Kept across the next refreshes to see what becomes of an item whose list has moved on.
    ASSERT_EQ(S_OK, list->get_Item(1, held.put()));
    short product = 0;
    held->get_ProductCode(&product);
    EXPECT_EQ(product, 0x12);
    EXPECT_EQ(itemLong(list.get(), 1, &IVersionInfo::get_ImageSizeBytes), 0x20080);
    EXPECT_EQ(itemLong(list.get(), 2, &IVersionInfo::get_LoadAddress), 0x100000);
    kvcom::unique_bstr text;
    held->get_ProductDescription(text.put());
    EXPECT_EQ(text.str(), L"Tester OS");
    bool sawImage1 = false;
    // Looks for 1007, which is 0x03EF, with the image number 1 as its byte.
    for (const Bytes& r : controls->requests())
        sawImage1 |= testersim::hex(r) == testersim::hex({0x03, 0xEF, 0x01});
    EXPECT_TRUE(sawImage1);

    // A tester that refuses its image with status 2: the item held from
    // before is stale, and the failure names the list.
    controls->setStatus(1007, 2);
    EXPECT_EQ(kAppStatus2, list->Refresh());
    IID iid{};
    // The text and the interface id are fetched in one call, because the error object is gone
    // after it.
    EXPECT_EQ(errorText(&iid), L"Application message error.");
    EXPECT_TRUE(IsEqualIID(iid, IID_IVersionCollection));
    long valid = -1;
    held->get_ValidState(&valid);
    // The held item stays usable as a COM object; its valid state of 0 is how a client learns that
    // it is stale.
    EXPECT_EQ(valid, 0);
    // A reply short of its fields fills nothing.
    controls->clearStatus(1007);
    Bytes cut = softwareImage(0x12);
    // Thirty of the 60 bytes end inside the fixed fields, before either text.
    cut.resize(30);
    controls->setPayload(1007, cut);
    EXPECT_EQ(kBadReply, list->Refresh());
    list->get_Count(&count);
    EXPECT_EQ(count, 0);
}

TEST_F(TesterMaintTest, LinkErrorsReachOnError) {
    testersim::FennickPersonality tester;
    startTcp(tester);
    advise();
    long size = 0;
    // Makes the object open its link before errors are reported to it.
    ASSERT_EQ(S_OK, maint->get_CardSize(&size));
    kvcom::com_ptr<IDnvModeEvents> events;
    // The object itself is the receiver of link events, so the test calls OnError directly and
    // needs no real link fault.
    ASSERT_EQ(S_OK, maint.query(events));
    // Link error numbers map to codes one by one and not by an offset: 768 gives 0x80040348 but
    // 772 gives 0x80040347. 777 is swallowed. The last row passes 768 already packed as an
    // HRESULT, 0x80040300, and must give the same event as the plain number.
    struct Case {
        long error;
        HRESULT fired; // S_OK: nothing
    } cases[] = {
        {768, static_cast<HRESULT>(0x80040348)},
        {772, static_cast<HRESULT>(0x80040347)},
        {775, static_cast<HRESULT>(0x80040349)},
        {776, static_cast<HRESULT>(0x8004034A)},
        {778, static_cast<HRESULT>(0x8004033D)},
        {777, S_OK},
        {770, static_cast<HRESULT>(0x8004034C)},
        {static_cast<long>(0x80040300u | 768u), static_cast<HRESULT>(0x80040348)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // Emptied for each row, so the size checks below count that row's events alone.
        sink.Clear();
        ASSERT_EQ(S_OK, events->OnError(c.error));
        const auto fired = sink.Events();
        if (c.fired == S_OK) {
            EXPECT_TRUE(fired.empty());
            continue;
        }
        ASSERT_EQ(fired.size(), 1u);
        // Event 2 reports an error and carries the code as its one argument.
        EXPECT_EQ(fired[0].id, 2);
        EXPECT_EQ(fired[0].vt, VT_I4);
        EXPECT_EQ(fired[0].value, c.fired);
    }
}

TEST_F(TesterMaintTest, OnTheSerialLineTheMonitorReportsAndErasesTheCard) {
    testersim::Script script;
    script.monitor = testersim::Script::Monitor::FennickTester;
    // The monitor writes its numbers in hex without a prefix, and the card size is twice the SIZE
    // it reports: 100000 here becomes the 0x200000 expected below. MAN:01 is shown as AMD.
    script.monitorAnswers["FI"] = "\r\nMAN:01 SIZE:100000\r\n>";
    // The erase takes a start and a length, both in hex; the length is the card size worked out
    // from the FI report.
    script.monitorAnswers["FE 400000 200000"] = "\r\n>";
    // The values are hex here too: MONTH:C is 12, DAY:1F is 31 and YEAR:7D0 is 2000. The two
    // entries differ in product and description, so a parser that reads the first entry's tags
    // twice is caught.
    script.monitorAnswers["VI"] =
        "\r\nCOUNT:2\r\nOEM:1 PRODUCT:11 VERSION:2 RELEASE:3 MONTH:C DAY:1F YEAR:7D0 HOUR:0 "
        "MINUTE:0 SECOND:0 LANGID:5 PRODDESC:\"Tester OS\" VERSDESC:\"6.1\" IMAGESIZE:20080 "
        "LOADADDR:100000 RELTYPE:3 ENGMODE:0 CONFIG:0 HELPID:0\r\nOEM:1 PRODUCT:22 VERSION:2 "
        "RELEASE:3 MONTH:1 DAY:2 YEAR:7D0 HOUR:0 MINUTE:0 SECOND:0 LANGID:5 PRODDESC:\"Vehicle "
        "data\" VERSDESC:\"1.0\" IMAGESIZE:80 LOADADDR:200000 RELTYPE:3 ENGMODE:0 CONFIG:0 "
        "HELPID:0\r\n>";
    startMonitor(script);
    EXPECT_EQ(S_OK, maint->SetMonitorMode()) << "already open: at once";
    ASSERT_EQ(S_OK, maint->RefreshProperties()) << errorText();
    long size = 0;
    ASSERT_EQ(S_OK, maint->get_CardSize(&size));
    EXPECT_EQ(size, 0x200000);
    kvcom::unique_bstr maker;
    ASSERT_EQ(S_OK, maint->get_CardManufacturer(maker.put()));
    EXPECT_EQ(maker.str(), L"AMD");
    ASSERT_EQ(S_OK, maint->EraseCard()) << errorText();
    long checksum = 0;
    // The checksum exists as an application message alone, so the monitor link refuses it.
    EXPECT_EQ(kWrongProtocol, maint->get_Checksum(&checksum));
    kvcom::com_ptr<IVersionCollection> list;
    ASSERT_EQ(S_OK, maint.query(list));
    ASSERT_EQ(S_OK, list->Refresh()) << errorText();
    long count = -1;
    list->get_Count(&count);
    ASSERT_EQ(count, 2);
    kvcom::com_ptr<IVersionInfo> first, second;
    ASSERT_EQ(S_OK, list->get_Item(1, first.put()));
    ASSERT_EQ(S_OK, list->get_Item(2, second.put()));
    short product = 0;
    first->get_ProductCode(&product);
    EXPECT_EQ(product, 0x11);
    second->get_ProductCode(&product);
    EXPECT_EQ(product, 0x22) << "each entry reads its own tags";
    long stamp = 0;
    first->get_Timestamp(&stamp);
    const std::time_t t = stamp;
    std::tm local{};
    ASSERT_NE(localtime(&t), nullptr);
    local = *localtime(&t);
    // The stamp is built from the entry's date as local time, so it is turned back with localtime;
    // DAY:1F must come out as 31.
    EXPECT_EQ(local.tm_mday, 31);
    kvcom::unique_bstr text;
    second->get_ProductDescription(text.put());
    EXPECT_EQ(text.str(), L"Vehicle data");
    const auto commands = sim->monitorCommands();
    EXPECT_NE(std::find(commands.begin(), commands.end(), "FI"), commands.end());
    EXPECT_NE(std::find(commands.begin(), commands.end(), "FE 400000 200000"), commands.end());
}

TEST_F(TesterMaintTest, OnTheSerialLineAGasAnalyzerErasesFromItsStartAndReboots) {
    testersim::Script script;
    script.monitor = testersim::Script::Monitor::GasAnalyzer;
    script.monitorAnswers["FI"] = "\r\nMAN:BF SIZE:100000\r\n>";
    // On this device the erase starts at 0x10000 instead of 0x400000; the length is again twice
    // the reported SIZE.
    script.monitorAnswers["FE 10000 200000"] = "\r\n>";
    startMonitor(script);
    // The card size is not known yet: the erase reads it first.
    ASSERT_EQ(S_OK, maint->EraseCard()) << errorText();
    kvcom::unique_bstr maker;
    ASSERT_EQ(S_OK, maint->get_CardManufacturer(maker.put()));
    EXPECT_EQ(maker.str(), L"SST");
    const auto erased = sim->monitorCommands();
    EXPECT_NE(std::find(erased.begin(), erased.end(), "FE 10000 200000"), erased.end());
    ASSERT_EQ(S_OK, maint->Reboot(5)) << errorText();
    const auto commands = sim->monitorCommands();
    // The reboot sends its command twice.
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "RS"), 2);
    // Starts as DNVProtocol, so ProtocolUndefined shows that the reboot closed the link, unlike
    // the one over application messages.
    Protocol open = DNVProtocol;
    protocol->get_Protocol(&open);
    EXPECT_EQ(open, ProtocolUndefined);
}

TEST_F(TesterMaintTest, OnTheSerialLineUploadChecksItsPathAndRunsOneAtATime) {
    testersim::Script script;
    script.monitor = testersim::Script::Monitor::FennickTester;
    startMonitor(script);
    advise();
    // Refused at once: a bare name, a path going up, a network share, an empty path, and a drive
    // letter without a backslash, which Windows takes relative to that drive's current folder.
    for (const wchar_t* bad :
         {L"release.rcf", L"..\\release.rcf", L"\\\\server\\share\\r.rcf", L"", L"C:release.rcf"}) {
        kvcom::unique_bstr path(bad);
        EXPECT_EQ(E_INVALIDARG, maint->Upload(path.get(), -1)) << bad;
    }
    kvcom::unique_bstr path(L"C:\\no-such-release.rcf");
    // The call checks the form of the path and takes the job; that the file does not exist comes
    // out later, as an event.
    ASSERT_EQ(S_OK, maint->Upload(path.get(), -1));
    // The object counts as busy from the moment it accepts the upload, before the run has done any
    // work. Getters and CancelUpload still answer.
    EXPECT_EQ(kUploadInProgress, maint->Upload(path.get(), -1));
    EXPECT_EQ(kUploadInProgress, maint->RefreshProperties());
    EXPECT_EQ(kUploadInProgress, maint->EraseCard());
    EXPECT_EQ(S_OK, maint->CancelUpload());
    long size = 0;
    EXPECT_EQ(S_OK, maint->get_CardSize(&size));
    // The run fails: the error comes as an event and nothing was flashed.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return !sink.Events().empty(); }));
    const auto fired = sink.Events();
    EXPECT_EQ(fired[0].id, 2);
    // Any failure will do, since the run has both a missing file and a cancel against it.
    EXPECT_TRUE(FAILED(fired[0].value));
    for (const std::string& c : sim->monitorCommands())
        EXPECT_NE(c.rfind("FLB", 0), 0u) << c;
    // Once it has ended the object takes calls again.
    ASSERT_EQ(S_OK, maint->Upload(path.get(), 1));
    // The sink was not cleared, so the second run's event makes two.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return sink.Events().size() >= 2; }));
}

// Both arguments of each event, in declared order.
class EventLog : public IDispatch {
public:
    struct Fired {
        DISPID id;
        std::vector<long> args;
    };
    // An event interface of this kind is called through IDispatch::Invoke, so a request for it is
    // answered with the IDispatch pointer.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
            IsEqualIID(iid, DIID_ITesterMaintEvents)) {
            *out = static_cast<IDispatch*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // The counts are constants because the log is a member of the fixture and must not be deleted
    // by a Release. Whoever advises it has to unadvise it before the fixture goes.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        Fired f{id, {}};
        // COM passes arguments last one first, so the loop runs from the top index down: for a
        // progress event rgvarg[1] is the amount sent and rgvarg[0] the total. An argument that is
        // not a VT_I4 is logged as -999.
        for (UINT i = p ? p->cArgs : 0; i > 0; --i)
            f.args.push_back(p->rgvarg[i - 1].vt == VT_I4 ? p->rgvarg[i - 1].lVal : -999);
        {
            // Released before onFire runs, so the callback may call all() or ended() without
            // locking up.
            std::lock_guard<std::mutex> g(lock);
            fired.push_back(f);
        }
        if (onFire)
            onFire(f);
        return S_OK;
    }
    void clear() {
        std::lock_guard<std::mutex> g(lock);
        fired.clear();
    }
    // Runs inside the event, on the object's thread, while the run goes on.
    std::function<void(const Fired&)> onFire;
    std::vector<Fired> all() {
        std::lock_guard<std::mutex> g(lock);
        return fired;
    }
    // A run ends with an error, event 2, or with a progress event whose two arguments are equal,
    // such as {128, 128}. It searches the whole log, so clear the log before waiting for another
    // run.
    bool ended() {
        for (const Fired& f : all())
            if (f.id == 2 || (f.id == 1 && f.args.size() == 2 && f.args[0] == f.args[1]))
                return true;
        return false;
    }

private:
    std::mutex lock;
    std::vector<Fired> fired;
};

std::vector<std::uint8_t> imageBytes(std::size_t size) {
    std::vector<std::uint8_t> b(size);
    // i * 7 alone would repeat every 256 bytes; the i / 256 term shifts each page by one, so byte
    // 0 is 0 and byte 256 is 1. Blocks written to the wrong place then show up, unless they are
    // off by a multiple of 64 KB.
    for (std::size_t i = 0; i < size; ++i)
        b[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    return b;
}

// A release configuration file in the test's slot: its Windows path.
std::wstring writeRelease(const char* name, const std::vector<kvrelease::Image>& images,
                          bool damage = false) {
    const std::string folder = kvtest::SlotFolder(KV_MAINT_FILES);
    std::vector<std::uint8_t> file = kvrelease::buildReleaseFile(images);
    if (damage)
        file.back() ^= 0x01;
    const std::string unixPath = folder + "/" + name;
    // Under Wine, drive Z: is the Unix root, so a path that starts with a slash gets that drive.
    // The slashes are then turned, which gives the absolute Windows form that Upload accepts.
    std::string win = (unixPath[0] == '/' ? "Z:" : "") + unixPath;
    for (char& c : win)
        if (c == '/')
            c = '\\';
    // Binary mode, or each 0A byte in the image would be written as 0D 0A. The stream closes on
    // return, so the file is complete before the caller uploads it.
    std::ofstream out(win, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    // Widens byte by byte, so the folder and name have to be plain ASCII.
    return std::wstring(win.begin(), win.end());
}

kvrelease::Image image(std::uint16_t device, std::uint32_t address, std::size_t size) {
    kvrelease::Image i;
    i.targetDevice = device;
    i.loadAddress = address;
    i.bytes = imageBytes(size);
    return i;
}

class UploadTest : public TesterMaintTest {
protected:
    void SetUp() override {
        TesterMaintTest::SetUp();
        testersim::Script script;
        script.monitor = testersim::Script::Monitor::FennickTester;
        startMonitor(script);
        kvcom::com_ptr<IConnectionPointContainer> c;
        kvcom::com_ptr<IConnectionPoint> cp;
        ASSERT_EQ(S_OK, maint.query(c));
        ASSERT_EQ(S_OK, c->FindConnectionPoint(DIID_ITesterMaintEvents, cp.put()));
        // The log is advised in place of the base's sink, whose cookie stays 0. This fixture must
        // therefore undo its own connection, before the base releases maint.
        ASSERT_EQ(S_OK, cp->Advise(static_cast<IDispatch*>(&events), &logCookie));
    }
    void TearDown() override {
        kvcom::com_ptr<IConnectionPointContainer> c;
        kvcom::com_ptr<IConnectionPoint> cp;
        if (SUCCEEDED(maint.query(c)) &&
            SUCCEEDED(c->FindConnectionPoint(DIID_ITesterMaintEvents, cp.put())))
            cp->Unadvise(logCookie);
        TesterMaintTest::TearDown();
    }
    // Returns when the run has ended either way, so the caller has to look at the events to learn
    // whether it succeeded. Pumping messages lets the events arrive on this thread.
    void upload(const std::wstring& path, long index) {
        kvcom::unique_bstr p(path.c_str());
        ASSERT_EQ(S_OK, maint->Upload(p.get(), index)) << errorText();
        ASSERT_TRUE(kvtest::PumpUntil([&] { return events.ended(); }, 60000));
    }
    // Keeps the commands in the order the device got them, for all runs since the simulator
    // started.
    std::vector<std::string> flashCommands() {
        std::vector<std::string> out;
        for (const std::string& c : sim->monitorCommands())
            if (c.rfind("FLB", 0) == 0)
                out.push_back(c);
        return out;
    }
    EventLog events;
    DWORD logCookie = 0;
};

TEST_F(UploadTest, OnTheSerialLineAnImageGoesBodyFirstWithProgress) {
    // 0x20080 bytes are a head of 128 and a body of 0x20000, which is 1024 blocks of 128.
    const auto img = image(0, 0x100000, 0x20080);
    upload(writeRelease("body.rcf", {img}), -1);
    const auto fired = events.all();
    for (const auto& f : fired)
        ASSERT_EQ(f.id, 1) << "error " << std::hex << (f.args.empty() ? 0 : f.args[0]);
    // The body goes first, to the load address plus 0x80, and the head last. A run that stops
    // halfway thus leaves the head unwritten.
    EXPECT_EQ(flashCommands(), (std::vector<std::string>{"FLB 100080 20000", "FLB 100000 80"}));
    const auto written = sim->flashWrites();
    ASSERT_EQ(written.count(0x100080), 1u);
    ASSERT_EQ(written.count(0x100000), 1u);
    EXPECT_TRUE(written.at(0x100080) ==
                std::vector<std::uint8_t>(img.bytes.begin() + 128, img.bytes.end()));
    EXPECT_TRUE(written.at(0x100000) ==
                std::vector<std::uint8_t>(img.bytes.begin(), img.bytes.begin() + 128));
    std::vector<long> sent;
    for (const auto& f : fired) {
        ASSERT_EQ(f.args.size(), 2u);
        EXPECT_EQ(f.args[1], 0x20080);
        sent.push_back(f.args[0]);
    }
    std::vector<long> expected;
    // Progress comes at every 64th block, after that block has been sent: 128, 8320 and so on up
    // to 123008. The end of the body adds 131072 and the head 131200, which equals the total and
    // so marks the end.
    for (long j = 0; j < 1024; j += 64)
        expected.push_back(128 * (j + 1));
    expected.push_back(128 * 1024);
    expected.push_back(0x20080);
    EXPECT_EQ(sent, expected);
}

TEST_F(UploadTest, OnTheSerialLineAHeadOnlyImageSendsCountZero) {
    // With nothing after the head, the body command still goes out with a count of 0, and the one
    // progress event is already the final one.
    upload(writeRelease("head.rcf", {image(0, 0x100000, 128)}), 1);
    EXPECT_EQ(flashCommands(), (std::vector<std::string>{"FLB 100080 0", "FLB 100000 80"}));
    const auto fired = events.all();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].id, 1);
    EXPECT_EQ(fired[0].args, (std::vector<long>{128, 128}));
}

TEST_F(UploadTest, OnTheSerialLineBadImagesFlashNothing) {
    // Device 1 does not match the Fennick tester, whose properties say 0. An image of 64 bytes is
    // shorter than the 128-byte head; 200 and 130 leave 72 and 2 bytes after it, not a whole
    // block. Index 2 asks for a second image in a file that holds one.
    struct Case {
        const char* name;
        std::vector<kvrelease::Image> images;
        bool damage;
        long index;
        HRESULT fired; // S_OK: any failure
    } cases[] = {
        {"mismatch.rcf", {image(1, 0x100000, 256)}, false, -1, static_cast<HRESULT>(0x80040339)},
        {"short.rcf", {image(0, 0x100000, 64)}, false, -1, E_INVALIDARG},
        {"ragged.rcf", {image(0, 0x100000, 200)}, false, -1, E_INVALIDARG},
        // The second image is bad: the first is not flashed either.
        {"second.rcf", {image(0, 0x100000, 256), image(0, 0x200000, 130)}, false, -1, E_INVALIDARG},
        {"index.rcf", {image(0, 0x100000, 256)}, false, 2, E_INVALIDARG},
        {"damaged.rcf", {image(0, 0x100000, 256)}, true, -1, S_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log grows over the cases, so each waits for one event more than there was before it.
        const std::size_t before = events.all().size();
        kvcom::unique_bstr p(writeRelease(c.name, c.images, c.damage).c_str());
        // The call itself succeeds even for a bad file; the verdict arrives as an event.
        ASSERT_EQ(S_OK, maint->Upload(p.get(), c.index)) << errorText();
        ASSERT_TRUE(kvtest::PumpUntil([&] { return events.all().size() > before; }));
        const auto f = events.all().back();
        EXPECT_EQ(f.id, 2);
        ASSERT_EQ(f.args.size(), 1u);
        if (c.fired != S_OK)
            EXPECT_EQ(f.args[0], c.fired) << std::hex << f.args[0];
        else
            EXPECT_TRUE(FAILED(f.args[0]));
        EXPECT_TRUE(flashCommands().empty());
    }
    // The object keeps working.
    events.clear();
    // Without the clear above, the error events of the bad files would make ended() true at once
    // and the wait would stop too early.
    upload(writeRelease("good.rcf", {image(0, 0x100000, 256)}), -1);
    EXPECT_EQ(flashCommands().size(), 2u);
}

TEST_F(UploadTest, OnTheSerialLineCancelSpoilsTheNextBlock) {
    const auto img = image(0, 0x100000, 0x20080);
    kvcom::unique_bstr p(writeRelease("cancel.rcf", {img}).c_str());
    // Each starts as the opposite of what is expected, so a callback that never ran fails the
    // checks below.
    HRESULT during = S_OK, getter = E_FAIL, cancel = E_FAIL;
    events.onFire = [&](const EventLog::Fired& f) {
        // Acts on the first progress event alone: once the cancel has been accepted, later events
        // pass through.
        if (f.id != 1 || cancel == S_OK)
            return;
        // Calls that arrive during the run: maintenance is turned away, the
        // getters and CancelUpload answer.
        long size = 0;
        during = maint->RefreshProperties();
        getter = maint->get_CardSize(&size);
        cancel = maint->CancelUpload();
    };
    // Called directly, because the upload helper would wait for the end and leave no chance for
    // the second call.
    ASSERT_EQ(S_OK, maint->Upload(p.get(), -1));
    EXPECT_EQ(kUploadInProgress, maint->Upload(p.get(), -1)) << "a second while queued";
    ASSERT_TRUE(kvtest::PumpUntil([&] { return events.ended(); }, 30000));
    // The callback refers to this test's locals, so it is removed before they go out of scope.
    events.onFire = nullptr;
    EXPECT_EQ(during, kUploadInProgress);
    EXPECT_EQ(getter, S_OK);
    EXPECT_EQ(cancel, S_OK);
    const auto f = events.all().back();
    EXPECT_EQ(f.id, 2);
    EXPECT_EQ(f.args, (std::vector<long>{static_cast<long>(0x8004033A)}));
    // The one command is the body's; the head's would have followed it.
    EXPECT_EQ(flashCommands().size(), 1u) << "the head is never written";
    // The monitor refused the spoiled block: its checksum is one too high.
    const auto blocks = sim->monitorBlocks();
    ASSERT_FALSE(blocks.empty());
    std::uint16_t sum = 0;
    const auto& last = blocks.back();
    // Adds the block as 16-bit words, high byte first, dropping the carry. The checksum is part of
    // the block and brings a good one to 0, so a checksum one too high leaves 1.
    for (std::size_t i = 0; i < last.size(); i += 2)
        sum = static_cast<std::uint16_t>(sum + ((last[i] << 8) | last[i + 1]));
    EXPECT_EQ(sum, 1);
}

} // namespace
