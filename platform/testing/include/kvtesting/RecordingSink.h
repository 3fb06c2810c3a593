// An IDispatch event sink that records every event a control fires on one
// source interface: dispid, the first argument's type and value, in order.
// It lives on the test's stack (its reference count is only watched).
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <atomic>
#include <mutex>
#include <vector>

namespace kvtest {

// Invoke reduces each event to its dispid, one argument and the source interface, then appends it
// to a list under a lock. Readers copy that list under the same lock, so a test can look while
// events still arrive. Reference counting never frees the sink, so its owner must unadvise it
// before it goes out of scope.
struct Event {
    DISPID id;
    VARTYPE vt;
    LONG value;
    IID source;
};

class RecordingSink : public IDispatch {
public:
    explicit RecordingSink(const IID& source) : m_source(source) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        // The source interface is answered with the plain IDispatch pointer, since its events
        // arrive through Invoke.
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDispatch) ||
            IsEqualIID(iid, m_source)) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++m_refs; }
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
        Event e{id, VT_EMPTY, 0, m_source};
        if (params && params->cArgs > 0) {
            const VARIANT& a = params->rgvarg[0];
            e.vt = a.vt;
            // The union member is read by its type: VARIANT_TRUE is recorded as -1, not 1.
            e.value = a.vt == VT_BOOL ? a.boolVal : a.vt == VT_I2 ? a.iVal : a.lVal;
        }
        std::lock_guard<std::mutex> guard(m_lock);
        m_events.push_back(e);
        return S_OK;
    }
    std::vector<Event> Events() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_events;
    }
    void Clear() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_events.clear();
    }
    bool Has(DISPID id) const {
        // Events() locks and returns a copy; holding m_lock here as well would lock a
        // non-recursive mutex twice.
        for (const Event& e : Events())
            if (e.id == id)
                return true;
        return false;
    }
    ULONG refs() const { return m_refs; }

private:
    IID m_source;
    // Starts at 1 for the owner, so balanced AddRef and Release calls bring refs() back to 1.
    std::atomic<ULONG> m_refs{1};
    mutable std::mutex m_lock;
    std::vector<Event> m_events;
};

} // namespace kvtest
