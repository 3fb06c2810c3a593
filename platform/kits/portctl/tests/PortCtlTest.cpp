// The serial-port control stand-in by its ProgID over pty pairs mapped to COM
// ports of the prefix: COM21 echoes, COM22 is silent, COM23 swaps each pair
// of bytes. Events must arrive on the thread that created the control.
#include "PortCtl.h"
#include "kvcom/ComPtr.h"
#include "kvcom/SafeArray.h"
#include "kvcom/SafeArrayData.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using kvcom::com_ptr;

constexpr SHORT kEchoPort = 21, kSilentPort = 22, kSwapPort = 23, kMissingPort = 31;

class ComApartment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_HRESULT_SUCCEEDED(::CoInitialize(nullptr)); }
    void TearDown() override { ::CoUninitialize(); }
};
const auto* const kApartment = ::testing::AddGlobalTestEnvironment(new ComApartment);

void Pump() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& done, DWORD ms = 10000) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start > ms)
            return false;
        Pump();
        ::Sleep(5);
    }
    return true;
}

// The control's events as they came: dispid, first argument, thread.
class EventLog : public IDispatch {
public:
    struct Event {
        DISPID id;
        LONG argument;
        DWORD thread;
    };
    std::vector<Event> events;

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID__IPortCtlEvents) {
            *out = static_cast<IDispatch*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        LONG argument = 0;
        if (params && params->cArgs == 1 && params->rgvarg[0].vt == VT_I4)
            argument = params->rgvarg[0].lVal;
        events.push_back(Event{id, argument, ::GetCurrentThreadId()});
        return S_OK;
    }
    size_t Count(DISPID id) const {
        size_t n = 0;
        for (const Event& e : events)
            n += e.id == id ? 1 : 0;
        return n;
    }
};

com_ptr<IPortCtl> MakePort(SHORT number, LONG baud = 9600) {
    com_ptr<IPortCtl> port;
    CLSID clsid{};
    EXPECT_HRESULT_SUCCEEDED(::CLSIDFromProgID(L"PortCtl.PortCtl.1", &clsid));
    EXPECT_HRESULT_SUCCEEDED(
        ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPortCtl, port.put_void()));
    if (port) {
        EXPECT_HRESULT_SUCCEEDED(port->put_PortNumber(number));
        EXPECT_HRESULT_SUCCEEDED(port->put_BaudRate(baud));
        EXPECT_HRESULT_SUCCEEDED(port->put_DataBits(8));
        EXPECT_HRESULT_SUCCEEDED(port->put_Parity(0));
        EXPECT_HRESULT_SUCCEEDED(port->put_StopBits(0));
    }
    return port;
}

DWORD Advise(IPortCtl* port, EventLog& log) {
    com_ptr<IConnectionPointContainer> container;
    com_ptr<IConnectionPoint> point;
    DWORD cookie = 0;
    EXPECT_HRESULT_SUCCEEDED(
        port->QueryInterface(IID_IConnectionPointContainer, container.put_void()));
    EXPECT_HRESULT_SUCCEEDED(container->FindConnectionPoint(DIID__IPortCtlEvents, point.put()));
    EXPECT_HRESULT_SUCCEEDED(point->Advise(&log, &cookie));
    return cookie;
}

std::vector<BYTE> ReadAll(IPortCtl* port, LONG count) {
    SAFEARRAY* raw = nullptr;
    LONG read = 0;
    EXPECT_HRESULT_SUCCEEDED(port->ReadWithTimeout(count, 10000, &raw, &read));
    kvcom::unique_safearray array = kvcom::unique_safearray::adopt(raw);
    std::vector<BYTE> bytes;
    kvcom::SafeArrayData<BYTE> data(array.get());
    if (SUCCEEDED(data.status()))
        bytes.assign(data.begin(), data.end());
    EXPECT_EQ(read, static_cast<LONG>(bytes.size()));
    return bytes;
}

void Send(IPortCtl* port, const std::vector<BYTE>& bytes) {
    kvcom::unique_safearray array =
        kvcom::unique_safearray::vector(VT_UI1, static_cast<ULONG>(bytes.size()));
    {
        kvcom::SafeArrayData<BYTE> data(array.get());
        std::copy(bytes.begin(), bytes.end(), data.begin());
    }
    LONG written = 0;
    ASSERT_HRESULT_SUCCEEDED(port->Write(array.get(), static_cast<LONG>(bytes.size()), &written));
    EXPECT_EQ(written, static_cast<LONG>(bytes.size()));
}

TEST(PortCtl, EchoedBytesComeBackInOrderAnnouncedOnTheCreatingThread) {
    EventLog log; // outlives the control, which holds it while advised
    com_ptr<IPortCtl> port = MakePort(kEchoPort, 115200);
    ASSERT_TRUE(port);
    const DWORD cookie = Advise(port.get(), log);
    LONG handle = 0;
    ASSERT_HRESULT_SUCCEEDED(port->Open(&handle));
    EXPECT_GT(handle, 0);
    ASSERT_HRESULT_SUCCEEDED(port->put_ReceiveNotification(1));
    const std::vector<BYTE> sent = {0x7E, 0x00, 0x41, 0xFF, 0x7D, 0x0D, 0x0A};
    Send(port.get(), sent);
    LONG waiting = 0;
    ASSERT_TRUE(PumpUntil([&] {
        port->get_ReceiveWaiting(&waiting);
        return waiting == static_cast<LONG>(sent.size()) && log.Count(8) > 0;
    })) << waiting
        << " bytes back";
    for (const auto& e : log.events)
        EXPECT_EQ(e.thread, ::GetCurrentThreadId()) << "event " << e.id;
    // One byte at a time, then none.
    LONG first = -1;
    ASSERT_HRESULT_SUCCEEDED(port->ReadByte(&first));
    EXPECT_EQ(first, 0x7E);
    EXPECT_EQ(ReadAll(port.get(), 6), std::vector<BYTE>(sent.begin() + 1, sent.end()));
    LONG none = 0;
    ASSERT_HRESULT_SUCCEEDED(port->ReadByte(&none));
    EXPECT_EQ(none, -1);
    // Single bytes out, as the port test sends them.
    for (SHORT b : {1, 2, 3}) {
        LONG written = 0;
        ASSERT_HRESULT_SUCCEEDED(port->WriteByte(b, &written));
        EXPECT_EQ(written, 1);
    }
    EXPECT_EQ(ReadAll(port.get(), 3), (std::vector<BYTE>{1, 2, 3}));
    LONG result = 0;
    EXPECT_HRESULT_SUCCEEDED(port->Close(&result));
    com_ptr<IConnectionPointContainer> container;
    com_ptr<IConnectionPoint> point;
    port->QueryInterface(IID_IConnectionPointContainer, container.put_void());
    container->FindConnectionPoint(DIID__IPortCtlEvents, point.put());
    EXPECT_HRESULT_SUCCEEDED(point->Unadvise(cookie));
}

TEST(PortCtl, ASilentLineGivesNothingWithinTheTimeOut) {
    com_ptr<IPortCtl> port = MakePort(kSilentPort);
    ASSERT_TRUE(port);
    LONG handle = 0;
    ASSERT_HRESULT_SUCCEEDED(port->Open(&handle));
    Send(port.get(), {1, 2, 3});
    SAFEARRAY* raw = nullptr;
    LONG read = -1;
    ASSERT_HRESULT_SUCCEEDED(port->ReadWithTimeout(3, 300, &raw, &read));
    kvcom::unique_safearray array = kvcom::unique_safearray::adopt(raw);
    EXPECT_EQ(read, 0);
    LONG value = 0;
    ASSERT_HRESULT_SUCCEEDED(port->ReadByte(&value));
    EXPECT_EQ(value, -1);
}

TEST(PortCtl, ABytePairSwappingAdapterGivesThePairsBackSwapped) {
    com_ptr<IPortCtl> port = MakePort(kSwapPort);
    ASSERT_TRUE(port);
    LONG handle = 0;
    ASSERT_HRESULT_SUCCEEDED(port->Open(&handle));
    Send(port.get(), {0, 1, 2, 3});
    EXPECT_EQ(ReadAll(port.get(), 4), (std::vector<BYTE>{1, 0, 3, 2}));
}

TEST(PortCtl, APortInUseOrMissingDoesNotOpenAndSaysWhy) {
    com_ptr<IPortCtl> holder = MakePort(kEchoPort);
    com_ptr<IPortCtl> second = MakePort(kEchoPort);
    ASSERT_TRUE(holder && second);
    LONG handle = 0;
    ASSERT_HRESULT_SUCCEEDED(holder->Open(&handle));
    LONG refused = 0;
    EXPECT_HRESULT_FAILED(second->Open(&refused));
    EXPECT_EQ(refused, -1);
    LONG result = 0;
    ASSERT_HRESULT_SUCCEEDED(holder->Close(&result));
    EXPECT_HRESULT_SUCCEEDED(second->Open(&refused)) << "free again";
    EXPECT_GT(refused, 0);
    second->Close(&result);

    com_ptr<IPortCtl> missing = MakePort(kMissingPort);
    ASSERT_TRUE(missing);
    LONG none = 0;
    EXPECT_HRESULT_FAILED(missing->Open(&none));
    EXPECT_EQ(none, -1);
    LONG written = 0;
    ASSERT_HRESULT_SUCCEEDED(missing->WriteByte(1, &written));
    EXPECT_EQ(written, -1) << "a closed port takes no byte";
}

TEST(PortCtl, LineErrorsAndBreaksArriveAsEventsUntilAcknowledged) {
    EventLog log; // outlives the control, which holds it while advised
    com_ptr<IPortCtl> port = MakePort(kEchoPort);
    ASSERT_TRUE(port);
    Advise(port.get(), log);
    LONG handle = 0;
    ASSERT_HRESULT_SUCCEEDED(port->Open(&handle));
    ASSERT_HRESULT_SUCCEEDED(port->put_LineStatusNotification(1));
    ASSERT_HRESULT_SUCCEEDED(port->put_BreakNotification(1));
    ASSERT_HRESULT_SUCCEEDED(port->Debug(0x06));
    ASSERT_HRESULT_SUCCEEDED(port->Debug(0x10));
    ASSERT_TRUE(PumpUntil([&] { return log.Count(9) == 1 && log.Count(3) == 1; }));
    for (const auto& e : log.events) {
        EXPECT_EQ(e.thread, ::GetCurrentThreadId());
        if (e.id == 9)
            EXPECT_EQ(e.argument, 0x06);
    }
    LONG bits = 0;
    ASSERT_HRESULT_SUCCEEDED(port->get_LineStatus(&bits));
    EXPECT_EQ(bits & 0x16, 0x16);
    ASSERT_HRESULT_SUCCEEDED(port->AcknowledgeLineError());
    ASSERT_HRESULT_SUCCEEDED(port->get_LineStatus(&bits));
    EXPECT_EQ(bits, 0);
}

} // namespace
