#include "obdsnaplists/CsvWriter.h"

#include "ReportCtrl.h"

namespace obdcontrol {

namespace {

CWString Trimmed(CWString text) {
    text.TrimLeft();
    text.TrimRight();
    return text;
}

} // namespace

HRESULT WriteReportCtrlCsv(CReportCtrl* list, CCsvWriter* writer) {
    if (!list || !writer)
        return E_POINTER;
    const int n = list->GetActiveColumnCount();
    for (int i = 0; i < n; ++i) {
        ReportColumn def;
        list->GetColumn(list->GetColumnAtPosition(i), def);
        const CWString caption = Trimmed(CWString(def.caption.substr(0, kHeaderCaptionMax)));
        if (i > 0)
            writer->WriteSeparator();
        writer->WriteField(caption);
    }
    const int rows = list->GetRowCount();
    for (int r = 0; r < rows; ++r) {
        writer->Append(writer->LineEnd());
        const int item = list->GetItemOfRow(r);
        for (int j = 0; j < n; ++j) {
            if (j > 0)
                writer->WriteSeparator();
            // The cells follow the display order of the columns.
            writer->WriteField(Trimmed(list->GetItemText(item, list->GetColumnAtPosition(j))));
        }
        if (FAILED(writer->Status()))
            break;
    }
    return writer->Status();
}

} // namespace obdcontrol
