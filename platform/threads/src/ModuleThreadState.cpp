#include "kvthreads/ModuleThreadState.h"

#include <cstdlib>

// The image this code is linked into, by the linker's own symbol.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace kvthreads {

namespace {

void RunThreadDetachCallbacks() {
    auto* base = reinterpret_cast<BYTE*>(&__ImageBase);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + __ImageBase.e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_TLS];
    if (!dir.VirtualAddress)
        return;
    const auto* tls = reinterpret_cast<const IMAGE_TLS_DIRECTORY*>(base + dir.VirtualAddress);
    // The directory holds the callbacks' absolute addresses, relocated with
    // the image.
    for (auto* callback = reinterpret_cast<PIMAGE_TLS_CALLBACK*>(tls->AddressOfCallBacks);
         callback && *callback; ++callback)
        (*callback)(reinterpret_cast<HINSTANCE>(base), DLL_THREAD_DETACH, nullptr);
}

} // namespace

bool EndThreadStateAtUnload() {
    // In a DLL the exit functions are the module's own, run at its unload
    // in reverse order: registered here, after the start-up code's, it runs
    // after every static object that is made later.
    return std::atexit(&RunThreadDetachCallbacks) == 0;
}

} // namespace kvthreads
