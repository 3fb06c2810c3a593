// What our kits' objects share: the event sinks connected through the
// library's connect export, fired through IDispatch::Invoke with 32-bit
// arguments, and the bodies of the connect and disconnect exports.
#pragma once

#include "kvcom/ComPtr.h"

#include <windows.h>
#include <oaidl.h>

#include <utility>
#include <vector>

namespace kvkits {

class KitConnections {
public:
    explicit KitConnections(const IID& events) : m_events(events) {}

    // 0 when the sink does not answer the kit's events interface.
    DWORD connect(IUnknown* sink) {
        kvcom::com_ptr<IDispatch> events;
        if (!sink || FAILED(sink->QueryInterface(m_events, events.put_void())) || !events)
            return 0;
        const DWORD cookie = m_next++;
        m_sinks.emplace_back(cookie, std::move(events));
        return cookie;
    }
    bool disconnect(DWORD cookie) {
        for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it)
            if (it->first == cookie) {
                m_sinks.erase(it);
                return true;
            }
        return false;
    }
    void clear() { m_sinks.clear(); }

    // The arguments in their order, each VT_I4.
    void fire(DISPID dispid, const std::vector<long>& args) {
        // Snapshot first: a sink may disconnect itself while handling the event.
        std::vector<kvcom::com_ptr<IDispatch>> targets;
        for (const auto& entry : m_sinks)
            targets.push_back(entry.second.copy());
        std::vector<VARIANTARG> values(args.size());
        for (size_t i = 0; i < args.size(); ++i) { // reversed, as dispatch wants
            VariantInit(&values[i]);
            values[i].vt = VT_I4;
            values[i].lVal = args[args.size() - 1 - i];
        }
        DISPPARAMS params{values.empty() ? nullptr : values.data(), nullptr, UINT(values.size()),
                          0};
        for (auto& target : targets)
            target->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                           nullptr, nullptr);
    }

private:
    IID m_events;
    DWORD m_next = 1;
    std::vector<std::pair<DWORD, kvcom::com_ptr<IDispatch>>> m_sinks;
};

// The connect export: a new Object (a kvcom::ComObject with connect(sink)),
// the sink connected when given, its count after our reference when asked.
template <class Object, class Interface>
HRESULT ConnectKitObject(Interface** kit, DWORD* cookie, IUnknown* sink, LONG* sinkRefCount) {
    if (!kit)
        return E_POINTER;
    *kit = nullptr;
    if (cookie)
        *cookie = 0;
    kvcom::com_ptr<Object> object;
    HRESULT hr = Object::Create(object);
    if (FAILED(hr))
        return hr;
    DWORD connection = 0;
    if (sink) {
        connection = object->connect(sink);
        if (connection == 0)
            return E_NOINTERFACE;
        if (sinkRefCount) {
            sink->AddRef();
            *sinkRefCount = LONG(sink->Release());
        }
    }
    if (cookie)
        *cookie = connection;
    *kit = object.release();
    return S_OK;
}

// The disconnect export: only objects of this library (answering `self`)
// carry connections.
template <class Object, class Interface>
HRESULT DisconnectKitObject(Interface* kit, DWORD cookie, const IID& self) {
    if (!kit)
        return E_POINTER;
    if (cookie == 0)
        return S_FALSE;
    void* ours = nullptr;
    if (FAILED(kit->QueryInterface(self, &ours)) || !ours)
        return E_INVALIDARG;
    auto* object = static_cast<Object*>(ours);
    const HRESULT hr = object->disconnect(cookie) ? S_OK : S_FALSE;
    object->Release();
    return hr;
}

} // namespace kvkits
