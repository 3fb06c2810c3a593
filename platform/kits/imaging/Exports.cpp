// The kit's library exports and class table.
#include "ImageObject.h"

#include "kvcom/Module.h"

using kvkits::IImagingKit;
using kvkits::ImageObject;

// Exported under their plain names (the DLL links with --kill-at), called
// through GetProcAddress with the WINAPI types of ImagingKit.h.
extern "C" __declspec(dllexport) HRESULT WINAPI
    IX_ConnectEvents(IImagingKit** image, DWORD* cookie, IUnknown* sink, LONG* sinkRefCount);
extern "C" __declspec(dllexport) HRESULT WINAPI
    IX_DisConnectEvents(IImagingKit* image, DWORD cookie);

extern "C" HRESULT WINAPI IX_ConnectEvents(IImagingKit** image, DWORD* cookie, IUnknown* sink,
                                           LONG* sinkRefCount) {
    if (!image)
        return E_POINTER;
    *image = nullptr;
    if (cookie)
        *cookie = 0;
    kvcom::com_ptr<ImageObject> object;
    HRESULT hr = ImageObject::Create(object);
    if (FAILED(hr))
        return hr;
    DWORD connection = 0;
    if (sink) {
        connection = object->connect(sink);
        if (connection == 0)
            return E_NOINTERFACE;
        if (sinkRefCount) {
            // The count after our reference: AddRef/Release report it.
            sink->AddRef();
            *sinkRefCount = LONG(sink->Release());
        }
    }
    if (cookie)
        *cookie = connection;
    *image = object.release();
    return S_OK;
}

extern "C" HRESULT WINAPI IX_DisConnectEvents(IImagingKit* image, DWORD cookie) {
    if (!image)
        return E_POINTER;
    if (cookie == 0)
        return S_FALSE;
    // Only our own objects carry connections.
    void* self = nullptr;
    if (FAILED(image->QueryInterface(kvkits::IID_KvImageObjectSelf, &self)) || !self)
        return E_INVALIDARG;
    auto* object = static_cast<ImageObject*>(self);
    HRESULT hr = object->disconnect(cookie) ? S_OK : S_FALSE;
    object->Release();
    return hr;
}

namespace kvcom {

const ModuleDefinition& moduleDefinition() {
    static const ClassEntry classes[] = {classEntry<ImageObject>(kvkits::CLSID_ImagingKit)};
    static const ModuleDefinition definition{classes};
    return definition;
}

} // namespace kvcom
