// What every image viewer control of the process shares: the toolbar's 26
// button faces, the two context menus and the tool cursors. The first living
// control loads them, the last one frees them.
#pragma once

#include <windows.h>

namespace kvviewer {

class ViewerClassResources {
public:
    static void AddInstance();
    static void ReleaseInstance();

    static LONG InstanceCount();
    // How many times the shared set was loaded since the process started.
    static LONG LoadCount();
    static HBITMAP Bitmap(UINT id);
    static HMENU Menu(UINT id);
    // IDC_CURSOR_POINTER or IDC_CURSOR_SHAPE; null for any other.
    static HCURSOR Cursor(UINT id);
    static HCURSOR Arrow();
    static HCURSOR Wait();
};

} // namespace kvviewer
