/*
 * Answers the data server's calls from public fields a test has set, or from fixed values, and
 * acts as its event source too. Requests are logged as text under m_lock and return a preset
 * result; they fire nothing, so the test reports completion itself through Fire or a worker
 * variant. The server subscribes through FindConnectionPoint and Advise, which store its sink in
 * m_sinks. Firing copies that list and invokes the sinks with the lock released, so that a handler
 * can call back for results, which the getters hand out as new arrays or strings.
 */
#include "FakeJ1979Comm.h"

#include "kvcom/SafeArray.h"
#include "kvcom/SafeArrayData.h"

#include <algorithm>
#include <thread>

namespace vehilinktest {

namespace {

// T must have the element size that vt stands for, because the items are copied through a T
// pointer straight into the array's memory. An empty list gives a null array, so a list getter
// then returns S_OK with a null pointer and not with an array of length zero.
template <class T> SAFEARRAY* makeArray(VARTYPE vt, const std::vector<T>& items) {
    if (items.empty())
        return nullptr;
    SAFEARRAY* a = SafeArrayCreateVector(vt, 0, static_cast<ULONG>(items.size()));
    T* data = nullptr;
    SafeArrayAccessData(a, reinterpret_cast<void**>(&data));
    std::copy(items.begin(), items.end(), data);
    SafeArrayUnaccessData(a);
    return a;
}

// Builds the text that tests compare with Calls(). Bytes come out in decimal: 0x05 and 0x0C give
// "name(5,12)", and an array without elements gives "name()".
std::string joinBytes(const std::string& name, SAFEARRAY* a) {
    std::string s = name + "(";
    kvcom::SafeArrayData<BYTE> d(a);
    for (size_t i = 0; i < d.size(); ++i)
        s += (i ? "," : "") + std::to_string(d[i]);
    return s + ")";
}

} // namespace

// Hands hr back so that a request can be recorded and answered in one expression; a request that
// is set to fail is recorded as well. It takes m_lock itself, and std::mutex is not recursive, so
// a caller must not hold the lock.
HRESULT FakeJ1979Comm::log(const std::string& call, HRESULT hr) {
    std::lock_guard<std::mutex> g(m_lock);
    m_calls.push_back(call);
    return hr;
}

std::vector<std::string> FakeJ1979Comm::Calls() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_calls;
}

std::vector<BYTE> FakeJ1979Comm::LastPidList() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_lastPids;
}

size_t FakeJ1979Comm::SinkCount() {
    std::lock_guard<std::mutex> g(m_lock);
    return m_sinks.size();
}

// Calls the sinks one after another on the current thread and returns when the last handler is
// done. Their results are ignored.
void FakeJ1979Comm::Fire(DISPID id, std::vector<LONG> args) {
    std::vector<kvcom::com_ptr<IDispatch>> snapshot;
    {
        // The lock covers only the copying. A handler may call the server, which may call log() or
        // Unadvise() here, and these would deadlock if m_lock were still held during Invoke.
        // Because the loop below walks the snapshot, Unadvise may also change m_sinks meanwhile.
        std::lock_guard<std::mutex> g(m_lock);
        for (auto& s : m_sinks)
            snapshot.push_back(s.second.copy());
    }
    std::vector<VARIANT> v(args.size());
    for (size_t i = 0; i < args.size(); ++i) {
        VariantInit(&v[i]);
        v[i].vt = VT_I4;
        // IDispatch wants arguments in reverse: args {1, 2} become v[0] = 2 and v[1] = 1. The
        // index can't wrap, as the loop doesn't run for an empty list.
        v[i].lVal = args[args.size() - 1 - i]; // last argument first
    }
    DISPPARAMS p{v.empty() ? nullptr : v.data(), nullptr, static_cast<UINT>(v.size()), 0};
    for (auto& sink : snapshot)
        sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &p, nullptr, nullptr,
                     nullptr);
}

void FakeJ1979Comm::FireFromWorker(DISPID id, std::vector<LONG> args) {
    std::thread worker([this, id, args] { Fire(id, args); });
    // Joining makes the event synchronous for the test: the handlers have finished on return, so
    // what they wrote can be read without a lock. A handler must not wait for the thread that
    // called this, which is blocked here.
    worker.join();
}

void FakeJ1979Comm::FireTextFromWorker(DISPID id, const wchar_t* text) {
    std::thread worker([this, id, text] {
        std::vector<kvcom::com_ptr<IDispatch>> snapshot;
        {
            std::lock_guard<std::mutex> g(m_lock);
            for (auto& s : m_sinks)
                snapshot.push_back(s.second.copy());
        }
        VARIANT v;
        v.vt = VT_BSTR;
        v.bstrVal = SysAllocString(text);
        DISPPARAMS p{&v, nullptr, 1, 0};
        for (auto& sink : snapshot)
            sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &p, nullptr, nullptr,
                         nullptr);
        // One string serves all the sinks and is freed only after the last of them has returned. A
        // handler that wants the text later must copy it.
        VariantClear(&v);
    });
    worker.join();
}

STDMETHODIMP FakeJ1979Comm::GetTypeInfoCount(UINT* n) {
    *n = 0;
    return S_OK;
}

STDMETHODIMP FakeJ1979Comm::FindConnectionPoint(REFIID iid, IConnectionPoint** out) {
    *out = nullptr;
    if (!IsEqualIID(iid, DIID_IJ1979CommEvents))
        return CONNECT_E_NOCONNECTION;
    *out = static_cast<IConnectionPoint*>(this);
    // The fake is its own connection point, so the pointer handed out counts as a reference to the
    // whole object and the caller has to release it.
    AddRef();
    return S_OK;
}

STDMETHODIMP FakeJ1979Comm::GetConnectionInterface(IID* iid) {
    *iid = DIID_IJ1979CommEvents;
    return S_OK;
}

STDMETHODIMP FakeJ1979Comm::GetConnectionPointContainer(IConnectionPointContainer** out) {
    *out = this;
    AddRef();
    return S_OK;
}

STDMETHODIMP FakeJ1979Comm::Advise(IUnknown* sink, DWORD* cookie) {
    kvcom::com_ptr<IDispatch> d;
    // The sink has to answer for the event interface itself; plain IDispatch is not enough. The
    // query runs before the lock is taken, so foreign code is not called with m_lock held.
    if (FAILED(sink->QueryInterface(DIID_IJ1979CommEvents, d.put_void())))
        return CONNECT_E_CANNOTCONNECT;
    std::lock_guard<std::mutex> g(m_lock);
    *cookie = m_nextCookie++;
    m_sinks.emplace_back(*cookie, std::move(d));
    return S_OK;
}

STDMETHODIMP FakeJ1979Comm::Unadvise(DWORD cookie) {
    std::lock_guard<std::mutex> g(m_lock);
    for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it)
        if (it->first == cookie) {
            // Returning at once matters, since erase invalidates the iterator. A cookie that is
            // unknown or already removed falls through to CONNECT_E_NOCONNECTION.
            m_sinks.erase(it);
            return S_OK;
        }
    return CONNECT_E_NOCONNECTION;
}

// Allocates a new string on each call, which the caller owns and must free; the other string
// getters do the same.
STDMETHODIMP FakeJ1979Comm::GetInterfaceDeviceName(BSTR* pbstr) {
    *pbstr = SysAllocString(L"Sim Device");
    return S_OK;
}

STDMETHODIMP FakeJ1979Comm::GetInterfaceDeviceMfgName(BSTR* pbstr) {
    *pbstr = SysAllocString(L"Sim Maker");
    return S_OK;
}

STDMETHODIMP FakeJ1979Comm::GetInterfaceDeviceID(BSTR* pbstr) {
    *pbstr = SysAllocString(L"SIM-1");
    return S_OK;
}

STDMETHODIMP FakeJ1979Comm::IsConnected(BOOL* pVal) {
    if (!pVal)
        return E_POINTER;
    *pVal = connected ? 1 : 0; // the server writes all four bytes
    return S_OK;
}

STDMETHODIMP FakeJ1979Comm::SetAutoReconnect(BOOL b) {
    return log("SetAutoReconnect(" + std::to_string(b) + ")", S_OK);
}

STDMETHODIMP FakeJ1979Comm::GetProtocolInfo(LONG* p, LONG* t, BOOL* f, LONG* b) {
    if (!p || !t || !f || !b)
        return E_INVALIDARG;
    *p = protocol;
    *t = idType;
    *f = fastInit;
    *b = baud;
    return S_OK;
}

STDMETHODIMP FakeJ1979Comm::SetProtocolHint(INT p, INT t, BOOL f, INT b) {
    return log("SetProtocolHint(" + std::to_string(p) + "," + std::to_string(t) + "," +
                   std::to_string(f) + "," + std::to_string(b) + ")",
               S_OK);
}

STDMETHODIMP FakeJ1979Comm::GetECUCount(LONG* pCount) {
    *pCount = static_cast<LONG>(ecus.size());
    return S_OK;
}

STDMETHODIMP FakeJ1979Comm::GetECUList(SAFEARRAY** items) {
    *items = makeArray<ULONG>(VT_UI4, ecus);
    return S_OK;
}

STDMETHODIMP FakeJ1979Comm::IsECUValid(ULONG id, BOOL* valid) {
    *valid = std::find(ecus.begin(), ecus.end(), id) != ecus.end();
    return S_OK;
}

STDMETHODIMP FakeJ1979Comm::GetCurrentPIDsByECU(ULONG id, SAFEARRAY** items) {
    // Checked first because operator[] below would add an entry for an unknown id. A known ECU
    // without an entry gets an empty list, and so a null array.
    if (std::find(ecus.begin(), ecus.end(), id) == ecus.end())
        return E_INVALIDARG;
    *items = makeArray<BYTE>(VT_UI1, supportedPids[id]);
    return S_OK;
}

STDMETHODIMP FakeJ1979Comm::RequestCurrentPIDValues(SAFEARRAY* items) {
    {
        // This scope must end before log() is called, which locks m_lock again.
        std::lock_guard<std::mutex> g(m_lock);
        kvcom::SafeArrayData<BYTE> d(items);
        m_lastPids.assign(d.begin(), d.end());
    }
    return log(joinBytes("RequestCurrentPIDValues", items), requestResult);
}

// Whether an ECU has values is decided by pidValues alone, not by ecus: a listed ECU without an
// entry gets E_INVALIDARG. The answers go out by position and their pid is not looked at, so a
// test must list them in the order of the request.
STDMETHODIMP FakeJ1979Comm::GetCurrentPIDValuesByECU(ULONG id, SAFEARRAY** states,
                                                     SAFEARRAY** values) {
    if (!states || !values)
        return E_POINTER;
    auto it = pidValues.find(id);
    if (it == pidValues.end())
        return E_INVALIDARG;
    const auto& answers = it->second;
    SAFEARRAY* s = SafeArrayCreateVector(VT_BOOL, 0, static_cast<ULONG>(answers.size()));
    SAFEARRAY* v = nullptr;
    if (twoDimensionalValues) {
        // The first bound varies fastest in a SAFEARRAY's memory, so 16 by n has the same layout
        // as the flat vector of n * 16, and one fill loop serves both.
        SAFEARRAYBOUND b[2] = {{16, 0}, {static_cast<ULONG>(answers.size()), 0}};
        v = SafeArrayCreate(VT_UI4, 2, b);
    } else {
        v = SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(answers.size() * 16));
    }
    VARIANT_BOOL* sd = nullptr;
    ULONG* vd = nullptr;
    SafeArrayAccessData(s, reinterpret_cast<void**>(&sd));
    SafeArrayAccessData(v, reinterpret_cast<void**>(&vd));
    for (size_t i = 0; i < answers.size(); ++i) {
        // A valid answer is marked with 1, not with VARIANT_TRUE, which is -1.
        sd[i] = answers[i].valid ? 1 : 0;
        // Packs 64 bytes into 16 ULONGs, lowest byte first. For the second answer (i = 1), byte 5
        // lands in vd[17], shifted left by 8. OR-ing works because new arrays start zeroed.
        for (size_t b = 0; b < 64; ++b)
            vd[i * 16 + b / 4] |= static_cast<ULONG>(answers[i].bytes[b]) << (8 * (b % 4));
    }
    // Both arrays are unlocked before they are handed over, as a locked SAFEARRAY can't be
    // destroyed by its new owner.
    SafeArrayUnaccessData(s);
    SafeArrayUnaccessData(v);
    *states = s;
    *values = v;
    return S_OK;
}

STDMETHODIMP FakeJ1979Comm::RequestFreezeFramePIDs(BYTE f) {
    return log("RequestFreezeFramePIDs(" + std::to_string(f) + ")", requestResult);
}

STDMETHODIMP FakeJ1979Comm::RequestFeezeFramePIDValues(BYTE f, SAFEARRAY* items) {
    // The frame number is joined to the name: frame 2 with byte 5 is logged as
    // "RequestFeezeFramePIDValues2(5)".
    return log(joinBytes("RequestFeezeFramePIDValues" + std::to_string(f), items), requestResult);
}

STDMETHODIMP FakeJ1979Comm::GetStoredDTCsByECU(ULONG, SAFEARRAY** items) {
    *items = makeArray<SHORT>(VT_I2, std::vector<SHORT>{0x0133});
    return S_OK;
}

STDMETHODIMP FakeJ1979Comm::RequestOBDMonitoringTIDResults(SAFEARRAY* items) {
    return log(joinBytes("RequestOBDMonitoringTIDResults", items), requestResult);
}

STDMETHODIMP FakeJ1979Comm::GetOBDMonitoringResult(ULONG, BYTE, BYTE, LONG* type, USHORT* v,
                                                   USHORT* mn, USHORT* mx, BYTE* s) {
    *type = monitorTestType;
    *v = 10;
    *mn = 1;
    *mx = 20;
    *s = 7;
    return S_OK;
}

STDMETHODIMP FakeJ1979Comm::RequestVehicleInfoValues(SAFEARRAY* items) {
    std::string s = "RequestVehicleInfoValues(";
    // The items are LONGs here, so joinBytes can't read them; the text has the same form.
    kvcom::SafeArrayData<LONG> d(items);
    for (size_t i = 0; i < d.size(); ++i)
        s += (i ? "," : "") + std::to_string(d[i]);
    return log(s + ")", requestResult);
}

STDMETHODIMP FakeJ1979Comm::GetVIN(BSTR* pbstr) {
    *pbstr = SysAllocString(L"1FAKE00000VIN0001");
    return S_OK;
}

STDMETHODIMP FakeJ1979Comm::IsSupports20ElementIPT(BOOL* p) {
    *p = 1;
    return S_OK;
}

} // namespace vehilinktest
