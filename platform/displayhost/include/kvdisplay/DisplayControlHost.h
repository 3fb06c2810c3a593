// One outside display control hosted in a child window of its view:
// a host window with the caller's id, the control created in
// process from its class id, initialised, set up, its events advised and
// attached. Teardown unadvises, releases and destroys the host.
#pragma once

#include "kvatlwin/EventSink.h"
#include "kvcom/ComPtr.h"

#include <oaidl.h>

#include <functional>

namespace kvdisplay {

class CDisplayControlHost {
public:
    using SetUp = std::function<HRESULT(IDispatch* control)>;

    CDisplayControlHost() = default;
    ~CDisplayControlHost() { Destroy(); }
    CDisplayControlHost(const CDisplayControlHost&) = delete;
    CDisplayControlHost& operator=(const CDisplayControlHost&) = delete;

    // sink is advised when its id is the key (id). The first failing step ends it with its HRESULT
    // and leaves nothing behind: no host window, no control.
    HRESULT Create(HWND parent, const RECT& rc, DWORD style, UINT id, const CLSID& clsid,
                   const IID& dispatch, kvatl::EventSinkBase* sink, const SetUp& setUp);
    void Destroy();

    bool IsCreated() const { return static_cast<bool>(m_control); }
    IDispatch* Control() const { return m_control.get(); }
    HWND Host() const { return m_host; }

private:
    HWND m_host = nullptr;
    kvcom::com_ptr<IUnknown> m_unknown;
    kvcom::com_ptr<IDispatch> m_control;
    kvatl::EventSinkBase* m_sink = nullptr;
};

} // namespace kvdisplay
