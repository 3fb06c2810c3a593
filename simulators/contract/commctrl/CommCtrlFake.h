// A double of the engine analyzer control "LinkController.CommCtrl" made
// from the contract control's parts: the analyzer's address refused while
// connecting or connected, live mode refused once activated, and the record
// header, note and tool bar state of the host/control contract. A program
// test drives the first one made in a process through a hidden window of class
// "KvCommCtrlFakeRequests": WM_APP+1 (wParam: the connection state) and
// WM_APP+2 (runs the upload series of the script file named by the
// environment's KV_COMMCTRL_SCRIPT). Every call is appended with its value
// to the file named by KV_COMMCTRL_LOG.
#pragma once

#include "DiagnosticContract.h"
#include "RequestWindow.h"
#include "EngineAnalyzerComm.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComObject.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/Dual.h"
#include "kvcom/SupportErrorInfo.h"
#include "kvcom/UniqueHandle.h"

#include <memory>
#include <string>

namespace kvcommctrlfake {

class CommCtrlFake
    : public kvcom::ComObject<CommCtrlFake, kvcom::Dual<ICommunicationControl>,
                              kvcom::Dual<IDiagnosticResult>, kvcom::Dual<IDiagnosticInfo>,
                              kvcom::Dual<IVerticalToolbar>, IPersistStreamInit,
                              kvcom::SupportErrorInfo<ICommunicationControl, IDiagnosticResult,
                                                      IDiagnosticInfo, IVerticalToolbar>,
                              kvcom::ConnectionPointContainer<DIID_ICommunicationControlEvents,
                                                              DIID_IVerticalToolbarEvents>> {
public:
    using MainDispatch = ICommunicationControl;

    static constexpr UINT kSetStateRequest = WM_APP + 1;
    static constexpr UINT kRunScriptRequest = WM_APP + 2;

    HRESULT FinalConstruct();
    void FinalRelease();

    // ICommunicationControl
    STDMETHODIMP get_ConnectionState(LONG* state) override;
    STDMETHODIMP get_ValidImage(BOOL* valid) override;
    STDMETHODIMP get_DIB(LONG* bitmap) override;
    STDMETHODIMP get_LiveMode(BOOL* live) override;
    STDMETHODIMP put_LiveMode(BOOL live) override;
    STDMETHODIMP ActivateLiveMode(BOOL connect) override;
    STDMETHODIMP get_TesterIPAddress(BSTR* address) override;
    STDMETHODIMP put_TesterIPAddress(BSTR address) override;
    STDMETHODIMP get_ShowToolbar(BOOL* show) override;
    STDMETHODIMP put_ShowToolbar(BOOL show) override;
    STDMETHODIMP get_ShowStatusBar(BOOL* show) override;
    STDMETHODIMP put_ShowStatusBar(BOOL show) override;
    STDMETHODIMP CloseConnection() override;
    STDMETHODIMP OpenConnection() override;
    STDMETHODIMP ShowTesterInfo() override;
    STDMETHODIMP UploadBitmaps() override;
    STDMETHODIMP CancelUpload() override;
    STDMETHODIMP SuspendLiveUpdates() override;
    STDMETHODIMP ResumeLiveUpdates() override;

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

    // IVerticalToolbar
    STDMETHODIMP GetState(LONG* state) override;
    STDMETHODIMP SetState(LONG state) override;

    // IPersistStreamInit: the record keeps the note and the last image's name.
    STDMETHODIMP GetClassID(CLSID* id) override;
    STDMETHODIMP IsDirty() override;
    STDMETHODIMP Load(IStream* stream) override;
    STDMETHODIMP Save(IStream* stream, BOOL clearDirty) override;
    STDMETHODIMP GetSizeMax(ULARGE_INTEGER* size) override;
    STDMETHODIMP InitNew() override;

private:
    bool answerRequest(UINT msg, WPARAM wParam);
    void log(const std::wstring& line) const;
    void setConnectionState(LONG state);
    void runScript();
    // The current image: a bitmap of one colour per image of the series.
    bool makeImage(int ordinal);
    void dropImage();

    std::unique_ptr<kvcontractsim::RequestWindow> m_requests;
    std::wstring m_logFile;
    LONG m_state = 0;
    BOOL m_liveMode = FALSE;
    bool m_activated = false;
    bool m_cancelled = false;
    bool m_suspended = false;
    kvcom::Bstr m_address;
    kvcom::Bstr m_note;
    kvcom::Bstr m_imageName;
    kvcom::unique_hbitmap m_image;
    DATE m_timeStamp = 0;
    LONG m_toolbarState = 2;
    LONG m_recordDataType = 8;
    bool m_dirty = false;
};

} // namespace kvcommctrlfake
