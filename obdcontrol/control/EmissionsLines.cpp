/*
 * Formats one line per ECU and settles a run's report in a fixed order: closed dialog, cancel,
 * failure, success.
 */
#include "EmissionsLines.h"

#include "BusyCursor.h"
#include "ObdTexts.h"

#include "obdshared/FormatHelpers.h"

namespace obdcontrol {

CWString EcuLine(CEcuRecord& ecu, UINT id, const wchar_t* third, unsigned code) {
    CWString name, idText, line;
    ecu.FormatEcuName(name);
    ecu.FormatEcuId(idText);
    // A non-null third text wins and `code` is then ignored, so the format's third placeholder
    // must fit the one passed, a string or a number.
    if (third)
        line.FormatResource(id, name.c_str(), idText.c_str(), third);
    else
        line.FormatResource(id, name.c_str(), idText.c_str(), code);
    return line;
}

std::vector<CEcuRecord*> PrimaryFirst(CEcuList& list) {
    std::vector<CEcuRecord*> out;
    for (CEcuRecord* e = list.GetFirstEx(); e; e = list.GetNextOther())
        out.push_back(e);
    return out;
}

bool TakeReport(std::uint32_t rawCode, IOperationResultDialog& dialog, CBusyCursor& cursor) {
    if (!dialog.IsActive())
        return false;
    // Normalized first, since both comparisons and the shown text rely on the normalized code.
    const std::uint32_t code = NormalizeDataResult(rawCode);
    if (code == J1979_ABORTED) {
        dialog.Finish();
        return false;
    }
    if (code != J1979_OK) {
        cursor.Restore();
        dialog.ShowResult(FormatResultText(code).c_str());
        return false;
    }
    return true;
}

} // namespace obdcontrol
