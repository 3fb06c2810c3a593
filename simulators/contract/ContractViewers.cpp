// The contract control as a double of the image viewer control and of the
// note control: their members store what they are given and log every call
// with its value; the image members that need the imaging kit refuse as the
// real control does for a file or clipboard it cannot read.
#include "ContractControl.h"

#include "kvcom/ErrorInfo.h"
#include "kvcom/Result.h"

#include <string>

namespace kvcontractsim {
namespace {

constexpr float kSmallestZoom = 0.25f;
constexpr float kLargestZoom = 8.0f;

std::wstring textOf(BSTR value) {
    return std::wstring(value ? value : L"", SysStringLen(value));
}

} // namespace

// ---- IImageViewerCtrl ----

STDMETHODIMP ContractControl::PrintImage() {
    return m_calls.enter(L"IImageViewerCtrl::PrintImage");
}

STDMETHODIMP ContractControl::LoadImageFile(BSTR path) {
    try {
        RETURN_IF_FAILED(m_calls.enter(L"IImageViewerCtrl::LoadImageFile", textOf(path)));
        const DWORD attributes = GetFileAttributesW(path ? path : L"");
        if (!SysStringLen(path) || attributes == INVALID_FILE_ATTRIBUTES ||
            (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return kvcom::setErrorDescription(E_FAIL, L"Unable to load the image file.");
        // The picture itself: a file the codecs cannot read loads nothing.
        if (m_display && m_display->Load(path) != 0)
            return kvcom::setErrorDescription(E_FAIL, L"Unable to read the image file.");
        RETURN_IF_FAILED(setText(m_imageFile, path));
        m_dirty = false;
        return S_OK;
    }
    CATCH_RETURN()
}

STDMETHODIMP ContractControl::get_ZoomFactor(float* value) {
    RETURN_IF_FAILED(m_calls.enter(L"IImageViewerCtrl::get_ZoomFactor"));
    RETURN_HR_IF_NULL(E_POINTER, value);
    *value = m_zoom;
    return S_OK;
}

STDMETHODIMP ContractControl::put_ZoomFactor(float value) {
    try {
        RETURN_IF_FAILED(
            m_calls.enter(L"IImageViewerCtrl::put_ZoomFactor", std::to_wstring(value)));
    }
    CATCH_RETURN()
    if (value >= kSmallestZoom && value <= kLargestZoom) {
        m_zoom = value;
        m_dirty = true;
    }
    return S_OK;
}

STDMETHODIMP ContractControl::get_Annotate(LONG* value) {
    RETURN_IF_FAILED(m_calls.enter(L"IImageViewerCtrl::get_Annotate"));
    RETURN_HR_IF_NULL(E_POINTER, value);
    *value = m_annotate;
    return S_OK;
}

STDMETHODIMP ContractControl::put_Annotate(LONG value) {
    try {
        RETURN_IF_FAILED(m_calls.enter(L"IImageViewerCtrl::put_Annotate", std::to_wstring(value)));
    }
    CATCH_RETURN()
    m_annotate = value;
    return S_OK;
}

// ---- IImageViewerCtrl2 ----

STDMETHODIMP ContractControl::SaveImageFile(BSTR path) {
    try {
        RETURN_IF_FAILED(m_calls.enter(L"IImageViewerCtrl2::SaveImageFile", textOf(path)));
    }
    CATCH_RETURN()
    if (!SysStringLen(path))
        return kvcom::setErrorDescription(E_INVALIDARG, L"No file name.");
    if (!m_display || !m_display->HasPicture())
        return kvcom::setErrorDescription(E_FAIL, L"The test double holds no image to save.");
    // With its marks; a type the codecs cannot write leaves no file.
    if (m_display->Save(path) != 0)
        return kvcom::setErrorDescription(E_FAIL, L"Unable to save the image file.");
    m_dirty = false;
    return S_OK;
}

void ContractControl::annotated() {
    try {
        m_calls.enter(L"IImageViewerCtrl::Annotation");
    } catch (...) {
        // the mark is made either way; only its log line is lost
    }
    m_dirty = true;
    RaiseDataChange();
}

STDMETHODIMP ContractControl::get_Mode(DNV_IMAGE_VIEWER_MODE* mode) {
    RETURN_IF_FAILED(m_calls.enter(L"IImageViewerCtrl2::get_Mode"));
    RETURN_HR_IF_NULL(E_POINTER, mode);
    *mode = m_viewerMode;
    return S_OK;
}

STDMETHODIMP ContractControl::put_Mode(DNV_IMAGE_VIEWER_MODE mode) {
    try {
        RETURN_IF_FAILED(m_calls.enter(L"IImageViewerCtrl2::put_Mode", std::to_wstring(mode)));
    }
    CATCH_RETURN()
    if (mode != DNV_IMAGE_VIEWER_MODE_NORMAL && mode != DNV_IMAGE_VIEWER_MODE_CAMERA)
        return kvcom::setErrorDescription(E_INVALIDARG, L"No such mode.");
    m_viewerMode = mode;
    return S_OK;
}

STDMETHODIMP ContractControl::get_ImageCaptureDevice(BSTR* device) {
    RETURN_IF_FAILED(m_calls.enter(L"IImageViewerCtrl2::get_ImageCaptureDevice"));
    RETURN_HR_IF_NULL(E_POINTER, device);
    return m_captureDevice.copy_to(device);
}

STDMETHODIMP ContractControl::put_ImageCaptureDevice(BSTR device) {
    try {
        RETURN_IF_FAILED(
            m_calls.enter(L"IImageViewerCtrl2::put_ImageCaptureDevice", textOf(device)));
    }
    CATCH_RETURN()
    kvcom::Bstr copy(std::wstring_view(device ? device : L"", SysStringLen(device)));
    if (SysStringLen(device) && !copy.get())
        return E_OUTOFMEMORY;
    m_captureDevice = std::move(copy);
    return S_OK;
}

STDMETHODIMP ContractControl::LoadImageFromClipboard() {
    RETURN_IF_FAILED(m_calls.enter(L"IImageViewerCtrl2::LoadImageFromClipboard"));
    if (!IsClipboardFormatAvailable(CF_BITMAP) && !IsClipboardFormatAvailable(CF_DIB))
        return kvcom::setErrorDescription(E_FAIL, L"The clipboard holds no picture.");
    // The picture becomes the record's: its size and first pixel's colour
    // are saved and exported as format 1, so a loaded record shows it again.
    if (!takeClipboardBitmap())
        return kvcom::setErrorDescription(E_FAIL, L"The clipboard picture cannot be read.");
    m_dirty = true;
    return S_OK;
}

bool ContractControl::takeClipboardBitmap() {
    // Another program may hold the clipboard a moment.
    bool open = false;
    for (int tries = 0; tries < 20 && !(open = OpenClipboard(nullptr) != FALSE); ++tries)
        Sleep(50);
    if (!open)
        return false;
    BITMAP info{};
    COLORREF colour = 0;
    HBITMAP handle = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    bool read = handle && GetObjectW(handle, sizeof info, &info) == sizeof info &&
                info.bmWidth > 0 && info.bmHeight > 0 && info.bmWidth <= 4096 &&
                info.bmHeight <= 4096;
    if (read) {
        if (HDC dc = CreateCompatibleDC(nullptr)) {
            HGDIOBJ old = SelectObject(dc, handle);
            colour = GetPixel(dc, 0, 0);
            SelectObject(dc, old);
            DeleteDC(dc);
        }
    }
    CloseClipboard();
    if (!read)
        return false;
    m_bitmap = Bitmap{info.bmWidth, info.bmHeight, colour == CLR_INVALID ? 0 : colour};
    m_hasBitmap = true;
    return true;
}

// ---- INotepaneCtrl ----

STDMETHODIMP ContractControl::get_Technician(BSTR* value) {
    RETURN_IF_FAILED(m_calls.enter(L"INotepaneCtrl::get_Technician"));
    RETURN_HR_IF_NULL(E_POINTER, value);
    return m_technician.copy_to(value);
}

STDMETHODIMP ContractControl::put_Technician(BSTR value) {
    try {
        RETURN_IF_FAILED(m_calls.enter(L"INotepaneCtrl::put_Technician", textOf(value)));
    }
    CATCH_RETURN()
    kvcom::Bstr copy(std::wstring_view(value ? value : L"", SysStringLen(value)));
    if (SysStringLen(value) && !copy.get())
        return E_OUTOFMEMORY;
    m_technician = std::move(copy); // stored only, as the note control does
    return S_OK;
}

STDMETHODIMP ContractControl::get_ReadOnly(LONG* value) {
    RETURN_IF_FAILED(m_calls.enter(L"INotepaneCtrl::get_ReadOnly"));
    RETURN_HR_IF_NULL(E_POINTER, value);
    *value = m_readOnly;
    return S_OK;
}

STDMETHODIMP ContractControl::put_ReadOnly(LONG value) {
    try {
        RETURN_IF_FAILED(m_calls.enter(L"INotepaneCtrl::put_ReadOnly", std::to_wstring(value)));
    }
    CATCH_RETURN()
    m_readOnly = value;
    return S_OK;
}

STDMETHODIMP ContractControl::Clear() {
    RETURN_IF_FAILED(m_calls.enter(L"INotepaneCtrl::Clear"));
    m_technician.reset();
    m_note.reset();
    SYSTEMTIME now;
    GetLocalTime(&now);
    SystemTimeToVariantTime(&now, &m_timeStamp);
    return S_OK;
}

STDMETHODIMP ContractControl::get_Notes(BSTR* value) {
    RETURN_IF_FAILED(m_calls.enter(L"INotepaneCtrl::get_Notes"));
    RETURN_HR_IF_NULL(E_POINTER, value);
    return m_note.copy_to(value);
}

STDMETHODIMP ContractControl::put_Notes(BSTR value) {
    try {
        RETURN_IF_FAILED(m_calls.enter(L"INotepaneCtrl::put_Notes", textOf(value)));
    }
    CATCH_RETURN()
    RETURN_IF_FAILED(setText(m_note, value));
    m_dirty = false; // a note put by the host is no edit of the user's
    return S_OK;
}

STDMETHODIMP ContractControl::get_AllowResize(LONG* value) {
    RETURN_IF_FAILED(m_calls.enter(L"INotepaneCtrl::get_AllowResize"));
    RETURN_HR_IF_NULL(E_POINTER, value);
    *value = m_allowResize;
    return S_OK;
}

STDMETHODIMP ContractControl::put_AllowResize(LONG value) {
    try {
        RETURN_IF_FAILED(m_calls.enter(L"INotepaneCtrl::put_AllowResize", std::to_wstring(value)));
    }
    CATCH_RETURN()
    m_allowResize = value;
    return S_OK;
}

} // namespace kvcontractsim
