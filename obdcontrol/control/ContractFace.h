// CContractFace: what the control answers of the host/control contract (the
// record header, the note, printing, export and the vertical tool bar's
// state). It reads the control only through IContractHost.
#pragma once

#include "ViewPane.h"

#include "kvcom/Bstr.h"
#include "obdcore/ObdRecord.h"
#include "obdshared/CWString.h"

#include <windows.h>
#include <ocidl.h>

namespace obdcontrol {

// What the contract needs of the control.
class IContractHost {
public:
    // The pane printing and export go to; null without one.
    virtual CViewPane* ContractPane() const = 0;
    // Printing waits while a disconnect is pending.
    virtual bool PrintingHeld() const = 0;

protected:
    ~IContractHost() = default;
};

class CContractFace {
public:
    explicit CContractFace(IContractHost& host) : m_host(host) {}
    CContractFace(const CContractFace&) = delete;
    CContractFace& operator=(const CContractFace&) = delete;

    // The header of a control that has read nothing yet.
    void SetDefaultHeader();
    void SetEquipment(const CWString& device, const CWString& maker);
    // The record type's text from the string table; none when it is missing.
    void SetRecordType(UINT textId);
    // The record's time: 0 for data retrieved live until it is stamped.
    DATE RecordTime() const { return m_timeStamp; }
    void ClearRecordTime() { m_timeStamp = 0; }
    void StampRecordTime();
    void WriteHeader(CRecordHeader& header) const;
    void ReadHeader(const CRecordHeader& header);

    bool CanPrint() const;
    long ToolbarState() const { return m_toolbarState; }

    // IDiagnosticResult
    HRESULT GetProgID(BSTR* value) const;
    HRESULT GetDescription(BSTR* value) const;
    HRESULT GetTimeStamp(DATE* value) const;
    HRESULT GetRecordType(BSTR* value) const;
    HRESULT GetEquipmentID(BSTR* value) const;
    HRESULT GetEquipmentMfg(BSTR* value) const;
    HRESULT GetAuxiliaryInfo(BSTR* value) const;
    // IDiagnosticInfo
    HRESULT GetNote(BSTR* note) const;
    HRESULT SetNote(BSTR note);
    HRESULT GetRecordDataType(long* type) const;
    HRESULT SetRecordDataType(long type) const;
    // IDiagnosticPrint
    HRESULT PrintPage(OLE_HANDLE dc, long page, long reserved, long left, long top, long right,
                      long bottom, short* morePages, long* bottomReached) const;
    HRESULT BeginPrint() const;
    HRESULT EndPrint() const;
    // IDiagnosticExport
    HRESULT GetExportFormats(VARIANT* formats) const;
    HRESULT Export(long format, VARIANT* data) const;
    // IVerticalToolbar
    HRESULT GetState(long* state) const;
    HRESULT SetState(long state);

private:
    IContractHost& m_host;
    kvcom::unique_bstr m_progId;
    kvcom::unique_bstr m_description;
    DATE m_timeStamp = 0;
    kvcom::unique_bstr m_recordType;
    kvcom::unique_bstr m_equipmentMaker;
    kvcom::unique_bstr m_equipmentId;
    kvcom::unique_bstr m_auxiliary;
    long m_toolbarState = 2;
};

} // namespace obdcontrol
