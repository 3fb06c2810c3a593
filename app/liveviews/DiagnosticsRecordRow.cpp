#include "DiagnosticsRecordRow.h"

#include "pages/RecordKinds.h"
#include "shell/TextFunctions.h"

void CDiagnosticsRecordRow::SetFromInfo(int recordId, CRecordItemInfo* header) {
    m_recordId = recordId;
    m_header = header;
    if (!header)
        return;
    m_recordDataType = header->RecordDataType;
    m_timeStamp = header->Timestamp;
    m_description = header->Description;
    m_progId = header->ProgID;
    m_equipmentMfg = header->EquipmentMfg;
    m_equipmentId = header->EquipmentID;
    m_recordType = header->RecordType;
    m_technician = header->TechnicianName;
    m_checked = header->RecordChecked != 0;
}

void CDiagnosticsRecordRow::SetChecked(bool checked) {
    m_checked = checked;
    if (m_header)
        m_header->RecordChecked = checked ? 1 : 0;
}

CString CDiagnosticsRecordRow::GetNoteFirstLine() const {
    const int feed = m_description.Find('\n');
    if (feed < 0)
        return m_description;
    int end = feed;
    if (end > 0 && m_description[end - 1] == '\r')
        --end;
    return m_description.Left(end) + "...";
}

CString CDiagnosticsRecordRow::GetRecordTypeText() const {
    return CString("    ") + m_recordType;
}

CString CDiagnosticsRecordRow::GetTimeText() const {
    return FormatDateTime(m_timeStamp);
}

CString CDiagnosticsRecordRow::GetSortKeyText() const {
    CString text;
    text.Format("%f", static_cast<double>(m_timeStamp));
    return text;
}

UINT CDiagnosticsRecordRow::GetKindBitmap() const {
    return GetRecordKindSmallBitmap(ToRecordKind(m_recordDataType));
}
