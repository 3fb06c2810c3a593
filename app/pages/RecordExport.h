// A record's picture and tables leave the program as files and clipboard
// data. Packed DIBs are given with the size of their block and are checked
// (PackedDib.h) before anything is made of them.
#pragma once

#include "kvui/kvui.h"
#include "kvui/COleDataSource.h"

// Saves the picture to path through the imaging kit (the extension chooses
// the format). On failure the user is told why and nothing is written.
bool SaveDIBWithImagingKit(const void* dib, SIZE_T bytes, LPCSTR path, CWnd* window);
bool SaveDIBWithImagingKit(HGLOBAL dib, LPCSTR path, CWnd* window);

// Each adds one format to the data source; TRUE when it did.
// CF_BITMAP (TYMED_GDI), owned by the data source from then on.
BOOL AddBitmapToDataSource(COleDataSource* source, const void* dib, SIZE_T bytes);
// CF_ENHMETAFILE: the picture one to one in a metafile framed by the view's
// client area in the view's resolution.
BOOL AddMetafileToDataSource(COleDataSource* source, const void* dib, SIZE_T bytes, CWnd* view);
// The text with its terminating zero in shared global memory, as CF_TEXT
// (StringToGlobalMemory, AddTextToDataSource) or under the registered
// formats "Csv" and "Tsv". FALSE for an empty text.
BOOL StringToGlobalMemory(COleDataSource* source, LPCSTR text, CLIPFORMAT format = CF_TEXT);
BOOL AddTextToDataSource(COleDataSource* source, LPCSTR text);
BOOL AddCsvToDataSource(COleDataSource* source, LPCSTR text);
BOOL AddTsvToDataSource(COleDataSource* source, LPCSTR text);
CLIPFORMAT GetCsvClipboardFormat();
CLIPFORMAT GetTsvClipboardFormat();
