// The scriptable contract control: answers the six host/control interfaces,
// IPersistStreamInit and IDataObject's data advise from what a test scripts
// through IContractScript, and logs every contract call with its thread.
#pragma once

#include "CallScript.h"
#include "ImageViewerDisplay.h"
#include "ContractRequests.h"
#include "ViewerRequests.h"
#include "ContractSim.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComObject.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/Dual.h"
#include "kvcom/ProvideClassInfo2.h"
#include "kvcom/SupportErrorInfo.h"

#include <map>
#include <memory>
#include <vector>
#include <string>

namespace kvcontractsim {

class ContractControl
    : public kvcom::ComObject<
          ContractControl, kvcom::Dual<IContractScript>, kvcom::Dual<IDiagnosticResult>,
          kvcom::Dual<IDiagnosticInfo>, kvcom::Dual<IDiagnosticPrint>,
          kvcom::Dual<IDiagnosticExport>, kvcom::Dual<IVerticalToolbar>,
          kvcom::Dual<IKelvarinLinkController2>, kvcom::Dual<IDnvWBitsCtrl2>,
          kvcom::Dual<IImageViewerCtrl2>, kvcom::Dual<INotepaneCtrl>, kvcom::Dual<IDataSet>,
          IPersistStreamInit, IDataObject,
          kvcom::SupportErrorInfo<IContractScript, IDiagnosticResult, IDiagnosticInfo,
                                  IDiagnosticPrint, IDiagnosticExport, IVerticalToolbar,
                                  IKelvarinLinkController2, IDnvWBitsCtrl2, IImageViewerCtrl2,
                                  INotepaneCtrl, IDataSet>,
          kvcom::ConnectionPointContainer<
              DIID_IVerticalToolbarEvents, DIID__IKelvarinLinkControllerEvents,
              DIID__IDnvWBitsCtrlEvents, DIID__IImageViewerCtrlEvents, DIID__INotepaneEvents>,
          kvcom::ProvideClassInfo2<CLSID_ContractControl, DIID_IVerticalToolbarEvents>> {
public:
    using MainDispatch = IContractScript;

    // Which control the double plays: made under the contract control's own
    // class id, or the live-data, tester screen, image viewer or note control's.
    enum class Device { Contract, LinkController, ScreenControl, ImageViewer, Notepane };
    // The record header then names the played control's ProgID.
    void playDevice(Device device);

    // The tester screen and image viewer controls also answer for the bases
    // of their interfaces.
    HRESULT QueryExtraInterface(REFIID iid, void** out) noexcept {
        IUnknown* base = nullptr;
        if (IsEqualIID(iid, IID_IDnvWBitsCtrl))
            base = static_cast<IDnvWBitsCtrl*>(static_cast<kvcom::Dual<IDnvWBitsCtrl2>*>(this));
        else if (IsEqualIID(iid, IID_IImageViewerCtrl))
            base =
                static_cast<IImageViewerCtrl*>(static_cast<kvcom::Dual<IImageViewerCtrl2>*>(this));
        if (!base)
            // The image viewer is also an in-place control with a window.
            return m_display ? m_display->Answer(iid, out) : E_NOINTERFACE;
        base->AddRef();
        *out = base;
        return S_OK;
    }

    HRESULT FinalConstruct();
    void FinalRelease();

    // The default source follows the played control: a host of the note
    // double hears its note events (ContractRequestModes.cpp).
    STDMETHODIMP GetGUID(DWORD kind, GUID* guid) override;
    // So does its IDispatch: a host calls the note control's members by name.
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;

    // IContractScript
    STDMETHODIMP get_HeaderProgID(BSTR* value) override;
    STDMETHODIMP put_HeaderProgID(BSTR value) override;
    STDMETHODIMP get_TimeStamp(DATE* value) override;
    STDMETHODIMP put_TimeStamp(DATE value) override;
    STDMETHODIMP get_RecordType(BSTR* value) override;
    STDMETHODIMP put_RecordType(BSTR value) override;
    STDMETHODIMP get_EquipmentID(BSTR* value) override;
    STDMETHODIMP put_EquipmentID(BSTR value) override;
    STDMETHODIMP get_EquipmentMfg(BSTR* value) override;
    STDMETHODIMP put_EquipmentMfg(BSTR value) override;
    STDMETHODIMP get_AuxiliaryInfo(BSTR* value) override;
    STDMETHODIMP put_AuxiliaryInfo(BSTR value) override;
    STDMETHODIMP get_Data(BSTR* value) override;
    STDMETHODIMP put_Data(BSTR value) override;
    STDMETHODIMP get_PageCount(LONG* value) override;
    STDMETHODIMP put_PageCount(LONG value) override;
    STDMETHODIMP get_Dirty(VARIANT_BOOL* value) override;
    STDMETHODIMP put_Dirty(VARIANT_BOOL value) override;
    STDMETHODIMP SetExportText(LONG format, BSTR text) override;
    STDMETHODIMP SetExportBitmap(LONG width, LONG height, LONG rgb) override;
    STDMETHODIMP ClearExports() override;
    STDMETHODIMP FailCall(BSTR name, LONG hr) override;
    STDMETHODIMP UserSetsToolbar(LONG state) override;
    STDMETHODIMP RaiseDataChange() override;
    STDMETHODIMP get_LogCount(LONG* count) override;
    STDMETHODIMP get_LogName(LONG index, BSTR* name) override;
    STDMETHODIMP get_LogThread(LONG index, LONG* threadId) override;
    STDMETHODIMP ClearLog() override;
    STDMETHODIMP get_CreationThread(LONG* threadId) override;
    STDMETHODIMP OfferUnknownFormat(LONG code) override;
    STDMETHODIMP SetConnectionStatus(LONG status) override;
    STDMETHODIMP FireDeviceEvent(LONG dispid, VARIANT argument) override;
    STDMETHODIMP FailSavedCall(BSTR name, LONG hr, BSTR text) override;
    STDMETHODIMP HangCall(BSTR name, BSTR releaseEvent) override;
    STDMETHODIMP EndThreadIn(BSTR name) override;
    STDMETHODIMP get_LogFile(BSTR* path) override;
    STDMETHODIMP put_LogFile(BSTR path) override;

    // IImageViewerCtrl2 (FreezeDisplay(long) is shared with the tester screen control)
    STDMETHODIMP PrintImage() override;
    STDMETHODIMP LoadImageFile(BSTR path) override;
    STDMETHODIMP get_ZoomFactor(float* value) override;
    STDMETHODIMP put_ZoomFactor(float value) override;
    STDMETHODIMP get_Annotate(LONG* value) override;
    STDMETHODIMP put_Annotate(LONG value) override;
    STDMETHODIMP SaveImageFile(BSTR path) override;
    STDMETHODIMP get_Mode(DNV_IMAGE_VIEWER_MODE* mode) override;
    STDMETHODIMP put_Mode(DNV_IMAGE_VIEWER_MODE mode) override;
    STDMETHODIMP get_ImageCaptureDevice(BSTR* device) override;
    STDMETHODIMP put_ImageCaptureDevice(BSTR device) override;
    STDMETHODIMP LoadImageFromClipboard() override;

    // INotepaneCtrl
    STDMETHODIMP get_Technician(BSTR* value) override;
    STDMETHODIMP put_Technician(BSTR value) override;
    STDMETHODIMP get_ReadOnly(LONG* value) override;
    STDMETHODIMP put_ReadOnly(LONG value) override;
    STDMETHODIMP Clear() override;
    STDMETHODIMP get_Notes(BSTR* value) override;
    STDMETHODIMP put_Notes(BSTR value) override;
    STDMETHODIMP get_AllowResize(LONG* value) override;
    STDMETHODIMP put_AllowResize(LONG value) override;

    // IKelvarinLinkController2 (the members both device doubles share serve both)
    STDMETHODIMP put_BackColor(OLE_COLOR color) override;
    STDMETHODIMP get_BackColor(OLE_COLOR* color) override;
    STDMETHODIMP put_ForeColor(OLE_COLOR color) override;
    STDMETHODIMP get_ForeColor(OLE_COLOR* color) override;
    STDMETHODIMP ActivateLiveMode() override;
    STDMETHODIMP get_LiveMode(LONG* value) override;
    STDMETHODIMP get_COMPort(SHORT* port) override;
    STDMETHODIMP put_COMPort(SHORT port) override;
    STDMETHODIMP get_TesterType(_TESTERTYPE* type) override;
    STDMETHODIMP put_TesterType(_TESTERTYPE type) override;
    STDMETHODIMP FreezeDisplay(VARIANT_BOOL freeze) override;
    STDMETHODIMP IsConnected(VARIANT_BOOL* connected) override;
    STDMETHODIMP get_Location(BSTR* location) override;
    STDMETHODIMP put_Location(BSTR location) override;
    STDMETHODIMP Reset() override;
    STDMETHODIMP get_BaudRate(LONG* baud) override;
    STDMETHODIMP put_BaudRate(LONG baud) override;
    STDMETHODIMP get_ConnectionStatus(_KVW_S2_CONNECTION_STATUS* status) override;
    STDMETHODIMP get_VCIMode(LONG* mode) override;
    STDMETHODIMP put_VCIMode(LONG mode) override;
    STDMETHODIMP get_VCIIPAddress(BSTR* address) override;
    STDMETHODIMP put_VCIIPAddress(BSTR address) override;
    STDMETHODIMP get_VCIPortNumber(LONG* port) override;
    STDMETHODIMP put_VCIPortNumber(int port) override;
    STDMETHODIMP Disconnect() override;

    // IDnvWBitsCtrl2
    STDMETHODIMP Activate() override;
    STDMETHODIMP FreezeDisplay(LONG freeze) override;
    STDMETHODIMP get_TesterType(DNV_WBITS_TESTER_TYPE* type) override;
    STDMETHODIMP put_TesterType(DNV_WBITS_TESTER_TYPE type) override;
    STDMETHODIMP get_ConnectionStatus(DNV_WBITS_COMMUNICATION_STATUS* status) override;
    STDMETHODIMP get_ShowReturnButton(VARIANT_BOOL* show) override;
    STDMETHODIMP put_ShowReturnButton(VARIANT_BOOL show) override;
    STDMETHODIMP get_ShowConnectButton(VARIANT_BOOL* show) override;
    STDMETHODIMP put_ShowConnectButton(VARIANT_BOOL show) override;

    // IDataSet: the recorder of a host's data-set filling (ContractDataSet.cpp)
    STDMETHODIMP Initialize() override;
    STDMETHODIMP Complete() override;
    STDMETHODIMP AddSnapshotSample(LONG time, BSTR noteText, VARIANT_BOOL showNote, int top,
                                   int left, int bottom, int right, ULONG* sample) override;
    STDMETHODIMP AddOBDSystemMonitorSample(LONG time, ULONG* sample) override;
    STDMETHODIMP AddFreezeFrameSample(LONG time, ULONG* sample) override;
    STDMETHODIMP AddSampleValue(UINT sample, BYTE flags, float value, BSTR text) override;
    STDMETHODIMP AddParameterInfo(_FORMATTYPE format, _PARAMTYPE type, UINT id, float plotMin,
                                  float plotMax, BSTR label, BSTR trueText,
                                  BSTR falseText) override;
    STDMETHODIMP AddDTCInfo(BSTR code, BSTR description, VARIANT_BOOL freeze, VARIANT_BOOL primary,
                            BSTR group, BSTR mode, BSTR type, BSTR category) override;
    STDMETHODIMP GetMaxNoOfViewParameters(_VIEWTYPES_ view, ULONG* count) override;
    STDMETHODIMP GetMaxNoOfCustomViewParameters(_VIEWTYPES_ view, ULONG* count) override;
    STDMETHODIMP AddViewParameter(_VIEWTYPES_ view, UINT index) override;
    STDMETHODIMP AddCustomViewParameter(_VIEWTYPES_ view, UINT index) override;
    STDMETHODIMP SetCurrentView(_VIEWTYPES_ view) override;
    STDMETHODIMP put_SampleTimesValid(VARIANT_BOOL valid) override;
    STDMETHODIMP put_TriggerSampleIndex(int index) override;
    STDMETHODIMP SetEquipmentMfg(BSTR mfg) override;
    STDMETHODIMP SetEquipmentID(BSTR id) override;
    STDMETHODIMP SetTimeStamp(DATE timeStamp) override;

    // IDiagnosticResult
    STDMETHODIMP GetProgID(BSTR* progId) override;
    STDMETHODIMP GetDescription(BSTR* description) override;
    STDMETHODIMP GetTimeStamp(DATE* timeStamp) override;
    STDMETHODIMP GetRecordType(BSTR* recordType) override;
    STDMETHODIMP GetEquipmentID(BSTR* equipmentId) override;
    STDMETHODIMP GetEquipmentMfg(BSTR* equipmentMfg) override;
    STDMETHODIMP GetReserved(BSTR* reserved) override;
    STDMETHODIMP GetAuxiliaryInfo(BSTR* auxiliaryInfo) override;

    // IDiagnosticInfo
    STDMETHODIMP GedAdaze(BSTR* note) override;
    STDMETHODIMP SedAdaze(BSTR note) override;
    STDMETHODIMP GetRecordDataType(LONG* recordDataType) override;
    STDMETHODIMP SetRecordDataType(LONG recordDataType) override;

    // IDiagnosticPrint
    STDMETHODIMP PrintPage(UINT hDC, LONG page, LONG reserved, LONG left, LONG top, LONG right,
                           LONG bottom, SHORT* morePages, LONG* bottomReached) override;
    STDMETHODIMP BeginPrint() override;
    STDMETHODIMP EndPrint() override;

    // IDiagnosticExport
    STDMETHODIMP GetExportFormats(VARIANT* formats) override;
    STDMETHODIMP Export(LONG format, VARIANT* data) override;
    STDMETHODIMP BeginExport() override;
    STDMETHODIMP EndExport() override;

    // IVerticalToolbar
    STDMETHODIMP GetState(LONG* state) override;
    STDMETHODIMP SetState(LONG state) override;

    // IPersistStreamInit
    STDMETHODIMP GetClassID(CLSID* id) override;
    STDMETHODIMP IsDirty() override;
    STDMETHODIMP Load(IStream* stream) override;
    STDMETHODIMP Save(IStream* stream, BOOL clearDirty) override;
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;
    STDMETHODIMP InitNew() override;

    // IDataObject: no data of its own; advise sinks hear of record changes.
    STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override;
    STDMETHODIMP GetDataHere(FORMATETC* format, STGMEDIUM* medium) override;
    STDMETHODIMP QueryGetData(FORMATETC* format) override;
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override;
    STDMETHODIMP SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override;
    STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override;
    STDMETHODIMP DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink,
                         DWORD* connection) override;
    STDMETHODIMP DUnadvise(DWORD connection) override;
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA** advises) override;

private:
    struct Bitmap {
        LONG width = 0;
        LONG height = 0;
        COLORREF rgb = 0;
    };

    HRESULT setText(kvcom::Bstr& field, BSTR value);
    // The image viewer's picture got a mark: dirty, and the advise sinks told.
    void annotated();
    // Logs a data-set call with its arguments and keeps it for the record's data.
    HRESULT recordDataSetCall(const wchar_t* member, const std::wstring& detail);
    // The ProgID of the control the double plays.
    const wchar_t* ownProgId() const noexcept;
    // The device's own name for a member ("IKelvarinLinkController::put_COMPort").
    std::wstring deviceMember(const wchar_t* linkInterface, const wchar_t* screenInterface,
                              const wchar_t* member) const;
    // The device's event point: 1 live-data events, 2 tester screen events.
    size_t devicePoint() const noexcept;
    // A device setting refused while the tester is connected.
    HRESULT refuseWhileConnected() const;
    void storeStatus(LONG status);
    HRESULT exportBitmap(VARIANT* data) const;
    HRESULT saveExports(IStream* stream) const;
    HRESULT loadExports(IStream* stream);
    void resetState();
    // Requests of a test process (ContractRequestModes.cpp): the note double
    // typed into, a record's tool bar event after loading.
    void startNoteRequests();
    void fireToolbarAfterLoad();
    HRESULT loadCaptureRecord(IStream* stream, bool& capture);
    // The image viewer double takes the clipboard's bitmap as its record's.
    bool takeClipboardBitmap();
    // The record data type a new record of the played control has.
    LONG defaultRecordDataType() const noexcept;

    CallScript m_calls;
    // Camera events asked for by another process (image viewer with a log).
    std::unique_ptr<ViewerRequests> m_viewerRequests;
    // The image viewer's picture and window (only while playing the viewer).
    std::unique_ptr<ImageViewerDisplay> m_display;
    std::unique_ptr<ContractRequests> m_requests;
    DWORD m_creationThread = 0;
    kvcom::Bstr m_progId;
    DATE m_timeStamp = 0;
    kvcom::Bstr m_recordType;
    kvcom::Bstr m_equipmentId;
    kvcom::Bstr m_equipmentMfg;
    kvcom::Bstr m_auxiliaryInfo;
    kvcom::Bstr m_note;
    kvcom::Bstr m_data;
    LONG m_recordDataType = -1;
    LONG m_pageCount = 1;
    LONG m_toolbarState = 2;
    bool m_dirty = false;
    std::map<LONG, std::wstring> m_exportTexts;
    Bitmap m_bitmap;
    bool m_hasBitmap = false;
    std::vector<LONG> m_unknownFormats;
    kvcom::com_ptr<IDataAdviseHolder> m_adviseHolder;

    Device m_device = Device::Contract;
    OLE_COLOR m_backColor = 0;
    OLE_COLOR m_foreColor = 0;
    LONG m_liveMode = 0;
    SHORT m_comPort = 1;
    LONG m_baudRate = 9600;
    LONG m_testerType = 0;
    LONG m_status = 0;
    bool m_frozen = false;
    kvcom::Bstr m_location;
    LONG m_vciMode = 0;
    kvcom::Bstr m_vciAddress;
    LONG m_vciPort = 0;
    VARIANT_BOOL m_showReturn = VARIANT_TRUE;
    VARIANT_BOOL m_showConnect = VARIANT_FALSE;

    // The image viewer and note control doubles.
    float m_zoom = 1.0f;
    LONG m_annotate = 1;
    DNV_IMAGE_VIEWER_MODE m_viewerMode = DNV_IMAGE_VIEWER_MODE_NORMAL;
    kvcom::Bstr m_captureDevice;
    kvcom::Bstr m_imageFile;
    kvcom::Bstr m_technician;
    LONG m_readOnly = 0;
    LONG m_allowResize = 0;

    // The data-set recorder: the calls since Initialize, one per line; Complete
    // makes them the record's data.
    std::wstring m_dataSetTrace;
    ULONG m_samples = 0;
    bool m_dataSetOpen = false;
};

} // namespace kvcontractsim
