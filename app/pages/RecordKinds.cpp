#include "RecordKinds.h"

#include "DiagnosticContract.h"

#include "kvcom/SafeArrayRead.h"

#include <vector>

namespace {

struct KindBitmaps {
    UINT small, large, add;
};

const KindBitmaps kKindBitmaps[10] = {
    {174, 255, 261}, // snapshot upload
    {173, 256, 404}, // live snapshot
    {170, 252, 258}, // freeze frame
    {171, 253, 262}, // text note
    {169, 251, 260}, // DTC capture
    {172, 254, 322}, // OBD system monitor
    {167, 249, 358}, // audio
    {175, 257, 320}, // video
    {168, 250, 0},   // image
    {357, 358, 0},   // further kind
};

struct FileType {
    const char* extension;
    int format, selectionFormat;
};

const FileType kFileTypes[10] = {
    {"txt", kExportText, kExportText},        {"tsv", kExportTsv, kExportTsvSelection},
    {"csv", kExportCsv, kExportCsvSelection}, {"bmp", kExportImage, kExportImage},
    {"jpg", kExportImage, kExportImage},      {"png", kExportImage, kExportImage},
    {"pcx", kExportImage, kExportImage},      {"tga", kExportImage, kExportImage},
    {"tif", kExportImage, kExportImage},      {"wpg", kExportImage, kExportImage},
};

const char* const kRecordControls[] = {"KvLinkController.KelvarinLinkController",
                                       "LinkController.CommCtrl", "Darnovel.NotepaneCtrl",
                                       "KvImageViewer.ImageViewerCtrl", "DnvWBits.DnvWBitsCtrl"};

const KindBitmaps* BitmapsOf(int kind) {
    return (kind >= 0 && kind < 10) ? &kKindBitmaps[kind] : nullptr;
}

const FileType* FileTypeOf(int fileType) {
    return (fileType >= 1 && fileType <= 10) ? &kFileTypes[fileType - 1] : nullptr;
}

// The longs of a VT_ARRAY | VT_I4 variant of one dimension; false otherwise.
bool ReadFormatList(const VARIANT& formats, std::vector<long>& list) {
    list.clear();
    if (formats.vt != (VT_ARRAY | VT_I4) || !formats.parray)
        return false;
    std::vector<LONG> values;
    if (FAILED(kvcom::ReadSafeArray(formats.parray, {VT_I4, VT_UI4, VT_INT, VT_UINT}, values)))
        return false;
    list.assign(values.begin(), values.end());
    return true;
}

} // namespace

int ToRecordKind(long value) {
    return (value >= 0 && value <= 9) ? static_cast<int>(value) : -1;
}

UINT GetRecordKindSmallBitmap(int kind) {
    const KindBitmaps* b = BitmapsOf(kind);
    return b ? b->small : 0;
}

UINT GetRecordKindLargeBitmap(int kind) {
    const KindBitmaps* b = BitmapsOf(kind);
    return b ? b->large : 0;
}

UINT GetRecordKindAddBitmap(int kind) {
    const KindBitmaps* b = BitmapsOf(kind);
    return b ? b->add : 0;
}

CString GetFileTypeExtension(int fileType) {
    const FileType* t = FileTypeOf(fileType);
    return t ? CString(t->extension) : CString();
}

int GetExportFormatForFileType(int fileType, BOOL flag) {
    const FileType* t = FileTypeOf(fileType);
    if (!t)
        return 0;
    return flag ? t->selectionFormat : t->format;
}

bool IsRecordControlProgId(LPCSTR progId) {
    if (!progId)
        return false;
    for (const char* name : kRecordControls)
        if (_stricmp(progId, name) == 0)
            return true;
    return false;
}

int DecodeExportFormats(const VARIANT& formats) {
    std::vector<long> list;
    if (!ReadFormatList(formats, list) || list.empty())
        return 0;
    bool image = false, csv = false, tsv = false, text = false;
    for (long f : list) {
        switch (f) {
        case kExportImage:
            image = true;
            break;
        case kExportText:
            text = true;
            break;
        case kExportTsv:
        case kExportTsvSelection:
            tsv = true;
            break;
        case kExportCsv:
        case kExportCsvSelection:
            csv = true;
            break;
        default:
            return 0;
        }
    }
    if (image)
        return 6; // png
    if (csv)
        return 3;
    if (tsv)
        return 2;
    return text ? 1 : 0;
}

bool SupportsExportFormat(IDiagnosticExport* exporter, long format) {
    if (!exporter)
        return false;
    VARIANT formats;
    ::VariantInit(&formats);
    bool found = false;
    std::vector<long> list;
    if (SUCCEEDED(exporter->GetExportFormats(&formats)) && ReadFormatList(formats, list))
        for (long f : list)
            if (format == 0 ? f != 0 : f == format)
                found = true;
    ::VariantClear(&formats);
    return found;
}
