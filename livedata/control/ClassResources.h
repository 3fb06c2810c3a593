// The bitmaps and popup menus every live-data control of the process shares:
// the first instance loads them, the last one frees them. Instances may live
// on different single-threaded threads, so the count is kept with
// interlocked operations and loading and freeing are serialised.
#pragma once

#include <windows.h>

namespace kvlink {

class ClassResources {
public:
    // Called by every instance's construction and destruction.
    static void AddInstance();
    static void ReleaseInstance();

    static LONG InstanceCount();
    // How many times the shared set was loaded since the process started
    // (once per stretch of live instances).
    static LONG LoadCount();
    static HBITMAP Bitmap(UINT id);
    static HMENU Menu(UINT id);
};

} // namespace kvlink
