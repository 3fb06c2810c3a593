// The link's connection to the serial-port control's events. The control
// holds its sinks, so the link does not advise itself: this small object
// forwards each event to the link while attached, and the link detaches it
// when it lets the control go (no cycle keeps a released link alive).
#pragma once

#include "PortCtl.h"
#include "kvcom/ComObject.h"

#include <oaidl.h>

namespace dnv {

class CSerialLink;

class PortEventSink : public kvcom::ComObject<PortEventSink, IDispatch> {
public:
    void attach(CSerialLink* target) noexcept { m_target = target; }
    void detach() noexcept { m_target = nullptr; }
    // The control connects only a sink of its event interface.
    HRESULT QueryExtraInterface(REFIID iid, void** out) noexcept {
        if (!IsEqualIID(iid, DIID__IPortCtlEvents))
            return E_NOINTERFACE;
        *out = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }

    STDMETHODIMP GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID iid, LCID lcid, WORD flags, DISPPARAMS* params,
                        VARIANT* result, EXCEPINFO* info, UINT* argError) override;

private:
    CSerialLink* m_target = nullptr;
};

} // namespace dnv
