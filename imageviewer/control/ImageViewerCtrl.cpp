// The control object: construction, the header a new record carries, the
// window and the kits it owns, its window messages and the kits' events.
#include "ImageViewerCtrl.h"

#include "ViewerClassResources.h"

#include "kvatlwin/Module.h"
#include "kvcom/ErrorInfo.h"
#include "kvwidgets/VerticalToolbar.h"

namespace kvviewer {

namespace {

std::u16string StringOf(UINT id) {
    std::wstring text;
    kvcom::loadString(id, text);
    return std::u16string(text.begin(), text.end());
}

} // namespace

// ---- Life --------------------------------------------------------------------

CImageViewerCtrl::CImageViewerCtrl() {
    ViewerClassResources::AddInstance();
}

CImageViewerCtrl::~CImageViewerCtrl() {
    ViewerClassResources::ReleaseInstance();
}

HRESULT CImageViewerCtrl::FinalConstruct() {
    try {
        m_header.progId =
            std::u16string(kvimagerecord::kViewerProgId,
                           kvimagerecord::kViewerProgId +
                               std::char_traits<wchar_t>::length(kvimagerecord::kViewerProgId));
        m_header.notes = std::u16string();
        m_header.timeStamp = 0;
        m_header.recordType = StringOf(IDS_RECORD_TYPE);
        m_header.maker = StringOf(IDS_EQUIPMENT_MFG);
        m_header.equipment = StringOf(IDS_EQUIPMENT);
        m_header.auxiliary = std::u16string();
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

void CImageViewerCtrl::FinalRelease() {
    // A window still up (a host that never closed us) takes its kits along.
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
}

HRESULT CImageViewerCtrl::AdviseHostSink(IUnknown* sink) {
    if (!sink)
        return S_OK;
    DWORD cookie = 0;
    return point(1).Advise(sink, &cookie);
}

HRESULT CImageViewerCtrl::Refuse(HRESULT hr, UINT stringId) {
    return kvcom::setErrorDescription(hr, stringId, L"");
}

// ---- Window creation and destruction -----------------------------------------

void CImageViewerCtrl::OnInitDialog() {
    m_zoomText = ::GetDlgItem(m_hWnd, IDC_ZOOM_TEXT);
    CreateToolbar();
    CreateImagingKit();
    CreateAnnotationKit();
    if (m_pendingRecord) {
        const kvimagerecord::ImageRecord record = std::move(*m_pendingRecord);
        m_pendingRecord.reset();
        ShowRecordImage(record.image, record.annotations);
    }
    LayoutNow();
    UpdateZoomText();
}

// A kit made again for another acquired image stays hidden until shown.
void CImageViewerCtrl::CreateImagingKit(bool show) {
    auto viewer = std::make_unique<kvkits::ImagingKitHolder>(this, 121);
    viewer->SetCallback(kvkits::kDispidMouseUp, &CImageViewerCtrl::OnImageMouseUp);
    viewer->SetCallback(kvkits::kDispidKeyUp, &CImageViewerCtrl::OnImageKeyUp);
    if (FAILED(viewer->Bind(kvatl::ModuleInstance())))
        return; // no imaging kit: the control shows its toolbar only
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const int left = m_toolbar && m_toolbar->m_hWnd ? ToolbarWidth() : 0;
    if (FAILED((*viewer)->CreateControlWindow(m_hWnd, left, 0, client.right - left, client.bottom)))
        return;
    HWND window = nullptr;
    if (FAILED((*viewer)->GetWindowHandle(&window)) || !window)
        return;
    (*viewer)->put_ScrollBars(0);
    (*viewer)->put_AutoSize(5);
    (*viewer)->put_BorderType(3);
    if (!show)
        (*viewer)->put_Visible(0);
    if (m_zoom != 1.0f)
        (*viewer)->put_ZoomFactor(m_zoom);
    m_imageWindow = window;
    m_viewer = std::move(viewer);
}

// Made again for an acquired image it always takes the defaults and leaves
// the keyboard focus where it is.
void CImageViewerCtrl::CreateAnnotationKit(bool firstTime) {
    if (!m_viewer)
        return;
    auto notes = std::make_unique<kvkits::AnnotationKitHolder>(this, 122);
    notes->SetCallback(kvkits::kDispidLayerChanged, &CImageViewerCtrl::OnAnnotationLayerEvent);
    if (FAILED(notes->Bind(kvatl::ModuleInstance())))
        return;
    kvkits::IAnnotationKit* kit = notes->get();
    kit->SetCurrentTool(kvkits::kToolNone);
    if (FAILED(kit->AttachToWindow(m_imageWindow)))
        return;
    m_annotation = std::move(notes);
    m_annotationsShown = -1;
    long layer = 0;
    if (FAILED(kit->CreateLayer(&layer)))
        return;
    m_layer = layer;
    kvcom::unique_bstr name(L"Layer 1");
    kit->SetLayerName(m_layer, name.get());
    kit->SetToolString(m_layer, kvkits::kToolLayer, name.get());
    kit->SetLayerFlag(m_layer, 0, -1);
    long value = 0;
    if (SUCCEEDED(kit->get_LayerValue(&value))) {
        m_layer = value;
        kit->put_LayerValue(value);
    }
    if (!m_recordPresent || !firstTime)
        ApplyAnnotationDefaults();
    m_annotation->SetCallback(kvkits::kDispidNotify, &CImageViewerCtrl::OnAnnotationNotifyEvent);
    m_annotation->SetCallback(kvkits::kDispidAttributeChanged,
                              &CImageViewerCtrl::OnAnnotationAttributeEvent);
    kit->SetLayerFlag(m_layer, 1, -1);
    PassImageSize();
    UpdateAnnotationTools();
    if (firstTime)
        ::SetFocus(m_hWnd);
}

void CImageViewerCtrl::OnDestroy() {
    if (m_toolbar) {
        if (m_toolbar->m_hWnd)
            m_toolbar->DestroyWindow();
        m_toolbar.reset();
    }
    m_bar.reset();
    if (m_viewer) {
        kvcom::unique_bstr empty(L"");
        (*m_viewer)->put_FileName(empty.get());
    }
    if (m_annotation) {
        (*m_annotation)->ClearAll();
        (*m_annotation)->AttachToWindow(nullptr);
        if (m_layer > 0)
            (*m_annotation)->DeleteLayer(m_layer);
    }
    m_layer = 0;
    m_acquisition.reset();
    m_annotation.reset();
    m_viewer.reset();
    m_imageWindow = nullptr;
    m_zoomText = nullptr;
}

// ---- Window messages -----------------------------------------------------------

BOOL CImageViewerCtrl::ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                            LRESULT& lResult, DWORD mapId) {
    try {
        if (mapId == 1) {
            // From the toolbar: its buttons' commands and the keys it does not use.
            if (msg == WM_COMMAND && OnCommand(LOWORD(wParam))) {
                lResult = 0;
                return TRUE;
            }
            if (msg == WM_KEYUP) {
                OnAnnotationKey(static_cast<long>(wParam));
                lResult = 0;
                return TRUE;
            }
            return FALSE;
        }
        if (mapId == 0) {
            switch (msg) {
            case WM_INITDIALOG:
                OnInitDialog();
                lResult = TRUE;
                return TRUE;
            case WM_SIZE:
                Layout(LOWORD(lParam), HIWORD(lParam));
                lResult = 0;
                return TRUE;
            case WM_DESTROY:
                OnDestroy();
                break; // the composite base still hears it
            case WM_SETCURSOR:
                lResult = OnSetCursor(reinterpret_cast<HWND>(wParam)) ? TRUE : FALSE;
                return TRUE;
            case WM_KEYUP:
                OnAnnotationKey(static_cast<long>(wParam));
                lResult = 0;
                return TRUE;
            case WM_VIEWER_CONTEXT_MENU:
                ShowContextMenu();
                lResult = 0;
                return TRUE;
            case WM_VIEWER_IMAGE_ACQUIRED:
                lResult = OnImageAcquired();
                return TRUE;
            case WM_COMMAND:
                if (OnCommand(LOWORD(wParam))) {
                    lResult = 0;
                    return TRUE;
                }
                break;
            default:
                break;
            }
        }
    } catch (...) {
        // Nothing thrown here may leave the window procedure.
        lResult = 0;
        return TRUE;
    }
    return CComCompositeControl<CImageViewerCtrl>::ProcessWindowMessage(hWnd, msg, wParam, lParam,
                                                                        lResult, mapId);
}

// ---- Events of the imaging kit ---------------------------------------------------

void CImageViewerCtrl::OnImageMouseUp(void* owner, long, std::span<const long> args) {
    auto* self = static_cast<CImageViewerCtrl*>(owner);
    if (args.size() >= 1 && args[0] == 2 && self->m_hWnd)
        ::SendMessageW(self->m_hWnd, WM_VIEWER_CONTEXT_MENU, 0, 0);
}

void CImageViewerCtrl::OnImageKeyUp(void* owner, long, std::span<const long> args) {
    auto* self = static_cast<CImageViewerCtrl*>(owner);
    if (!args.empty()) {
        try {
            self->OnAnnotationKey(args[0]);
        } catch (...) {
            // a kit's callback never carries our failures back into the kit
        }
    }
}

} // namespace kvviewer
