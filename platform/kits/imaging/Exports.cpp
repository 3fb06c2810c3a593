// The kit's library exports and class table.
#include "ImageObject.h"

#include "kvcom/Module.h"
#include "kvkits/KitConnections.h"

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
    return kvkits::ConnectKitObject<ImageObject>(image, cookie, sink, sinkRefCount);
}

extern "C" HRESULT WINAPI IX_DisConnectEvents(IImagingKit* image, DWORD cookie) {
    return kvkits::DisconnectKitObject<ImageObject>(image, cookie, kvkits::IID_KvImageObjectSelf);
}

namespace kvcom {

const ModuleDefinition& moduleDefinition() {
    static const ClassEntry classes[] = {classEntry<ImageObject>(kvkits::CLSID_ImagingKit)};
    static const ModuleDefinition definition{classes};
    return definition;
}

} // namespace kvcom
