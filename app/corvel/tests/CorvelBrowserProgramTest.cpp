// The real Kelvarin.exe with the Corvel integration active over this run's
// Firebird server: the Tallis command opens the RO browser with the users,
// the order-type bar and its column, the browse list arrives under the Task
// In Progress dialog and can be paused, resumed and abandoned, and with the
// server stopped the command only says it cannot reach the partner.
#include "CorvelPeer.h"
#include "KelvarinProcess.h"
#include "RegTestUtil.h"
#include "StoredUsers.h"

#include "kvtesting/Artifacts.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kvcorveltest {
namespace {

constexpr DWORD kStartMs = 60000;
constexpr char kSettingsKey[] = "Software\\Darnovel\\Kelvarin\\User Preferences\\Settings";
constexpr char kHistoryKey[] = "Software\\Darnovel\\Kelvarin\\User Preferences\\History";
constexpr char kShopKey[] = "Software\\Darnovel\\Kelvarin\\CORVEL_Plenmoor";
constexpr UINT kTallis = 654;
constexpr int kTree = 1162, kBrowseList = 1163, kOrderCombo = 1209;
constexpr int kResume = 32942, kHidePane = 32868;
constexpr int kDialogMessage = 1203, kDialogStatus = 1204;
// The search list and the form's intro text share the id 1164. The list is looked up by window
// class, the intro as a child of m_form, so neither is mistaken for the other.
constexpr int kSearchList = 1164, kIntro = 1164, kNumberOption = 1165, kCombinationOption = 1166;
constexpr int kInvoice = 1202, kMake = 1200, kFrom = 1215, kTo = 1217, kSearchNow = 1201;
constexpr UINT kShowSearchMessage = WM_USER + 126;
constexpr char kTaskTitle[] = "Task In Progress...";
const std::string kProduct = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin";
const std::string kSearchKey = kProduct + "\\CORVEL_Plenmoor\\ShopMgmtSearch";

// A block in the program's memory whose text buffer follows the item, so
// the item's text pointer can point into it.
template <class Item> struct RemoteItem {
    // The block is copied byte for byte between the processes, so the test and the program must
    // agree on the layout of Item, pointer size included.
    Item item;
    char text[256];
};

// Reads an item's text from a common control of another process. These messages carry a pointer
// that the control follows in its own address space, so the item and its buffer are placed there,
// the message is sent, and the block is copied back. Failure gives an empty string, the same as an
// item without text.
template <class Item, class Prepare>
std::string RemoteText(HWND wnd, UINT msg, WPARAM wParam, Prepare prepare) {
    DWORD pid = 0;
    ::GetWindowThreadProcessId(wnd, &pid);
    HANDLE process =
        ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (!process)
        return {};
    std::string text;
    using Block = RemoteItem<Item>;
    if (auto* remote = static_cast<Block*>(
            ::VirtualAllocEx(process, nullptr, sizeof(Block), MEM_COMMIT, PAGE_READWRITE))) {
        Block block{};
        // remote->text is just an address computed for the program's side; it must not be read or
        // written here. prepare stores it in the local copy of the item, which is then written
        // across.
        prepare(block.item, remote->text, static_cast<int>(sizeof block.text));
        SIZE_T n = 0;
        if (::WriteProcessMemory(process, remote, &block, sizeof block, &n)) {
            ::SendMessageA(wnd, msg, wParam, reinterpret_cast<LPARAM>(remote));
            if (::ReadProcessMemory(process, remote, &block, sizeof block, &n)) {
                // A text that fills the buffer may come back without its terminator, so one is
                // forced before the copy.
                block.text[sizeof block.text - 1] = 0;
                text = block.text;
            }
        }
        ::VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    }
    ::CloseHandle(process);
    return text;
}

std::string CellText(HWND list, int row, int column) {
    return RemoteText<LVITEMA>(list, LVM_GETITEMTEXTA, row,
                               [&](LVITEMA& item, char* text, int size) {
                                   // LVM_GETITEMTEXT takes the row from wParam and needs no mask;
                                   // the column, the buffer and its size are all it wants in the
                                   // item.
                                   item.iSubItem = column;
                                   item.pszText = text;
                                   item.cchTextMax = size;
                               });
}

std::vector<std::string> Column(HWND list, int column) {
    std::vector<std::string> texts;
    // The count is read once, so rows that arrive during the loop are not seen. Callers that need
    // the full list wait for the task dialog to go first.
    const LRESULT rows = ::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
    for (LRESULT row = 0; row < rows; ++row)
        texts.push_back(CellText(list, static_cast<int>(row), column));
    return texts;
}

std::string HeaderText(HWND header, int index) {
    return RemoteText<HDITEMA>(header, HDM_GETITEMA, index,
                               [](HDITEMA& item, char* text, int size) {
                                   // Unlike the list's text message, the header and tree ones fill
                                   // in just what the mask asks for.
                                   item.mask = HDI_TEXT;
                                   item.pszText = text;
                                   item.cchTextMax = size;
                               });
}

std::string TreeText(HWND tree, HTREEITEM node) {
    return RemoteText<TVITEMA>(tree, TVM_GETITEMA, 0, [&](TVITEMA& item, char* text, int size) {
        item.mask = TVIF_TEXT;
        item.hItem = node;
        item.pszText = text;
        item.cchTextMax = size;
    });
}

// The root's text, then its children's.
std::vector<std::string> TreeTexts(HWND tree) {
    std::vector<std::string> texts;
    // Node handles belong to the program and mean nothing here, but they can be passed back in
    // later messages. This message carries no structure, so it needs no remote block.
    auto next = [&](HTREEITEM from, WPARAM how) {
        return reinterpret_cast<HTREEITEM>(
            ::SendMessageA(tree, TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(from)));
    };
    HTREEITEM root = next(nullptr, TVGN_ROOT);
    if (!root)
        return texts;
    texts.push_back(TreeText(tree, root));
    // Goes one level deep: children of the children are not listed.
    for (HTREEITEM child = next(root, TVGN_CHILD); child; child = next(child, TVGN_NEXT))
        texts.push_back(TreeText(tree, child));
    return texts;
}

std::string ComboText(HWND combo, int index) {
    wchar_t text[256] = {};
    // The system carries combo texts between processes itself, so a local buffer works here. The
    // test keeps room for the terminator in 256 characters; a longer text is reported as empty.
    if (::SendMessageW(combo, CB_GETLBTEXTLEN, index, 0) < 255)
        ::SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    char narrow[512] = {};
    ::WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof(narrow), nullptr, nullptr);
    return narrow;
}

// The number of the records received so far in the dialog's second line.
long ReceivedCount(HWND dialog) {
    char text[256] = {};
    ::GetDlgItemTextA(dialog, kDialogMessage, text, sizeof text);
    long received = -1, total = -1;
    // "Received 50 of 2500" gives 50. Another text, such as "Aborting Process...", or a dialog
    // that has gone gives -1, which is below every count waited for, so a poll simply goes on.
    if (std::sscanf(text, "Received %ld of %ld", &received, &total) != 2)
        return -1;
    return received;
}

bool ValueExists(const char* key, const char* name) {
    HKEY k = nullptr;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &k) != ERROR_SUCCESS)
        return false;
    // Asks for no data: the value's type and content do not matter, and a missing key counts as a
    // missing value.
    const bool found = ::RegQueryValueExA(k, name, nullptr, nullptr, nullptr, nullptr) == 0;
    ::RegCloseKey(k);
    return found;
}

// Drives the real program from outside, through its windows, the registry and the driver's log.
// Start comes first, as it fills m_main, under which Control searches. ShowSearchForm comes before
// FieldText, Type, ChooseOption and SearchNow, which all work on m_form.
class CorvelBrowserProgram : public CorvelPeer {
protected:
    void SetUp() override {
        CorvelPeer::SetUp();
        // Taken before the rest of this set-up touches the registry, and let go in TearDown once
        // the program is dead.
        m_snapshot = std::make_unique<kvtest::KeySnapshot>(kProduct);
        kvtest::DeleteTree(kvtest::kUsersKey);
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Splash Page Enabled", 0);
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Enable", 1);
        SetDword(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Selected", 1);
        // The cross-reference file goes into this slot's own folder.
        m_saveDir = SlotDir() + "\\shop";
        ::CreateDirectoryA(m_saveDir.c_str(), nullptr);
        ::DeleteFileA((m_saveDir + "\\Corvel_Crossref.bin").c_str());
        SetString(HKEY_CURRENT_USER, kHistoryKey, "SaveDir", m_saveDir);
        // A state left by an earlier case would choose another technician.
        DeleteValue(HKEY_LOCAL_MACHINE, kShopKey, "Last Selected TechID");
    }
    void TearDown() override {
        // The program goes first: while alive it could still write settings after they were
        // deleted below. The base class, set up first, is torn down last.
        program.Kill();
        DeleteValue(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Enable");
        DeleteValue(HKEY_CURRENT_USER, kSettingsKey, "Setup Option Database Selected");
        DeleteValue(HKEY_CURRENT_USER, kHistoryKey, "SaveDir");
        m_snapshot.reset();
        CorvelPeer::TearDown();
    }
    // Searches anew on each call, so it can be polled while the program is still building or
    // closing its windows.
    HWND Control(const char* cls, int id) const { return DescendantOfClass(m_main, cls, id); }
    // The dialog is recognised by its title among the visible top-level windows. It ends by itself
    // when its task does, so a handle from here can go stale at any time.
    HWND TaskDialog() const {
        for (HWND w : program.TopLevelWindows())
            if (::IsWindowVisible(w) && WindowText(w) == kTaskTitle)
                return w;
        return nullptr;
    }
    // Starts the program and waits for the Corvel integration.
    void Start() {
        // A failed ASSERT in a helper leaves just the helper; the calling case runs on, already
        // marked as failed.
        ASSERT_TRUE(program.Start());
        m_main = program.WaitForMainWindow(kStartMs);
        ASSERT_NE(m_main, nullptr) << "the main frame never appeared";
        ASSERT_TRUE(WaitUntil([&] { return HasToolbarButton(m_main, kTallis); }, 20000))
            << "the Corvel integration is not active";
    }
    // Sends the command and waits for the browser's controls.
    void OpenBrowser() {
        ::PostMessageA(m_main, WM_COMMAND, kTallis, 0);
        // The command is posted because a sent one would hold the test until its handler returned,
        // and the dialog has to be watched and pressed in the meantime.
        ASSERT_TRUE(WaitUntil(
            [&] { return Control("SysTreeView32", kTree) && Control("ComboBox", kOrderCombo); },
            30000));
    }
    // Presses a button of the retrieval dialog once the rows reach a count.
    HWND PressWhenReceived(long rows, int button) {
        HWND dialog = nullptr;
        EXPECT_TRUE(WaitUntil([&] { return (dialog = TaskDialog()) != nullptr; }, 30000));
        if (!dialog)
            return nullptr;
        EXPECT_TRUE(WaitUntil([&] { return ReceivedCount(dialog) >= rows; }, 30000));
        ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        return dialog;
    }
    bool WaitForDialogGone(DWORD ms = 60000) {
        // Also true before the dialog has opened, so a case first waits for it to appear, or else
        // checks the result as well.
        return WaitUntil([&] { return TaskDialog() == nullptr; }, ms);
    }
    // Shows the search pane; the form is the parent of its Search Now button.
    void ShowSearchForm() {
        HWND view = ::GetParent(Control("SysListView32", kBrowseList));
        ::PostMessageA(view, kShowSearchMessage, 0, 0);
        // The button's visibility is what counts, since a control can exist while its pane is
        // still hidden.
        ASSERT_TRUE(WaitUntil([&] {
            HWND button = Control("Button", kSearchNow);
            return button && ::IsWindowVisible(button);
        }));
        // Must be set again after the browser has been reopened, because the earlier form's handle
        // died with its frame.
        m_form = ::GetParent(Control("Button", kSearchNow));
    }
    // Asked of the control itself: another process's GetWindowText reads
    // only the caption the system keeps, not an edit's text.
    std::string FieldText(int id) const {
        char text[256] = {};
        ::SendMessageA(::GetDlgItem(m_form, id), WM_GETTEXT, sizeof text,
                       reinterpret_cast<LPARAM>(text));
        return text;
    }
    void Type(int id, const char* text) const {
        ::SendMessageA(::GetDlgItem(m_form, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    }
    // BM_CLICK acts like a press, so the form gets its click notification; setting the check mark
    // directly would not tell it.
    void ChooseOption(int id) const { ::SendMessageA(::GetDlgItem(m_form, id), BM_CLICK, 0, 0); }
    // CB_SETCURSEL sends the parent no selection notice, so this starts no query by itself; the
    // cases rely on the next search to pick the type up. The index is the position in the list: 0
    // is "All Orders", 4 is "Canceled".
    void ChooseOrderType(int index) const {
        ::SendMessageA(Control("ComboBox", kOrderCombo), CB_SETCURSEL, index, 0);
    }
    void SearchNow() const {
        ::PostMessageA(m_form, WM_COMMAND, MAKEWPARAM(kSearchNow, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(m_form, kSearchNow)));
    }
    // Runs a search that needs no press: a short one's dialog may come and
    // go unseen, so what it ends with is waited for.
    bool SearchToTheEnd(HWND list, const std::vector<std::string>& numbers) {
        SearchNow();
        // The numbers expected must differ from what the list already shows. Otherwise the
        // condition could hold before the posted press has been handled, and the old rows would
        // pass for the new result.
        return WaitUntil([&] { return TaskDialog() == nullptr && Column(list, 0) == numbers; },
                         30000);
    }
    HWND ResumeButton() const {
        // Reached through the order-type combo, which sits on the same bar as the Resume button.
        return ::GetDlgItem(::GetParent(Control("ComboBox", kOrderCombo)), kResume);
    }
    void PressResume() const {
        ::PostMessageA(::GetParent(ResumeButton()), WM_COMMAND, MAKEWPARAM(kResume, BN_CLICKED),
                       reinterpret_cast<LPARAM>(ResumeButton()));
    }

    KelvarinProcess program;
    HWND m_main = nullptr;
    // The search form's window, valid until the frame around it is closed.
    HWND m_form = nullptr;
    std::string m_saveDir;
    std::unique_ptr<kvtest::KeySnapshot> m_snapshot;
};

TEST_F(CorvelBrowserProgram, TheTallisCommandListsTheUsersOrderTypesAndTheRepairOrders) {
    Start();
    OpenBrowser();
    // Seeing the dialog first gives the wait for its end a meaning; without this, that wait could
    // succeed before the retrieval began.
    EXPECT_TRUE(WaitUntil([&] { return TaskDialog() != nullptr; }, 20000))
        << "the retrieval ran without its dialog";
    ASSERT_TRUE(WaitForDialogGone());
    HWND tree = Control("SysTreeView32", kTree);
    HWND list = Control("SysListView32", kBrowseList);
    HWND combo = Control("ComboBox", kOrderCombo);
    ASSERT_NE(list, nullptr);
    // The employee without a name stands under its number.
    const std::vector<std::string> users = {"All Users", "1",         "Vance, Ed", "Walsh, Di",
                                            "Xu, Cy",    "Young, Bo", "Zimmer, Al"};
    EXPECT_EQ(TreeTexts(tree), users);

    // The order types with their status values, "Repair Order" chosen.
    const std::vector<std::pair<std::string, LRESULT>> types = {
        {"All Orders", 0}, {"Repair Order", 2}, {"Estimate", 1}, {"Invoiced", 4}, {"Canceled", 16}};
    // Fatal on a mismatch, so the loop below compares entries that exist on both sides.
    ASSERT_EQ(::SendMessageA(combo, CB_GETCOUNT, 0, 0), static_cast<LRESULT>(types.size()));
    for (size_t i = 0; i < types.size(); ++i) {
        EXPECT_EQ(ComboText(combo, static_cast<int>(i)), types[i].first);
        // The item data is the order type's status value, not its position: "Estimate" stands
        // third and carries 1, "Canceled" stands fifth and carries 16.
        EXPECT_EQ(::SendMessageA(combo, CB_GETITEMDATA, i, 0), types[i].second);
    }
    EXPECT_EQ(::SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    HWND bar = ::GetParent(combo);
    EXPECT_EQ(WindowText(::GetDlgItem(bar, kResume)), "Resume");
    EXPECT_EQ(WindowText(::GetDlgItem(bar, kHidePane)), "X");
    // Nothing was paused: there is nothing to resume.
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindowEnabled(::GetDlgItem(bar, kResume)); }, 10000));

    // Nine columns, the order type last; every row of the chosen type, the
    // newest RO first.
    HWND header = reinterpret_cast<HWND>(::SendMessageA(list, LVM_GETHEADER, 0, 0));
    ASSERT_EQ(::SendMessageA(header, HDM_GETITEMCOUNT, 0, 0), 9);
    EXPECT_EQ(HeaderText(header, 8), "Order Type");
    const std::vector<std::string> orderTypes = Column(list, 8);
    // Also keeps the loop below from passing on an empty list. The pause case uses the same 400 to
    // tell a full list from a cut one.
    EXPECT_GT(orderTypes.size(), 400u);
    for (const std::string& type : orderTypes)
        ASSERT_EQ(type, "Repair Order");
    const std::vector<std::string> executed = DriverLines("exec ");
    ASSERT_FALSE(executed.empty());
    // The retrieval is over by now, so the last statement logged is taken as the one that fetched
    // the rows.
    const std::string& query = executed.back();
    EXPECT_NE(query.find("ROH.ROSTATUS CONTAINING 'Repair Order'"), std::string::npos) << query;
    EXPECT_NE(query.find(" ROH.ROID "), std::string::npos) << query;
    EXPECT_NE(query.find(" DESC "), std::string::npos) << query;
    EXPECT_TRUE(::IsWindowVisible(list));
    EXPECT_TRUE(SaveScreenshot(kvtest::ArtifactPath("kelvarin_corvel_browser.bmp")));

    // The state is written when the view goes, not at every resize.
    DeleteValue(HKEY_LOCAL_MACHINE, kShopKey, "BrowseSearch Pane Portion");
    HWND frame = ::GetParent(tree);
    // The tree sits some levels below its MDI child window; the climb stops at the first parent
    // with that style, or at null, which the assertion catches.
    while (frame && !(::GetWindowLongA(frame, GWL_EXSTYLE) & WS_EX_MDICHILD))
        frame = ::GetParent(frame);
    ASSERT_NE(frame, nullptr);
    ::SendMessageA(::GetParent(frame), WM_MDIRESTORE, reinterpret_cast<WPARAM>(frame), 0);
    ::SetWindowPos(frame, nullptr, 0, 0, 500, 400, SWP_NOZORDER | SWP_NOMOVE);
    ::SetWindowPos(frame, nullptr, 0, 0, 640, 480, SWP_NOZORDER | SWP_NOMOVE);
    // The value was deleted just before and the frame then given two different sizes, so a write
    // on resizing would have brought it back.
    EXPECT_FALSE(ValueExists(kShopKey, "BrowseSearch Pane Portion"));
    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    // The frame must be gone before the value is looked for, since it is written while the view
    // closes.
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(frame); }, 20000));
    EXPECT_TRUE(ValueExists(kShopKey, "BrowseSearch Pane Portion"));
}

TEST_F(CorvelBrowserProgram, APauseKeepsTheRowsResumeGoesOnAndCancelEmptiesTheList) {
    // A distant server's pace: a new query waits for its first page long
    // enough for a press to fall inside the retrieval.
    SlowFetches(3);
    Start();
    OpenBrowser();
    HWND dialog = nullptr;
    // Pressed as soon as the dialog shows: IDOK is its Pause button, and an early press leaves
    // most of the rows still to come.
    ASSERT_TRUE(WaitUntil([&] { return (dialog = TaskDialog()) != nullptr; }, 30000));
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(WaitForDialogGone());
    HWND list = Control("SysListView32", kBrowseList);
    HWND tree = Control("SysTreeView32", kTree);
    HWND bar = ::GetParent(Control("ComboBox", kOrderCombo));
    HWND resume = ::GetDlgItem(bar, kResume);
    auto rows = [&] { return static_cast<long>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); };
    const long paused = rows();
    // At least one row and fewer than 400 shows that the pause fell inside the retrieval, neither
    // before its first row nor after its last.
    EXPECT_GE(paused, 1);
    EXPECT_LT(paused, 400);
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(resume) != FALSE; }, 10000))
        << "Resume stays disabled after a pause";
    // Noted after the pause, so a count query run by the resume would show up as a difference.
    const int counts = DriverCalls("exec SELECT COUNT(*)");

    // Resumed: the rest follows the rows already in, without a new count.
    ::PostMessageA(bar, WM_COMMAND, MAKEWPARAM(kResume, BN_CLICKED),
                   reinterpret_cast<LPARAM>(resume));
    // Both parts are needed: the dialog is also absent just before the resume opens it, and 400
    // rows may be passed while it is still running.
    ASSERT_TRUE(WaitUntil([&] { return rows() > 400 && TaskDialog() == nullptr; }, 30000))
        << rows() << " rows";
    EXPECT_EQ(DriverCalls("exec SELECT COUNT(*)"), counts) << "the resume counted again";
    const std::vector<std::string> numbers = Column(list, 0);
    // A set drops repeats, so equal sizes mean that no RO came in twice, as rows fetched again
    // from the start would.
    EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()).size(), numbers.size());
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindowEnabled(resume); }, 10000))
        << "Resume stays enabled after the last RO";

    // Choosing a technician runs a new query; cancelled, it empties the
    // list and collapses the root.
    const auto root = ::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0);
    ::SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, root);
    auto technician = static_cast<LPARAM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, root));
    // The handle becomes 0 after the last child, which ends the loop and fails the assertion below
    // if the name is missing.
    while (technician && TreeText(tree, reinterpret_cast<HTREEITEM>(technician)) != "Walsh, Di")
        technician = ::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, technician);
    ASSERT_NE(technician, 0);
    RECT place{};
    *reinterpret_cast<LPARAM*>(&place) = technician;
    // The message expects the node's handle in the first bytes of the rectangle that it then
    // overwrites, hence the cast above. TRUE asks for the rectangle of the text alone. The
    // rectangle has to cross into the program and back.
    SendWithBuffer(tree, TVM_GETITEMRECT, TRUE, &place, sizeof place);
    // The middle of the name, in the tree's client coordinates, as mouse messages need. For left
    // 40 and right 100 the click lands at 70.
    const LPARAM at = MAKELPARAM((place.left + place.right) / 2, (place.top + place.bottom) / 2);
    ::PostMessageA(tree, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageA(tree, WM_LBUTTONUP, 0, at);
    dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (dialog = TaskDialog()) != nullptr; }, 30000));
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    char status[128] = {};
    // A short task may end the dialog before its status can be read, so a vanished window is
    // accepted as well as the text.
    EXPECT_TRUE(WaitUntil(
        [&] {
            return !::IsWindow(dialog) ||
                   (::GetDlgItemTextA(dialog, kDialogStatus, status, sizeof status),
                    std::strcmp(status, "Aborting...") == 0);
        },
        10000));
    ASSERT_TRUE(WaitForDialogGone());
    EXPECT_EQ(rows(), 0);
    // The answer may carry other state bits, so it is masked down to the expanded one.
    EXPECT_EQ(::SendMessageA(tree, TVM_GETITEMSTATE, root, TVIS_EXPANDED) & TVIS_EXPANDED, 0);
}

TEST_F(CorvelBrowserProgram, TheSearchFormFindsByNumberAndByVehicleWithEveryValueBound) {
    Start();
    OpenBrowser();
    ASSERT_TRUE(WaitUntil([&] { return TaskDialog() != nullptr; }, 30000));
    ASSERT_TRUE(WaitForDialogGone());
    ShowSearchForm();
    EXPECT_EQ(FieldText(kIntro), "Search Any type of order based on \"RO Number\" or a "
                                 "combination of search criteria. ");
    EXPECT_EQ(FieldText(kNumberOption), "RO Number");
    // Found by class as well as id, because the intro text read above has the same id.
    HWND list = Control("SysListView32", kSearchList);
    ASSERT_NE(list, nullptr);

    // By number, every order type: the one RO, its status as the order type.
    ChooseOrderType(0);
    ChooseOption(kNumberOption);
    Type(kInvoice, "4");
    // The log keeps growing over the whole case. Its length before the search marks where this
    // search's lines start, and the earlier ones are erased further down.
    const size_t before = DriverLines("").size();
    ASSERT_TRUE(SearchToTheEnd(list, {"4"})) << Column(list, 0).size() << " rows";
    EXPECT_EQ(CellText(list, 0, 8), "Estimate");
    std::vector<std::string> lines = DriverLines("");
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(before));
    std::string query;
    // Takes the first SELECT that is not a count; rfind with position 0 tests the start of the
    // line. If there is none, query stays empty and the checks for its parts fail.
    for (size_t i = 0; i < lines.size() && query.empty(); ++i)
        if (lines[i].rfind("exec SELECT", 0) == 0 && lines[i].find("COUNT(*)") == std::string::npos)
            query = lines[i];
    EXPECT_NE(query.find("ROH.ROID = ?"), std::string::npos) << query;
    EXPECT_EQ(query.find("ROSTATUS CONTAINING"), std::string::npos)
        << "All Orders filters nothing: " << query;
    EXPECT_NE(query.find(" ROH.ROID "), std::string::npos) << query;
    EXPECT_NE(query.find(" DESC "), std::string::npos) << query;
    // Together with the "= ?" above, this shows that the number travelled as a bound long and not
    // as text in the statement.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "param 1 long 4"), lines.end());
    EXPECT_EQ(kvtest::ReadRaw(kSearchKey, "SearchType").AsDword(), 3u);
    EXPECT_EQ(kvtest::ReadRaw(kSearchKey, "InvoiceNumber").AsDword(), 4u);
    // The status value of "All Orders" is 0, the one that puts no filter in the query.
    EXPECT_EQ(kvtest::ReadRaw(kSearchKey, "OrderType").AsDword(), 0u);

    // By a make with a quote among the canceled orders: the text reaches the
    // server as a value, never as part of the statement.
    ChooseOrderType(4);
    ChooseOption(kCombinationOption);
    Type(kMake, "O'Brien");
    const size_t second = DriverLines("").size();
    ASSERT_TRUE(SearchToTheEnd(list, {"5"})) << Column(list, 0).size() << " rows";
    EXPECT_EQ(CellText(list, 0, 8), "Canceled");
    lines = DriverLines("");
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(second));
    bool quoted = false, bound = false;
    for (const std::string& line : lines) {
        if (line.rfind("exec SELECT", 0) == 0 &&
            line.find("VEH.MAKE LIKE ?") != std::string::npos) {
            // Looks for "Brien" without the quote, so the make would be noticed even if its quote
            // had been doubled on the way into the statement. One such line is enough to set the
            // flag.
            quoted = quoted || line.find("Brien") != std::string::npos;
            bound = bound || line.find("ROH.ROSTATUS CONTAINING 'Canceled'") != std::string::npos;
        }
    }
    EXPECT_TRUE(bound) << "no canceled-orders query with the make as a marker";
    EXPECT_FALSE(quoted) << "the make was written into the statement";
    // The value is wrapped in percent signs for LIKE, and its quote arrives single.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "param 1 text '%O'Brien%'"), lines.end());
    EXPECT_EQ(kvtest::ReadRaw(kSearchKey, "SearchType").AsDword(), 6u);
    EXPECT_EQ(kvtest::ReadRaw(kSearchKey, "VehicleMake").AsString(), "O'Brien");
    // What is saved is the status value 16, not the combo position 4 that was chosen.
    EXPECT_EQ(kvtest::ReadRaw(kSearchKey, "OrderType").AsDword(), 16u);
    // Painted through before the picture: the search has only just ended.
    ::RedrawWindow(m_main, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_TRUE(SaveScreenshot(kvtest::ArtifactPath("kelvarin_corvel_search.bmp")));

    // A number nobody has: the list says so, and nothing is left to resume.
    ChooseOption(kNumberOption);
    Type(kInvoice, "987654");
    // The message stands in the first column as an ordinary row, so it can be awaited like an RO
    // number.
    EXPECT_TRUE(SearchToTheEnd(list, {"No RO Items Found."}));
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindowEnabled(ResumeButton()); }, 10000));

    // A form made after a search of its class opens with what was saved.
    HWND frame = ::GetParent(list);
    while (frame && !(::GetWindowLongA(frame, GWL_EXSTYLE) & WS_EX_MDICHILD))
        frame = ::GetParent(frame);
    ASSERT_NE(frame, nullptr);
    ::PostMessageA(frame, WM_CLOSE, 0, 0);
    // Without this wait OpenBrowser could find the controls of the frame that is still closing and
    // return too early.
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(frame); }, 20000));
    OpenBrowser();
    ASSERT_TRUE(WaitUntil([&] { return TaskDialog() != nullptr; }, 30000));
    ASSERT_TRUE(WaitForDialogGone());
    ShowSearchForm();
    // The last search before closing went by number, so that option and 987654 are expected, not
    // the make searched before it.
    EXPECT_EQ(::SendMessageA(::GetDlgItem(m_form, kNumberOption), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(FieldText(kInvoice), "987654");
    EXPECT_EQ(FieldText(kNumberOption), "RO Number");
}

TEST_F(CorvelBrowserProgram, APausedSearchResumesAfterItsLastRowAndACancelledOneEmptiesTheList) {
    SlowFetches(3);
    Start();
    OpenBrowser();
    // The browse list is paused at once: the search is what this is about.
    HWND dialog = nullptr;
    ASSERT_TRUE(WaitUntil([&] { return (dialog = TaskDialog()) != nullptr; }, 30000));
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(WaitForDialogGone());
    ShowSearchForm();
    HWND list = Control("SysListView32", kSearchList);
    auto rows = [&] { return static_cast<long>(::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); };
    ChooseOrderType(0);
    ChooseOption(kCombinationOption);
    Type(kFrom, "1/1/2024");
    Type(kTo, "12/31/2024");
    SearchNow();
    // SearchNow just posts the press, so the dialog is awaited before anything is read from it.
    ASSERT_TRUE(WaitUntil([&] { return (dialog = TaskDialog()) != nullptr; }, 30000));
    char status[128] = {};
    // The status is copied while the retrieval runs, before the press replaces it with
    // "Pausing...".
    ASSERT_TRUE(WaitUntil([&] { return ReceivedCount(dialog) >= 50; }, 30000));
    ::GetDlgItemTextA(dialog, kDialogStatus, status, sizeof status);
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(WaitForDialogGone());
    long total = 0;
    char words[64] = {};
    // Splits the line into its number and the rest; 63 characters and the terminator fit the 64 of
    // words.
    ASSERT_EQ(std::sscanf(status, "%ld %63[^\n]", &total, words), 2) << status;
    // Compared with the program's text letter for letter, spelling included.
    EXPECT_STREQ(words, "records will be retreived");
    // Leaves room for both pauses: one after 50 rows and another at least 100 rows further on,
    // each well short of the end.
    EXPECT_GE(total, 2500);
    const long paused = rows();
    // The list may hold more than the 50 seen, because rows can still arrive between the press and
    // the moment the task notices it.
    EXPECT_GE(paused, 50);
    EXPECT_LT(paused, total);
    EXPECT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(ResumeButton()) != FALSE; }, 10000))
        << "Resume stays disabled after a paused search";
    const int counts = DriverCalls("exec SELECT COUNT(*)");

    // Resumed: the rows follow the ones in, with no new query, until paused again.
    PressResume();
    ASSERT_TRUE(WaitUntil([&] { return (dialog = TaskDialog()) != nullptr; }, 30000));
    // The dialog goes on counting from the rows already in: after a pause at 60 this waits for
    // "Received 160" or more, not for 100 new ones counted from zero.
    ASSERT_TRUE(WaitUntil([&] { return ReceivedCount(dialog) >= paused + 100; }, 30000));
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(WaitForDialogGone());
    EXPECT_GE(rows(), paused + 100);
    // Still short of the total, so the second pause also fell inside the retrieval.
    EXPECT_LT(rows(), total);
    EXPECT_EQ(DriverCalls("exec SELECT COUNT(*)"), counts) << "the resume counted again";
    const std::vector<std::string> numbers = Column(list, 0);
    EXPECT_EQ(std::set<std::string>(numbers.begin(), numbers.end()).size(), numbers.size());
    // The newest first, on from where the pause left off.
    for (size_t i = 1; i < numbers.size(); ++i)
        ASSERT_GT(std::atol(numbers[i - 1].c_str()), std::atol(numbers[i].c_str())) << i;

    // A number nobody has after a paused search: that query is complete, and
    // Resume does not run it again.
    ChooseOption(kNumberOption);
    Type(kInvoice, "987654");
    // The earlier search was left paused, so a Resume that stayed enabled here would belong to a
    // query the list no longer shows.
    EXPECT_TRUE(SearchToTheEnd(list, {"No RO Items Found."}));
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindowEnabled(ResumeButton()); }, 10000))
        << "a query that found nothing counts as paused";

    // A new search cancelled: the search list is emptied and nothing is left.
    ChooseOption(kCombinationOption);
    // The dates typed earlier are still in the form, so changing the option back is enough to run
    // the long search again.
    SearchNow();
    ASSERT_TRUE(WaitUntil([&] { return (dialog = TaskDialog()) != nullptr; }, 30000));
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(WaitForDialogGone());
    // The list held the "No RO Items Found." row until now, so zero rows shows that the cancel
    // emptied it.
    EXPECT_TRUE(WaitUntil([&] { return rows() == 0; }, 10000)) << rows() << " rows";
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindowEnabled(ResumeButton()); }, 10000));
}

TEST_F(CorvelBrowserProgram, WithTheServerStoppedTheCommandSaysSoAndLeavesNoFrame) {
    Start();
    // Stopped after Start, which needs the integration to be active; the failure is thus met by
    // the command itself.
    ASSERT_TRUE(StopServer());
    m_stopped = true;
    ::PostMessageA(m_main, WM_COMMAND, kTallis, 0);
    // Every box in turn; the main frame's is the last.
    std::vector<std::string> shown;
    // Ends with the expected text, with 30 seconds without a box, or with the assertion once four
    // other boxes have been shown.
    for (HWND box; (box = program.WaitForMessageBox(30000)) != nullptr;) {
        shown.push_back(DialogText(box));
        CloseMessageBox(box);
        // The box must be gone before the next wait, which could otherwise find the same one and
        // list it twice.
        ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }, 10000));
        if (shown.back() == "Unable to communicate with CORVEL Tallis.")
            break;
        ASSERT_LT(shown.size(), 4u);
    }
    // Calling back() on an empty vector is undefined, so a run without any box has to stop here.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "Unable to communicate with CORVEL Tallis.");
    // The frame may be closed a little after its message box, so its tree is polled; the two
    // checks that follow then need no wait.
    EXPECT_TRUE(WaitUntil([&] { return Control("SysTreeView32", kTree) == nullptr; }, 10000));
    EXPECT_EQ(Control("ComboBox", kOrderCombo), nullptr);
    EXPECT_EQ(TaskDialog(), nullptr);
}

} // namespace
} // namespace kvcorveltest
