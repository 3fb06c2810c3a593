// Where a save of the snaplist editor goes and where the control goes once
// the editor closes, without the control.
#include "SnaplistEditorSession.h"

#include <gtest/gtest.h>

using namespace obdcontrol;

namespace {

using After = CSnaplistEditorSession::After;

TEST(SnaplistEditorSession, TheEditorReturnsToTheSelectionOrTheRunningSnaplistElseToTheStartView) {
    // Each row gets a session of its own, so no earlier Begin can influence it. The last four rows
    // share one outcome, which includes opening the editor over no view at all.
    const struct {
        LONG openedOver;
        After after;
    } cases[] = {
        {kSelectionView, After::VehicleSelection},
        {kSnaplistView, After::RunSnaplist},
        {kStartView, After::StartView},
        {kHealthView, After::StartView},
        {kVehicleInfoView, After::StartView},
        {kNoView, After::StartView},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.openedOver);
        CSnaplistEditorSession session;
        session.Begin(42, c.openedOver);
        EXPECT_EQ(session.SnaplistId(), 42);
        EXPECT_EQ(session.AfterClose(), c.after);
    }
}

TEST(SnaplistEditorSession,
     AUserSnaplistIsSavedBesideItsFileAndAStandardOneInTheSnaplistDirectory) {
    // Ends in a backslash, as do the expected folders, so a file name can be appended to any of
    // them directly.
    const CWString directory(L"C:\\Kelvarin\\Snaplists\\");
    // In "/home/shop/Mine.snp" the last slash ends the folder part, and the result has a backslash
    // in its place. "Mine.snp" has no folder part, so the snaplist directory is expected although
    // the snaplist has a file path.
    const struct {
        const char* name;
        std::int32_t kind;
        const wchar_t* path;
        const wchar_t* folder;
    } cases[] = {
        {"standard live", kSnaplistStandardLive, L"", L"C:\\Kelvarin\\Snaplists\\"},
        {"user file", 3, L"D:\\Shop\\Mine.snp", L"D:\\Shop\\"},
        {"user file by a Unix path", 3, L"/home/shop/Mine.snp", L"/home/shop\\"},
        {"user file without a folder", 3, L"Mine.snp", L"C:\\Kelvarin\\Snaplists\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSnaplistEditorSession session;
        session.Config().kind = c.kind;
        session.Config().filePath = CWString(c.path);
        EXPECT_EQ(session.SaveFolder(directory), CWString(c.folder));
    }
}

} // namespace
