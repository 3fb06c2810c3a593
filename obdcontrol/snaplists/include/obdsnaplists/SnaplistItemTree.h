// The folder tree behind a snaplist as the user sees and edits it: trouble
// code kinds, DDP folders and readiness monitor folders, each with a tick.
#pragma once

#include <memory>
#include <vector>

#include "obdsnaplists/SnaplistConfig.h"

namespace obdcontrol {

enum SnaplistFolderType : std::int32_t {
    kFolderGroup = 0,
    kFolderRoot = 1,
    kFolderDdps = 2,
    kFolderDtcs = 3,
    kFolderMonitors = 4,
};

class CSnaplistItemTree {
public:
    CSnaplistItemTree() = default;
    CSnaplistItemTree(const CSnaplistItemTree& other) { CopyFrom(other); }
    CSnaplistItemTree& operator=(const CSnaplistItemTree& other) {
        if (this != &other)
            CopyFrom(other);
        return *this;
    }
    virtual ~CSnaplistItemTree() = default;

    void CopyFrom(const CSnaplistItemTree& other);
    bool IsEqual(const CSnaplistItemTree& other) const;
    // Drops the children and lists and resets the type and flags; the name stays.
    void Clear();
    void SetName(const CWString& text) { name = text; }
    void SetNameFromResource(unsigned int id) { name = CWString(id); }
    void SetExpanded(std::int32_t value) { expanded = value; }
    void SetChecked(std::int32_t value) { checked = value; }
    // Appends an empty folder and returns it; the tree owns it.
    CSnaplistItemTree& AddChild();

    // Replaces this folder's content by the default tree.
    void Build();
    void ApplyConfiguration(const CSnaplistConfig& config);
    // Completes a tree read from a file with what it does not list.
    void AddUnlistedItems();
    bool ContainsDdp(std::int32_t ddp) const;
    bool ContainsMonitor(std::int32_t monitor) const;
    // A trouble-code folder anywhere in this folder's subtree.
    bool HasDtcFolder() const;
    bool HasSelectedItems() const;

    std::int32_t folderType = kFolderGroup;
    std::vector<std::unique_ptr<CSnaplistItemTree>> children;
    std::int32_t expanded = 0;
    std::int32_t checked = 0;
    CWString name;
    std::int32_t confirmedChecked = 0;
    std::int32_t pendingChecked = 0;
    std::vector<std::int32_t> ddps;
    std::vector<std::int32_t> checkedDdps;
    std::vector<std::int32_t> monitors;
    std::vector<std::int32_t> checkedMonitors;
};

} // namespace obdcontrol
