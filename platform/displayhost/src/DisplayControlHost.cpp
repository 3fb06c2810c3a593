/*
 * Creates a control inside a host window and takes both down again. Create builds in a fixed
 * order: window, control, fresh state, caller's set-up, event sink, and last the attachment to the
 * window. A failure after the window exists runs Destroy, so a half-built host does not remain.
 * Destroy relies on the members alone to know how far Create came.
 */
#include "kvdisplay/DisplayControlHost.h"

#include "kvatlwin/AxHost.h"

#include <ocidl.h>

namespace kvdisplay {

HRESULT CDisplayControlHost::Create(HWND parent, const RECT& rc, DWORD style, UINT id,
                                    const CLSID& clsid, const IID& dispatch,
                                    kvatl::EventSinkBase* sink, const SetUp& setUp) {
    // Lets Create be called again on a host in use: the former control and window go first.
    Destroy();
    if (!kvatl::AxWinInit())
        return HRESULT_FROM_WIN32(::GetLastError());
    // Our host: it answers IAxWinHostWindow on a window without a text
    // (Wine's atl.dll makes no host object for one).
    m_host =
        ::CreateWindowExA(0, kvatl::kAxHostClassName, "", style, rc.left, rc.top,
                          rc.right - rc.left, rc.bottom - rc.top, parent,
                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    if (!m_host)
        return HRESULT_FROM_WIN32(::GetLastError());
    auto fail = [this](HRESULT hr) {
        Destroy();
        return hr;
    };
    kvcom::com_ptr<IClassFactory> factory;
    HRESULT hr = ::CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                                    factory.put_void());
    if (FAILED(hr))
        return fail(hr);
    hr = factory->CreateInstance(nullptr, IID_IUnknown, m_unknown.put_void());
    if (FAILED(hr))
        return fail(hr);
    kvcom::com_ptr<IPersistStreamInit> persist;
    // A control without IPersistStreamInit is refused, since the failed query ends the creation
    // just as a failed InitNew does.
    hr = m_unknown->QueryInterface(IID_IPersistStreamInit, persist.put_void());
    if (SUCCEEDED(hr))
        hr = persist->InitNew();
    if (FAILED(hr))
        return fail(hr);
    hr = m_unknown->QueryInterface(dispatch, m_control.put_void());
    if (FAILED(hr))
        return fail(hr);
    // The set-up runs before the sink is advised and before the control is attached, so changes
    // made here raise no events in that sink.
    if (setUp && FAILED(hr = setUp(m_control.get())))
        return fail(hr);
    // Only the window's own sink (its id is the window's key) is advised.
    if (sink && sink->SinkId() == id) {
        if (FAILED(hr = sink->Advise(m_unknown.get())))
            return fail(hr);
        // Recorded only after Advise succeeded, so Destroy never unadvises a sink that was not
        // connected.
        m_sink = sink;
    }
    kvcom::com_ptr<IUnknown> hostObject;
    hr = kvatl::AxGetHost(m_host, hostObject.put());
    kvcom::com_ptr<kvatl::IAxWinHostWindow> axHost;
    if (SUCCEEDED(hr))
        hr = hostObject->QueryInterface(__uuidof(kvatl::IAxWinHostWindow), axHost.put_void());
    if (SUCCEEDED(hr))
        hr = axHost->AttachControl(m_unknown.get(), m_host);
    return FAILED(hr) ? fail(hr) : S_OK;
}

void CDisplayControlHost::Destroy() {
    // Unadvise needs the control, so it comes before the references are dropped. The sink itself
    // is not owned here.
    if (m_sink && m_unknown)
        m_sink->Unadvise(m_unknown.get());
    m_sink = nullptr;
    m_control.reset();
    m_unknown.reset();
    // The window may already be gone, for instance destroyed along with its parent.
    if (m_host && ::IsWindow(m_host))
        ::DestroyWindow(m_host);
    m_host = nullptr;
}

} // namespace kvdisplay
