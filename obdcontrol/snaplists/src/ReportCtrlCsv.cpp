#include "obdsnaplists/CsvWriter.h"

#include "ReportCtrl.h"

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
    CReportHeaderCtrl* header = list->GetHeaderCtrl();
    const int n = list->GetActiveColumnCount();
    for (int i = 0; i < n; ++i) {
        const int column = list->GetColumnAtPosition(i);
        ReportColumn def;
        list->GetColumn(column, def);
        CWString caption = Trimmed(CWString(def.caption.substr(0, kHeaderCaptionMax)));
        if (i > 0)
            writer->WriteSeparator();
        writer->WriteField(caption.c_str());
    }
    (void)header;
    const std::vector<int>& order = list->GetSelection();
    const int rows = list->GetRowCount();
    for (int r = 0; r < rows; ++r) {
        writer->Append(writer->LineEnd());
        const int item = r < static_cast<int>(order.size()) ? order[static_cast<size_t>(r)] : r;
        for (int j = 0; j < n; ++j) {
            if (j > 0)
                writer->WriteSeparator();
            // The cells follow the display order of the columns.
            CWString text = Trimmed(list->GetItemText(item, list->GetColumnAtPosition(j)));
            writer->WriteField(text.c_str());
        }
    }
    return S_OK;
}
