// The test's client: an IJ1979DataEvents sink that records every event with
// its arguments and the thread it arrived on.
#pragma once

#include "Vehilink.h"

#include "kvcom/ComObject.h"

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace vehilinktest {

// One delivered event. Strings go to text and everything else to args, so args can be shorter than
// types and its indexes skip string parameters.
struct EventRecord {
    DISPID id;
    std::vector<LONG> args; // in declaration order; VT_BOOL/VT_I4 widened
    std::vector<VARTYPE> types;
    std::wstring text;
    DWORD thread;
};

class ClientSink final : public kvcom::ComObject<ClientSink, IDispatch> {
public:
    static constexpr bool kHoldsModule = false;

    // Returns a copy made under the lock, so a test can walk it while other threads keep
    // recording.
    std::vector<EventRecord> Events() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_events;
    }
    // Just the dispids with their first argument, "id:arg".
    std::vector<std::string> Trace() {
        std::vector<std::string> t;
        for (const EventRecord& e : Events()) {
            char buf[64];
            // args is also empty for an event that carries only a string, so that prints as its
            // dispid alone. Arguments beyond the second are not printed. Event 6 with 0x40500
            // becomes "6:40500".
            if (e.args.empty())
                snprintf(buf, sizeof buf, "%lX", static_cast<unsigned long>(e.id));
            else if (e.args.size() == 1)
                snprintf(buf, sizeof buf, "%lX:%lX", static_cast<unsigned long>(e.id),
                         static_cast<unsigned long>(e.args[0]));
            else
                snprintf(buf, sizeof buf, "%lX:%lX,%lX", static_cast<unsigned long>(e.id),
                         static_cast<unsigned long>(e.args[0]),
                         static_cast<unsigned long>(e.args[1]));
            t.push_back(buf);
        }
        return t;
    }
    // Called for each event on the thread that delivers it, after recording.
    std::function<void(const EventRecord&)> onEvent;

    void Clear() {
        std::lock_guard<std::mutex> g(m_lock);
        m_events.clear();
    }

    STDMETHODIMP QueryExtraInterface(REFIID iid, void** out) {
        // A dispinterface adds no vtable entries to IDispatch, so the same pointer serves for the
        // event interface. Without this answer a connection point could not get the interface it
        // asks for in Advise.
        if (IsEqualIID(iid, DIID_IJ1979DataEvents)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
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
        EventRecord e{id, {}, {}, L"", GetCurrentThreadId()};
        // COM stores the arguments last first, so counting down from cArgs - 1 to 0 restores the
        // declared order. Missing parameters count as none, and the test before the decrement
        // keeps the unsigned index from wrapping.
        for (UINT i = p ? p->cArgs : 0; i-- > 0;) {
            const VARIANT& v = p->rgvarg[i];
            e.types.push_back(v.vt);
            if (v.vt == VT_BSTR)
                e.text = v.bstrVal ? v.bstrVal : L"";
            else if (v.vt == VT_BOOL)
                e.args.push_back(v.boolVal);
            else
                e.args.push_back(v.lVal);
        }
        {
            // The lock is given up before onEvent runs, so that a handler may call Events(),
            // Trace() or Clear() without deadlocking on the same mutex.
            std::lock_guard<std::mutex> g(m_lock);
            m_events.push_back(e);
        }
        if (onEvent)
            onEvent(e);
        return S_OK;
    }

private:
    std::mutex m_lock;
    std::vector<EventRecord> m_events;
};

} // namespace vehilinktest
