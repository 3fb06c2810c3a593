// The note control NotepaneCtrl: a composite control (dialog 103) whose only
// window is the ANSI multi-line edit 201 holding a record's text note. The
// note is stored in its own record stream, printed page by page through the
// host/control contract and exported as text.
#pragma once

#include "Notepane.h"
#include "NotepaneIds.h"
#include "NotepanePrintRun.h"

#include "kvatlwin/CompositeControl.h"
#include "kvatlwin/QuickActivate.h"
#include "kvcom/ComObject.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/Dual.h"
#include "kvcom/ProvideClassInfo2.h"
#include "kvcom/SupportErrorInfo.h"

#include <optional>
#include <string>

namespace notepane {

// Absent (nullopt) or present, possibly empty.
using NoteString = std::optional<std::wstring>;

class CNotepaneCtrl
    : public kvcom::ComObject<
          CNotepaneCtrl, kvcom::Dual<IDiagnosticPrint>, kvcom::Dual<INotepaneCtrl>,
          kvatl::CComCompositeControl<CNotepaneCtrl>, kvcom::SupportErrorInfo<INotepaneCtrl>,
          kvatl::CQuickActivateFace<CNotepaneCtrl>,
          kvcom::ProvideClassInfo2<CLSID_NotepaneCtrl, DIID__INotepaneEvents>,
          kvcom::Dual<IDiagnosticResult>, kvcom::Dual<IDiagnosticInfo>,
          kvcom::Dual<IDiagnosticExport>, kvcom::ConnectionPointContainer<DIID__INotepaneEvents>> {
public:
    static constexpr UINT IDD = IDD_NOTEPANECTRL;
    static constexpr DWORD kMiscStatus = 131473;
    using MainDispatch = INotepaneCtrl;

    CNotepaneCtrl();
    ~CNotepaneCtrl() override;
    HRESULT AdviseHostSink(IUnknown* sink);

    // INotepaneCtrl
    STDMETHODIMP get_Technician(BSTR* value) override;
    STDMETHODIMP put_Technician(BSTR value) override;
    STDMETHODIMP get_ReadOnly(long* value) override;
    STDMETHODIMP put_ReadOnly(long value) override;
    STDMETHODIMP Clear() override;
    STDMETHODIMP get_Notes(BSTR* value) override;
    STDMETHODIMP put_Notes(BSTR value) override;
    STDMETHODIMP get_AllowResize(long* value) override;
    STDMETHODIMP put_AllowResize(long value) override;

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
    STDMETHODIMP BeginPrint() override;
    STDMETHODIMP EndPrint() override;
    // IDiagnosticExport
    STDMETHODIMP GetExportFormats(VARIANT* formats) override;
    STDMETHODIMP Export(long format, VARIANT* data) override;
    STDMETHODIMP BeginExport() override { return S_OK; }
    STDMETHODIMP EndExport() override { return S_OK; }
    // IPersistStreamInit: the note stream.
    using CComCompositeControl<CNotepaneCtrl>::Load;
    using CComCompositeControl<CNotepaneCtrl>::Save;
    using CComCompositeControl<CNotepaneCtrl>::InitNew;
    STDMETHODIMP IsDirty() override;
    STDMETHODIMP Load(IStream* stream) override;
    STDMETHODIMP Save(IStream* stream, BOOL clearDirty) override;
    STDMETHODIMP InitNew() override;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override;

protected:
    const CLSID& ControlClsid() const override { return CLSID_NotepaneCtrl; }
    // IPersistStorage's "Contents" stream holds the same note stream.
    HRESULT LoadState(IStream* stream) override { return Load(stream); }
    HRESULT SaveState(IStream* stream) override { return Save(stream, TRUE); }

private:
    void SetDefaultTexts();
    void StampTime();
    std::wstring GetEditText() const;
    void RefreshNoteText();
    void ShowText();
    void OnInitDialog();
    void OnSize();
    void OnEditChange();
    bool EditSelection(DWORD& start, DWORD& end) const;

    HWND m_edit = nullptr;
    long m_readOnly = 0;
    long m_allowResize = 0;
    DATE m_timeStamp = 0;
    NoteString m_progId;
    NoteString m_recordType;
    NoteString m_equipment;
    NoteString m_maker;
    NoteString m_notes;
    NoteString m_auxiliary;
    NoteString m_note;
    NoteString m_saved;
    NoteString m_technician;
    bool m_modified = false;
    // Set while the control itself puts text into the edit: not a user's change.
    bool m_showing = false;
    NotepanePrintRun m_print;
};

} // namespace notepane
