// The COM surface of DnvComm created by ProgID: interfaces answered, error
// information, settings, SplitPacket, the port-event sink's argument rules
// and the event relays.
#include "LinkFixture.h"

#include "kvcom/ErrorInfo.h"

#include <cstring>

namespace dnvtest {
namespace {

class SurfaceTest : public LinkTest {};

TEST_F(SurfaceTest, InterfacesAnswered) {
    kvcom::com_ptr<ISerialConfig2> a, b;
    ASSERT_EQ(S_OK, link.query(a));
    ASSERT_EQ(S_OK, link.query(b));
    // A new configuration object each time, each its own identity.
    EXPECT_FALSE(kvcom::same_object(a.get(), b.get()));
    EXPECT_FALSE(kvcom::same_object(a.get(), link.get()));
    kvcom::com_ptr<ISerialConfig> old;
    EXPECT_EQ(E_NOINTERFACE, link.query(old));
    kvcom::com_ptr<IConnectionPointContainer> cpc;
    EXPECT_EQ(S_OK, link.query(cpc));
    kvcom::com_ptr<IDispatch> disp;
    EXPECT_EQ(S_OK, link.query(disp));
    kvcom::com_ptr<ISupportErrorInfo> sei;
    ASSERT_EQ(S_OK, link.query(sei));
    EXPECT_EQ(S_OK, sei->InterfaceSupportsErrorInfo(IID_IDataLink));
    EXPECT_EQ(S_FALSE, sei->InterfaceSupportsErrorInfo(IID_ISerialConfig2));
    kvcom::com_ptr<IDnvProtocol> other;
    EXPECT_EQ(E_NOINTERFACE, link.query(other));
}

TEST_F(SurfaceTest, WriteOnAClosedLinkReportsNotOpen) {
    EXPECT_EQ(kNotOpen, writeBytes(link.get(), {1, 2}));
    kvcom::com_ptr<IErrorInfo> info;
    ASSERT_EQ(S_OK, GetErrorInfo(0, info.put()));
    kvcom::Bstr text, source;
    GUID iid{};
    info->GetDescription(text.put());
    info->GetSource(source.put());
    info->GetGUID(&iid);
    EXPECT_STREQ(L"The datalink is not open.", text.c_str());
    EXPECT_TRUE(IsEqualGUID(IID_IDataLink, iid));
    EXPECT_STREQ(L"DnvComm.SerialLink.1", source.c_str());
    long up = 1;
    EXPECT_EQ(S_OK, link->IsOpen(&up));
    EXPECT_EQ(0, up);
}

TEST_F(SurfaceTest, SettingsDefaults) {
    struct LongSetting {
        const char* name;
        HRESULT (STDMETHODCALLTYPE ISerialConfig::*get)(long*);
        long value;
    };
    const LongSetting longs[] = {
        {"PortNumber", &ISerialConfig::get_PortNumber, 1},
        {"BaudRate", &ISerialConfig::get_BaudRate, 9600},
        {"DataBits", &ISerialConfig::get_DataBits, 8},
        {"StopBits", &ISerialConfig::get_StopBits, 0},
        {"Parity", &ISerialConfig::get_Parity, 0},
        {"Rts", &ISerialConfig::get_Rts, 1},
        {"Dtr", &ISerialConfig::get_Dtr, 1},
        {"Handshake", &ISerialConfig::get_Handshake, 0},
        {"FrameMode", &ISerialConfig::get_FrameMode, 1},
        {"AllowPeerLinkInit", &ISerialConfig::get_AllowPeerLinkInit, 1},
    };
    for (const LongSetting& s : longs) {
        long v = -99;
        EXPECT_EQ(S_OK, (config.get()->*s.get)(&v)) << s.name;
        EXPECT_EQ(s.value, v) << s.name;
    }
    short start = 0, end = 0, size = 0;
    config->get_FrameStartByte(&start);
    config->get_FrameEndByte(&end);
    config->get_FrameSize(&size);
    EXPECT_EQ(0x7E, start);
    EXPECT_EQ(0x7E, end);
    EXPECT_EQ(512, size);
    // The flag puts keep the low byte.
    config->put_FrameStartByte(0x17E);
    config->get_FrameStartByte(&start);
    EXPECT_EQ(0x7E, start);
    kvcom::Bstr host;
    ASSERT_EQ(S_OK, config->get_Host(host.put()));
    EXPECT_EQ(0u, host.length());
    // A second configuration object sees the same settings.
    config->put_BaudRate(115200);
    kvcom::com_ptr<ISerialConfig2> other;
    ASSERT_EQ(S_OK, link.query(other));
    long rate = 0;
    other->get_BaudRate(&rate);
    EXPECT_EQ(115200, rate);
}

TEST_F(SurfaceTest, SplitPacket) {
    struct Case {
        const char* name;
        Bytes data;
        long byteLen;
        long expected;
    };
    const Case cases[] = {
        {"plain bytes", Bytes(600, 0x11), 600, 500},
        {"all flags", Bytes(600, 0x7E), 600, 250},
        {"all escapes", Bytes(600, 0x7D), 600, 250},
        {"short packet", Bytes(10, 0x11), 10, 10},
        {"length beyond the array", Bytes(10, 0x11), 600, 10},
    };
    for (const Case& c : cases) {
        VARIANT v = byteArray(c.data);
        long n = -1;
        EXPECT_EQ(S_OK, link->SplitPacket(4, v, c.byteLen, &n)) << c.name;
        EXPECT_EQ(c.expected, n) << c.name;
        VariantClear(&v);
    }
}

TEST_F(SurfaceTest, PortEventSinkChecksItsArguments) {
    kvcom::com_ptr<IDispatch> disp;
    ASSERT_EQ(S_OK, link.query(disp));
    VARIANT arg;
    VariantInit(&arg);
    V_VT(&arg) = VT_I4;
    V_I4(&arg) = 6;
    VARIANT wrong;
    VariantInit(&wrong);
    V_VT(&wrong) = VT_BSTR;
    V_BSTR(&wrong) = nullptr;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    DISPPARAMS one{&arg, nullptr, 1, 0};
    DISPPARAMS oneWrong{&wrong, nullptr, 1, 0};
    struct Case {
        DISPID id;
        DISPPARAMS* params;
        HRESULT expected;
    };
    const Case cases[] = {
        {4, &none, DISP_E_MEMBERNOTFOUND},
        {5, &none, DISP_E_MEMBERNOTFOUND},
        {12, &none, DISP_E_MEMBERNOTFOUND},
        {8, nullptr, DISP_E_PARAMNOTFOUND},
        {8, &one, DISP_E_BADPARAMCOUNT},
        {9, &none, DISP_E_BADPARAMCOUNT},
        {9, &oneWrong, DISP_E_TYPEMISMATCH},
        {9, &one, S_OK},
        {8, &none, S_OK},
        {3, &none, S_OK},
        {1, &one, S_OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, disp->Invoke(c.id, IID_NULL, 0, DISPATCH_METHOD, c.params, nullptr,
                                           nullptr, nullptr))
            << c.id;
    UINT count = 0;
    EXPECT_EQ(E_NOTIMPL, disp->GetTypeInfoCount(&count));
}

// A window of the test's own that the relays post to.
class RelayWindow {
public:
    RelayWindow() {
        m_hwnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                 nullptr);
    }
    ~RelayWindow() {
        MSG m;
        while (PeekMessageW(&m, m_hwnd, WM_USER, WM_USER + 200, PM_REMOVE)) {
        }
        DestroyWindow(m_hwnd);
    }
    HWND get() const { return m_hwnd; }
    bool take(MSG& m) {
        return PeekMessageW(&m, m_hwnd, WM_USER, WM_USER + 200, PM_REMOVE) != FALSE;
    }

private:
    HWND m_hwnd;
};

TEST_F(SurfaceTest, DataLinkRelayPostsItsEvents) {
    kvcom::com_ptr<IDataLinkEvents> relay;
    ASSERT_EQ(S_OK, relay.create_instance(L"DataLinkEvents.DataLinkEvents"));
    RelayWindow w;
    ASSERT_TRUE(w.get());
    ASSERT_EQ(S_OK, relay->SetPostToHandle(w.get()));
    MSG m;
    EXPECT_FALSE(w.take(m));

    VARIANT v = byteArray({0x10, 0x20, 0x30});
    ASSERT_EQ(S_OK, relay->OnIncomingFrame(v));
    VariantClear(&v);
    ASSERT_TRUE(w.take(m));
    EXPECT_EQ(0x401u, m.message);
    ASSERT_EQ(3, m.lParam);
    auto* copy = reinterpret_cast<std::uint8_t*>(m.wParam);
    EXPECT_EQ((Bytes{0x10, 0x20, 0x30}), Bytes(copy, copy + 3));
    CoTaskMemFree(copy);

    const struct {
        HRESULT (STDMETHODCALLTYPE IDataLinkEvents::*call)(long);
        long arg;
        UINT msg;
    } cases[] = {{&IDataLinkEvents::OnError, static_cast<long>(0x80040300), 0x402},
                 {&IDataLinkEvents::OnByteData, 0x7E, 0x403}};
    for (const auto& c : cases) {
        ASSERT_EQ(S_OK, (relay.get()->*c.call)(c.arg));
        ASSERT_TRUE(w.take(m));
        EXPECT_EQ(c.msg, m.message);
        EXPECT_EQ(static_cast<WPARAM>(c.arg), m.wParam);
        EXPECT_EQ(0, m.lParam);
    }
}

TEST_F(SurfaceTest, ProtocolRelayPostsItsEvents) {
    kvcom::com_ptr<IDnvProtocolEvents> relay;
    ASSERT_EQ(S_OK, relay.create_instance(L"DnvComm.ProtocolEvents"));
    RelayWindow w;
    ASSERT_EQ(S_OK, relay->SetPostToHandle(w.get()));
    MSG m;
    ASSERT_EQ(S_OK, relay->OnKeepAlive());
    ASSERT_TRUE(w.take(m));
    EXPECT_EQ(0x468u, m.message);
    EXPECT_EQ(0u, m.wParam);
    EXPECT_EQ(0, m.lParam);
    ASSERT_EQ(S_OK, relay->OnSendQueueEmpty());
    ASSERT_TRUE(w.take(m));
    EXPECT_EQ(0x467u, m.message);
    ASSERT_EQ(S_OK, relay->OnWarning(787));
    ASSERT_TRUE(w.take(m));
    EXPECT_EQ(0x466u, m.message);
    EXPECT_EQ(787u, m.wParam);
    ASSERT_EQ(S_OK, relay->OnError(static_cast<long>(0x8004030A)));
    ASSERT_TRUE(w.take(m));
    EXPECT_EQ(0x464u, m.message);
    VARIANT v = byteArray({1, 2});
    ASSERT_EQ(S_OK, relay->OnIncomingMessage(v));
    VariantClear(&v);
    ASSERT_TRUE(w.take(m));
    EXPECT_EQ(0x465u, m.message);
    EXPECT_EQ(2, m.lParam);
    CoTaskMemFree(reinterpret_cast<void*>(m.wParam));
}

TEST_F(SurfaceTest, RelaysWithoutAWindowRefuseAndPostNothing) {
    kvcom::com_ptr<IDataLinkEvents> links;
    kvcom::com_ptr<IDnvProtocolEvents> protocol;
    ASSERT_EQ(S_OK, links.create_instance(L"DataLinkEvents.DataLinkEvents"));
    ASSERT_EQ(S_OK, protocol.create_instance(L"DnvComm.ProtocolEvents"));
    VARIANT v = byteArray({1, 2, 3});
    EXPECT_TRUE(FAILED(links->OnIncomingFrame(v)));
    EXPECT_TRUE(FAILED(links->OnError(1)));
    EXPECT_TRUE(FAILED(protocol->OnIncomingMessage(v)));
    EXPECT_TRUE(FAILED(protocol->OnKeepAlive()));
    // A window that has gone is refused the same way.
    HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                                nullptr);
    DestroyWindow(gone);
    ASSERT_EQ(S_OK, links->SetPostToHandle(gone));
    EXPECT_TRUE(FAILED(links->OnIncomingFrame(v)));
    VariantClear(&v);
    MSG m;
    EXPECT_FALSE(PeekMessageW(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
}

} // namespace
} // namespace dnvtest
