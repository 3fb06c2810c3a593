// The snaplist editor's tree-view items worked out from an item tree, and the
// ticks and expanded states read back into it.
#include "obdsnaplists/SnaplistTreeRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using namespace obdcontrol;

namespace {

using Ids = std::vector<std::int32_t>;

// Cuts each character to one byte, which suits the plain ASCII texts compared here and makes
// failure messages readable.
std::string Narrow(const std::wstring& w) {
    return std::string(w.begin(), w.end());
}

// The default tree ticked as a standard snaplist has it.
CSnaplistItemTree StandardTree(std::int32_t id) {
    // The configuration's id selects what LoadStandard fills in, so it is set first. The tree gets
    // the configuration's name as well, because row 0 shows the name of the root.
    CSnaplistConfig config;
    config.id = id;
    config.LoadStandard();
    CSnaplistItemTree tree;
    tree.Build();
    tree.ApplyConfiguration(config);
    tree.name = config.name;
    return tree;
}

// What the tree view holds right after it was filled from the rows.
std::vector<SnaplistTreeState> UntouchedStates(const std::vector<SnaplistTreeRow>& rows) {
    // States are matched to rows by position: entry i belongs to rows[i], so the list needs one
    // entry for each row, in the same order.
    std::vector<SnaplistTreeState> states;
    for (const SnaplistTreeRow& row : rows)
        states.push_back(SnaplistTreeState{row.box, row.expanded});
    return states;
}

// Returns the first row with the text. When there is none, the failure is recorded and 0 is
// returned, a valid index that lets the caller carry on without reading out of bounds.
std::size_t RowOfText(const std::vector<SnaplistTreeRow>& rows, const std::wstring& text) {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].text == text)
            return i;
    ADD_FAILURE() << "no row " << Narrow(text);
    return 0;
}

// Searches depth first and starts with the node itself, so the root can be found too. The result
// points into the given tree and is null when no folder has the name.
const CSnaplistItemTree* FolderNamed(const CSnaplistItemTree& node, const std::wstring& name) {
    if (node.name == name)
        return &node;
    for (const auto& child : node.children)
        if (const CSnaplistItemTree* found = FolderNamed(*child, name))
            return found;
    return nullptr;
}

TEST(SnaplistTreeRows, ItemTexts) {
    struct Case {
        std::int32_t folderType, index;
        const wchar_t* text;
    };
    // What an index means depends on the folder type: 0 is a parameter, the confirmed codes or a
    // monitor. Parameters run from 0 to 351 and monitors from 0 to 10, so 352 and 11 are the first
    // values outside. A group folder has no items of its own, so any index gives an empty text.
    const Case cases[] = {
        {kFolderDdps, 28, L"Engine Coolant Temperature (ECT, $05)"},
        {kFolderDdps, 0, L"Number of DTCs stored in this ECU (DTC_CNT, $01)"},
        {kFolderDtcs, 0, L"Confirmed DTCs"},
        {kFolderDtcs, 1, L"Pending DTCs"},
        {kFolderMonitors, 0, L"Misfire Monitoring"},
        {kFolderMonitors, 10, L"EGR System Monitoring"},
        // Outside the tables: nothing to show, nothing read out of bounds.
        {kFolderDdps, 352, L""},
        {kFolderDdps, -1, L""},
        {kFolderMonitors, 11, L""},
        {kFolderGroup, 3, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Narrow(SnaplistItemText(c.folderType, c.index)), Narrow(c.text))
            << c.folderType << "/" << c.index;
}

// The full snaplist's rows: the root without a box, every folder before its
// subfolders and those before the folder's own items, the parameter listed
// twice in Current Data as two ticked items.
TEST(SnaplistTreeRows, TheFullSnaplistsRows) {
    // The rows point to the folders of this tree, so the tree has to stay in place for as long as
    // they are used.
    CSnaplistItemTree tree = StandardTree(1000);
    const std::vector<SnaplistTreeRow> rows = BuildSnaplistTreeRows(tree);
    // Root and seven folders, 2 trouble-code kinds, 257 + 47 DDPs, 3 + 8 monitors.
    ASSERT_EQ(rows.size(), 8u + 2u + 257u + 47u + 11u);
    struct Expected {
        std::size_t row;
        const wchar_t* text;
        int parent, box, image;
        bool folder;
    };
    // parent is the row number of the containing folder, -1 for the root. The numbers follow from
    // the counts: Current Data is row 5, its 257 items fill 6 to 262, Drive Info is 263 with 47
    // items up to 310, and OBD Evaluations comes at 311. The last of the 325 rows is 324.
    const Expected expected[] = {
        {0, L"All Ruveru DUD AZ Parameters", -1, kTickBoxNone, kTreeImageOpenFolder, true},
        {1, L"DTCs", 0, kTickBoxOn, kTreeImageOpenFolder, true},
        {2, L"Confirmed DTCs", 1, kTickBoxOn, kTreeImageDtc, false},
        {3, L"Pending DTCs", 1, kTickBoxOn, kTreeImageDtc, false},
        {4, L"Diagnostic Data Parameters", 0, kTickBoxOn, kTreeImageOpenFolder, true},
        {5, L"Current Data", 4, kTickBoxOn, kTreeImageOpenFolder, true},
        {6, L"Absolute Load Value (LOAD_ABS, $43)", 5, kTickBoxOn, kTreeImageDdp, false},
        {263, L"Drive Info", 4, kTickBoxOn, kTreeImageOpenFolder, true},
        {311, L"OBD Evaluations", 4, kTickBoxOn, kTreeImageOpenFolder, true},
        {312, L"Continuous Monitors", 311, kTickBoxOn, kTreeImageOpenFolder, true},
        {313, L"Comprehensive Component Monitoring", 312, kTickBoxOn, kTreeImageMonitor, false},
        {316, L"Noncontinuous Monitors", 311, kTickBoxOn, kTreeImageOpenFolder, true},
        {324, L"Secondary Air System Monitoring", 316, kTickBoxOn, kTreeImageMonitor, false},
    };
    for (const Expected& e : expected) {
        const SnaplistTreeRow& row = rows.at(e.row);
        EXPECT_EQ(Narrow(row.text), Narrow(e.text)) << e.row;
        EXPECT_EQ(row.parent, e.parent) << e.row;
        EXPECT_EQ(row.box, e.box) << e.row;
        EXPECT_EQ(row.image, e.image) << e.row;
        EXPECT_EQ(row.IsFolder(), e.folder) << e.row;
    }
    std::size_t twice = 0;
    for (const SnaplistTreeRow& row : rows) {
        // An index says nothing without its folder's type, so the type is checked before 172 is
        // taken for the parameter.
        if (!row.IsFolder() && row.folder->folderType == kFolderDdps && row.index == 172) {
            ++twice;
            EXPECT_EQ(row.box, kTickBoxOn);
        }
    }
    EXPECT_EQ(twice, 2u);
}

// Read back untouched, every tree compares equal to what it was: leaving
// the editor without a change saves nothing.
TEST(SnaplistTreeRows, ReadingBackUntouchedChangesNothing) {
    std::vector<std::pair<std::string, CSnaplistItemTree>> trees;
    for (std::int32_t id : {1000, 1102, 1103, 1104, 1105, 1106, 1107})
        trees.emplace_back(std::to_string(id), StandardTree(id));
    // A user snaplist as the reader and the menus leave it: a folder
    // collapsed and unticked, an empty folder and the added folders.
    CSnaplistItemTree user = StandardTree(1104);
    // Below the root, children[1] is the parameter folder; its first child is Current Data,
    // collapsed here, and its second is Drive Info, unticked here.
    user.children[1]->children[0]->expanded = 0;
    user.children[1]->children[1]->checked = 0;
    CSnaplistItemTree& empty = user.AddChild();
    empty.folderType = kFolderDdps;
    empty.name = L"Nothing yet";
    user.AddUnlistedItems();
    trees.emplace_back("user", std::move(user));

    for (auto& [what, tree] : trees) {
        // Reading back writes into the tree itself through the rows, so the state to compare with
        // is copied beforehand.
        const CSnaplistItemTree reference = tree;
        const std::vector<SnaplistTreeRow> rows = BuildSnaplistTreeRows(tree);
        ReadSnaplistTreeState(rows, UntouchedStates(rows));
        EXPECT_TRUE(tree.IsEqual(reference)) << what;
    }
}

// One change in the tree view, and what the tree then holds.
TEST(SnaplistTreeRows, ChangesReadBack) {
    struct Case {
        const char* what;
        const wchar_t* row; // the text of the row changed
        int box;            // -1 leaves the box
        int expanded;       // -1 leaves the state
        std::function<void(const CSnaplistItemTree&)> check;
    };
    // Each check compares with a fresh StandardTree(1000) or with single fields, so it sees what
    // the one change did and also what it should have left alone.
    const Case cases[] = {
        {"an unticked folder keeps its items' ticks", L"Drive Info", kTickBoxOff, -1,
         [](const CSnaplistItemTree& t) {
             const CSnaplistItemTree* f = FolderNamed(t, L"Drive Info");
             EXPECT_EQ(f->checked, 0);
             // The items keep their own ticks when their folder loses its tick, so ticking the
             // folder again brings back the same 47 parameters.
             EXPECT_EQ(f->checkedDdps.size(), 47u);
             EXPECT_FALSE(t.IsEqual(StandardTree(1000)));
         }},
        {"a collapsed folder is a change", L"Current Data", -1, 0,
         [](const CSnaplistItemTree& t) {
             EXPECT_EQ(FolderNamed(t, L"Current Data")->expanded, 0);
             EXPECT_FALSE(t.IsEqual(StandardTree(1000)));
         }},
        {"pending codes off, confirmed kept", L"Pending DTCs", kTickBoxOff, -1,
         [](const CSnaplistItemTree& t) {
             const CSnaplistItemTree* f = FolderNamed(t, L"DTCs");
             EXPECT_EQ(f->confirmedChecked, 1);
             EXPECT_EQ(f->pendingChecked, 0);
         }},
        {"a monitor off, the others in their order", L"Misfire Monitoring", kTickBoxOff, -1,
         [](const CSnaplistItemTree& t) {
             // The remaining monitors stay in the order of their rows and are not sorted by
             // number, which is why 2 comes before 1.
             EXPECT_EQ(FolderNamed(t, L"Continuous Monitors")->checkedMonitors, (Ids{2, 1}));
         }},
        {"a parameter off", L"Engine Coolant Temperature (ECT, $05)", kTickBoxOff, -1,
         [](const CSnaplistItemTree& t) {
             const Ids& ticked = FolderNamed(t, L"Current Data")->checkedDdps;
             EXPECT_EQ(std::count(ticked.begin(), ticked.end(), 28), 0);
             // Current Data has 257 rows, but parameter 172 fills two of them and is listed once,
             // which makes 256. Taking out parameter 28 leaves 255.
             EXPECT_EQ(ticked.size(), 255u);
         }},
        {"the tree view's second ticked image counts as ticked", L"Pending DTCs", 4, -1,
         [](const CSnaplistItemTree& t) {
             EXPECT_EQ(FolderNamed(t, L"DTCs")->pendingChecked, 1);
             EXPECT_TRUE(t.IsEqual(StandardTree(1000)));
         }},
        {"the root stays ticked whatever its state image", L"All Ruveru DUD AZ Parameters",
         kTickBoxOff, -1, [](const CSnaplistItemTree& t) { EXPECT_EQ(t.checked, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tree for every case, since reading back changes it and the next case has to start
        // from the full snaplist.
        CSnaplistItemTree tree = StandardTree(1000);
        const std::vector<SnaplistTreeRow> rows = BuildSnaplistTreeRows(tree);
        std::vector<SnaplistTreeState> states = UntouchedStates(rows);
        const std::size_t row = RowOfText(rows, c.row);
        // Negative values mean unchanged, so a case alters the box, the expanded state or neither,
        // and all other rows keep what they were filled with.
        if (c.box >= 0)
            states[row].box = c.box;
        if (c.expanded >= 0)
            states[row].expanded = c.expanded != 0;
        ReadSnaplistTreeState(rows, states);
        c.check(tree);
    }
}

// The parameter listed twice: either item ticked lists it once, neither
// leaves it out.
TEST(SnaplistTreeRows, AParameterListedTwiceIsTickedOnce) {
    struct Case {
        int first, second;
        std::size_t listed;
    };
    for (const Case& c : {Case{kTickBoxOn, kTickBoxOn, 1}, Case{kTickBoxOn, kTickBoxOff, 1},
                          Case{kTickBoxOff, kTickBoxOn, 1}, Case{kTickBoxOff, kTickBoxOff, 0}}) {
        CSnaplistItemTree tree = StandardTree(1000);
        const std::vector<SnaplistTreeRow> rows = BuildSnaplistTreeRows(tree);
        std::vector<SnaplistTreeState> states = UntouchedStates(rows);
        std::vector<std::size_t> twins;
        // The folder type need not be checked here: monitor and trouble-code indexes end well
        // below 172, so a match is a parameter.
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (!rows[i].IsFolder() && rows[i].index == 172)
                twins.push_back(i);
        ASSERT_EQ(twins.size(), 2u);
        states[twins[0]].box = c.first;
        states[twins[1]].box = c.second;
        ReadSnaplistTreeState(rows, states);
        // Both rows belong to the same folder, so its list shows the joint result: one entry if at
        // least one of the two is ticked, and none otherwise.
        const Ids& ticked = FolderNamed(tree, L"Current Data")->checkedDdps;
        EXPECT_EQ(static_cast<std::size_t>(std::count(ticked.begin(), ticked.end(), 172)), c.listed)
            << c.first << " " << c.second;
    }
}

// Every box off but the root's: nothing is selected any more.
TEST(SnaplistTreeRows, EveryBoxOffLeavesNothingSelected) {
    CSnaplistItemTree tree = StandardTree(1103);
    const std::vector<SnaplistTreeRow> rows = BuildSnaplistTreeRows(tree);
    std::vector<SnaplistTreeState> states = UntouchedStates(rows);
    // Starts at 1 because row 0 is the root, which has no box to clear.
    for (std::size_t i = 1; i < states.size(); ++i)
        states[i].box = kTickBoxOff;
    ReadSnaplistTreeState(rows, states);
    // The root's tick alone does not count as a selection: checked is still 1 below, while
    // HasSelectedItems finds nothing.
    EXPECT_FALSE(tree.HasSelectedItems());
    EXPECT_EQ(tree.checked, 1);
}

} // namespace
