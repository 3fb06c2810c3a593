// The header of one record of an event file, as "StorageHeader" keeps it.
#pragma once

#include "kvui/kvui.h"

// Record states.
enum RecordState { kRecordStored = 0, kRecordNew = 1, kRecordModified = 2, kRecordDeleted = 3 };

class CRecordItemInfo {
public:
    CRecordItemInfo() = default;
    CRecordItemInfo(const CRecordItemInfo&) = default;
    CRecordItemInfo& operator=(const CRecordItemInfo&) = default;
    ~CRecordItemInfo() = default;

    CString Description;
    CString RecordType;
    CString EquipmentID;
    CString EquipmentMfg;
    CString ProgID;
    COleDateTime Timestamp{0.0}; // the zero date, valid
    int State = kRecordStored;
    CString StreamName;
    CString TechnicianName;
    int RecordDataType = -1;
    int RecordChecked = 0;
};
