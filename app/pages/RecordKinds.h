// The kinds of diagnostic records, their bitmaps, the export formats a
// record control offers and the save file types of the export dialogs.
#pragma once

#include "kvui/kvui.h"

#include <oaidl.h>

struct IDiagnosticExport;

// Export formats of IDiagnosticExport.
enum ExportFormat : long {
    kExportImage = 1,
    kExportText = 2,
    kExportTsv = 3,
    kExportTsvSelection = 4,
    kExportCsv = 5,
    kExportCsvSelection = 6,
};

// The record kind 0..9 of a record data type; -1 for anything else.
int ToRecordKind(long value);
// Bitmap resource ids per kind; 0 for none.
UINT GetRecordKindSmallBitmap(int kind);
UINT GetRecordKindLargeBitmap(int kind);
UINT GetRecordKindAddBitmap(int kind);

// Save file types 1..10: "txt", "tsv", "csv", "bmp", "jpg", "png", "pcx",
// "tga", "tif", "wpg"; empty for others.
CString GetFileTypeExtension(int fileType);
// The export format a save file type asks for; flag chooses the selection
// forms of the tables. 0 for an unknown type.
int GetExportFormatForFileType(int fileType, BOOL flag);

// The controls whose state event files keep (ProgIDs, any letter case).
bool IsRecordControlProgId(LPCSTR progId);

// The default save file type for a list of export formats (a VARIANT with a
// SAFEARRAY of VT_I4): png for pictures, else csv, tsv, txt; 0 for an empty
// list, another variant type, or a list with a number outside 1..6.
int DecodeExportFormats(const VARIANT& formats);

// Whether the control offers format (0: any format at all).
bool SupportsExportFormat(IDiagnosticExport* exporter, long format);
