// Camera mode: the capture device, freezing the display, and acquiring
// images through the acquisition kit, with the events that tell the host
// when an acquisition runs and when its data and print output are valid.
#include "ImageViewerCtrl.h"

#include "AcquiredImageBar.h"
#include "WaitCursor.h"

#include "kvatlwin/Module.h"
#include "kvcom/ErrorInfo.h"
#include "kvcom/TextConversion.h"
#include "kvwidgets/VerticalToolbar.h"

#include <string>

namespace kvviewer {

namespace {

enum ViewerEvent : DISPID { kConnectionState = 1, kDataValid = 2, kPrintReady = 3 };

constexpr std::size_t kAcquisitionMessageBytes = 200;

std::wstring StringOf(UINT id) {
    std::wstring text;
    kvcom::loadString(id, text);
    return text;
}

// A source matches when both names are missing or both equal exactly.
bool SourceMatches(BSTR source, BSTR wanted) {
    const bool sourceMissing = !source, wantedMissing = !wanted;
    if (sourceMissing || wantedMissing)
        return sourceMissing && wantedMissing;
    return std::wcscmp(source, wanted) == 0;
}

} // namespace

void CImageViewerCtrl::FireViewerEvent(DISPID event, bool value) {
    VARIANT arg;
    ::VariantInit(&arg);
    arg.vt = VT_I2;
    arg.iVal = value ? 1 : 0;
    point(1).fire(event, &arg, 1);
}

STDMETHODIMP CImageViewerCtrl::get_Mode(DNV_IMAGE_VIEWER_MODE* value) {
    if (!value)
        return E_POINTER;
    *value = m_mode;
    return S_OK;
}

// Camera mode is one way: a request to leave it is refused, nothing changed.
STDMETHODIMP CImageViewerCtrl::put_Mode(DNV_IMAGE_VIEWER_MODE value) {
    if (value == m_mode)
        return S_OK;
    if (value != DNV_IMAGE_VIEWER_MODE_CAMERA)
        return E_INVALIDARG;
    try {
        m_header.maker = std::u16string();
        m_mode = DNV_IMAGE_VIEWER_MODE_CAMERA;
        if (m_zoomText)
            ::ShowWindow(m_zoomText, SW_HIDE);
        if (m_toolbar && m_toolbar->m_hWnd) {
            CreateToolbar();
            EnableImageTools(false);
            m_annotate = 0;
            UpdateAnnotationTools();
        }
        if (m_hWnd && !m_bar)
            CreateAcquiredImageBar();
        if (m_hWnd) {
            RECT client{};
            ::GetClientRect(m_hWnd, &client);
            ::PostMessageW(m_hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
        }
        FireViewerEvent(kConnectionState, false);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

STDMETHODIMP CImageViewerCtrl::get_ImageCaptureDevice(BSTR* value) {
    if (!value)
        return E_POINTER;
    BSTR device = m_captureDevice.get();
    *value = device ? ::SysAllocStringLen(device, ::SysStringLen(device)) : nullptr;
    return (*value || !device) ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CImageViewerCtrl::put_ImageCaptureDevice(BSTR value) {
    try {
        kvcom::unique_bstr copy;
        if (value) {
            copy = kvcom::unique_bstr::adopt(::SysAllocStringLen(value, ::SysStringLen(value)));
            if (!copy.get())
                return E_OUTOFMEMORY;
        }
        m_header.equipment =
            value ? std::u16string(reinterpret_cast<const char16_t*>(value), ::SysStringLen(value))
                  : kvimagerecord::RecordText();
        m_captureDevice = std::move(copy);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

// Any non-zero value freezes.
STDMETHODIMP CImageViewerCtrl::FreezeDisplay(long freeze) {
    m_frozen = freeze != 0 ? 1 : 0;
    if (m_toolbar && m_toolbar->m_hWnd)
        m_toolbar->EnableButton(ID_TB_ACQUIRE, !m_frozen);
    return S_OK;
}

void CImageViewerCtrl::EnableImageTools(bool enable) {
    m_imageTools = enable ? 1 : 0;
    if (!m_toolbar || !m_toolbar->m_hWnd)
        return;
    for (UINT id : {ID_TB_ZOOM_IN, ID_TB_ZOOM_OUT, ID_TB_ZOOM_100, ID_TB_ANNOTATE})
        m_toolbar->EnableButton(id, enable);
}

void CImageViewerCtrl::CreateAcquiredImageBar() {
    auto bar = std::make_unique<CAcquiredImageBar>(*this);
    if (!bar->Create(m_hWnd))
        return;
    ::ShowWindow(bar->m_hWnd, SW_SHOW);
    m_bar = std::move(bar);
    UpdateZoomText();
}

// The kit's second event: one image is ready, stored before the kit goes on.
void CImageViewerCtrl::OnTwainImageEvent(void* owner, long, std::span<const long>) {
    auto* self = static_cast<CImageViewerCtrl*>(owner);
    if (self->m_hWnd)
        ::SendMessageW(self->m_hWnd, WM_VIEWER_IMAGE_ACQUIRED, 0, 0);
}

bool CImageViewerCtrl::BindAcquisitionKit() {
    if (m_acquisition)
        return true;
    auto holder = std::make_unique<kvkits::TwainKitHolder>(this, 1);
    holder->SetCallback(kvkits::kTwainDispidImageAcquired, &CImageViewerCtrl::OnTwainImageEvent);
    if (FAILED(holder->Bind(kvatl::ModuleInstance())) || !holder->get()) {
        ::MessageBoxW(m_hWnd, StringOf(IDS_ERR_NO_TWAIN).c_str(), L"", MB_OK);
        if (m_toolbar && m_toolbar->m_hWnd)
            m_toolbar->EnableButton(ID_TB_ACQUIRE, FALSE);
        return false;
    }
    HRESULT hr = (*holder)->put_OwnerWindow(m_hWnd);
    m_acquisition = std::move(holder);
    if (FAILED(hr)) {
        ShowAcquisitionError(hr);
        return false;
    }
    return true;
}

void CImageViewerCtrl::ShowAcquisitionError(HRESULT hr) {
    if (hr == 0)
        return;
    std::wstring text;
    const unsigned code = HRESULT_CODE(hr);
    if (code == kvkits::kTwainKitErrorCode && m_acquisition) {
        long number = 0;
        kvcom::unique_bstr kitText;
        (*m_acquisition)->get_LastErrorCode(&number);
        (*m_acquisition)->get_LastErrorText(kitText.put());
        text = std::to_wstring(number) + L": " + kitText.c_str();
    } else {
        std::wstring description;
        kvcom::com_ptr<IErrorInfo> info;
        if (::GetErrorInfo(0, info.put()) == S_OK && info) {
            kvcom::unique_bstr d;
            if (SUCCEEDED(info->GetDescription(d.put())))
                description = d.str();
        }
        const std::size_t lineFeed = description.find(L'\n');
        if (lineFeed != std::wstring::npos)
            description[lineFeed] = L' ';
        text = std::to_wstring(code) + L": " + description;
    }
    // The message is held to what the ANSI box of old took.
    std::string narrow = kvcom::toAnsi(text);
    if (narrow.size() > kAcquisitionMessageBytes)
        narrow.resize(kAcquisitionMessageBytes);
    ::MessageBoxA(m_hWnd, narrow.c_str(), "", MB_OK);
}

void CImageViewerCtrl::OnAcquire() {
    if (!m_hWnd || !BindAcquisitionKit())
        return;
    kvkits::ITwainKit* kit = m_acquisition->get();
    const long before = GetAcquiredImageCount();
    long annotateBefore = 0;
    if (before > 0) {
        annotateBefore = m_annotate;
        SaveCurrentAcquiredImage();
    }
    long sourceCount = 0;
    HRESULT hr = kit->PrepareSourceList();
    if (SUCCEEDED(hr))
        hr = kit->get_SourceCount(&sourceCount);
    if (FAILED(hr)) {
        ShowAcquisitionError(hr);
        return;
    }
    long match = -1;
    for (long i = 0; i < sourceCount && match < 0; ++i) {
        kvcom::unique_bstr name;
        hr = kit->GetSourceName(i, name.put());
        if (FAILED(hr)) {
            ShowAcquisitionError(hr);
            return;
        }
        if (SourceMatches(name.get(), m_captureDevice.get()))
            match = i;
    }
    if (match < 0)
        return;

    {
        WaitCursor wait;
        FireViewerEvent(kDataValid, false);
        FireViewerEvent(kPrintReady, false);
        EnableImageTools(false);
        m_annotate = 0;
        UpdateAnnotationTools();
        if (m_bar)
            m_bar->SetState(CAcquiredImageBar::kEmpty);
        hr = kit->SelectSource(match);
        if (SUCCEEDED(hr)) {
            FireViewerEvent(kConnectionState, true);
            FreezeDisplay(TRUE);
            hr = kit->Acquire();
        }
        FireViewerEvent(kConnectionState, false);
        FreezeDisplay(FALSE);
    }
    if (FAILED(hr) && hr != kvkits::kTwainCancelled) {
        ShowAcquisitionError(hr);
        return;
    }
    if (GetAcquiredImageCount() == 0)
        return;
    if (GetAcquiredImageCount() == before) {
        m_annotate = annotateBefore;
    } else {
        ApplyZoom(1.0f);
    }
    UpdateAcquiredImageBar();
    EnableImageTools(true);
    UpdateAnnotationTools();
    FireViewerEvent(kDataValid, true);
    FireViewerEvent(kPrintReady, true);
    m_recordPresent = true;
}

} // namespace kvviewer
