#include "kvkits/KitHolder.h"

#include "kvcom/ComObject.h"

#include <utility>
#include <vector>

namespace kvkits {

// Answers the kit's events interface; calls the holder's callbacks until the
// holder detaches it (the kit may keep its reference longer).
class KitEventSink : public kvcom::ComObject<KitEventSink, IDispatch> {
public:
    static constexpr bool kHoldsModule = false;

    void Setup(void* owner, long objectId, const IID& events, std::span<const DISPID> slots) {
        m_owner = owner;
        m_objectId = objectId;
        m_events = events;
        for (DISPID id : slots)
            m_slots.emplace_back(id, nullptr);
    }
    bool SetCallback(DISPID event, KitCallback callback) {
        for (auto& slot : m_slots)
            if (slot.first == event) {
                slot.second = callback;
                return true;
            }
        return false;
    }
    void Detach() {
        m_owner = nullptr;
        for (auto& slot : m_slots)
            slot.second = nullptr;
    }

    HRESULT QueryExtraInterface(REFIID iid, void** out) {
        if (!IsEqualIID(iid, m_events))
            return E_NOINTERFACE;
        AddRef();
        *out = static_cast<IDispatch*>(this);
        return S_OK;
    }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** info) override {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        KitCallback callback = nullptr;
        for (const auto& slot : m_slots)
            if (slot.first == dispid)
                callback = slot.second;
        if (!callback)
            return S_OK; // an empty slot: ignored
        try {
            std::vector<long> args;
            const UINT count = params ? params->cArgs : 0;
            for (UINT i = count; i-- > 0;) { // dispatch hands them last first
                VARIANT value;
                VariantInit(&value);
                if (FAILED(VariantChangeType(&value, &params->rgvarg[i], 0, VT_I4)))
                    return DISP_E_TYPEMISMATCH;
                args.push_back(value.lVal);
            }
            // Held across the call: the callback may delete the holder.
            kvcom::com_ptr<KitEventSink> self(this);
            callback(m_owner, m_objectId, args);
            return S_OK;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
    }

private:
    void* m_owner = nullptr;
    long m_objectId = 0;
    IID m_events{};
    std::vector<std::pair<DISPID, KitCallback>> m_slots;
};

namespace detail {

KitHolderBase::KitHolderBase(void* owner, long objectId, const IID& events,
                             std::span<const DISPID> slots)
    : m_owner(owner), m_objectId(objectId) {
    if (SUCCEEDED(KitEventSink::Create(m_sink)))
        m_sink->Setup(owner, objectId, events, slots);
}

KitHolderBase::~KitHolderBase() {
    if (m_sink)
        m_sink->Detach();
}

bool KitHolderBase::SetCallback(DISPID event, KitCallback callback) {
    return m_sink && m_sink->SetCallback(event, callback);
}

HRESULT KitHolderBase::ConnectThrough(HMODULE library, const char* connect, const char* disconnect,
                                      void** kit) {
    *kit = nullptr;
    if (!library)
        return E_INVALIDARG;
    if (!m_sink)
        return E_OUTOFMEMORY;
    auto connectProc =
        reinterpret_cast<ConnectProc>(reinterpret_cast<void*>(GetProcAddress(library, connect)));
    auto disconnectProc = reinterpret_cast<DisconnectProc>(
        reinterpret_cast<void*>(GetProcAddress(library, disconnect)));
    if (!connectProc || !disconnectProc)
        return HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND);
    // Our own reference: the object's code must stay mapped while it lives,
    // whatever the caller does with its handle.
    HMODULE pinned = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                            reinterpret_cast<LPCWSTR>(reinterpret_cast<void*>(connectProc)),
                            &pinned))
        return HRESULT_FROM_WIN32(GetLastError());
    kvcom::unique_hmodule holdLibrary(pinned);
    DWORD cookie = 0;
    LONG refs = 0;
    void* object = nullptr;
    HRESULT hr = connectProc(&object, &cookie, static_cast<IDispatch*>(m_sink.get()), &refs);
    if (FAILED(hr)) {
        if (object)
            static_cast<IUnknown*>(object)->Release();
        return hr;
    }
    if (!object)
        return E_POINTER;
    *kit = object;
    m_cookie = cookie;
    m_sinkRefCount = refs;
    m_disconnect = disconnectProc;
    m_library = std::move(holdLibrary);
    return S_OK;
}

void KitHolderBase::DisconnectFrom(void* kit) {
    if (m_disconnect && kit && m_cookie)
        m_disconnect(kit, m_cookie);
    m_cookie = 0;
    m_disconnect = nullptr;
}

void KitHolderBase::ReleaseLibrary() {
    m_library.reset();
}

} // namespace detail

} // namespace kvkits
