// A minimal event source for sink tests: one connection point that fires
// through each advised sink's IDispatch::Invoke, arguments last first.
#pragma once

#include <ocidl.h>
#include <olectl.h>

#include <utility>
#include <vector>

namespace kvtest {

class FakeSource : public IConnectionPointContainer, public IConnectionPoint {
public:
    explicit FakeSource(const IID& iid) : m_iid(iid) {}

    // When set, Unadvise first fires this dispid to every sink still connected.
    DISPID fireDuringUnadvise = DISPID_UNKNOWN;

    HRESULT Fire(DISPID id, std::vector<VARIANT> naturalOrder, UINT* argErr = nullptr) {
        std::vector<VARIANT> reversed(naturalOrder.rbegin(), naturalOrder.rend());
        DISPPARAMS dp{reversed.empty() ? nullptr : reversed.data(), nullptr,
                      static_cast<UINT>(reversed.size()), 0};
        HRESULT last = S_OK;
        auto sinks = m_sinks; // a sink may unadvise while we fire
        for (auto& [cookie, sink] : sinks) {
            VARIANT result;
            VariantInit(&result);
            UINT err = 0;
            last = sink->Invoke(id, IID_NULL, 0x400, DISPATCH_METHOD, &dp, &result, nullptr, &err);
            if (argErr)
                *argErr = err;
            VariantClear(&result);
        }
        return last;
    }
    size_t SinkCount() const { return m_sinks.size(); }
    IUnknown* unk() { return static_cast<IConnectionPointContainer*>(this); }

    // IUnknown (lives on the test's stack)
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IConnectionPointContainer))
            *out = static_cast<IConnectionPointContainer*>(this);
        else if (IsEqualIID(iid, IID_IConnectionPoint))
            *out = static_cast<IConnectionPoint*>(this);
        else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }

    // IConnectionPointContainer
    STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints**) override { return E_NOTIMPL; }
    STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** point) override {
        if (!IsEqualIID(iid, m_iid)) {
            *point = nullptr;
            return CONNECT_E_NOCONNECTION;
        }
        *point = this;
        return S_OK;
    }

    // IConnectionPoint
    STDMETHODIMP GetConnectionInterface(IID* iid) override {
        *iid = m_iid;
        return S_OK;
    }
    STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** c) override {
        *c = this;
        return S_OK;
    }
    STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override {
        IDispatch* d = nullptr;
        if (FAILED(sink->QueryInterface(m_iid, reinterpret_cast<void**>(&d))))
            return CONNECT_E_CANNOTCONNECT;
        m_sinks.emplace_back(++m_next, d);
        *cookie = m_next;
        return S_OK;
    }
    STDMETHODIMP Unadvise(DWORD cookie) override {
        if (fireDuringUnadvise != DISPID_UNKNOWN)
            Fire(fireDuringUnadvise, {});
        for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it) {
            if (it->first == cookie) {
                it->second->Release();
                m_sinks.erase(it);
                return S_OK;
            }
        }
        return CONNECT_E_NOCONNECTION;
    }
    STDMETHODIMP EnumConnections(IEnumConnections**) override { return E_NOTIMPL; }

private:
    IID m_iid;
    DWORD m_next = 0;
    std::vector<std::pair<DWORD, IDispatch*>> m_sinks;
};

inline VARIANT Var(VARTYPE vt) {
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    return v;
}
inline VARIANT I2(SHORT x) {
    VARIANT v = Var(VT_I2);
    v.iVal = x;
    return v;
}
inline VARIANT I4(LONG x) {
    VARIANT v = Var(VT_I4);
    v.lVal = x;
    return v;
}
inline VARIANT R8(double x) {
    VARIANT v = Var(VT_R8);
    v.dblVal = x;
    return v;
}
inline VARIANT Bool(VARIANT_BOOL x) {
    VARIANT v = Var(VT_BOOL);
    v.boolVal = x;
    return v;
}
// Borrowed BSTR: the caller keeps ownership.
inline VARIANT Str(BSTR s) {
    VARIANT v = Var(VT_BSTR);
    v.bstrVal = s;
    return v;
}

} // namespace kvtest
