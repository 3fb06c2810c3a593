// The annotation kit's library exports.
#include "NotateObject.h"

#include "kvcom/Module.h"
#include "kvkits/KitConnections.h"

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
    return kvkits::ConnectKitObject<NotateObject>(kit, cookie, sink, sinkRefCount);
}

extern "C" HRESULT WINAPI IX_DisConnectEvents(IAnnotationKit* kit, DWORD cookie) {
    return kvkits::DisconnectKitObject<NotateObject>(kit, cookie, kvnotate::IID_KvNotateObjectSelf);
}

namespace kvcom {

// No registered classes: the kit is reached through its exports only.
const ModuleDefinition& moduleDefinition() {
    static const ModuleDefinition definition{};
    return definition;
}

} // namespace kvcom
