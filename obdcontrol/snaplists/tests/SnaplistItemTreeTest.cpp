/*
 * Checks the folder tree from which parameters, monitors and trouble codes are picked. Build
 * creates the default folders, ApplyConfiguration transfers a configuration's choices into their
 * ticks, and AddUnlistedItems appends folders for whatever the tree does not offer. Listed items
 * and ticked items are separate lists in a folder, so a test can change one without the other.
 * Comparison, copying and the search for a selection work through nested folders as well.
 */
#include "obdsnaplists/SnaplistItemTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

using namespace obdcontrol;

namespace {

using Ids = std::vector<std::int32_t>;

// Uses at(), so a missing folder throws and fails the test instead of reading outside the list.
// The reference stays usable only while the tree keeps that child.
const CSnaplistItemTree& Child(const CSnaplistItemTree& node, std::size_t i) {
    return *node.children.at(i);
}

Ids Range(std::int32_t first, std::int32_t last) {
    Ids ids(static_cast<std::size_t>(last - first + 1));
    std::iota(ids.begin(), ids.end(), first);
    return ids;
}

TEST(SnaplistItemTree, TheDefaultTree) {
    CSnaplistItemTree root;
    root.Build();
    EXPECT_EQ(root.folderType, kFolderRoot);
    EXPECT_EQ(root.name, L"root");
    ASSERT_EQ(root.children.size(), 2u);
    const auto& dtcs = Child(root, 0);
    EXPECT_EQ(dtcs.name, L"DTCs");
    EXPECT_EQ(dtcs.folderType, kFolderDtcs);
    EXPECT_TRUE(dtcs.confirmedChecked && dtcs.pendingChecked);
    const auto& parameters = Child(root, 1);
    EXPECT_EQ(parameters.name, L"Diagnostic Data Parameters");
    ASSERT_EQ(parameters.children.size(), 3u);
    const auto& current = Child(parameters, 0);
    EXPECT_EQ(current.name, L"Current Data");
    // Parameter 172 is listed twice, so the 257 entries are 256 different ones. With the 47 of
    // Drive Info that makes 303 of the 352 parameters; the other 49 are 44 monitor status
    // parameters and 149 to 153.
    EXPECT_EQ(current.ddps.size(), 257u);
    EXPECT_EQ(std::count(current.ddps.begin(), current.ddps.end(), 172), 2);
    EXPECT_EQ(Child(parameters, 1).name, L"Drive Info");
    EXPECT_EQ(Child(parameters, 1).ddps.size(), 47u);
    const auto& evaluations = Child(parameters, 2);
    EXPECT_EQ(evaluations.name, L"OBD Evaluations");
    ASSERT_EQ(evaluations.children.size(), 2u);
    EXPECT_EQ(Child(evaluations, 0).name, L"Continuous Monitors");
    // The two monitor folders together cover 0 to 10 without overlap, in display order and not in
    // numerical order.
    EXPECT_EQ(Child(evaluations, 0).monitors, (Ids{2, 1, 0}));
    EXPECT_EQ(Child(evaluations, 1).name, L"Noncontinuous Monitors");
    EXPECT_EQ(Child(evaluations, 1).monitors, (Ids{7, 3, 4, 10, 5, 8, 9, 6}));
    for (const auto* f : {&dtcs, &parameters, &current, &evaluations})
        EXPECT_TRUE(f->expanded && f->checked);
    // The ticked trouble-code folder alone counts as a selection.
    EXPECT_TRUE(root.HasSelectedItems());
    // No monitor status parameter and none of 149-153 is listed.
    for (std::int32_t ddp : Range(2, 23))
        EXPECT_FALSE(root.ContainsDdp(ddp)) << ddp;
    for (std::int32_t ddp : Range(149, 153))
        EXPECT_FALSE(root.ContainsDdp(ddp)) << ddp;
}

TEST(SnaplistItemTree, ApplyingTheFullSnaplistTicksEveryListedItem) {
    CSnaplistConfig full;
    full.id = 1000;
    ASSERT_TRUE(full.LoadStandard());
    CSnaplistItemTree root;
    root.Build();
    root.ApplyConfiguration(full);
    const auto& current = Child(Child(root, 1), 0);
    // The configuration asks for all 352 parameters, but only those a folder lists can be ticked
    // there.
    EXPECT_EQ(current.checkedDdps.size(), 256u) << "172 ticked once";
    EXPECT_EQ(Child(Child(root, 1), 1).checkedDdps.size(), 47u);
    EXPECT_EQ(Child(Child(Child(root, 1), 2), 1).checkedMonitors.size(), 8u);

    CSnaplistConfig codes;
    codes.id = 1002;
    ASSERT_TRUE(codes.LoadStandard());
    // Applying a second configuration to the same tree replaces the earlier ticks and does not add
    // to them. The reference taken above still points to the same folder, now with nothing ticked.
    root.ApplyConfiguration(codes);
    EXPECT_FALSE(Child(root, 0).confirmedChecked);
    EXPECT_TRUE(Child(root, 0).pendingChecked);
    EXPECT_EQ(Child(Child(root, 1), 1).checkedDdps, (Ids{1}));
    EXPECT_TRUE(current.checkedDdps.empty());
}

// The new folders go behind the existing one in a fixed order: parameters, monitors, trouble
// codes. They arrive unticked, so completing a tree selects nothing by itself.
TEST(SnaplistItemTree, UnlistedItemsGoIntoFoldersOfTheirOwn) {
    CSnaplistItemTree root;
    root.folderType = kFolderRoot;
    auto& current = root.AddChild();
    current.folderType = kFolderDdps;
    current.ddps = {39, 40};
    root.AddUnlistedItems();
    ASSERT_EQ(root.children.size(), 4u);
    const auto& parameters = Child(root, 1);
    EXPECT_EQ(parameters.name, L"Additional Parameters");
    EXPECT_EQ(parameters.folderType, kFolderDdps);
    EXPECT_FALSE(parameters.checked || parameters.expanded);
    EXPECT_EQ(parameters.ddps.front(), 0);
    // From 352, the two listed above and the 44 monitor status parameters are left out, which
    // leaves 306. The loop below samples the ends of both status ranges, 2 to 23 and 114 to 135.
    EXPECT_EQ(parameters.ddps.size(), 352u - 2 - 44);
    for (std::int32_t ddp : {2, 23, 114, 135, 39, 40})
        EXPECT_EQ(std::count(parameters.ddps.begin(), parameters.ddps.end(), ddp), 0) << ddp;
    EXPECT_EQ(Child(root, 2).name, L"Additional OBD Evaluations Tests");
    EXPECT_EQ(Child(root, 2).monitors, Range(0, 10));
    EXPECT_EQ(Child(root, 3).name, L"DTCs");
    EXPECT_EQ(Child(root, 3).folderType, kFolderDtcs);
    EXPECT_FALSE(Child(root, 3).confirmedChecked);

    // A tree listing everything gets nothing more.
    CSnaplistItemTree complete;
    // The default tree already has all monitors and a trouble-code folder, so one parameter folder
    // is added as third child, for 149 to 153.
    complete.Build();
    complete.AddUnlistedItems();
    ASSERT_EQ(complete.children.size(), 3u);
    EXPECT_EQ(Child(complete, 2).ddps, Range(149, 153));
}

// A nested trouble-code folder is the file's one such folder: adding a
// second would make a file that no reader accepts.
TEST(SnaplistItemTree, ANestedTroubleCodeFolderIsFound) {
    CSnaplistItemTree root;
    root.Build();
    CSnaplistItemTree nested;
    nested.folderType = kFolderRoot;
    auto& group = nested.AddChild();
    // Assigning a node copies the whole folder, which places a trouble-code folder two levels
    // below the root.
    group.AddChild() = Child(root, 0);
    EXPECT_TRUE(nested.HasDtcFolder());
    nested.AddUnlistedItems();
    int dtcFolders = 0;
    // Only direct children are counted. The nested folder lies deeper, so a count of zero means
    // that none was added beside the group.
    for (const auto& c : nested.children)
        dtcFolders += c->folderType == kFolderDtcs;
    EXPECT_EQ(dtcFolders, 0);
}

TEST(SnaplistItemTree, CopiesAndCaseCompareEqual) {
    CSnaplistItemTree a;
    a.Build();
    CSnaplistItemTree b = a;
    EXPECT_TRUE(a.IsEqual(b));
    // A change of case in a name leaves the trees equal, while one more ticked parameter two
    // levels down makes them differ.
    b.children[1]->name = L"DIAGNOSTIC data parameters";
    EXPECT_TRUE(a.IsEqual(b));
    b.children[1]->children[0]->checkedDdps.push_back(12);
    EXPECT_FALSE(a.IsEqual(b));
    b = a;
    EXPECT_TRUE(a.IsEqual(b));
    // Children are held by pointer, so assignment has to create new nodes; otherwise editing one
    // tree would change the other.
    EXPECT_NE(b.children[0].get(), a.children[0].get()) << "a deep copy";
}

// A ticked parameter counts only while its folder and the root above it are ticked too. Clearing
// either one hides the selection, although the parameter's own tick stays.
TEST(SnaplistItemTree, SelectionNeedsATickedFolder) {
    CSnaplistItemTree root;
    root.folderType = kFolderRoot;
    root.checked = 1;
    auto& ddps = root.AddChild();
    ddps.folderType = kFolderDdps;
    ddps.ddps = {12};
    ddps.checkedDdps = {12};
    EXPECT_FALSE(root.HasSelectedItems()) << "folder not ticked";
    ddps.checked = 1;
    EXPECT_TRUE(root.HasSelectedItems());
    root.checked = 0;
    EXPECT_FALSE(root.HasSelectedItems());
}

} // namespace
