// The annotation kit's library exports.
#include "NotateObject.h"

#include "kvcom/Module.h"

using kvkits::IAnnotationKit;
using kvnotate::NotateObject;

// Exported under their plain names (the DLL links with --kill-at), called
// through GetProcAddress with the WINAPI types of AnnotationKit.h.
extern "C" __declspec(dllexport) HRESULT WINAPI
    IX_ConnectEvents(IAnnotationKit** kit, DWORD* cookie, IUnknown* sink, LONG* sinkRefCount);
extern "C" __declspec(dllexport) HRESULT WINAPI
    IX_DisConnectEvents(IAnnotationKit* kit, DWORD cookie);

extern "C" HRESULT WINAPI IX_ConnectEvents(IAnnotationKit** kit, DWORD* cookie, IUnknown* sink,
                                           LONG* sinkRefCount) {
    if (!kit)
        return E_POINTER;
    *kit = nullptr;
    if (cookie)
        *cookie = 0;
    kvcom::com_ptr<NotateObject> object;
    HRESULT hr = NotateObject::Create(object);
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

extern "C" HRESULT WINAPI IX_DisConnectEvents(IAnnotationKit* kit, DWORD cookie) {
    if (!kit)
        return E_POINTER;
    if (cookie == 0)
        return S_FALSE;
    void* self = nullptr;
    if (FAILED(kit->QueryInterface(kvnotate::IID_KvNotateObjectSelf, &self)) || !self)
        return E_INVALIDARG;
    auto* object = static_cast<NotateObject*>(self);
    HRESULT hr = object->disconnect(cookie) ? S_OK : S_FALSE;
    object->Release();
    return hr;
}

namespace kvcom {

// No registered classes: the kit is reached through its exports only.
const ModuleDefinition& moduleDefinition() {
    static const ModuleDefinition definition{};
    return definition;
}

} // namespace kvcom
