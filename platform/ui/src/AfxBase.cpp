/*
 * Holds one process-wide module handle for loading resources; while it is null, lookups fall back
 * to the running program's own module.
 */
#include "kvui/AfxBase.h"

#include <atomic>

namespace {
std::atomic<HINSTANCE> g_resourceHandle{nullptr};
}

HINSTANCE AfxGetInstanceHandle() {
    return ::GetModuleHandleW(nullptr);
}

HINSTANCE AfxGetResourceHandle() {
    HINSTANCE h = g_resourceHandle.load();
    return h ? h : AfxGetInstanceHandle();
}

void AfxSetResourceHandle(HINSTANCE instance) {
    g_resourceHandle.store(instance);
}
