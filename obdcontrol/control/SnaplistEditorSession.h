// CSnaplistEditorSession: one opening of the snaplist editor. It holds the
// snaplist being edited (its configuration and item tree, read when the
// editor opens), the view the editor was opened over, and decides where a
// save goes and where the control goes once the editor closes.
#pragma once

#include "ViewKind.h"

#include "obdsnaplists/SnaplistConfig.h"
#include "obdsnaplists/SnaplistItemTree.h"
#include "obdshared/CWString.h"

#include <windows.h>

#include <cstdint>

namespace obdcontrol {

class CSnaplistEditorSession {
public:
    // Where the control goes when the editor closes.
    enum class After {
        VehicleSelection,
        // The snaplist the editor was opened from runs again.
        RunSnaplist,
        StartView,
    };

    // The editor is to open for snaplist `id` over the view of kind
    // `returnView` (a ViewKind).
    void Begin(std::int32_t id, LONG returnView) {
        m_snaplistId = id;
        m_returnView = returnView;
    }
    std::int32_t SnaplistId() const { return m_snaplistId; }
    LONG ReturnView() const { return m_returnView; }

    // What the editor edits, read when it opens.
    CSnaplistConfig& Config() { return m_config; }
    CSnaplistItemTree& Tree() { return m_tree; }

    // A user snaplist is saved where its file lies; the standard snaplists
    // have no file of their own, and a copy the user saves goes to
    // `snaplistDirectory`.
    CWString SaveFolder(const CWString& snaplistDirectory) const;
    // The vehicle selection or the running snaplist the editor was opened
    // over; the start view for the start view and for every view the editor
    // can only be opened over by its menu.
    After AfterClose() const;

private:
    std::int32_t m_snaplistId = 0;
    LONG m_returnView = kNoView;
    CSnaplistConfig m_config;
    CSnaplistItemTree m_tree;
};

} // namespace obdcontrol
