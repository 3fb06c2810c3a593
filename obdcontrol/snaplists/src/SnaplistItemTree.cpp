/*
 * Keeps the folder tree in which a snaplist's items are listed and ticked. Build lays out the
 * default folders, ApplyConfiguration ticks the items a configuration selects, and
 * AddUnlistedItems appends whatever a tree does not list yet. Each node owns its children, and the
 * queries walk the whole subtree below the node they are called on. What a folder offers (ddps,
 * monitors) is held apart from what is ticked in it (checkedDdps, checkedMonitors), and the folder
 * has a tick of its own that switches its subtree on or off.
 */
#include "obdsnaplists/SnaplistItemTree.h"

#include "IdLists.h"
#include "obdcore/ReadinessTables.h"

namespace obdcontrol {

namespace {

// String-table texts of the default folders.
constexpr unsigned int kTextDtcs = 146;
constexpr unsigned int kTextCurrentData = 206;
constexpr unsigned int kTextDriveInfo = 208;
constexpr unsigned int kTextEvaluations = 210;
constexpr unsigned int kTextDataParameters = 479;
constexpr unsigned int kTextContinuous = 480;
constexpr unsigned int kTextNoncontinuous = 481;
constexpr unsigned int kTextAdditionalParameters = 482;
constexpr unsigned int kTextAdditionalEvaluations = 483;

// Asks each monitor in turn for its status parameters and looks for the id among them, so a miss
// costs a pass over all monitors.
bool IsMonitorStatusDdp(std::int32_t ddp) {
    for (int m = 0; m < kReadinessMonitorCount; ++m) {
        std::vector<std::int32_t> status;
        GetReadinessMonitorDdps(m, status);
        if (Has(status, ddp))
            return true;
    }
    return false;
}

// The returned reference stays valid while more siblings are added: the parent's vector holds
// pointers, so the folders themselves do not move when it grows.
CSnaplistItemTree& AddFolder(CSnaplistItemTree& parent, std::int32_t type, unsigned int nameId,
                             bool ticked) {
    CSnaplistItemTree& folder = parent.AddChild();
    folder.folderType = type;
    folder.SetNameFromResource(nameId);
    // One argument sets both flags, so a folder added without a tick also starts collapsed.
    folder.expanded = ticked ? 1 : 0;
    folder.checked = ticked ? 1 : 0;
    return folder;
}

} // namespace

// Children are copied into new nodes, so the two trees share nothing afterwards. The source has to
// be a separate tree, as this node's children are dropped before the source's are read.
void CSnaplistItemTree::CopyFrom(const CSnaplistItemTree& o) {
    folderType = o.folderType;
    expanded = o.expanded;
    checked = o.checked;
    name = o.name;
    confirmedChecked = o.confirmedChecked;
    pendingChecked = o.pendingChecked;
    ddps = o.ddps;
    checkedDdps = o.checkedDdps;
    monitors = o.monitors;
    checkedMonitors = o.checkedMonitors;
    children.clear();
    for (const auto& child : o.children)
        children.push_back(std::make_unique<CSnaplistItemTree>(*child));
}

// Order counts for the id lists and for the children. The child counts are compared before the
// loop, which lets it index both vectors with one counter.
bool CSnaplistItemTree::IsEqual(const CSnaplistItemTree& o) const {
    if (folderType != o.folderType || !SameFlag(expanded, o.expanded) ||
        !SameFlag(checked, o.checked) || !SameFlag(confirmedChecked, o.confirmedChecked) ||
        !SameFlag(pendingChecked, o.pendingChecked) || !EqualNoCase(name, o.name) ||
        ddps != o.ddps || checkedDdps != o.checkedDdps || monitors != o.monitors ||
        checkedMonitors != o.checkedMonitors || children.size() != o.children.size())
        return false;
    for (std::size_t i = 0; i < children.size(); ++i) {
        if (!children[i]->IsEqual(*o.children[i]))
            return false;
    }
    return true;
}

// Returns the node to an empty group folder but keeps its name. References to former children end
// here, as the nodes are destroyed.
void CSnaplistItemTree::Clear() {
    children.clear();
    ddps.clear();
    checkedDdps.clear();
    monitors.clear();
    checkedMonitors.clear();
    folderType = kFolderGroup;
    expanded = checked = confirmedChecked = pendingChecked = 0;
}

CSnaplistItemTree& CSnaplistItemTree::AddChild() {
    children.push_back(std::make_unique<CSnaplistItemTree>());
    return *children.back();
}

// Makes the default tree: trouble codes and data parameters under the root, then current data,
// drive info and evaluations under data parameters. The folders are ticked, but no parameter or
// monitor is until ApplyConfiguration runs.
void CSnaplistItemTree::Build() {
    Clear();
    folderType = kFolderRoot;
    name = L"root";
    expanded = checked = 1;

    CSnaplistItemTree& dtcs = AddFolder(*this, kFolderDtcs, kTextDtcs, true);
    // The trouble-code folder has no id list; these two flags are its items, and both start out
    // ticked.
    dtcs.confirmedChecked = dtcs.pendingChecked = 1;

    CSnaplistItemTree& parameters = AddFolder(*this, kFolderGroup, kTextDataParameters, true);
    CSnaplistItemTree& current = AddFolder(parameters, kFolderDdps, kTextCurrentData, true);
    current.ddps =
        Ids({137,        143,        144,        145,       167, 155, 140, 45,  93,  27,
             110,        111,        112,        113,       146, 136, 39,  28,  87,  86,
             138,        {70, 77},   {94, 101},  88,        92,  156, 157, 89,  37,  68,
             69,         166,        25,         26,        154, 42,  41,  38,  31,  35,
             32,         36,         160,        164,       161, 165, 43,  63,  172, {47, 54},
             {102, 109}, {78, 85},   46,         64,        65,  29,  33,  30,  34,  {55, 62},
             158,        162,        159,        163,       66,  44,  141, 139, 142, 40,
             {168, 282}, {296, 301}, {303, 311}, {337, 351}});
    CSnaplistItemTree& driveInfo = AddFolder(parameters, kFolderDdps, kTextDriveInfo, true);
    driveInfo.ddps = DriveInfoList();
    CSnaplistItemTree& evaluations = AddFolder(parameters, kFolderGroup, kTextEvaluations, true);
    // Together the two monitor folders hold each number from 0 to 10 once, which leaves
    // AddUnlistedItems no monitor in that range to add to a default tree.
    AddFolder(evaluations, kFolderMonitors, kTextContinuous, true).monitors = {2, 1, 0};
    AddFolder(evaluations, kFolderMonitors, kTextNoncontinuous, true).monitors = {7, 3, 4, 10,
                                                                                  5, 8, 9, 6};
}

// Replaces the item ticks of this folder and its subtree, and leaves the folders' own ticks alone.
// An item the configuration selects but no folder lists gets no tick anywhere.
void CSnaplistItemTree::ApplyConfiguration(const CSnaplistConfig& config) {
    checkedDdps.clear();
    checkedMonitors.clear();
    const bool dtcs = folderType == kFolderDtcs;
    // Other folder types get 0, which also wipes flags left from an earlier state.
    confirmedChecked = dtcs ? config.confirmedDtcs : 0;
    pendingChecked = dtcs ? config.pendingDtcs : 0;
    // Walks the folder's list and not the configuration's, so ticks follow folder order: with ddps
    // {45, 93, 27} and current data {93, 45}, checkedDdps becomes {45, 93}.
    for (std::int32_t ddp : ddps) {
        if (Has(config.currentDataDdps, ddp) || Has(config.driveInfoDdps, ddp))
            AppendOnce(checkedDdps, ddp);
    }
    for (std::int32_t monitor : monitors) {
        if (Has(config.monitors, monitor))
            AppendOnce(checkedMonitors, monitor);
    }
    for (auto& child : children)
        child->ApplyConfiguration(config);
}

// Meant for the top node, since the searches cover only the subtree below it. The new folders are
// unticked, so the selection stays as it was, and a second call adds nothing because everything is
// listed by then.
void CSnaplistItemTree::AddUnlistedItems() {
    CSnaplistItemTree* additional = nullptr;
    for (std::int32_t ddp = 0; ddp < kDdpCount; ++ddp) {
        // Status parameters are left out here because BuildRequestList brings them in through
        // their monitors.
        if (ContainsDdp(ddp) || IsMonitorStatusDdp(ddp))
            continue;
        // Created at the first missing id, so a complete tree gets no empty folder.
        if (!additional)
            additional = &AddFolder(*this, kFolderDdps, kTextAdditionalParameters, false);
        additional->ddps.push_back(ddp);
    }
    CSnaplistItemTree* evaluations = nullptr;
    for (std::int32_t monitor = 0; monitor < kReadinessMonitorCount; ++monitor) {
        if (ContainsMonitor(monitor))
            continue;
        if (!evaluations)
            evaluations = &AddFolder(*this, kFolderMonitors, kTextAdditionalEvaluations, false);
        evaluations->monitors.push_back(monitor);
    }
    if (!HasDtcFolder())
        AddFolder(*this, kFolderDtcs, kTextDtcs, false);
}

// Looks at what the folders offer, ticked or not, so an unticked parameter still counts as listed.
bool CSnaplistItemTree::ContainsDdp(std::int32_t ddp) const {
    return Has(ddps, ddp) ||
           std::any_of(children.begin(), children.end(),
                       [ddp](const auto& child) { return child->ContainsDdp(ddp); });
}

bool CSnaplistItemTree::ContainsMonitor(std::int32_t monitor) const {
    return Has(monitors, monitor) ||
           std::any_of(children.begin(), children.end(),
                       [monitor](const auto& child) { return child->ContainsMonitor(monitor); });
}

// The whole subtree counts: a nested trouble-code folder is still the one
// folder a file may hold.
bool CSnaplistItemTree::HasDtcFolder() const {
    return folderType == kFolderDtcs ||
           std::any_of(children.begin(), children.end(),
                       [](const auto& child) { return child->HasDtcFolder(); });
}

// An unticked folder hides all that lies below it: with checked 0 and checkedDdps {45} the answer
// is false. FillConfigurationFromTree skips folders by the same rule.
bool CSnaplistItemTree::HasSelectedItems() const {
    if (!checked)
        return false;
    // The folder type decides which ticks count; a folder with none of its own can still answer
    // true through a child.
    if ((folderType == kFolderDdps && !checkedDdps.empty()) ||
        (folderType == kFolderDtcs && (confirmedChecked || pendingChecked)) ||
        (folderType == kFolderMonitors && !checkedMonitors.empty()))
        return true;
    return std::any_of(children.begin(), children.end(),
                       [](const auto& child) { return child->HasSelectedItems(); });
}

} // namespace obdcontrol
