// The port control's events as a test sees them: each message's bytes and
// each error code with the argument's type, in order, from whatever thread
// fires them.
#pragma once

#include "DnvPax1Comm.h"

#include <windows.h>
#include <oaidl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// Records COM events for tests to examine later. The source calls Invoke, which turns the
// arguments into a PortEvent, runs the optional handler, then stores the event under a lock and
// wakes waiting threads. Tests wait with waitForCount and read copies through events().
struct PortEvent {
    DISPID id = 0;
    // The type of the event's first argument; it stays VT_EMPTY for an event without arguments.
    VARTYPE vt = VT_EMPTY;
    std::vector<std::uint8_t> bytes; // OnIncomingMessage
    long hr = 0;                     // OnError
    std::vector<long> longs;         // every VT_I4 argument, first to last
};

class PortEventLog : public IDispatch {
public:
    // The events interface it answers (the tester object's, for its tests).
    explicit PortEventLog(const IID& events = DIID__IDnvPortControlEvents) : m_iid(events) {}

    // A connection point asks its sink for the events interface by its own identifier, so that one
    // is answered too, with the same IDispatch pointer.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
            IsEqualIID(iid, m_iid)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
    // Only counts. The log belongs to the test that declares it, so reaching zero must not delete
    // it.
    STDMETHODIMP_(ULONG) Release() override { return --m_refs; }
    STDMETHODIMP GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        PortEvent e;
        e.id = id;
        // COM passes arguments last to first, so the loop runs downwards to restore their order:
        // (5, 1, 1000) lies in the array as 1000, 1, 5. Null params give no rounds.
        for (UINT i = params ? params->cArgs : 0; i-- > 0;)
            if (params->rgvarg[i].vt == VT_I4)
                e.longs.push_back(params->rgvarg[i].lVal);
        if (params && params->cArgs >= 1) {
            const VARIANT& a = params->rgvarg[params->cArgs - 1];
            e.vt = a.vt;
            if (a.vt == (VT_ARRAY | VT_UI1) && a.parray) {
                void* data = nullptr;
                if (SUCCEEDED(SafeArrayAccessData(a.parray, &data))) {
                    const auto* b = static_cast<const std::uint8_t*>(data);
                    // Copied because the array belongs to the caller and may be gone once Invoke
                    // returns. One dimension is assumed.
                    e.bytes.assign(b, b + a.parray->rgsabound[0].cElements);
                    SafeArrayUnaccessData(a.parray);
                }
            } else if (a.vt == VT_I4) {
                e.hr = a.lVal;
            }
        }
        // Called outside the lock, so a handler may call events() without blocking itself.
        if (onEvent)
            onEvent(e);
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_events.push_back(e);
        }
        m_changed.notify_all();
        return S_OK;
    }

    std::vector<PortEvent> events() const {
        std::lock_guard<std::mutex> g(m_lock);
        return m_events;
    }
    void clear() {
        std::lock_guard<std::mutex> g(m_lock);
        m_events.clear();
    }
    // Events already stored count at once. It blocks without running a message loop, so it suits
    // events fired from other threads.
    bool waitForCount(std::size_t n, std::chrono::milliseconds timeout = std::chrono::seconds(20)) {
        std::unique_lock<std::mutex> g(m_lock);
        return m_changed.wait_for(g, timeout, [&] { return m_events.size() >= n; });
    }

    // Called inside the event, on the firing thread.
    std::function<void(const PortEvent&)> onEvent;

private:
    IID m_iid;
    std::atomic<ULONG> m_refs{1};
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<PortEvent> m_events;
};
