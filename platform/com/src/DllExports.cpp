// The four standard exports of a COM DLL built on kvcom; the DLL supplies
// kvcom::moduleDefinition() with its class table.
#include "kvcom/Module.h"

extern "C" {

HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    return kvcom::Module::getClassObject(kvcom::moduleDefinition(), clsid, iid, out);
}

HRESULT WINAPI DllCanUnloadNow() {
    return kvcom::Module::canUnloadNow();
}

HRESULT WINAPI DllRegisterServer() {
    return kvcom::Module::registerServer();
}

HRESULT WINAPI DllUnregisterServer() {
    return kvcom::Module::unregisterServer();
}

} // extern "C"
