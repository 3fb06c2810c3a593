#include "EmissionsLines.h"

namespace obdcontrol {

CWString EcuLine(CEcuRecord& ecu, UINT id, const wchar_t* third, unsigned code) {
    CWString name, idText, line;
    ecu.FormatEcuName(name);
    ecu.FormatEcuId(idText);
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

} // namespace obdcontrol
