// IPersistStreamInit over a class's own state format. The class supplies
// (public) `HRESULT LoadState(IStream*)`, `HRESULT SaveState(IStream*)` and
// optionally `HRESULT InitNewState()`; it calls setDirty(true) when its
// persistent state changes. GetSizeMax is not offered (E_NOTIMPL).
#pragma once

#include <windows.h>
#include <ocidl.h>

namespace kvcom {

template <class Derived, const CLSID& Clsid> class PersistStreamInit : public IPersistStreamInit {
public:
    using Interface = IPersistStreamInit;

    STDMETHODIMP GetClassID(CLSID* id) override {
        if (!id)
            return E_POINTER;
        *id = Clsid;
        return S_OK;
    }
    STDMETHODIMP IsDirty() override { return m_dirty ? S_OK : S_FALSE; }
    STDMETHODIMP Load(IStream* stream) override {
        if (!stream)
            return E_POINTER;
        HRESULT hr = self()->LoadState(stream);
        if (SUCCEEDED(hr))
            m_dirty = false;
        return hr;
    }
    STDMETHODIMP Save(IStream* stream, BOOL clearDirty) override {
        if (!stream)
            return E_POINTER;
        HRESULT hr = self()->SaveState(stream);
        if (SUCCEEDED(hr) && clearDirty)
            m_dirty = false;
        return hr;
    }
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    STDMETHODIMP InitNew() override {
        HRESULT hr = S_OK;
        if constexpr (requires(Derived * d) { d->InitNewState(); })
            hr = self()->InitNewState();
        if (SUCCEEDED(hr))
            m_dirty = false;
        return hr;
    }

    bool dirty() const noexcept { return m_dirty; }
    void setDirty(bool dirty) noexcept { m_dirty = dirty; }

private:
    Derived* self() noexcept { return static_cast<Derived*>(this); }
    bool m_dirty = false;
};

} // namespace kvcom
