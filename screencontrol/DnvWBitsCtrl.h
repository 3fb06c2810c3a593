// The tester screen control DnvWBitsCtrl: a composite control (dialog 103)
// that receives the screens of the G7, S2 and N6 devices over a serial line
// through its reception thread, shows the newest one and reports connection,
// image and print state to its host through _IDnvWBitsCtrlEvents.
#pragma once

#include "DnvWBits.h"
#include "DnvWBitsIds.h"
#include "WBitsBitmapStore.h"
#include "WBitsDisplayViews.h"
#include "record/WBitsRecordStream.h"

#include "kvatlwin/CompositeControl.h"
#include "kvcom/ComObject.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/Dual.h"
#include "kvcom/ProvideClassInfo2.h"
#include "kvcom/SupportErrorInfo.h"
#include "kvcom/UniqueHandle.h"

#include <memory>

namespace kvwidgets {
class CVerticalToolbar;
}

namespace dnvwbits {

class CDnvWBitsCommThread;

std::wstring LoadText(UINT id);
// The equipment-name text of a tester type; 0 for any other type.
UINT EquipmentNameOf(long type);

using WBitsPoints =
    kvcom::ConnectionPointContainer<DIID__IDnvWBitsCtrlEvents, DIID_IVerticalToolbarEvents>;

class CDnvWBitsCtrl
    : public kvcom::ComObject<
          CDnvWBitsCtrl, kvcom::Dual<IDnvWBitsCtrl2>, kvatl::CComCompositeControl<CDnvWBitsCtrl>,
          kvcom::SupportErrorInfo<IDnvWBitsCtrl>, WBitsPoints,
          kvcom::ProvideClassInfo2<CLSID_DnvWBitsCtrl, DIID__IDnvWBitsCtrlEvents>,
          kvcom::Dual<IVerticalToolbar>, kvcom::Dual<IDiagnosticResult>,
          kvcom::Dual<IDiagnosticInfo>, kvcom::Dual<IDiagnosticPrint>,
          kvcom::Dual<IDiagnosticExport>> {
public:
    static constexpr UINT IDD = IDD_DNVWBITSCTRL;
    using MainDispatch = IDnvWBitsCtrl2;
    // How long stopping the reception thread waits before abandoning it.
    static constexpr DWORD kStopBoundMs = 5000;
    static constexpr long kStoreKeepCount = 25;

    CDnvWBitsCtrl();
    ~CDnvWBitsCtrl() override;
    HRESULT FinalConstruct();
    void FinalRelease();
    HRESULT QueryExtraInterface(REFIID iid, void** out) noexcept;

    // IDnvWBitsCtrl
    STDMETHODIMP Activate() override;
    STDMETHODIMP FreezeDisplay(LONG newVal) override;
    STDMETHODIMP get_COMPort(SHORT* value) override;
    STDMETHODIMP put_COMPort(SHORT value) override;
    STDMETHODIMP get_TesterType(DNV_WBITS_TESTER_TYPE* value) override;
    STDMETHODIMP put_TesterType(DNV_WBITS_TESTER_TYPE value) override;
    STDMETHODIMP get_BaudRate(LONG* value) override;
    STDMETHODIMP put_BaudRate(LONG value) override;
    STDMETHODIMP get_ConnectionStatus(DNV_WBITS_COMMUNICATION_STATUS* value) override;
    // IDnvWBitsCtrl2
    STDMETHODIMP get_ShowReturnButton(VARIANT_BOOL* value) override;
    STDMETHODIMP put_ShowReturnButton(VARIANT_BOOL value) override;
    STDMETHODIMP get_ShowConnectButton(VARIANT_BOOL* value) override;
    STDMETHODIMP put_ShowConnectButton(VARIANT_BOOL value) override;
    // IVerticalToolbar
    STDMETHODIMP GetState(LONG* state) override;
    STDMETHODIMP SetState(LONG state) override;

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
    STDMETHODIMP PrintPage(OLE_HANDLE dc, long page, long fullPage, long left, long top, long right,
                           long bottom, short* morePages, long* bottomReached) override;
    STDMETHODIMP BeginPrint() override { return S_OK; }
    STDMETHODIMP EndPrint() override { return S_OK; }
    // IDiagnosticExport
    STDMETHODIMP GetExportFormats(VARIANT* formats) override;
    STDMETHODIMP Export(long format, VARIANT* data) override;
    STDMETHODIMP BeginExport() override;
    STDMETHODIMP EndExport() override;
    // IPersistStreamInit: the control persists only as a capture record.
    using CComCompositeControl<CDnvWBitsCtrl>::Load;
    using CComCompositeControl<CDnvWBitsCtrl>::Save;
    using CComCompositeControl<CDnvWBitsCtrl>::InitNew;
    STDMETHODIMP IsDirty() override { return S_FALSE; }
    STDMETHODIMP Load(IStream* stream) override;
    STDMETHODIMP Save(IStream* stream, BOOL clearDirty) override;
    STDMETHODIMP InitNew() override;

    // The shown image of a screen: the screen stretched over the top and the
    // banner of capture time and device below; records the capture time.
    // Null when any step fails.
    HBITMAP AppendLogo(HBITMAP screen, int width, int height);

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

protected:
    const CLSID& ControlClsid() const override { return CLSID_DnvWBitsCtrl; }
    HRESULT OnDraw(const kvatl::DrawInfo& di) override;

private:
    HRESULT RunActivation(bool openPort);
    void StopThread();
    void ResetConnection();
    void TakeStatus(long status);
    void OnSetStatus(long status);
    void OnDisplayImage(WPARAM kind, LPARAM id);
    void ClearShownImage();
    void ShowErrorBox(UINT textId);
    void ShowContextMenu();
    void ApplyWindowState(long state);
    void Paint();
    void FireDataValid(bool valid);
    void FireStatus(long status);
    void FireOnReturn();
    HRESULT PrintShown(HDC dc, long left, long top, long width, long height) const;
    void FreeExport();
    // The display windows.
    void OnInitDialog();
    void LayoutDisplay();
    void UpdateDisplay();
    void RebuildToolbar();
    void LoadFace();
    int ToolbarWidth() const;
    BOOL OnCommand(WORD id);

    short m_comPort = 1;
    long m_baudRate = 9600;
    long m_testerType = DNV_WBITS_TESTER_TYPE_FENNICK;
    long m_status = DNV_WBITS_COMMUNICATION_STATUS_NOT_CONNECTED;
    short m_freeze = 0;
    VARIANT_BOOL m_showReturnButton = VARIANT_TRUE;
    VARIANT_BOOL m_showConnectButton = VARIANT_FALSE;
    bool m_faceShown = false;
    BOOL m_connectEnabled = TRUE;
    long m_toolbarState = 2;

    // Shared with the reception thread, which may outlive the control when
    // it has to be abandoned.
    std::shared_ptr<CDnvWBitsBitmapSharedMemory> m_store;
    std::unique_ptr<CDnvWBitsCommThread> m_thread;
    // The shown image: borrowed from its store entry.
    HBITMAP m_shown = nullptr;
    SIZE m_shownSize{};
    // The shown image with its banner: what prints, exports and is recorded.
    kvcom::unique_hbitmap m_record;
    SIZE m_recordSize{};
    kvcom::unique_hbitmap m_banner;
    kvcom::unique_hfont m_bannerFont;
    // The record header.
    RecordText m_notes = std::wstring();
    RecordText m_equipment;
    RecordText m_auxiliary = std::wstring();
    // The capture time (0 until an image was shown) and, without one, the
    // time the header was first asked for, which it then keeps.
    DATE m_captureTime = 0;
    DATE m_askedTime = 0;
    // The last export's packed DIB, ours until the next export call.
    kvcom::unique_hglobal m_export;

    // The display: a toolbar on the left, the scroll view with the face, the
    // shown image over its display, the key instructions and the connect picture.
    std::unique_ptr<kvwidgets::CVerticalToolbar> m_toolbar;
    CWBitsScrollView m_scrollView{static_cast<kvatl::CMessageMap*>(this)};
    CWBitsBitmapView m_faceView{static_cast<kvatl::CMessageMap*>(this)};
    CWBitsBitmapView m_screenView{static_cast<kvatl::CMessageMap*>(this), false};
    CWBitsInfoView m_infoView{static_cast<kvatl::CMessageMap*>(this)};
    CWBitsBitmapView m_connectView{static_cast<kvatl::CMessageMap*>(this)};
    kvcom::unique_hbitmap m_clearIcon, m_clearIconDown, m_connectIcon, m_connectIconDown;
    bool m_activated = false;
    bool m_faceBeforeActivate = true;
};

} // namespace dnvwbits
