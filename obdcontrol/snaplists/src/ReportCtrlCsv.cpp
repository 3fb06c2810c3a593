/*
 * Writes a report list as CSV: a header line, then one line per row, with the columns in display
 * order. Both public functions go through WriteRows, which can put two ECU columns in front. The
 * results of single writes are ignored, since the writer keeps its first failure and returns it
 * through Status.
 */
#include "obdsnaplists/CsvWriter.h"

#include "ReportCtrl.h"

#include <set>

namespace obdcontrol {

namespace {

CWString Trimmed(CWString text) {
    text.TrimLeft();
    text.TrimRight();
    return text;
}

// Rows of a list; labels, when given, add the ECU columns in front.
HRESULT WriteRows(CReportCtrl* list, CCsvWriter* writer, const std::vector<CsvEcuLabel>* labels,
                  const std::wstring& idCaption, const std::wstring& typeCaption) {
    if (!list || !writer)
        return E_POINTER;
    if (labels) {
        writer->WriteField(idCaption);
        writer->WriteSeparator();
        writer->WriteField(typeCaption);
    }
    const int n = list->GetActiveColumnCount();
    for (int i = 0; i < n; ++i) {
        ReportColumn def;
        list->GetColumn(list->GetColumnAtPosition(i), def);
        // The caption is cut first and trimmed after, so a cut that ends in a space leaves none
        // behind.
        const CWString caption = Trimmed(CWString(def.caption.substr(0, kHeaderCaptionMax)));
        if (i > 0 || labels)
            writer->WriteSeparator();
        writer->WriteField(caption);
    }
    const int rows = list->GetRowCount();
    for (int r = 0; r < rows; ++r) {
        // The line end comes before each row, so no extra one follows the last.
        writer->Append(writer->LineEnd());
        const int item = list->GetItemOfRow(r);
        if (labels) {
            // labels is indexed by item number, not by row number. An item without a label gets
            // two empty fields, which keeps its cells under their captions.
            const bool known = item >= 0 && static_cast<size_t>(item) < labels->size();
            writer->WriteField(known ? (*labels)[static_cast<size_t>(item)].id : std::wstring());
            writer->WriteSeparator();
            writer->WriteField(known ? (*labels)[static_cast<size_t>(item)].type : std::wstring());
        }
        for (int j = 0; j < n; ++j) {
            if (j > 0 || labels)
                writer->WriteSeparator();
            // The cells follow the display order of the columns.
            writer->WriteField(Trimmed(list->GetItemText(item, list->GetColumnAtPosition(j))));
        }
        // A failed writer takes no more text, so the remaining rows would be wasted work.
        if (FAILED(writer->Status()))
            break;
    }
    return writer->Status();
}

} // namespace

HRESULT WriteReportCtrlCsv(CReportCtrl* list, CCsvWriter* writer) {
    return WriteRows(list, writer, nullptr, std::wstring(), std::wstring());
}

HRESULT WriteReportCtrlCsvWithEcus(CReportCtrl* list, CCsvWriter* writer,
                                   const std::vector<CsvEcuLabel>& labels,
                                   const std::wstring& idCaption, const std::wstring& typeCaption) {
    std::set<std::wstring> ecus;
    for (const CsvEcuLabel& label : labels)
        if (!label.id.empty())
            ecus.insert(label.id);
    // The ECU columns appear from two different ids on. Labels with the ids A, A and an empty one
    // count as one ECU, and the list is written without them.
    return WriteRows(list, writer, ecus.size() > 1 ? &labels : nullptr, idCaption, typeCaption);
}

} // namespace obdcontrol
