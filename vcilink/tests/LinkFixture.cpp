/*
 * Gives the link tests their event sink, their sender and their fixture. SetUp starts COM, makes
 * the link and advises the sink; a test then calls startVci, which sets the address, before it
 * calls Connect. Events arrive through Invoke and go into one log, which messages() and errors()
 * filter by event id. TearDown closes the link before it drops the simulator, and both go before
 * COM ends.
 */
#include "LinkFixture.h"

#include "kvcom/Bstr.h"
#include "kvcom/SafeArray.h"
#include "kvtesting/ModuleThreads.h"

#include <cstring>

namespace vcitest {

STDMETHODIMP RecordingSink::QueryInterface(REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    // The events interface is answered with the dispatch face, as a
    // scripting sink would.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
        IsEqualIID(iid, IID_IVcilinkEvents)) {
        *out = static_cast<IDispatch*>(this);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// Copies what the argument holds into the Event during the call, as the VARIANT and its array
// belong to the caller. With no parameters, or a count other than one, the Event keeps its
// defaults.
STDMETHODIMP RecordingSink::Invoke(DISPID id, REFIID, LCID lcid, WORD, DISPPARAMS* params, VARIANT*,
                                   EXCEPINFO*, UINT*) {
    lastLocale = lcid;
    Event e;
    e.id = id;
    e.sink = m_number;
    if (params && params->cArgs == 1) {
        const VARIANT& a = params->rgvarg[0];
        e.argumentType = V_VT(&a);
        if (V_VT(&a) == VT_I4)
            e.error = V_I4(&a);
        if (V_VT(&a) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(&a)) {
            const VARIANT& v = *V_VARIANTREF(&a);
            e.valueType = V_VT(&v);
            if (V_VT(&v) == (VT_ARRAY | VT_UI1)) {
                SAFEARRAY* sa = V_ARRAY(&v);
                LONG lo = 0, hi = -1;
                SafeArrayGetLBound(sa, 1, &lo);
                SafeArrayGetUBound(sa, 1, &hi);
                e.lowerBound = lo;
                void* data = nullptr;
                if (SUCCEEDED(SafeArrayAccessData(sa, &data))) {
                    // Bounds are inclusive: 0 to 2 gives three bytes, and an empty array's 0 to -1
                    // gives none.
                    e.bytes.assign(static_cast<std::uint8_t*>(data),
                                   static_cast<std::uint8_t*>(data) + (hi - lo + 1));
                    SafeArrayUnaccessData(sa);
                }
            }
        }
    }
    // Logged before the handler runs, so a handler that looks at the log finds its own event
    // there.
    m_log.push_back(e);
    if (onEvent)
        onEvent(e);
    return S_OK;
}

int linkThreads() {
    return kvtest::ThreadsStartedIn(L"Vcilink.dll");
}

// Values wrap at 256: counting(255, 9) runs from 9 up to 255 and on from 0 to 7.
Bytes counting(std::size_t n, std::uint8_t first) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i)
        b[i] = static_cast<std::uint8_t>(first + i);
    return b;
}

HRESULT send(IVcilink* link, const Bytes& payload) {
    auto a = kvcom::unique_safearray::vector(VT_UI1, static_cast<ULONG>(payload.size()));
    if (!payload.empty()) {
        void* data = nullptr;
        SafeArrayAccessData(a.get(), &data);
        std::memcpy(data, payload.data(), payload.size());
        SafeArrayUnaccessData(a.get());
    }
    // The VARIANT only borrows the array. The local a frees it on return, so the VARIANT must not
    // be cleared as well.
    VARIANT v;
    V_VT(&v) = VT_ARRAY | VT_UI1;
    V_ARRAY(&v) = a.get();
    return link->SendMessage(&v, 0);
}

ErrorInfo takeErrorInfo() {
    ErrorInfo out;
    kvcom::com_ptr<IErrorInfo> info;
    // GetErrorInfo also takes the error object off the thread, so a second call without a new
    // failure gives present == false.
    if (GetErrorInfo(0, info.put()) != S_OK || !info)
        return out;
    out.present = true;
    kvcom::unique_bstr text;
    info->GetDescription(text.put());
    out.description = text.c_str();
    info->GetSource(text.put());
    out.source = text.c_str();
    info->GetGUID(&out.iid);
    return out;
}

void LinkTest::SetUp() {
    ASSERT_EQ(S_OK, CoInitialize(nullptr));
    CLSID clsid;
    ASSERT_EQ(S_OK, CLSIDFromProgID(L"Vcilink.VcilinkController", &clsid));
    ASSERT_EQ(Hr{S_OK}, Hr{CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IVcilink,
                                            link.put_void())});
    kvcom::com_ptr<IConnectionPointContainer> cpc;
    ASSERT_EQ(S_OK, link->QueryInterface(IID_IConnectionPointContainer, cpc.put_void()));
    kvcom::com_ptr<IConnectionPoint> point;
    ASSERT_EQ(S_OK, cpc->FindConnectionPoint(IID_IVcilinkEvents, point.put()));
    ASSERT_EQ(S_OK, point->Advise(static_cast<IDispatch*>(&sink), &cookie));
}

void LinkTest::TearDown() {
    // Null when SetUp stopped early or the test released the link itself.
    if (link) {
        link->Disconnect();
        link.reset();
    }
    vci.reset();
    CoUninitialize();
}

void LinkTest::startVci(vcisim::Script script, int host) {
    vci = std::make_unique<vcisim::VciSim>(std::move(script));
    ASSERT_TRUE(vci->start(INADDR_LOOPBACK + static_cast<unsigned long>(host) - 1));
    const std::string text = vci->addressText();
    setAddress(std::wstring(text.begin(), text.end()).c_str(), vci->port());
}

void LinkTest::setAddress(const wchar_t* text, long port) {
    kvcom::unique_bstr address(text);
    ASSERT_EQ(S_OK, link->put_IPAddress(address.get()));
    ASSERT_EQ(S_OK, link->put_PortNumber(port));
}

std::vector<Event> LinkTest::messages() const {
    std::vector<Event> out;
    for (const Event& e : events)
        if (e.id == VCILINKEV_OnIncomingMessage)
            out.push_back(e);
    return out;
}

std::vector<Event> LinkTest::errors() const {
    std::vector<Event> out;
    for (const Event& e : events)
        if (e.id == VCILINKEV_OnError)
            out.push_back(e);
    return out;
}

} // namespace vcitest
