/*
 * Open ends any earlier session, loads the kit's library and connects a new holder to it, which is
 * stored only on success, so a failed Open leaves the session closed.
 */
#include "ImagingKitSession.h"

#include "kvcom/TextConversion.h"
#include "kvkits/KitLocator.h"

CString FindImagingKitLibrary() {
    const std::wstring path = kvkits::FindKit(kvkits::KitKind::Imaging);
    return CString(kvcom::toAnsi(path).c_str());
}

HMODULE LoadImagingKitLibrary() {
    return kvkits::LocateImagingKit();
}

HRESULT CImagingKitSession::Open(HWND owner) {
    Close();
    kvcom::unique_hmodule library(LoadImagingKitLibrary());
    if (!library)
        return E_FAIL;
    auto holder = std::make_unique<kvkits::ImagingKitHolder>(owner, 0);
    const HRESULT hr = holder->Connect(library.get());
    // A procedure missing from the library gives the caller the same result as a missing library.
    if (hr == HRESULT_FROM_WIN32(ERROR_PROC_NOT_FOUND))
        return E_FAIL;
    if (FAILED(hr))
        return hr;
    m_holder = std::move(holder); // it keeps the library loaded while it holds the object
    return S_OK;
}

void CImagingKitSession::Close() {
    m_holder.reset();
}
