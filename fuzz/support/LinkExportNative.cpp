// The live-data record's contents for the native fuzz build: their text
// exports need the control's string table and the system's number formats,
// which the native build lacks, so here they export nothing and say so.
#include "kvlink/DataContent.h"

namespace kvlink {

HRESULT CDataContent::ExportText(std::wstring&, long, long, long) {
    return E_FAIL;
}
HRESULT CLiveDataContent::ExportText(std::wstring&, long, long, long) {
    return E_FAIL;
}
HRESULT CSnapshotContent::ExportText(std::wstring&, long, long, long) {
    return E_FAIL;
}
HRESULT CFreezeFrameContent::ExportText(std::wstring&, long, long, long) {
    return E_FAIL;
}
HRESULT CObdMonitorContent::ExportText(std::wstring&, long, long, long) {
    return E_FAIL;
}
HRESULT CDtcContent::ExportText(std::wstring&, long, long, long) {
    return E_FAIL;
}

} // namespace kvlink
