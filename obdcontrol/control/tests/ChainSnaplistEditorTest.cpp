// The snaplist editor in the control hosted on the real chain, without a
// vehicle: opened from the vehicle selection view's "&Edit Snaplist" menu on
// standard and user snaplists, its tool bar, title, tree and tooltips, the
// ticks and folders changed with the mouse, and each way of leaving it:
// unchanged, cancelled, saved under a new name, saved over the user's own
// file, refused names and a failed write.
#include "SnaplistEditorFixture.h"

#include <algorithm>

using namespace obdcontrol;

using namespace obdtest;

namespace {

// The texts and order of the editor's tool bar; 0 a separator.
struct ButtonText {
    UINT id;
    const wchar_t* caption;
    const wchar_t* tip;
};
constexpr ButtonText kButtons[] = {
    {212, L"Save &^Return", L"Save edits and return to previous menu"},
    {215, L"Cancel", L"Return to previous menu without saving snaplist configuration edits"},
    {213, L"Save", L"Save snaplist configuration to current name"},
    {214, L"Save As", L"Save snaplist configuration to new name"},
    {0, nullptr, nullptr},
    {216, L"Select All", L"Select all parameters in the configuration"},
    {217, L"Deselect All", L"Deselect all parameters in the configuration"},
};

// The tooltip text a window gives for one of its tools.
std::wstring TipText(HWND tooltip, HWND owner, UINT_PTR id) {
    wchar_t text[512] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = owner;
    tool.uId = id;
    tool.lpszText = text;
    ::SendMessageW(tooltip, TTM_GETTEXTW, 511, reinterpret_cast<LPARAM>(&tool));
    return text;
}

struct TipSearch {
    HWND owner;
    UINT_PTR id;
    std::wstring text;
};

BOOL CALLBACK FindTip(HWND w, LPARAM l) {
    auto* s = reinterpret_cast<TipSearch*>(l);
    if (ClassOf(w) == L"tooltips_class32") {
        const std::wstring text = TipText(w, s->owner, s->id);
        if (!text.empty())
            s->text = text;
    }
    return TRUE;
}

// The text any tooltip of this thread has for the tool.
std::wstring AnyTipText(HWND owner, UINT_PTR id) {
    TipSearch search{owner, id, {}};
    ::EnumThreadWindows(::GetCurrentThreadId(), FindTip, reinterpret_cast<LPARAM>(&search));
    return search.text;
}

// The tree's own tooltip: one tool, number 1, of the tree itself.
BOOL CALLBACK FindTreeTip(HWND w, LPARAM l) {
    if (ClassOf(w) == L"tooltips_class32" && ::SendMessageW(w, TTM_GETTOOLCOUNT, 0, 0) == 1) {
        TTTOOLINFOW tool{};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        if (::SendMessageW(w, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)) &&
            tool.uId == 1 && ClassOf(tool.hwnd) == L"SysTreeView32")
            *reinterpret_cast<HWND*>(l) = w;
    }
    return TRUE;
}

std::wstring TreeTip(HWND tree) {
    HWND tooltip = nullptr;
    ::EnumThreadWindows(::GetCurrentThreadId(), FindTreeTip, reinterpret_cast<LPARAM>(&tooltip));
    return tooltip ? TipText(tooltip, tree, 1) : L"<no tooltip>";
}

// The editor on the full standard snaplist: where its parts sit at each
// tool bar width, the buttons with their captions and tips (Save disabled,
// there being no file of its own), the title, the tree with its items, tick
// boxes and images, and the tree's tooltip showing the item under the mouse.
// Leaving it unchanged posts the close with its id and writes nothing.
TEST_F(ChainSnaplistEditor, TheStandardSnaplistInTheEditor) {
    HWND editor = OpenEditor(1000);
    ASSERT_NE(editor, nullptr);
    HWND tree = Tree();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(ClassOf(tree), L"SysTreeView32");
    const LONG style = ::GetWindowLongW(tree, GWL_STYLE);
    EXPECT_TRUE(style & TVS_CHECKBOXES);
    EXPECT_TRUE(style & TVS_NOTOOLTIPS);

    RECT client{};
    ::GetClientRect(editor, &client);
    const int cx = client.right, cy = client.bottom;
    for (const Layout& l : kLayouts) {
        SetToolBarState(l.state);
        ExpectPlace(ToolBarOf(editor), 0, 0, l.width, cy, "tool bar", l.state);
        ExpectPlace(::GetDlgItem(editor, kTitleBar), l.width, 0, cx - l.width, 30, "title",
                    l.state);
        ExpectPlace(tree, l.width, 30, cx - l.width, cy - 30, "tree", l.state);
    }
    EXPECT_EQ(Title(), L"Standard Snaplist 'All Ruveru DUD AZ Parameters'");

    // The buttons from the top, in order.
    HWND bar = ToolBarOf(editor);
    std::vector<HWND> column;
    for (HWND w = ::GetWindow(bar, GW_CHILD); w; w = ::GetWindow(w, GW_HWNDNEXT))
        if (::IsWindowVisible(w))
            column.push_back(w);
    std::sort(column.begin(), column.end(),
              [](HWND a, HWND b) { return PlaceOf(a).top < PlaceOf(b).top; });
    ASSERT_EQ(column.size(), std::size(kButtons));
    for (std::size_t i = 0; i < column.size(); ++i) {
        const ButtonText& b = kButtons[i];
        if (!b.id) {
            EXPECT_EQ(::GetDlgCtrlID(column[i]), 0) << "the separator at " << i;
            continue;
        }
        EXPECT_EQ(static_cast<UINT>(::GetDlgCtrlID(column[i])), b.id) << i;
        EXPECT_EQ(TextOf(column[i]), b.caption) << b.id;
        EXPECT_EQ(AnyTipText(bar, reinterpret_cast<UINT_PTR>(column[i])), b.tip) << b.id;
        EXPECT_EQ(::IsWindowEnabled(column[i]) != FALSE, b.id != 213) << b.id;
    }

    // The tree: the root without a box, the folders open and ticked, every
    // parameter of the snaplist ticked (the one listed twice in both places).
    const std::vector<TreeItem> items = ReadTree(tree);
    ASSERT_EQ(items.size(), 325u);
    EXPECT_EQ(items[0].text, L"All Ruveru DUD AZ Parameters");
    EXPECT_EQ(items[0].box, 0);
    EXPECT_EQ(items[0].depth, 0);
    struct Expected {
        const wchar_t* text;
        int depth, box, image;
    };
    for (const Expected& e :
         {Expected{L"DTCs", 1, 2, 0}, Expected{L"Confirmed DTCs", 2, 2, 3},
          Expected{L"Pending DTCs", 2, 2, 3}, Expected{L"Diagnostic Data Parameters", 1, 2, 0},
          Expected{L"Current Data", 2, 2, 0},
          Expected{L"Engine Coolant Temperature (ECT, $05)", 3, 2, 2},
          Expected{L"Drive Info", 2, 2, 0}, Expected{L"Continuous Monitors", 3, 2, 0},
          Expected{L"Misfire Monitoring", 4, 2, 4}}) {
        const TreeItem* item = FindItem(items, e.text);
        ASSERT_NE(item, nullptr) << Narrow(e.text);
        EXPECT_EQ(item->depth, e.depth) << Narrow(e.text);
        EXPECT_EQ(item->box, e.box) << Narrow(e.text);
        EXPECT_EQ(item->image, e.image) << Narrow(e.text);
    }
    EXPECT_TRUE(
        std::all_of(items.begin() + 1, items.end(), [](const TreeItem& i) { return i.box == 2; }));

    // The tooltip follows the mouse: the text of the item under it, nothing
    // away from the items.
    const TreeItem* ect = FindItem(items, L"Engine Coolant Temperature (ECT, $05)");
    const POINT over = PointOf(ect->item, kLabel);
    ::SendMessageW(tree, WM_MOUSEMOVE, 0, MAKELPARAM(over.x, over.y));
    EXPECT_EQ(TreeTip(tree), L"Engine Coolant Temperature (ECT, $05)");
    const TreeItem* misfire = FindItem(items, L"Misfire Monitoring");
    const POINT overMisfire = PointOf(misfire->item, kLabel);
    ::SendMessageW(tree, WM_MOUSEMOVE, 0, MAKELPARAM(overMisfire.x, overMisfire.y));
    EXPECT_EQ(TreeTip(tree), L"Misfire Monitoring");
    RECT treeClient{};
    ::GetClientRect(tree, &treeClient);
    ::SendMessageW(tree, WM_MOUSEMOVE, 0, MAKELPARAM(treeClient.right - 2, over.y));
    EXPECT_EQ(TreeTip(tree), L"");
    SaveScreenshot(ControlWindow(), "snaplist-editor-standard");

    // Unchanged: the close names the snaplist, no question, nothing written.
    Press(212);
    ASSERT_TRUE(PumpUntil([&] { return Editor() == nullptr; }, kLong));
    EXPECT_TRUE(posted.Has(ControlWindow(), kEditorClosed, 1000));
    EXPECT_TRUE(dialogs.Seen().empty());
    EXPECT_TRUE(Listing(directory).empty());
    EXPECT_NE(Pane(kSelectionPane), nullptr);
}

// Collapsing a folder changes its image and counts as a change: Save and
// Return asks for a name (the snaplist's own, for a standard one); cancelled,
// the editor stays as it was. A right click in the tree opens the editor's
// popup menu.
TEST_F(ChainSnaplistEditor, CollapsingAFolderIsAChange) {
    ASSERT_NE(OpenEditor(1102), nullptr);
    const TreeItem* folder = FindItem(ReadTree(Tree()), L"Current Data");
    ASSERT_NE(folder, nullptr);
    ASSERT_TRUE(folder->expanded);
    Click(PointOf(folder->item, kExpandButton));
    folder = FindItem(ReadTree(Tree()), L"Current Data");
    EXPECT_FALSE(folder->expanded);
    EXPECT_EQ(folder->image, 1);

    dialogs.Expect({IDCANCEL});
    Press(212);
    ASSERT_EQ(dialogs.Seen().size(), 1u);
    EXPECT_EQ(dialogs.Seen()[0].caption, kSaveCaption);
    EXPECT_EQ(dialogs.Seen()[0].initialName, L"EVAP");
    EXPECT_NE(Editor(), nullptr);
    EXPECT_FALSE(posted.Has(ControlWindow(), kEditorClosed, 1102));
    EXPECT_TRUE(Listing(directory).empty());
    EXPECT_EQ(Title(), L"Standard Snaplist 'EVAP'");

    const TreeItem* dtcs = FindItem(ReadTree(Tree()), L"DTCs");
    const POINT at = PointOf(dtcs->item, kLabel);
    const std::vector<MenuEntry> menu = ShownMenu::Read([&] {
        POINT screen = at;
        ::ClientToScreen(Tree(), &screen);
        ::SetCursorPos(screen.x, screen.y);
        ::PostMessageW(Tree(), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
        ::PostMessageW(Tree(), WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
        // Read and closed inside the control's menu loop.
        PumpUntil([] { return ShownMenu::Target() == nullptr; }, kLong);
    });
    std::vector<UINT> ids;
    for (const MenuEntry& e : menu)
        if (e.id >= 212 && e.id <= 217)
            ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<UINT>{212, 213, 214, 215, 216, 217}));
}

// With every box off the editor asks before it saves: Save and Return in
// its own message (Yes, No and Cancel), Save As in a message box (Yes and
// No). No keeps the pane and its ticks and writes nothing; Yes goes on to
// the name and saves a snaplist with nothing ticked.
TEST_F(ChainSnaplistEditor, AnEmptySnaplistIsSavedOnlyWhenConfirmed) {
    ASSERT_NE(OpenEditor(1103), nullptr);
    Press(217);
    std::vector<TreeItem> items = ReadTree(Tree());
    EXPECT_EQ(items[0].box, 0);
    EXPECT_TRUE(
        std::all_of(items.begin() + 1, items.end(), [](const TreeItem& i) { return i.box == 1; }));

    dialogs.Expect({7});
    Press(212);
    ASSERT_EQ(dialogs.Seen().size(), 1u);
    EXPECT_EQ(dialogs.Seen()[0].text, kNoItemsText);
    EXPECT_EQ(dialogs.Seen()[0].buttons,
              (std::map<int, std::wstring>{{1, L"Yes"}, {7, L"No"}, {2, L"Cancel"}}));
    EXPECT_NE(Editor(), nullptr);
    items = ReadTree(Tree());
    EXPECT_TRUE(
        std::all_of(items.begin() + 1, items.end(), [](const TreeItem& i) { return i.box == 1; }));

    dialogs.Clear();
    dialogs.Expect({IDNO});
    Press(214);
    ASSERT_EQ(dialogs.Seen().size(), 1u);
    EXPECT_EQ(dialogs.Seen()[0].caption, kMessageCaption);
    EXPECT_EQ(dialogs.Seen()[0].text, kNoItemsText);
    EXPECT_EQ(dialogs.Seen()[0].buttons.count(IDYES), 1u);
    EXPECT_EQ(dialogs.Seen()[0].buttons.count(IDNO), 1u);
    EXPECT_EQ(dialogs.Seen()[0].buttons.count(IDCANCEL), 0u);
    EXPECT_TRUE(Listing(directory).empty());

    dialogs.Clear();
    dialogs.Expect({1});
    dialogs.Expect({IDOK, L"Nothing", true});
    Press(212);
    ASSERT_EQ(dialogs.Seen().size(), 2u) << "the question, then the name";
    ASSERT_TRUE(PumpUntil([&] { return Editor() == nullptr; }, kLong));
    const std::wstring file = directory + L"\\Nothing.xml";
    CSnaplistItemTree saved = ReadSnaplist(file);
    EXPECT_FALSE(saved.HasSelectedItems());
    EXPECT_EQ(Listing(directory).size(), 1u);
}

// Saving the full snaplist under a new name after unticking a folder and a
// monitor with the mouse: the file holds the tree as ticked (the folder
// written unticked, its items keeping their ticks), the editor now edits the
// user snaplist (its title, Save available), the edit menu lists it, and
// Save and Return saves it again before it closes with the new id.
TEST_F(ChainSnaplistEditor, SavingUnderANewName) {
    ASSERT_NE(OpenEditor(1000), nullptr);
    ClickBoxOf(L"Drive Info");
    ClickBoxOf(L"Misfire Monitoring");

    dialogs.Expect({IDOK, L"Road Check", true});
    Press(214);
    ASSERT_EQ(dialogs.Seen().size(), 1u);
    EXPECT_EQ(dialogs.Seen()[0].initialName, L"All Ruveru DUD AZ Parameters");
    const std::wstring file = directory + L"\\Road Check.xml";
    const std::string written = ReadBytes(file);
    ASSERT_NE(written, "<missing>");

    // The tree as the clicks left it, through the same file code.
    CSnaplistItemTree expected = StandardTree(1000);
    FolderNamed(expected, L"Drive Info")->checked = 0;
    FolderNamed(expected, L"Continuous Monitors")->checkedMonitors = {2, 1};
    const std::wstring expectedFile = base + L"\\Road Check.xml";
    WriteSnaplist(expectedFile, expected);
    CSnaplistItemTree saved = ReadSnaplist(file);
    EXPECT_TRUE(saved.IsEqual(ReadSnaplist(expectedFile)));
    EXPECT_EQ(FolderNamed(saved, L"Drive Info")->checkedDdps.size(), 47u);

    EXPECT_EQ(Title(), L"User Snaplist 'Road Check'");
    EXPECT_TRUE(::IsWindowEnabled(Button(213)));
    EXPECT_TRUE(Listing(directory).size() == 1u) << "no partial file is left";

    // Saved again on the way out (the editor compares with what it opened).
    ::DeleteFileW(file.c_str());
    Press(212);
    ASSERT_TRUE(PumpUntil([&] { return Editor() == nullptr; }, kLong));
    EXPECT_EQ(ReadBytes(file), written);
    bool closedWithUserId = false;
    for (const MSG& m : PostedMessages::Seen())
        if (m.message == kEditorClosed && m.wParam > 1107 && m.wParam <= 16383)
            closedWithUserId = true;
    EXPECT_TRUE(closedWithUserId);
    EXPECT_TRUE(dialogs.AllAnswered());

    const std::vector<MenuEntry> users = UserItems(EditMenu());
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].text, L"Road Check");
}

// A user snaplist in a sub-folder: the editor opens its file's tree, saves
// over that file (not into the snaplist directory) and leaves every other
// file alone; Cancel leaves the files as they were.
TEST_F(ChainSnaplistEditor, AUserSnaplistIsSavedOverItsOwnFile) {
    const std::wstring bay = directory + L"\\Bay 2";
    ::CreateDirectoryW(bay.c_str(), nullptr);
    const std::wstring own = bay + L"\\Shop Check.xml";
    WriteSnaplist(own, StandardTree(1104));
    WriteSnaplist(directory + L"\\Other.xml", StandardTree(1102));
    const std::map<std::wstring, std::string> before = Listing(directory);

    const std::vector<MenuEntry> users = UserItems(EditMenu());
    const MenuEntry* sub = FindEntry(users, L"Bay 2");
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->items.size(), 1u);
    ASSERT_NE(OpenEditor(sub->items[0].id & 0x3FFF), nullptr);
    EXPECT_EQ(Title(), L"User Snaplist 'Shop Check'");
    EXPECT_TRUE(::IsWindowEnabled(Button(213)));
    const std::vector<TreeItem> items = ReadTree(Tree());
    EXPECT_EQ(items[0].text, L"Shop Check");
    // What the file ticks, and the parameters it does not list added unticked.
    EXPECT_EQ(FindItem(items, L"Engine Coolant Temperature (ECT, $05)")->box, 2);
    EXPECT_EQ(FindItem(items, L"Confirmed DTCs")->box, 1);
    ASSERT_NE(FindItem(items, L"Additional Parameters"), nullptr);
    SaveScreenshot(ControlWindow(), "snaplist-editor-user");

    // Cancel: nothing written.
    ClickBoxOf(L"Confirmed DTCs");
    Press(215);
    ASSERT_TRUE(PumpUntil([&] { return Editor() == nullptr; }, kLong));
    EXPECT_EQ(Listing(directory), before);

    // Save: only the file itself changes, and holds the new tick.
    ASSERT_NE(OpenEditor(sub->items[0].id & 0x3FFF), nullptr);
    ClickBoxOf(L"Confirmed DTCs");
    Press(213);
    EXPECT_TRUE(dialogs.Seen().empty());
    std::map<std::wstring, std::string> after = Listing(directory);
    EXPECT_NE(after[L"\\Bay 2\\Shop Check.xml"], before.at(L"\\Bay 2\\Shop Check.xml"));
    after[L"\\Bay 2\\Shop Check.xml"] = before.at(L"\\Bay 2\\Shop Check.xml");
    EXPECT_EQ(after, before);
    CSnaplistItemTree saved = ReadSnaplist(own);
    EXPECT_EQ(FolderNamed(saved, L"DTCs")->confirmedChecked, 1);
    EXPECT_EQ(Title(), L"User Snaplist 'Shop Check'");
}

// Names the save dialog refuses: the editor says the configuration cannot
// be saved there and nothing is written, in the snaplist directory or
// beside it.
TEST_F(ChainSnaplistEditor, RefusedNamesWriteNothing) {
    ASSERT_NE(OpenEditor(1105), nullptr);
    const wchar_t* const names[] = {L"",        L"..\\Escaped", L"Sub/Name", L"C:Drive",
                                    L"CON",     L"nul.txt",     L"What?",    L"Trailing.",
                                    L"a<b>c|d", L"..",          L"\\Rooted"};
    for (const wchar_t* name : names) {
        dialogs.Clear();
        dialogs.Expect({IDOK, name, true});
        dialogs.Expect({IDOK});
        Press(214);
        ASSERT_EQ(dialogs.Seen().size(), 2u) << Narrow(name);
        EXPECT_EQ(dialogs.Seen()[1].text, L"Configuration cannot be saved to the specified file.")
            << Narrow(name);
        EXPECT_EQ(dialogs.Seen()[1].buttons, (std::map<int, std::wstring>{{1, L"OK"}}))
            << Narrow(name);
    }
    EXPECT_TRUE(Listing(directory).empty());
    const std::map<std::wstring, std::string> beside = Listing(base);
    EXPECT_EQ(beside.size(), 1u) << "only the snaplist directory itself";
    EXPECT_EQ(Title(), L"Standard Snaplist 'Air-Fuel'");
}

// A write that fails (the user snaplist's folder went away): the editor
// tells the user, keeps its title and leaves no file behind; the menus
// still hold the snaplist as it was.
TEST_F(ChainSnaplistEditor, AFailedWriteIsReported) {
    const std::wstring bay = directory + L"\\Gone";
    ::CreateDirectoryW(bay.c_str(), nullptr);
    const std::wstring own = bay + L"\\Short Trip.xml";
    WriteSnaplist(own, StandardTree(1107));
    const std::vector<MenuEntry> users = UserItems(EditMenu());
    const MenuEntry* sub = FindEntry(users, L"Gone");
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->items.size(), 1u);
    ASSERT_NE(OpenEditor(sub->items[0].id & 0x3FFF), nullptr);

    ASSERT_TRUE(::DeleteFileW(own.c_str()));
    ASSERT_TRUE(::RemoveDirectoryW(bay.c_str()));
    ClickBoxOf(L"Pending DTCs");
    dialogs.Expect({IDOK});
    Press(213);
    ASSERT_EQ(dialogs.Seen().size(), 1u);
    EXPECT_EQ(dialogs.Seen()[0].text,
              L"The snaplist configuration could not be saved. Verify that target directory exists "
              L"and that you have write privileges to it.");
    EXPECT_EQ(Title(), L"User Snaplist 'Short Trip'");
    EXPECT_TRUE(Listing(directory).empty());

    // Save and Return fails the same way and stays.
    dialogs.Clear();
    dialogs.Expect({IDOK});
    Press(212);
    EXPECT_EQ(dialogs.Seen().size(), 1u);
    EXPECT_NE(Editor(), nullptr);
}

} // namespace
