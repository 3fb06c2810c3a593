// CImageViewerCtrl: the image viewer control (coclass ImageViewerCtrl). A
// composite ActiveX control on dialog 104 that shows one picture through the
// imaging kit, draws marks over it through the annotation kit, offers its
// commands on a vertical toolbar and a context menu, and stores the picture
// with its marks and record header in its record stream.
#pragma once

#include "AcquiredImageBar.h"
#include "AcquiredImageStore.h"
#include "ImageViewerIds.h"
#include "KvImageViewer.h"

#include "kvatlwin/CompositeControl.h"
#include "kvatlwin/QuickActivate.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComObject.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/Dual.h"
#include "kvcom/ProvideClassInfo2.h"
#include "kvcom/SupportErrorInfo.h"
#include "kvimagerecord/ImageRecordStream.h"
#include "kvkits/KitHolder.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kvwidgets {
class CVerticalToolbar;
}

namespace kvviewer {

using ViewerPoints =
    kvcom::ConnectionPointContainer<IID_IPropertyNotifySink, DIID__IImageViewerCtrlEvents,
                                    DIID_IVerticalToolbarEvents>;

// The load failures the control reports, as its type library names them.
inline constexpr HRESULT kLoadFailed = static_cast<HRESULT>(0x80040000u | E_LOADFAILED);
inline constexpr HRESULT kInvalidVersion = static_cast<HRESULT>(0x80040000u | E_INVALID_VERSION);

class CImageViewerCtrl
    : public kvcom::ComObject<
          CImageViewerCtrl, kvcom::DerivedDual<IImageViewerCtrl2, IImageViewerCtrl>,
          kvatl::CComCompositeControl<CImageViewerCtrl>,
          kvcom::SupportErrorInfo<IImageViewerCtrl, IUnknown>, ViewerPoints,
          kvatl::CQuickActivateFace<CImageViewerCtrl>,
          kvcom::ProvideClassInfo2<CLSID_ImageViewerCtrl, DIID__IImageViewerCtrlEvents>,
          kvcom::Dual<IDiagnosticResult>, kvcom::Dual<IDiagnosticInfo>,
          kvcom::Dual<IDiagnosticPrint>, kvcom::Dual<IDiagnosticExport>,
          kvcom::Dual<IVerticalToolbar>>,
      public AcquiredImageNavigator {
public:
    static constexpr UINT IDD = IDD_IMAGEVIEWERCTRL;
    static constexpr DWORD kMiscStatus = 131473;
    using MainDispatch = IImageViewerCtrl2;

    CImageViewerCtrl();
    ~CImageViewerCtrl() override;
    HRESULT FinalConstruct();
    void FinalRelease();

    // IImageViewerCtrl, IImageViewerCtrl2
    STDMETHODIMP PrintImage() override;
    STDMETHODIMP LoadImageFile(BSTR fileName) override;
    STDMETHODIMP get_ZoomFactor(float* value) override;
    STDMETHODIMP put_ZoomFactor(float value) override;
    STDMETHODIMP get_Annotate(long* value) override;
    STDMETHODIMP put_Annotate(long value) override;
    STDMETHODIMP SaveImageFile(BSTR fileName) override;
    STDMETHODIMP get_Mode(DNV_IMAGE_VIEWER_MODE* value) override;
    STDMETHODIMP put_Mode(DNV_IMAGE_VIEWER_MODE value) override;
    STDMETHODIMP get_ImageCaptureDevice(BSTR* value) override;
    STDMETHODIMP put_ImageCaptureDevice(BSTR value) override;
    STDMETHODIMP FreezeDisplay(long freeze) override;
    STDMETHODIMP LoadImageFromClipboard() override;

    // IDiagnosticResult
    STDMETHODIMP GetProgID(BSTR* value) override;
    STDMETHODIMP GetDescription(BSTR* value) override;
    STDMETHODIMP GetTimeStamp(DATE* value) override;
    STDMETHODIMP GetRecordType(BSTR* value) override;
    STDMETHODIMP GetEquipmentID(BSTR* value) override;
    STDMETHODIMP GetEquipmentMfg(BSTR* value) override;
    STDMETHODIMP GetReserved(BSTR* value) override;
    STDMETHODIMP GetAuxiliaryInfo(BSTR* value) override;
    // IDiagnosticInfo
    STDMETHODIMP GedAdaze(BSTR* note) override;
    STDMETHODIMP SedAdaze(BSTR note) override;
    STDMETHODIMP GetRecordDataType(long* type) override;
    STDMETHODIMP SetRecordDataType(long type) override;
    // IDiagnosticPrint
    STDMETHODIMP PrintPage(OLE_HANDLE dc, long page, long fit, long left, long top, long right,
                           long bottom, short* morePages, long* bottomReached) override;
    STDMETHODIMP BeginPrint() override;
    STDMETHODIMP EndPrint() override;
    // IDiagnosticExport
    STDMETHODIMP GetExportFormats(VARIANT* formats) override;
    STDMETHODIMP Export(long format, VARIANT* data) override;
    STDMETHODIMP BeginExport() override;
    STDMETHODIMP EndExport() override;
    // IVerticalToolbar
    STDMETHODIMP GetState(long* state) override;
    STDMETHODIMP SetState(long state) override;

    // Quick activation advises the container's sink on the viewer's events.
    HRESULT AdviseHostSink(IUnknown* sink);

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

    // For tests in the control's own process.
    kvkits::IImagingKit* ImagingKit() const { return m_viewer ? m_viewer->get() : nullptr; }
    kvkits::IAnnotationKit* AnnotationKit() const {
        return m_annotation ? m_annotation->get() : nullptr;
    }
    long Layer() const { return m_layer; }
    // The annotation kit whose marks a copy, a file or a page carries: none
    // while annotate is off, as the marks are hidden then.
    kvkits::IAnnotationKit* ShownMarks() const { return m_annotate ? AnnotationKit() : nullptr; }

    // The acquired-image list, as the navigation bar drives it.
    void ShowAcquiredImage(int how, long step, bool saveFirst) override;
    void DeleteAcquiredImage() override;
    void DeleteAllAcquiredImages() override;
    long GetAcquiredImageIndex() const override;
    long GetAcquiredImageCount() const override;
    void ShowAcquiredImageStatus(long position) override;

protected:
    const CLSID& ControlClsid() const override { return CLSID_ImageViewerCtrl; }
    IConnectionPoint* PropertyNotifyPoint() override { return &point(0); }
    HRESULT LoadState(IStream* stream) override;
    HRESULT SaveState(IStream* stream) override;

private:
    // Window life.
    void OnInitDialog();
    void CreateToolbar();
    void CreateImagingKit(bool show = true);
    void CreateAnnotationKit(bool firstTime = true);
    void OnDestroy();

    // Commands, layout and zoom.
    bool OnCommand(UINT id);
    void Layout(int cx, int cy);
    void LayoutNow();
    int ToolbarWidth() const;
    void ApplyZoom(float factor);
    void UpdateZoomText();
    void ShowContextMenu();
    void OnToolbarStateCommand(long state);
    void MarkChanged();

    // Camera mode and the acquired-image list.
    void FireViewerEvent(DISPID event, bool value);
    void EnableImageTools(bool enable);
    void CreateAcquiredImageBar();
    bool BindAcquisitionKit();
    void OnAcquire();
    void ShowAcquisitionError(HRESULT hr);
    static void OnTwainImageEvent(void* owner, long id, std::span<const long> args);
    LRESULT OnImageAcquired();
    void SaveCurrentAcquiredImage();
    void UpdateAcquiredImageBar();
    HRESULT RecreateImageComponents();
    void ResetAnnotationDefaults();
    HRESULT SaveRecordInto(IStream* stream);
    void ShowImageWindow();

    // Images from the clipboard or a file.
    void TakeLoadedImage(UINT equipmentId, DATE when);

    // Annotation.
    void EndAnnotationEdit();
    void SelectTool(UINT command);
    void UpdateAnnotationTools();
    void ApplyAnnotationDefaults();
    void SetLineWidthForImage();
    void PassImageSize();
    void OnAnnotationKey(long virtualKey);
    bool OnSetCursor(HWND over);
    void ToggleAnnotate();

    // Kit events.
    static void OnImageMouseUp(void* owner, long id, std::span<const long> args);
    static void OnImageKeyUp(void* owner, long id, std::span<const long> args);
    static void OnAnnotationNotifyEvent(void* owner, long id, std::span<const long> args);
    static void OnAnnotationLayerEvent(void* owner, long id, std::span<const long> args);
    static void OnAnnotationAttributeEvent(void* owner, long id, std::span<const long> args);
    void OnAnnotationNotify(long code, long layer, long mark);
    void MarkDrawn();
    void OnAnnotationLayerChanged(long layer);
    void OnAnnotationAttributeChanged(long layer, long mark, long attribute);

    // Record stream.
    HRESULT ShowRecordImage(const std::vector<std::uint8_t>& image,
                            const std::vector<std::uint8_t>& annotations);
    HRESULT SaveImageBytes(std::vector<std::uint8_t>& image);
    HRESULT SaveAnnotationBytes(std::vector<std::uint8_t>& annotations);
    HRESULT Refuse(HRESULT hr, UINT stringId);

    // State of one control.
    DNV_IMAGE_VIEWER_MODE m_mode = DNV_IMAGE_VIEWER_MODE_NORMAL;
    kvimagerecord::ImageRecordHeader m_header;
    long m_annotate = 1;
    long m_imageTools = 1;
    long m_frozen = 0;
    float m_zoom = 1.0f;
    bool m_arrow = false;
    COLORREF m_penColour = RGB(255, 0, 0);
    COLORREF m_fillColour = RGB(255, 255, 255);
    bool m_recordPresent = false;
    long m_toolbarState = 2;
    kvcom::unique_bstr m_captureDevice;

    // A record loaded before the window existed waits here for the kits.
    std::optional<kvimagerecord::ImageRecord> m_pendingRecord;

    // Window state.
    HWND m_zoomText = nullptr;
    std::unique_ptr<kvwidgets::CVerticalToolbar> m_toolbar;
    std::unique_ptr<kvkits::ImagingKitHolder> m_viewer;
    std::unique_ptr<kvkits::AnnotationKitHolder> m_annotation;
    HWND m_imageWindow = nullptr;
    long m_layer = 0;
    bool m_inLayout = false;
    // A print run asks for a new page once for a picture too tall for it.
    bool m_printAskedNewPage = false;

    // Camera mode.
    std::unique_ptr<kvkits::TwainKitHolder> m_acquisition;
    std::unique_ptr<CAcquiredImageBar> m_bar;
    AcquiredImageStore m_acquired;
    long m_acquiredIndex = -1;
    bool m_endingEdit = false;
    // What the toolbar and the annotation kit were last told (-1: nothing yet).
    static constexpr UINT kNoButtonYet = UINT(-1);
    int m_toolsShown = -1;
    UINT m_pressedButton = kNoButtonYet;
    int m_annotationsShown = -1;
};

} // namespace kvviewer
