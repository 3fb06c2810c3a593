// The reception thread's sink of the serial-port control's events. The
// control holds its sinks, so the thread does not advise itself: this small
// object forwards data-received (8) and line-error (9) events while attached.
#pragma once

#include "PortCtl.h"
#include "kvcom/ComObject.h"

#include <oaidl.h>

namespace dnvwbits {

class CDnvWBitsCommThread;

class PortEvents : public kvcom::ComObject<PortEvents, IDispatch> {
public:
    static constexpr DISPID kCharactersAvailable = 8;
    static constexpr DISPID kLineStatusError = 9;

    void attach(CDnvWBitsCommThread* target) noexcept { m_target = target; }
    void detach() noexcept { m_target = nullptr; }
    HRESULT QueryExtraInterface(REFIID iid, void** out) noexcept {
        if (!IsEqualIID(iid, DIID__IPortCtlEvents))
            return E_NOINTERFACE;
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }

    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                        VARIANT* result, EXCEPINFO* info, UINT* argError) override;

private:
    CDnvWBitsCommThread* m_target = nullptr;
};

} // namespace dnvwbits
