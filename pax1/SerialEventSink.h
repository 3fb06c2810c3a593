// The port control's sink on the serial-port control's events: only the
// data-received event matters; it is forwarded while attached.
#pragma once

#include "PortCtl.h"

#include "kvcom/ComObject.h"

#include <oaidl.h>

namespace pax1 {

class CDnvPortControl;

class CSerialEventSink : public kvcom::ComObject<CSerialEventSink, IDispatch> {
public:
    // The pointer is bare and takes no reference, so the target has to call detach() before it
    // goes away.
    void attach(CDnvPortControl* target) noexcept { m_target = target; }
    void detach() noexcept { m_target = nullptr; }
    // A connection point asks a sink for the event interface by that interface's own IID. It is a
    // dispinterface, whose calls arrive through IDispatch::Invoke, so the IDispatch pointer
    // answers for it, with a reference for the caller.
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
    CDnvPortControl* m_target = nullptr;
};

} // namespace pax1
