// The scriptable contract control: answers the six host/control interfaces,
// IPersistStreamInit and IDataObject's data advise from what a test scripts
// through IContractScript, and logs every contract call with its thread.
#pragma once

#include "CallScript.h"
#include "ContractSim.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComObject.h"
#include "kvcom/ConnectionPointContainer.h"
#include "kvcom/Dual.h"
#include "kvcom/ProvideClassInfo2.h"
#include "kvcom/SupportErrorInfo.h"

#include <map>
#include <vector>
#include <string>

namespace kvcontractsim {

class ContractControl
    : public kvcom::ComObject<
          ContractControl, kvcom::Dual<IContractScript>, kvcom::Dual<IDiagnosticResult>,
          kvcom::Dual<IDiagnosticInfo>, kvcom::Dual<IDiagnosticPrint>,
          kvcom::Dual<IDiagnosticExport>, kvcom::Dual<IVerticalToolbar>, IPersistStreamInit,
          IDataObject,
          kvcom::SupportErrorInfo<IContractScript, IDiagnosticResult, IDiagnosticInfo,
                                  IDiagnosticPrint, IDiagnosticExport, IVerticalToolbar>,
          kvcom::ConnectionPointContainer<DIID_IVerticalToolbarEvents>,
          kvcom::ProvideClassInfo2<CLSID_ContractControl, DIID_IVerticalToolbarEvents>> {
public:
    using MainDispatch = IContractScript;

    HRESULT FinalConstruct();
    void FinalRelease();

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
    HRESULT exportBitmap(VARIANT* data) const;
    void resetState();

    CallScript calls_;
    DWORD creationThread_ = 0;
    kvcom::Bstr progId_;
    DATE timeStamp_ = 0;
    kvcom::Bstr recordType_;
    kvcom::Bstr equipmentId_;
    kvcom::Bstr equipmentMfg_;
    kvcom::Bstr auxiliaryInfo_;
    kvcom::Bstr note_;
    kvcom::Bstr data_;
    LONG recordDataType_ = -1;
    LONG pageCount_ = 1;
    LONG toolbarState_ = 2;
    bool dirty_ = false;
    std::map<LONG, std::wstring> exportTexts_;
    Bitmap bitmap_;
    bool hasBitmap_ = false;
    std::vector<LONG> unknownFormats_;
    kvcom::com_ptr<IDataAdviseHolder> adviseHolder_;
};

} // namespace kvcontractsim
