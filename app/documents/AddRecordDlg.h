// The Add Record dialog as the main frame's capture uses it: the record's
// type, origin and time, the notes to edit, and the document to store it in
// (none: a new event file). It closes itself when the device's data stops
// being valid.
#pragma once

#include "kvui/kvui.h"
#include "kvui/CDialog.h"

class CKelvarinDocArchDoc;

class CAddRecordDlg : public CDialog {
public:
    CAddRecordDlg();
    void SetRecordType(const CString& type) { m_recordType = type; }
    void SetOrigin(const CString& origin) { m_origin = origin; }
    void SetTimestamp(DATE stamp);
    void SetActiveDocument(CKelvarinDocArchDoc* doc) { m_pActiveDocument = doc; }
    CString GedAdaze() const { return m_notes; }
    const CString& GetRecordType() const { return m_recordType; }
    const CString& GetOrigin() const { return m_origin; }
    const CString& GetTimestampText() const { return m_timestamp; }

    BOOL OnInitDialog() override;
    void OnOK() override;

    CString m_notes;
    int m_recordKind = 0;
    int m_originCode = 0;
    BOOL m_done = FALSE;
    // Read after OK: the document chosen, null for a new event file.
    CKelvarinDocArchDoc* m_pChosenDocument = nullptr;

private:
    LRESULT OnDeviceDataInvalid(WPARAM, LPARAM);

    CString m_recordType, m_origin, m_timestamp;
    CKelvarinDocArchDoc* m_pActiveDocument = nullptr;
};
