#pragma once
// A DLL built with the static posix-thread runtime keeps, for every thread
// that touched the runtime while the DLL was loaded (its own start-up code
// does), a duplicated thread handle and an event. The runtime frees them
// when the thread ends, but not when the DLL is unloaded first, so each load
// and unload by a long-lived thread (a J2534 client connecting again, COM
// freeing an unused server) left two handles behind.
#include <windows.h>

namespace kvthreads {

// Called from DllMain on DLL_PROCESS_ATTACH: when the module is unloaded,
// after its own static objects are destroyed, the unloading thread's runtime
// state in this module is ended as the thread's own end would end it, by
// the module's TLS callbacks for DLL_THREAD_DETACH. False when it could not
// be arranged.
bool EndThreadStateAtUnload();

} // namespace kvthreads
