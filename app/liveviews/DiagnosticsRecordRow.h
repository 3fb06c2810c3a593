// One data row of the diagnostics record list: a copy of the record's
// header, its check state and the record's control thread, with the cell
// texts the list shows.
#pragma once

#include "documents/RecordItemInfo.h"

#include "kvui/kvui.h"

class CRecordItemThread;

class CDiagnosticsRecordRow {
public:
    // Copies the header's fields; checked when its RecordChecked is non-zero.
    void SetFromInfo(int recordId, CRecordItemInfo* header);
    // The row's check and the header's RecordChecked, which the file stores.
    void SetChecked(bool checked);
    bool IsChecked() const { return m_checked; }
    const CString& GetNote() const { return m_description; }
    void SetNote(const CString& text) { m_description = text; }
    // Up to the first line feed (a carriage return before it left out) and
    // "..."; the whole note when it has one line.
    CString GetNoteFirstLine() const;

    // Cell texts: the record type after four blanks (the kind picture sits
    // at their place), the time stamp as "%m/%d/%Y %H:%M:%S", and the time
    // stamp's day count that the list sorts by.
    CString GetRecordTypeText() const;
    CString GetTimeText() const;
    CString GetSortKeyText() const;
    // The 16 x 16 picture of the record's kind; 0 for none.
    UINT GetKindBitmap() const;

    int GetRecordId() const { return m_recordId; }
    int GetRecordDataType() const { return m_recordDataType; }
    const COleDateTime& GetTimeStamp() const { return m_timeStamp; }
    const CString& GetProgId() const { return m_progId; }
    const CString& GetEquipmentMfg() const { return m_equipmentMfg; }
    const CString& GetEquipmentId() const { return m_equipmentId; }
    const CString& GetRecordType() const { return m_recordType; }
    const CString& GetTechnician() const { return m_technician; }
    CRecordItemInfo* GetHeader() const { return m_header; }

    // The record's control thread (owned by the list's thread groups), null
    // when none runs.
    CRecordItemThread* GetThread() const { return m_thread; }
    void SetThread(CRecordItemThread* thread) { m_thread = thread; }
    // The row's last thread was given up (it hung or died); the record is
    // as last saved. Opening the record again starts a new thread.
    bool IsDead() const { return m_dead; }
    void SetDead(bool dead) { m_dead = dead; }

private:
    int m_recordId = -1;
    int m_recordDataType = -1;
    COleDateTime m_timeStamp{0.0};
    CString m_description;
    CString m_progId;
    CString m_equipmentMfg;
    CString m_equipmentId;
    CString m_recordType;
    CString m_technician;
    bool m_checked = false;
    CRecordItemInfo* m_header = nullptr;
    CRecordItemThread* m_thread = nullptr;
    bool m_dead = false;
};
