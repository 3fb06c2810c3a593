#include "LinkFixture.h"

#include "kvcom/ErrorInfo.h"
#include "kvcom/SafeArray.h"
#include "kvcom/SafeArrayData.h"

#include <cstring>

namespace dnvtest {

STDMETHODIMP LinkSink::OnIncomingFrame(VARIANT v) {
    Bytes b;
    if (V_VT(&v) == (VT_ARRAY | VT_UI1)) {
        kvcom::SafeArrayData<std::uint8_t> data(V_ARRAY(&v));
        b.assign(data.begin(), data.end());
    }
    frames.push_back(b);
    threads.push_back(GetCurrentThreadId());
    return S_OK;
}

STDMETHODIMP LinkSink::OnError(long e) {
    errors.push_back(e);
    errorTexts.push_back(errorDescription());
    threads.push_back(GetCurrentThreadId());
    return S_OK;
}

bool pumpUntil(const std::function<bool()>& cond, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!cond()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return cond();
        MsgWaitForMultipleObjects(0, nullptr, FALSE,
                                  static_cast<DWORD>(std::min<long long>(left.count(), 20)),
                                  QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}

void pumpFor(std::chrono::milliseconds time) {
    pumpUntil([] { return false; }, time);
}

VARIANT byteArray(const Bytes& bytes) {
    VARIANT v;
    VariantInit(&v);
    SAFEARRAY* a = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (a && !bytes.empty()) {
        void* p = nullptr;
        SafeArrayAccessData(a, &p);
        std::memcpy(p, bytes.data(), bytes.size());
        SafeArrayUnaccessData(a);
    }
    V_VT(&v) = VT_ARRAY | VT_UI1;
    V_ARRAY(&v) = a;
    return v;
}

HRESULT writeBytes(IDataLink* link, const Bytes& bytes) {
    VARIANT v = byteArray(bytes);
    const HRESULT hr = link->Write(v);
    VariantClear(&v);
    return hr;
}

std::wstring errorDescription() {
    kvcom::com_ptr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) != S_OK || !info)
        return L"";
    kvcom::Bstr text;
    info->GetDescription(text.put());
    return text.c_str() ? text.c_str() : L"";
}

void LinkTest::SetUp() {
    ASSERT_EQ(S_OK, CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    ASSERT_EQ(S_OK, link.create_instance(L"DnvComm.SerialLink"));
    ASSERT_EQ(S_OK, link.query(config));
    ASSERT_EQ(S_OK, kvcom::advise(link.get(), IID_IDataLinkEvents, &sink, &cookie));
}

void LinkTest::TearDown() {
    if (link) {
        link->Close();
        kvcom::unadvise(link.get(), IID_IDataLinkEvents, &cookie);
    }
    config.reset();
    link.reset();
    if (sim && HasFailure())
        std::printf("tester log:\n%s", sim->logText().c_str());
    sim.reset();
    CoUninitialize();
}

void LinkTest::startSim(testersim::Script script) {
    sim = std::make_unique<testersim::TesterSim>(script);
    if (transport == Transport::Serial) {
        ASSERT_TRUE(sim->startSerial(kSimComPort));
        ASSERT_EQ(S_OK, config->put_PortNumber(kLinkComPort));
        return;
    }
    ASSERT_TRUE(sim->start());
    kvcom::Bstr host(L"127.000.000.001");
    ASSERT_EQ(S_OK, config->put_Host(host.get()));
    ASSERT_EQ(S_OK, config->put_PortNumber(sim->port()));
}

} // namespace dnvtest
