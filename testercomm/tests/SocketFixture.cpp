#include "SocketFixture.h"

#include "kvcom/SafeArrayData.h"

#include <cstring>

namespace dnvtest {

Bytes bytesOf(const VARIANT& v) {
    Bytes b;
    if (V_VT(&v) == (VT_ARRAY | VT_UI1) && V_ARRAY(&v)) {
        kvcom::SafeArrayData<std::uint8_t> data(V_ARRAY(&v));
        b.assign(data.begin(), data.end());
    }
    return b;
}

unsigned short freePort() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_ANY);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    int len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    closesocket(s);
    WSACleanup();
    return ntohs(a.sin_port);
}

unsigned long serverAddress() {
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    unsigned long a = htonl(INADDR_LOOPBACK);
    char name[256];
    if (gethostname(name, sizeof name) == 0) {
        const hostent* he = gethostbyname(name);
        if (he && he->h_addrtype == AF_INET && he->h_addr_list && he->h_addr_list[0])
            std::memcpy(&a, he->h_addr_list[0], sizeof a);
    }
    WSACleanup();
    return a;
}

HRESULT send(IDnvProtocol* p, const Bytes& message, long timeout) {
    VARIANT v = byteArray(message);
    const HRESULT hr = p->SendMessage(v, timeout);
    VariantClear(&v);
    return hr;
}

double processCpuMs() {
    FILETIME c, e, k, u;
    GetProcessTimes(GetCurrentProcess(), &c, &e, &k, &u);
    auto ms = [](const FILETIME& f) {
        return static_cast<double>((static_cast<unsigned long long>(f.dwHighDateTime) << 32) |
                                   f.dwLowDateTime) /
               10000.0;
    };
    return ms(k) + ms(u);
}

void SocketTest::SetUp() {
    ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    ASSERT_EQ(S_OK, transport.create_instance(L"DnvComm.SocketTransport"));
    ASSERT_EQ(S_OK, transport.query(config));
    ASSERT_EQ(S_OK, kvcom::advise(transport.get(), IID_IDnvProtocolEvents, &sink, &cookie));
}

void SocketTest::TearDown() {
    if (transport) {
        transport->Close();
        kvcom::unadvise(transport.get(), IID_IDnvProtocolEvents, &cookie);
    }
    config.reset();
    transport.reset();
    peer.reset();
    CoUninitialize();
}

void SocketTest::startPeer(testersim::StreamScript script) {
    peer = std::make_unique<testersim::StreamPeer>(std::move(script));
    ASSERT_TRUE(peer->listen(0));
    kvcom::Bstr host(L"127.0.0.1");
    ASSERT_EQ(S_OK, config->put_Host(host.get()));
    ASSERT_EQ(S_OK, config->put_PortNumber(peer->port()));
}

kvcom::com_ptr<ISocketConfig> SocketTest::newConfig() {
    kvcom::com_ptr<ISocketConfig> c;
    EXPECT_EQ(S_OK, transport.query(c));
    return c;
}

} // namespace dnvtest
