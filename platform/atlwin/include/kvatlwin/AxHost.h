// Hosting ActiveX controls in a window. Our own host class "KvAxWin" is
// registered per module (it never clashes with atl.dll's "AtlAxWin"): a
// window of that class whose text is a ProgID or "{CLSID}" creates, sites
// and in-place activates that control, sizes it with the window, offers
// ambient properties through the site's IDispatch, and closes and releases
// the control when the window goes. The registered messages "WM_ATLGETHOST"
// and "WM_ATLGETCONTROL" answer the host and the control (each AddRef'd).
#pragma once

#include <windows.h>
#include <ocidl.h>

namespace kvatl {

// The host interface of both hosts (the system's and ours).
MIDL_INTERFACE("B6EA2050-048A-11D1-82B9-00C04FB9942E")
IAxWinHostWindow : public IUnknown {
public:
    virtual HRESULT STDMETHODCALLTYPE CreateControl(LPCOLESTR text, HWND hwnd, IStream * state) = 0;
    virtual HRESULT STDMETHODCALLTYPE CreateControlEx(LPCOLESTR text, HWND hwnd, IStream * state,
                                                      IUnknown * *control, REFIID adviseIid,
                                                      IUnknown * adviseSink) = 0;
    virtual HRESULT STDMETHODCALLTYPE AttachControl(IUnknown * control, HWND hwnd) = 0;
    virtual HRESULT STDMETHODCALLTYPE QueryControl(REFIID iid, void** out) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetExternalDispatch(IDispatch * external) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetExternalUIHandler(IUnknown * handler) = 0;
};

// What only our host offers: ambient values and advising the control's
// events on the caller's behalf.
MIDL_INTERFACE("5F0E2B61-3C4D-4B8E-9A7F-2D6C1E0B9A41")
IKvAxHost : public IUnknown {
public:
    virtual HRESULT STDMETHODCALLTYPE SetAmbientBackColor(OLE_COLOR color) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetAmbientForeColor(OLE_COLOR color) = 0;
    // Advises sink on the control's connection point iid; one at a time,
    // unadvised when the control goes.
    virtual HRESULT STDMETHODCALLTYPE AdviseControl(REFIID iid, IUnknown * sink) = 0;
};

constexpr char kAxHostClassName[] = "KvAxWin";

// Registers "WM_ATLGETHOST", "WM_ATLGETCONTROL" and the host class for this
// module; idempotent and safe from any thread.
BOOL AxWinInit();
UINT WmAtlGetHost();
UINT WmAtlGetControl();

// The host object / control of a host window (ours or atl.dll's).
HRESULT AxGetHost(HWND host, IUnknown** out);
HRESULT AxGetControl(HWND host, IUnknown** out);
// Sites an existing control in host: a host window, or any window, which
// then gets our host.
HRESULT AxAttachControl(IUnknown* control, HWND host);
// Creates the control named by ProgID or "{CLSID}" in host (state may be null).
HRESULT AxCreateControl(const wchar_t* name, HWND host, IStream* state, IUnknown** control);

} // namespace kvatl

__CRT_UUID_DECL(kvatl::IAxWinHostWindow, 0xb6ea2050, 0x048a, 0x11d1, 0x82, 0xb9, 0x00, 0xc0, 0x4f,
                0xb9, 0x94, 0x2e)
__CRT_UUID_DECL(kvatl::IKvAxHost, 0x5f0e2b61, 0x3c4d, 0x4b8e, 0x9a, 0x7f, 0x2d, 0x6c, 0x1e, 0x0b,
                0x9a, 0x41)
