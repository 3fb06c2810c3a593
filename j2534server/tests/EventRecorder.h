/*
 * Receives a COM server's events in a test and keeps them for later checks. Invoke may run on any
 * thread: it turns the arguments into an EventCall and appends it under a lock. The test thread
 * then copies the list with Calls or blocks in WaitFor, which Invoke wakes.
 */
#pragma once
// An IJ1979CommEvents sink that records every call with its thread.
#include <windows.h>
#include <oaidl.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace qm8800::testing {

// Has one type per argument, while numbers and text take up only VT_I4 and VT_BSTR arguments; an
// argument of another kind shows just in the types.
struct EventCall {
    DISPID id;
    std::vector<long> numbers; // VT_I4 arguments in declared order
    std::wstring text;         // a VT_BSTR argument
    DWORD thread;
    std::vector<VARTYPE> types; // declared order
};

class EventRecorder : public IDispatch {
public:
    explicit EventRecorder(const IID& events) : m_events(events) {}

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        // The event interface is reached through IDispatch, so one pointer serves all three IDs.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
            IsEqualIID(iid, m_events)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return InterlockedIncrement(&m_refs); }
    // Reaching zero deletes nothing: whoever creates the recorder owns it and must keep it alive
    // while a server may still call it.
    STDMETHODIMP_(ULONG) Release() override { return InterlockedDecrement(&m_refs); }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT*,
                        EXCEPINFO*, UINT*) override {
        EventCall call{id, {}, {}, GetCurrentThreadId(), {}};
        if (!(flags & DISPATCH_METHOD))
            return DISP_E_MEMBERNOTFOUND;
        // COM passes arguments last first, so counting down restores the declared order: with
        // three, the indexes are 2, 1, 0.
        for (UINT i = params ? params->cArgs : 0; i-- > 0;) {
            const VARIANT& v = params->rgvarg[i];
            call.types.push_back(v.vt);
            if (v.vt == VT_I4)
                call.numbers.push_back(v.lVal);
            else if (v.vt == VT_BSTR)
                call.text.assign(v.bstrVal, SysStringLen(v.bstrVal));
        }
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_calls.push_back(call);
        }
        m_changed.notify_all();
        return S_OK;
    }

    void Clear() {
        std::lock_guard<std::mutex> hold(m_lock);
        m_calls.clear();
    }
    std::vector<EventCall> Calls() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_calls;
    }
    // Waits until an event with that dispid arrived; generous time-out.
    bool WaitFor(DISPID id, EventCall* out, DWORD ms = 30000) {
        std::unique_lock<std::mutex> hold(m_lock);
        auto found = [&] {
            for (const auto& c : m_calls)
                if (c.id == id) {
                    if (out)
                        *out = c;
                    return true;
                }
            return false;
        };
        // Calls already recorded count too, so an event that came before the wait is not missed;
        // use Clear first to wait for a new one. On time-out it returns false.
        return m_changed.wait_for(hold, std::chrono::milliseconds(ms), found);
    }

private:
    // Kept as a reference, so the IID must outlive the recorder.
    const IID& m_events;
    LONG m_refs = 1;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<EventCall> m_calls;
};

} // namespace qm8800::testing
