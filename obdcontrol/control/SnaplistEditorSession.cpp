/*
 * Settles both questions by fallback: a save uses the passed directory when the configuration
 * yields no folder, and closing leads to the start view unless a selection or snaplist view was
 * underneath.
 */
#include "SnaplistEditorSession.h"

namespace obdcontrol {

CWString CSnaplistEditorSession::SaveFolder(const CWString& snaplistDirectory) const {
    CWString folder;
    if (!m_config.GetFolder(folder))
        folder = snaplistDirectory;
    return folder;
}

CSnaplistEditorSession::After CSnaplistEditorSession::AfterClose() const {
    switch (m_returnView) {
    case kSelectionView:
        return After::VehicleSelection;
    case kSnaplistView:
        return After::RunSnaplist;
    default:
        return After::StartView;
    }
}

} // namespace obdcontrol
