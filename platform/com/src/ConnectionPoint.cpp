#include "kvcom/ConnectionPoint.h"

#include "kvcom/Enumerator.h"
#include "kvcom/Result.h"

namespace kvcom {

STDMETHODIMP ConnectionPoint::QueryInterface(REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IConnectionPoint))
        return E_NOINTERFACE;
    *out = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) ConnectionPoint::AddRef() {
    return m_owner->AddRef();
}
STDMETHODIMP_(ULONG) ConnectionPoint::Release() {
    return m_owner->Release();
}

STDMETHODIMP ConnectionPoint::GetConnectionInterface(IID* iid) {
    if (!iid)
        return E_POINTER;
    *iid = m_iid;
    return S_OK;
}

STDMETHODIMP ConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** out) {
    if (!out)
        return E_POINTER;
    *out = m_owner;
    m_owner->AddRef();
    return S_OK;
}

STDMETHODIMP ConnectionPoint::Advise(IUnknown* sink, DWORD* cookie) {
    if (cookie)
        *cookie = 0;
    if (!sink || !cookie)
        return E_POINTER;
    com_ptr<IUnknown> typed;
    if (FAILED(sink->QueryInterface(m_iid, typed.put_void())) || !typed)
        return CONNECT_E_CANNOTCONNECT;
    try {
        std::lock_guard<std::mutex> guard(m_lock);
        const DWORD assigned = m_nextCookie++;
        m_sinks.emplace_back(assigned, std::move(typed));
        *cookie = assigned;
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP ConnectionPoint::Unadvise(DWORD cookie) {
    com_ptr<IUnknown> removed; // released outside the lock: the sink may call back
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (auto it = m_sinks.begin(); it != m_sinks.end(); ++it) {
            if (it->first == cookie) {
                removed = std::move(it->second);
                m_sinks.erase(it);
                break;
            }
        }
    }
    return removed ? S_OK : CONNECT_E_NOCONNECTION;
}

STDMETHODIMP ConnectionPoint::EnumConnections(IEnumConnections** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    try {
        std::vector<CONNECTDATA> items;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            for (const auto& [cookie, sink] : m_sinks)
                items.push_back(CONNECTDATA{sink.get(), cookie});
            // Copies take their references while the sinks are surely alive.
            return Enumerator<IEnumConnections, CONNECTDATA, ConnectDataTraits>::make(items, out);
        }
    }
    CATCH_RETURN()
}

size_t ConnectionPoint::sinkCount() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_sinks.size();
}

std::vector<com_ptr<IUnknown>> ConnectionPoint::snapshot() const {
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<com_ptr<IUnknown>> copy;
    copy.reserve(m_sinks.size());
    for (const auto& entry : m_sinks)
        copy.push_back(entry.second.copy());
    return copy;
}

HRESULT ConnectionPoint::fire(DISPID id, const VARIANT* args, UINT count) const noexcept {
    try {
        std::vector<VARIANTARG> reversed(count);
        for (UINT i = 0; i < count; ++i)
            reversed[i] = args[count - 1 - i];
        std::vector<com_ptr<IUnknown>> sinks = snapshot();
        for (com_ptr<IUnknown>& sink : sinks) {
            DISPPARAMS params{count ? reversed.data() : nullptr, nullptr, count, 0};
            VARIANT result;
            VariantInit(&result);
            static_cast<IDispatch*>(sink.get())
                ->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result,
                         nullptr, nullptr);
            VariantClear(&result);
            sink.reset();
        }
        return S_OK;
    }
    CATCH_RETURN()
}

} // namespace kvcom
