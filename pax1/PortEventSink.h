// The tester object's sink on the port control's events. It may be called on
// the TCP reader thread, so it only copies what arrived and posts it to the
// object's window, where everything else happens.
#pragma once

#include "kvcom/ComObject.h"

#include <oaidl.h>

#include <atomic>

namespace pax1 {

constexpr UINT kMsgIncoming = WM_USER + 6;  // wParam: task-allocated bytes, lParam: length
constexpr UINT kMsgPortError = WM_USER + 7; // lParam: the HRESULT

class CPortEventSink : public kvcom::ComObject<CPortEventSink, IDispatch> {
public:
    void attach(HWND window) noexcept { m_window.store(window); }
    void detach() noexcept { m_window.store(nullptr); }
    HRESULT QueryExtraInterface(REFIID iid, void** out) noexcept;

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
    std::atomic<HWND> m_window{nullptr};
};

} // namespace pax1
