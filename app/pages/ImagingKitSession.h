// One use of the imaging kit: its library, loaded only from where it is
// registered (or the program's own folder), an image object bound through
// the kits' holder, and the teardown in the order the kit needs: events
// disconnected while the object is still held, then the object and the
// library.
#pragma once

#include "kvkits/ImagingKit.h"
#include "kvkits/KitHolder.h"
#include "kvui/kvui.h"

#include <memory>

// The kit's library where the kits' locator finds it (kvkits/KitLocator.h):
// the full path registered as the in-process server of its class id, else
// the program's folder; never by bare name (the search would start in the
// current folder, which a file dialog changes). NULL when neither is there.
// The caller frees the handle.
HMODULE LoadImagingKitLibrary();
// Where LoadImagingKitLibrary would load from (empty when nowhere).
CString FindImagingKitLibrary();

class CImagingKitSession {
public:
    CImagingKitSession() = default;
    CImagingKitSession(const CImagingKitSession&) = delete;
    CImagingKitSession& operator=(const CImagingKitSession&) = delete;
    ~CImagingKitSession() { Close(); }

    // Loads the library and makes a connected image object through the
    // kits' holder (owner the window, no callbacks: every event is ignored).
    // S_OK, or the failure (E_FAIL when the library or its exports are missing).
    HRESULT Open(HWND owner = nullptr);
    void Close();
    BOOL IsOpen() const { return m_holder && *m_holder; }
    kvkits::IImagingKit* Kit() const { return m_holder ? m_holder->get() : nullptr; }
    // The binding of the open object; null when closed.
    const kvkits::ImagingKitHolder* Holder() const { return m_holder.get(); }

private:
    std::unique_ptr<kvkits::ImagingKitHolder> m_holder;
};
