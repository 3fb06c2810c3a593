// The layout of the view that shows an event file ("DocumentPersistence")
// and the vehicle of a service file ("ServiceInfo").
#pragma once

#include "kvui/kvui.h"

struct CDocumentPersistence {
    int Selection = 0;
    int ListPaneHeight = -1;
    int NotesPaneHeight = -1;
    int RecordTypeColumnWidth = -1;
    int OriginColumnWidth = -1;
    int TimestampColumnWidth = -1;
    int TechnicianColumnWidth = -1;
    int NotesColumnWidth = -1;
    int ActiveRecordIndex = -1;
    bool ResultsListPaneVisible = true;
    bool RecordNotesPaneVisible = true;
};

struct CServiceInfo {
    CString ServiceHistory;
    CString Year;
    CString Make;
    CString Model;
    CString BodyStyle;
    CString Engine;
    int YearId = 0;
    int MakeId = 0;
    int ModelId = 0;
    int GenericModelId = 0;
    int BodyStyleId = 0;
    int EngineId = 0;
};
