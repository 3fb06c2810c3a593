// A stand-in OBD data server for the control tests: it answers the calls a
// test needs, counts every call it sees, and fires its events exactly when
// the test says so, from whichever thread the test calls Fire on. That
// makes races with the data server's own thread deterministic.
#pragma once

#include "DataServerStub.h"
#include "ObdResults.h"

#include "kvcom/Bstr.h"

#include <olectl.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace obdtest {

// Typed as LONG because that is what Fire passes on as an event argument.
inline constexpr LONG kResultOk = J1979_OK;

// The object is its own connection point container and connection point, with one reference count
// for all interfaces. Release deletes it, so it must be created with new. One mutex guards the
// call counts and the sink; it is not recursive, so no code that may call back into the server
// should run while it is held.
class FakeDataServer : public DataServerStub,
                       public IConnectionPointContainer,
                       public IConnectionPoint {
public:
    // Emission ECUs the server reports after a scan.
    std::vector<ULONG> ecus{0x7E8, 0x7E9};
    // DDPs every ECU supports (none by default: a scan then needs no values).
    std::vector<LONG> supportedDdps;
    // Atomic so that a test can change it while another thread asks IsConnected. The plain fields
    // around it have no such protection and should be set before other threads use the server.
    std::atomic<bool> connected{true};
    // Answers a clear at once with success (the event arrives as a post).
    bool answerClear = true;
    // Answers of the value calls, per ECU; unset, the defaults below.
    std::function<HRESULT(ULONG ecu, SAFEARRAY** states, SAFEARRAY** values)> valuesOf;
    // When set, it replaces supportedDdps for all ECUs. The array pointer is already null when it
    // runs, so it may return without filling it.
    std::function<HRESULT(ULONG ecu, SAFEARRAY** items)> ddpsOf;
    // Unset, the vehicle information is a null array with S_OK.
    std::function<HRESULT(ULONG ecu, LONG type, SAFEARRAY** bytes)> infoOf;
    // Runs inside GetCurrentDDPTickCount, the first call of every value fetch.
    std::function<void()> onTickCount;
    // Runs inside DisconnectFromVehicle (for instance to report it).
    std::function<void()> onDisconnect;
    // Calls refused with this HRESULT, with kRefusedText as error information.
    std::map<std::string, HRESULT> refuse;
    // The ECU whose stored codes the data server did not retrieve.
    ULONG codesLostFor = 0;
    static constexpr const wchar_t* kRefusedText = L"Stand-in data server refused the request.";

    // The key is the method's name as passed to Note, and a call not yet seen counts as 0. A
    // derived class that overrides a method without calling this one takes it out of the count.
    int Count(const std::string& call) const {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_calls.find(call);
        return it == m_calls.end() ? 0 : it->second;
    }
    // Tells whether a sink is connected now, not whether one ever was.
    bool Advised() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_sink != nullptr;
    }
    // Includes the creator's own reference, so a server nobody else holds reports 1.
    ULONG References() const { return m_refs; }

    // Fires an event with no or one long argument, or two (frame, code).
    void Fire(DISPID id) { FireArgs(id, {}); }
    // Invokes the sink on the calling thread and returns when the sink has. Without a sink it does
    // nothing.
    void Fire(DISPID id, LONG code) { FireArgs(id, {code}); }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        // IUnknown is answered with the IJ1979Data pointer whichever interface was asked. COM
        // identity needs one fixed IUnknown pointer, and the class inherits several.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
            IsEqualIID(iid, IID_IJ1979Data))
            *out = static_cast<IJ1979Data*>(this);
        else if (IsEqualIID(iid, IID_IConnectionPointContainer))
            *out = static_cast<IConnectionPointContainer*>(this);
        else if (IsEqualIID(iid, IID_IConnectionPoint))
            *out = static_cast<IConnectionPoint*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        // Common to the three successful branches; the caller owns this reference.
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    STDMETHODIMP_(ULONG) Release() override {
        // The new count is kept in a local because m_refs is gone once the object has deleted
        // itself.
        const ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

    // IConnectionPointContainer
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
    STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
        if (!point)
            return E_POINTER;
        *point = nullptr;
        // The data server's events are the one outgoing interface offered. The out pointer has
        // been cleared before this failure return.
        if (!IsEqualIID(iid, DIID_IJ1979DataEvents))
            return CONNECT_E_NOCONNECTION;
        *point = this;
        // The connection point is this same object, so a client holding it keeps the whole server
        // alive.
        AddRef();
        return S_OK;
    }
    // IConnectionPoint: one sink.
    STDMETHODIMP GetConnectionInterface(IID* iid) override {
        if (!iid)
            return E_POINTER;
        *iid = DIID_IJ1979DataEvents;
        return S_OK;
    }
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** c) override {
        if (!c)
            return E_POINTER;
        *c = this;
        // Container and connection point are one object, but the caller still gets a reference of
        // its own to release.
        AddRef();
        return S_OK;
    }
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override {
        if (!sink || !cookie)
            return E_POINTER;
        // The sink is asked for IDispatch before the lock is taken, since that runs foreign code.
        // A sink without it cannot receive events, as FireArgs delivers through Invoke.
        IDispatch* dispatch = nullptr;
        if (FAILED(sink->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch))))
            return CONNECT_E_CANNOTCONNECT;
        std::lock_guard<std::mutex> guard(m_lock);
        // A second sink is refused, and the reference just obtained from it is given back.
        if (m_sink) {
            dispatch->Release();
            return CONNECT_E_ADVISELIMIT;
        }
        // Takes over the reference from QueryInterface, so there is no further AddRef. With a
        // single sink the cookie can be the constant 1.
        m_sink = dispatch;
        *cookie = 1;
        return S_OK;
    }
    STDMETHODIMP Unadvise(DWORD cookie) override {
        // The pointer is moved out under the lock and released after it. The last Release may
        // destroy the sink, whose code could call the server again and block on the mutex.
        IDispatch* old = nullptr;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            if (cookie != 1 || !m_sink)
                return CONNECT_E_NOCONNECTION;
            old = m_sink;
            m_sink = nullptr;
        }
        old->Release();
        return S_OK;
    }
    STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

    // IJ1979Data: what the tests use.
    STDMETHODIMP IsConnected(VARIANT_BOOL* value) override {
        // Note's return value is dropped here, so an entry in refuse does not change what this
        // method returns. Methods that return Note's result pass the refusal on.
        Note("IsConnected");
        if (!value)
            return E_POINTER;
        *value = connected ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    }
    // Still connected until the disconnect is reported (onDisconnect).
    STDMETHODIMP DisconnectFromVehicle() override {
        Note("DisconnectFromVehicle");
        // Runs on the caller's thread before the call returns, so a test can report the disconnect
        // from within the request itself.
        if (onDisconnect)
            onDisconnect();
        return S_OK;
    }
    STDMETHODIMP RequestECUs() override { return Note("RequestECUs"); }
    STDMETHODIMP GetECUList(SAFEARRAY** items) override {
        Note("GetECUList");
        if (!items)
            return E_POINTER;
        *items = ::SafeArrayCreateVector(VT_UI4, 0, static_cast<ULONG>(ecus.size()));
        // SafeArrayPutElement copies the id, so ecus may change afterwards. The caller owns the
        // array.
        for (LONG i = 0; i < static_cast<LONG>(ecus.size()); ++i)
            ::SafeArrayPutElement(*items, &i, &ecus[i]);
        return S_OK;
    }
    STDMETHODIMP GetECUInfo(ULONG, LONG* idType, LONG* ecuType, BSTR* description) override {
        Note("GetECUInfo");
        // Out pointers are optional here: each one is checked before it is filled.
        Zero(idType);
        Zero(ecuType);
        if (idType)
            *idType = 2;
        if (ecuType)
            *ecuType = 1;
        // A fresh string that the caller must free. The id is ignored, so all ECUs get the same
        // description.
        if (description)
            *description = ::SysAllocString(L"Engine");
        return S_OK;
    }
    STDMETHODIMP GetECUCount(LONG* count) override {
        Note("GetECUCount");
        if (count)
            *count = static_cast<LONG>(ecus.size());
        return S_OK;
    }
    STDMETHODIMP RequestCurrentDDPs() override { return Note("RequestCurrentDDPs"); }
    STDMETHODIMP GetCurrentDDPsByECU(ULONG ecu, SAFEARRAY** items) override {
        Note("GetCurrentDDPsByECU");
        if (!items)
            return E_POINTER;
        *items = nullptr;
        if (ddpsOf)
            return ddpsOf(ecu, items);
        // Success with a null array is the answer for no DDPs, so callers must accept null as well
        // as a filled array.
        if (supportedDdps.empty())
            return S_OK;
        *items = ::SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(supportedDdps.size()));
        for (LONG i = 0; i < static_cast<LONG>(supportedDdps.size()); ++i)
            ::SafeArrayPutElement(*items, &i, &supportedDdps[i]);
        return S_OK;
    }
    STDMETHODIMP RequestCurrentDDPValues(SAFEARRAY*) override {
        return Note("RequestCurrentDDPValues");
    }
    STDMETHODIMP RequestFreezeFrameDDPValues(unsigned char, SAFEARRAY*) override {
        return Note("RequestFreezeFrameDDPValues");
    }
    // One value per request of DDP 0 (number of stored codes): 0 codes.
    STDMETHODIMP GetCurrentDDPValuesByECU(ULONG ecu, SAFEARRAY** states,
                                          SAFEARRAY** values) override {
        Note("GetCurrentDDPValuesByECU");
        if (!states || !values)
            return E_POINTER;
        *states = *values = nullptr;
        // Both arrays are null when the callback takes over, so a callback that returns early
        // leaves no stray pointers. Its HRESULT becomes the method's.
        if (valuesOf)
            return valuesOf(ecu, states, values);
        *states = ::SafeArrayCreateVector(VT_BOOL, 0, 1);
        *values = ::SafeArrayCreateVector(VT_VARIANT, 0, 1);
        LONG at = 0;
        VARIANT_BOOL state = VARIANT_TRUE;
        ::SafeArrayPutElement(*states, &at, &state);
        VARIANT v;
        ::VariantInit(&v);
        // The variant holds a plain number and the array stores a copy of it, so nothing has to be
        // cleared afterwards.
        v.vt = VT_I4;
        v.lVal = 0;
        ::SafeArrayPutElement(*values, &at, &v);
        return S_OK;
    }
    STDMETHODIMP GetCurrentDDPTickCount(LONG* tick) override {
        Note("GetCurrentDDPTickCount");
        // Called before the tick is written and without the lock held, so the callback may fire
        // events or call the server in the middle of a fetch.
        if (onTickCount)
            onTickCount();
        if (tick)
            *tick = 1000;
        return S_OK;
    }
    STDMETHODIMP GetFreezeFrameDDPsByECU(ULONG, BYTE, SAFEARRAY** items) override {
        Note("GetFreezeFrameDDPsByECU");
        Zero(items);
        return S_OK;
    }
    STDMETHODIMP GetFreezeFrameDDPValuesByECU(ULONG, BYTE, SAFEARRAY** states,
                                              SAFEARRAY** values) override {
        Note("GetFreezeFrameDDPValuesByECU");
        Zero(states);
        Zero(values);
        return S_OK;
    }
    STDMETHODIMP GetVehicleInfoValueByECU(ULONG ecu, LONG type, SAFEARRAY** bytes) override {
        Note("GetVehicleInfoValueByECU");
        if (!bytes)
            return E_POINTER;
        *bytes = nullptr;
        // A callback's HRESULT is returned unchanged; the array is already null if it fails.
        return infoOf ? infoOf(ecu, type, bytes) : S_OK;
    }
    STDMETHODIMP GetStoredDTCsByECU(ULONG ecuId, SAFEARRAY** items) override {
        Zero(items);
        const HRESULT hr = Note("GetStoredDTCsByECU");
        // The lost ECU wins over any refusal. With codesLostFor at 0x7E8 that ECU gets the
        // failure, while 0x7E9 gets whatever Note returned. The call is counted either way.
        return ecuId == codesLostFor ? static_cast<HRESULT>(0x8004050F) : hr;
    }
    STDMETHODIMP RequestClearEmissionsInfo() override {
        Note("RequestClearEmissionsInfo");
        // The event reaches the sink before this request has returned. A test that needs the time
        // in between sets answerClear to false and fires the event itself.
        if (answerClear)
            Fire(DATAEV_OnClearEmissionsCompleted, kResultOk);
        return S_OK;
    }
    STDMETHODIMP GetEmissionsClearStatus(ULONG, LONG* status) override {
        Note("GetEmissionsClearStatus");
        if (status)
            *status = 0;
        return S_OK;
    }
    // Answered at once with success.
    STDMETHODIMP RequestOnboardControlTIDs() override {
        Note("RequestOnboardControlTIDs");
        // Fired from inside the request, so the sink hears of the completion before the caller
        // sees S_OK.
        Fire(DATAEV_OnOnboardControlTIDs, kResultOk);
        return S_OK;
    }
    // Every ECU offers the leak test (test id 1).
    STDMETHODIMP GetOnboardControlTIDsByECU(ULONG, SAFEARRAY** tids) override {
        Note("GetOnboardControlTIDsByECU");
        if (!tids)
            return E_POINTER;
        *tids = ::SafeArrayCreateVector(VT_UI1, 0, 1);
        // The array has a single element, at index 0.
        LONG at = 0;
        BYTE id = 1;
        ::SafeArrayPutElement(*tids, &at, &id);
        return S_OK;
    }
    STDMETHODIMP RequestOnboardControl(BYTE) override {
        Note("RequestOnboardControl");
        // Reports completion with success whatever leakResults holds; the outcome per ECU is read
        // separately afterwards.
        Fire(DATAEV_OnOnboardControlCompleted, kResultOk);
        return S_OK;
    }
    // The leak test's result per ECU (0 accepted, -1 no response).
    std::map<ULONG, LONG> leakResults;
    STDMETHODIMP GetOnboardControlResultsByECU(ULONG ecu, BYTE, LONG* result,
                                               BYTE* value) override {
        Note("GetOnboardControlResultsByECU");
        Zero(value);
        // The result comes from the map, 0 if the ECU has no entry, and the value is zeroed. A
        // test that needs other values has to override this method.
        if (result)
            *result = leakResults.count(ecu) ? leakResults[ecu] : 0;
        return S_OK;
    }
    STDMETHODIMP InitializeDataSequence() override { return Note("InitializeDataSequence"); }
    STDMETHODIMP StartDataSequence() override { return Note("StartDataSequence"); }
    // Like a data server whose engine is idle: nothing is reported.
    STDMETHODIMP EndDataSequence() override { return Note("EndDataSequence"); }
    STDMETHODIMP CancelRequestInProgress() override { return Note("CancelRequestInProgress"); }

private:
    // Counts the call and looks up its refusal. A refused call is counted too, so Count gives
    // attempts and not successes.
    HRESULT Note(const char* call) {
        HRESULT hr = S_OK;
        {
            // The lock covers the count and the lookup only; the COM calls below run without it.
            std::lock_guard<std::mutex> guard(m_lock);
            ++m_calls[call];
            auto it = refuse.find(call);
            if (it != refuse.end())
                hr = it->second;
        }
        // Error information belongs to the calling thread, so it must be set here, during the
        // refused call. If creating it fails, the HRESULT is still returned, just without the
        // text.
        if (FAILED(hr)) {
            ICreateErrorInfo* create = nullptr;
            if (SUCCEEDED(::CreateErrorInfo(&create))) {
                create->SetDescription(const_cast<LPOLESTR>(kRefusedText));
                IErrorInfo* info = nullptr;
                if (SUCCEEDED(
                        create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)))) {
                    ::SetErrorInfo(0, info);
                    // SetErrorInfo holds its own reference, so both local ones are released.
                    info->Release();
                }
                create->Release();
            }
        }
        return hr;
    }
    // The sink is called outside the lock because it may call the server from its handler, which
    // would block on m_lock in Note. The extra reference keeps it alive if another thread
    // unadvises meanwhile, so an event can still arrive after Unadvise has returned.
    void FireArgs(DISPID id, std::vector<LONG> args) {
        IDispatch* sink = nullptr;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            sink = m_sink;
            if (sink)
                sink->AddRef();
        }
        if (!sink)
            return;
        // Arguments travel last first.
        std::vector<VARIANT> values(args.size());
        // Invoke expects the arguments in reverse. For {3, 7} the first slot gets args[1], 7, and
        // the second gets args[0], 3.
        for (size_t i = 0; i < args.size(); ++i) {
            ::VariantInit(&values[i]);
            values[i].vt = VT_I4;
            values[i].lVal = args[args.size() - 1 - i];
        }
        // No named arguments are passed. An event without arguments gets a null pointer and a
        // count of 0.
        DISPPARAMS params{values.empty() ? nullptr : values.data(), nullptr,
                          static_cast<UINT>(values.size()), 0};
        VARIANT result;
        ::VariantInit(&result);
        // What the sink returns is ignored: the server fires and carries on.
        sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr,
                     nullptr);
        ::VariantClear(&result);
        // Gives back the reference taken under the lock. It may be the last one if the sink was
        // unadvised during the call.
        sink->Release();
    }

    // Starts at 1 for whoever created the object, and is atomic because references may be taken
    // and released on several threads.
    std::atomic<ULONG> m_refs{1};
    // Mutable so that the const queries Count and Advised can lock it.
    mutable std::mutex m_lock;
    std::map<std::string, int> m_calls;
    // Holds a reference from Advise until Unadvise; null means no sink is connected.
    IDispatch* m_sink = nullptr;
};

} // namespace obdtest
