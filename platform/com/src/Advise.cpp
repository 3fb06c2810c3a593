#include "kvcom/Advise.h"

#include "kvcom/ComPtr.h"

#include <olectl.h>

namespace kvcom {
namespace {

HRESULT findPoint(IUnknown* source, REFIID events, com_ptr<IConnectionPoint>& point) {
    if (!source)
        return E_POINTER;
    com_ptr<IConnectionPointContainer> container;
    HRESULT hr = source->QueryInterface(IID_IConnectionPointContainer, container.put_void());
    if (FAILED(hr))
        return hr;
    return container->FindConnectionPoint(events, point.put());
}

} // namespace

HRESULT advise(IUnknown* source, REFIID events, IUnknown* sink, DWORD* cookie) noexcept {
    if (!cookie)
        return E_POINTER;
    *cookie = 0;
    if (!sink)
        return E_POINTER;
    com_ptr<IConnectionPoint> point;
    HRESULT hr = findPoint(source, events, point);
    if (FAILED(hr))
        return hr;
    hr = point->Advise(sink, cookie);
    if (FAILED(hr))
        *cookie = 0;
    return hr;
}

HRESULT unadvise(IUnknown* source, REFIID events, DWORD* cookie) noexcept {
    if (!cookie)
        return E_POINTER;
    const DWORD held = *cookie;
    *cookie = 0;
    if (held == 0)
        return CONNECT_E_NOCONNECTION;
    com_ptr<IConnectionPoint> point;
    HRESULT hr = findPoint(source, events, point);
    if (FAILED(hr))
        return hr;
    return point->Unadvise(held);
}

} // namespace kvcom
