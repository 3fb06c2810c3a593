// One use of the imaging kit: its library, loaded only from where it is
// registered (or the program's own folder), an image object made through
// the library's IX_ConnectEvents with our event sink, and the teardown in
// the order the kit needs: events disconnected while the object is still
// held, then the object, the sink and the library.
#pragma once

#include "ImagingKitEventSink.h"

#include "kvcom/ComPtr.h"
#include "kvkits/ImagingKit.h"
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

    // Loads the library and makes a connected image object. S_OK, or the
    // failure (E_FAIL when the library or its exports are missing).
    HRESULT Open(HWND owner = nullptr);
    void Close();
    BOOL IsOpen() const { return m_kit.get() != nullptr; }
    kvkits::IImagingKit* Kit() const { return m_kit.get(); }
    CImagingKitEventSink* Sink() const { return m_sink.get(); }

private:
    HMODULE m_module = nullptr;
    kvkits::IX_DisConnectEventsProc m_disconnect = nullptr;
    std::unique_ptr<CImagingKitEventSink> m_sink;
    kvcom::com_ptr<kvkits::IImagingKit> m_kit;
};
