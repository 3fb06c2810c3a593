#include "obdsnaplists/SnaplistTreeRows.h"

#include "ddptable/DdpTable.h"
#include "IdLists.h"
#include "obdcore/ReadinessTables.h"

namespace obdcontrol {

namespace {

constexpr unsigned int kTextConfirmed = 484;
constexpr unsigned int kTextPending = 485;

void AddFolderRows(CSnaplistItemTree& folder, int parent, std::vector<SnaplistTreeRow>& rows) {
    SnaplistTreeRow row;
    row.folder = &folder;
    row.parent = parent;
    row.text = folder.name;
    // The root's box is not shown: the whole tree is always in use.
    row.box = folder.folderType == kFolderRoot ? kTickBoxNone
                                               : (folder.checked ? kTickBoxOn : kTickBoxOff);
    row.expanded = folder.expanded != 0;
    row.image = row.expanded ? kTreeImageOpenFolder : kTreeImageClosedFolder;
    const int self = static_cast<int>(rows.size());
    rows.push_back(row);

    for (const auto& child : folder.children)
        AddFolderRows(*child, self, rows);

    const auto addItem = [&](std::int32_t index, bool ticked, int image) {
        SnaplistTreeRow item;
        item.folder = &folder;
        item.index = index;
        item.parent = self;
        item.text = SnaplistItemText(folder.folderType, index);
        item.image = image;
        item.box = ticked ? kTickBoxOn : kTickBoxOff;
        rows.push_back(item);
    };
    switch (folder.folderType) {
    case kFolderDdps:
        for (std::int32_t ddp : folder.ddps)
            addItem(ddp, Has(folder.checkedDdps, ddp), kTreeImageDdp);
        break;
    case kFolderDtcs:
        addItem(0, folder.confirmedChecked != 0, kTreeImageDtc);
        addItem(1, folder.pendingChecked != 0, kTreeImageDtc);
        break;
    case kFolderMonitors:
        for (std::int32_t monitor : folder.monitors)
            addItem(monitor, Has(folder.checkedMonitors, monitor), kTreeImageMonitor);
        break;
    default:
        break;
    }
}

} // namespace

CWString SnaplistItemText(std::int32_t folderType, std::int32_t index) {
    switch (folderType) {
    case kFolderDdps: {
        if (!vehilink::IsValidDdp(index))
            return {};
        const vehilink::DdpDefinition d = vehilink::GetDdpDefinition(index);
        CWString text;
        text.Format(L"%s (%s, $%2.2X)", d.longDescription ? d.longDescription : L"",
                    d.acronym ? d.acronym : L"", static_cast<unsigned>(d.pid & 0xFF));
        return text;
    }
    case kFolderDtcs:
        return index == 0 ? CWString(kTextConfirmed) : CWString(kTextPending);
    case kFolderMonitors: {
        if (index < 0 || index >= kReadinessMonitorCount)
            return {};
        CWString name, caption, key, acronyms, services;
        GetReadinessMonitorStrings(index, name, caption, key, acronyms, services);
        return caption;
    }
    default:
        return {};
    }
}

std::vector<SnaplistTreeRow> BuildSnaplistTreeRows(CSnaplistItemTree& root) {
    std::vector<SnaplistTreeRow> rows;
    AddFolderRows(root, -1, rows);
    return rows;
}

void ReadSnaplistTreeState(const std::vector<SnaplistTreeRow>& rows,
                           const std::vector<SnaplistTreeState>& states) {
    for (std::size_t i = 0; i < rows.size() && i < states.size(); ++i) {
        const SnaplistTreeRow& row = rows[i];
        CSnaplistItemTree* folder = row.folder;
        if (!folder)
            continue;
        const bool ticked = IsTickedBox(states[i].box);
        if (row.IsFolder()) {
            if (folder->folderType != kFolderRoot)
                folder->checked = ticked ? 1 : 0;
            folder->expanded = states[i].expanded ? 1 : 0;
            folder->checkedDdps.clear();
            folder->checkedMonitors.clear();
            folder->confirmedChecked = 0;
            folder->pendingChecked = 0;
            continue;
        }
        switch (folder->folderType) {
        case kFolderDdps:
            if (ticked)
                AppendOnce(folder->checkedDdps, row.index);
            break;
        case kFolderDtcs:
            (row.index == 0 ? folder->confirmedChecked : folder->pendingChecked) = ticked ? 1 : 0;
            break;
        case kFolderMonitors:
            if (ticked)
                AppendOnce(folder->checkedMonitors, row.index);
            break;
        default:
            break;
        }
    }
}

} // namespace obdcontrol
