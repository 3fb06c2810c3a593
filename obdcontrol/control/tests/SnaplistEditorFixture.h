// What the snaplist editor tests on the chain share: the control hosted at
// 640 x 400 with a snaplist directory of its own, the editor pane and its
// tree view read and clicked as the user would, the editor's questions and
// the save dialog answered from the test thread, and the snaplist menus
// read while they are open.
#pragma once

#include "ChainViewFixture.h"

#include <commctrl.h>

#include "obdsnaplists/SnaplistConfig.h"
#include "obdsnaplists/SnaplistItemTree.h"
#include "obdsnaplists/SnaplistXml.h"

#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using namespace obdcontrol;

namespace obdtest {

inline constexpr int kEditorPane = 360;
inline constexpr int kEditorTree = 338;
inline constexpr UINT kOpenEditor = 1178;
inline constexpr UINT kEditorClosed = 1179;
inline constexpr UINT kShowVehicleSelectMenu = WM_USER + 159;
// OpenEditor ORs a snaplist id into this base, so id 5 is sent as command 0x4005. An id of 0x4000
// or more would run into the bits of the base.
inline constexpr UINT kEditBase = 0x4000;
inline constexpr UINT kRunBase = 0x8000;
// DialogProbe compares captions for equality. If the text here differs by one character from the
// one the editor shows, the probe passes the dialog over and its modal loop keeps waiting.
inline const wchar_t kSaveCaption[] = L"Ruveru DUD AZ - Save Snaplist Configuration";
inline const wchar_t kMessageCaption[] = L"Ruveru DUD AZ";
inline const wchar_t kNoItemsText[] =
    L"The snaplist configuration does not contain any selected data items. Do you want to save "
    L"it anyway?";

inline std::string Narrow(const std::wstring& w) {
    std::string out;
    for (wchar_t c : w)
        out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

// ---- Menus -----------------------------------------------------------------

struct MenuEntry {
    UINT id;
    std::wstring text;
    bool grayed;
    std::vector<MenuEntry> items;
};

inline std::vector<MenuEntry> ReadMenu(HMENU menu, int depth = 0) {
    std::vector<MenuEntry> out;
    for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = {};
        // Rebuilt for each item, because the call overwrites cch with the length it found and a
        // stale value would limit the next text. A text too long for the buffer is cut short.
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_SUBMENU;
        info.dwTypeData = text;
        info.cch = 127;
        ::GetMenuItemInfoW(menu, i, TRUE, &info);
        MenuEntry e{info.wID, text, (info.fState & MFS_GRAYED) != 0, {}};
        // The top level has depth 0, so sub-menus are followed down to depth 4, five levels in
        // all. Anything deeper shows as an entry without items.
        if (info.hSubMenu && depth < 4)
            e.items = ReadMenu(info.hSubMenu, depth + 1);
        out.push_back(std::move(e));
    }
    return out;
}

// Compares the whole text, ampersands included, and the first match wins. The pointer refers into
// the vector passed in, which has to outlive its use.
inline const MenuEntry* FindEntry(const std::vector<MenuEntry>& items, const std::wstring& text) {
    for (const MenuEntry& e : items)
        if (e.text == text)
            return &e;
    return nullptr;
}

// Reads the popup menu that `open` tracks in this thread and closes it unchosen.
struct ShownMenu {
    // A timer callback gets no user pointer, so the destination is kept here. Non-null means that
    // a Read is waiting for its menu.
    static std::vector<MenuEntry>*& Target() {
        static std::vector<MenuEntry>* target = nullptr;
        return target;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
        // Popup menus have the window class #32768. While none is visible the tick returns with
        // the timer still running, so the next one tries again.
        HWND window = ::FindWindowW(L"#32768", nullptr);
        if (!window || !::IsWindowVisible(window) || !Target())
            return;
        ::KillTimer(nullptr, id);
        *Target() = ReadMenu(reinterpret_cast<HMENU>(::SendMessageW(window, 0x01E1, 0, 0)));
        Target() = nullptr;
        ::EndMenu();
    }
    // Relies on `open` staying in the menu's modal loop, which dispatches the timer that reads and
    // closes the menu. If `open` returns without having shown a menu, the result is empty.
    static std::vector<MenuEntry> Read(const std::function<void()>& open) {
        std::vector<MenuEntry> items;
        Target() = &items;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, &Tick);
        open();
        // The target points at a local vector, so it is cleared before this function returns; a
        // late tick would otherwise write into a dead object.
        Target() = nullptr;
        ::KillTimer(nullptr, timer);
        ::EndMenu();
        Pump();
        return items;
    }
};

// ---- The editor's dialogs --------------------------------------------------

// One dialog as the test saw it: its caption, its texts and the buttons it
// showed.
struct SeenDialog {
    std::wstring caption;
    std::wstring text;
    std::wstring initialName; // the save dialog's edit text when it opened
    std::map<int, std::wstring> buttons;
};

// What to do with the next dialog: press this button, after typing a name
// into the save dialog.
struct DialogAnswer {
    int button;
    std::wstring name;
    // Kept apart from the name so that an empty name can be typed too: true with an empty string
    // clears the edit, false leaves the proposed name in place.
    bool typeName = false;
};

// Answers the editor's dialogs (and the control's message boxes, which share
// their caption) from a timer on this thread, which their modal loops run:
// in order, one answer each; a dialog without an answer is cancelled (and
// shows in the record).
class DialogProbe {
public:
    DialogProbe() {
        // The timer callback finds its object through this pointer, so there can be one live probe
        // at a time: a second would take the pointer over, and the destructor of either clears it.
        Current() = this;
        m_timer = ::SetTimer(nullptr, 0, 60, &Tick);
    }
    ~DialogProbe() {
        ::KillTimer(nullptr, m_timer);
        Current() = nullptr;
    }
    // An answer must be queued before the call that opens its dialog, since Press does not return
    // until that dialog is closed.
    void Expect(DialogAnswer answer) { m_answers.push_back(std::move(answer)); }
    const std::vector<SeenDialog>& Seen() const { return m_seen; }
    bool AllAnswered() const { return m_answers.empty(); }
    void Clear() {
        m_seen.clear();
        m_answers.clear();
    }

private:
    static DialogProbe*& Current() {
        static DialogProbe* current = nullptr;
        return current;
    }
    static BOOL CALLBACK Collect(HWND w, LPARAM l) {
        if (::IsWindowVisible(w) && ClassOf(w) == L"#32770")
            reinterpret_cast<std::vector<HWND>*>(l)->push_back(w);
        return TRUE;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        if (DialogProbe* self = Current())
            self->Visit();
    }
    void Visit() {
        std::vector<HWND> dialogs;
        ::EnumThreadWindows(::GetCurrentThreadId(), Collect, reinterpret_cast<LPARAM>(&dialogs));
        for (HWND d : dialogs) {
            // Only the editor's own questions and its save dialog; the
            // control's operation dialogs are the watcher's.
            const std::wstring caption = TextOf(d);
            if (std::find(m_answered.begin(), m_answered.end(), d) != m_answered.end() ||
                (caption != kSaveCaption && caption != kMessageCaption))
                continue;
            // The dialog may still be open at the next tick, 60 ms later. Remembering its handle
            // keeps it from being recorded twice and from using up a second answer.
            m_answered.push_back(d);
            SeenDialog s{TextOf(d), {}, {}, {}};
            // Walks the direct children in z-order. Static texts are joined without a separator,
            // so "Save" and "now?" become "Savenow?", and of several visible edits the last one is
            // kept.
            for (HWND c = ::GetWindow(d, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
                if (!::IsWindowVisible(c))
                    continue;
                const std::wstring cls = ClassOf(c);
                if (cls == L"Static" && !TextOf(c).empty())
                    s.text += TextOf(c);
                else if (cls == L"Button")
                    s.buttons[::GetDlgCtrlID(c)] = TextOf(c);
                else if (cls == L"Edit")
                    s.initialName = TextOf(c);
            }
            m_seen.push_back(s);
            DialogAnswer answer{IDCANCEL, {}, false};
            // Answers go by order of appearance and not by caption, so an unexpected dialog uses
            // up the answer queued for the next one.
            if (!m_answers.empty()) {
                answer = m_answers.front();
                m_answers.pop_front();
            }
            // The proposed name was recorded above, before this replaces it. The button command is
            // posted after the name is set, so its handler finds the new text, and posting lets
            // this timer callback return before the handler runs and perhaps opens another dialog.
            if (answer.typeName)
                ::SetDlgItemTextW(d, 339, answer.name.c_str());
            ::PostMessageW(d, WM_COMMAND, MAKEWPARAM(answer.button, BN_CLICKED), 0);
        }
    }

    UINT_PTR m_timer = 0;
    std::deque<DialogAnswer> m_answers;
    std::vector<SeenDialog> m_seen;
    std::vector<HWND> m_answered;
};

// ---- Files -----------------------------------------------------------------

inline std::string ReadBytes(const std::wstring& path) {
    HANDLE f = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                             nullptr);
    // A failure to open of whatever kind gives this marker, also when another handle holds the
    // file open for writing. An empty file gives an empty string instead, so the two can be told
    // apart.
    if (f == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string bytes;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(f, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    ::CloseHandle(f);
    return bytes;
}

// Every file and folder below a directory, with the files' bytes.
inline std::map<std::wstring, std::string> Listing(const std::wstring& directory) {
    // Keys are relative to the directory and start with a backslash. Folder keys also end with one
    // and have no bytes, so "\old\" is a folder and "\old\a.snp" a file in it.
    std::map<std::wstring, std::string> out;
    std::vector<std::wstring> pending{L""};
    while (!pending.empty()) {
        const std::wstring relative = pending.back();
        pending.pop_back();
        WIN32_FIND_DATAW data{};
        HANDLE find = ::FindFirstFileW((directory + relative + L"\\*").c_str(), &data);
        // A folder that cannot be opened is passed over, so a missing directory gives an empty
        // map.
        if (find == INVALID_HANDLE_VALUE)
            continue;
        do {
            const std::wstring name = data.cFileName;
            // Following these two entries would scan the same folders without end or climb out of
            // the directory.
            if (name == L"." || name == L"..")
                continue;
            const std::wstring path = relative + L"\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                out[path + L"\\"] = "";
                pending.push_back(path);
            } else {
                out[path] = ReadBytes(directory + path);
            }
        } while (::FindNextFileW(find, &data));
        ::FindClose(find);
    }
    return out;
}

inline void RemoveTree(const std::wstring& directory) {
    for (const auto& [path, bytes] : Listing(directory))
        if (path.back() != L'\\')
            ::DeleteFileW((directory + path).c_str());
    // A folder has to be empty before it can be removed. The map is sorted, so "\a\" comes before
    // "\a\b\", and going through the list backwards removes the inner folder first.
    std::vector<std::wstring> folders;
    for (const auto& [path, bytes] : Listing(directory))
        folders.push_back(path);
    for (auto it = folders.rbegin(); it != folders.rend(); ++it)
        ::RemoveDirectoryW((directory + *it).c_str());
    ::RemoveDirectoryW(directory.c_str());
}

// The default tree ticked as a standard snaplist has it.
inline CSnaplistItemTree StandardTree(std::int32_t id) {
    CSnaplistConfig config;
    // The id is all that the fresh config has to go by, so it is set before LoadStandard. The tree
    // has to be built before the configuration can be applied to its items.
    config.id = id;
    config.LoadStandard();
    CSnaplistItemTree tree;
    tree.Build();
    tree.ApplyConfiguration(config);
    tree.name = config.name;
    return tree;
}

// Searches depth first and tests the node itself before its children, so the first match wins
// where names repeat. The pointer refers into the caller's tree.
inline CSnaplistItemTree* FolderNamed(CSnaplistItemTree& node, const std::wstring& name) {
    if (node.name == name)
        return &node;
    for (auto& child : node.children)
        if (CSnaplistItemTree* found = FolderNamed(*child, name))
            return found;
    return nullptr;
}

// ---- The tree view ---------------------------------------------------------

struct TreeItem {
    HTREEITEM item;
    std::wstring text;
    int box; // state image
    bool expanded;
    int image;
    int depth;
};

// Gives a flat list with each parent directly before its children, and the depth tells the
// nesting. Items below a collapsed parent are included, because the walk follows the child links
// and not what is visible.
inline std::vector<TreeItem> ReadTree(HWND tree) {
    std::vector<TreeItem> out;
    std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM first, int depth) {
        for (HTREEITEM i = first; i;
             i = reinterpret_cast<HTREEITEM>(
                 ::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(i)))) {
            wchar_t text[256] = {};
            TVITEMW item{};
            item.mask = TVIF_TEXT | TVIF_STATE | TVIF_IMAGE;
            item.hItem = i;
            item.pszText = text;
            item.cchTextMax = 255;
            // The state image index sits in bits 12 to 15, so a state of 0x2000 is read as box 2,
            // and 0 means no state image.
            item.stateMask = TVIS_STATEIMAGEMASK | TVIS_EXPANDED;
            ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
            out.push_back(TreeItem{i, text, static_cast<int>((item.state >> 12) & 0xF),
                                   (item.state & TVIS_EXPANDED) != 0, item.iImage, depth});
            walk(reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD,
                                                            reinterpret_cast<LPARAM>(i))),
                 depth + 1);
        }
    };
    walk(reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)), 0);
    return out;
}

inline const TreeItem* FindItem(const std::vector<TreeItem>& items, const std::wstring& text) {
    for (const TreeItem& i : items)
        if (i.text == text)
            return &i;
    return nullptr;
}

class ChainSnaplistEditor : public ChainViewPanes {
protected:
    void SetUp() override {
        ChainViewPanes::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here before the control is used.
        if (HasFatalFailure())
            return;
        // The test answers the editor's questions itself.
        watcher.Ignore(kSaveCaption);
        watcher.Ignore(kMessageCaption);
        wchar_t temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        base =
            std::wstring(temp) + L"kv-snaplist-editor-" + std::to_wstring(::GetCurrentProcessId());
        ::CreateDirectoryW(base.c_str(), nullptr);
        directory = base + L"\\snaplists";
        ::CreateDirectoryW(directory.c_str(), nullptr);
        kvcom::unique_bstr text(directory.c_str());
        ASSERT_EQ(Hr{S_OK}, Hr{control->put_SnaplistDirectory(text.get())});
    }
    void TearDown() override {
        ChainViewPanes::TearDown();
        RemoveTree(base);
    }

    void WriteSnaplist(const std::wstring& path, const CSnaplistItemTree& tree) {
        CSnaplistXmlWriter writer;
        ASSERT_EQ(Hr{S_OK}, Hr{writer.SaveSnaplistXml(CWString(path.c_str()), tree)});
    }
    // Returns a value, which rules out ASSERT. After a failed load the test is marked as failed
    // but goes on with whatever the reader left in the tree.
    static CSnaplistItemTree ReadSnaplist(const std::wstring& path) {
        CSnaplistItemTree tree;
        CSnaplistXmlReader reader;
        EXPECT_TRUE(reader.LoadSnaplistXml(CWString(path.c_str()), tree)) << Narrow(path);
        return tree;
    }

    // The vehicle-selection popup's "&Edit Snaplist" sub-menu, read while it
    // is open (filling it scans the snaplist directory).
    std::vector<MenuEntry> EditMenu() {
        // The message is sent, so the call stays in the menu until the timer of ShownMenu closes
        // it. The vector is a named local because `edit` points into it.
        const std::vector<MenuEntry> popup =
            ShownMenu::Read([&] { ::SendMessageW(ControlWindow(), kShowVehicleSelectMenu, 0, 0); });
        const MenuEntry* edit = FindEntry(popup, L"&Edit Snaplist");
        return edit ? edit->items : std::vector<MenuEntry>{};
    }
    static std::vector<MenuEntry> UserItems(const std::vector<MenuEntry>& menu) {
        const MenuEntry* user = FindEntry(menu, L"User Snaplists");
        return user ? user->items : std::vector<MenuEntry>{};
    }
    // Opens the editor as choosing the id from an edit menu does.
    HWND OpenEditor(UINT id) {
        ::PostMessageW(ControlWindow(), WM_COMMAND, MAKEWPARAM(kEditBase | id, 0), 0);
        // The command was posted, so the pane can appear only while messages are pumped. On a
        // timeout the failure lists the dialogs seen so far, one of which may have stood in the
        // way.
        EXPECT_TRUE(PumpUntil([&] { return Pane(kEditorPane) != nullptr; }, kLong))
            << SeenDialogs();
        Pump();
        return Pane(kEditorPane);
    }
    std::string SeenDialogs() const {
        std::string out;
        for (const SeenDialog& d : dialogs.Seen())
            out += "[" + Narrow(d.caption) + ": " + Narrow(d.text) + "]";
        return out;
    }
    // Looked up afresh on each call and null while no editor is open, so a handle from an editor
    // closed earlier is not reused.
    HWND Editor() const { return Pane(kEditorPane); }
    HWND Tree() const { return Editor() ? ::GetDlgItem(Editor(), kEditorTree) : nullptr; }
    HWND Button(UINT command) const {
        HWND bar = Editor() ? ToolBarOf(Editor()) : nullptr;
        return bar ? ::GetDlgItem(bar, command) : nullptr;
    }
    // Presses a tool bar button as a click does; returns once the command
    // (with its dialogs) is done.
    void Press(UINT command) {
        HWND button = Button(command);
        ASSERT_NE(button, nullptr) << command;
        ::SendMessageW(button, BM_CLICK, 0, 0);
        Pump();
    }
    std::wstring Title() const {
        HWND bar = Editor() ? ::GetDlgItem(Editor(), kTitleBar) : nullptr;
        return bar ? TextOf(::GetDlgItem(bar, 330)) : L"";
    }

    // A point of an item in the tree's client area: its tick box, its
    // expand button or its label.
    enum Part { kBox, kExpandButton, kLabel };
    // Finds the part by hit-testing, so it needs no icon sizes or indentation widths. The item is
    // scrolled into view first, because scrolling changes the coordinates.
    POINT PointOf(HTREEITEM item, Part part) {
        HWND tree = Tree();
        ::SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
        // TVM_GETITEMRECT expects the item handle in the first bytes of the RECT that it then
        // fills. TRUE asks for the label alone, whose left edge is where the scan starts.
        RECT label{};
        *reinterpret_cast<HTREEITEM*>(&label) = item;
        ::SendMessageW(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&label));
        const int y = (label.top + label.bottom) / 2;
        if (part == kLabel)
            return POINT{label.left + 4, y};
        const UINT wanted = part == kBox ? TVHT_ONITEMSTATEICON : TVHT_ONITEMBUTTON;
        // Goes left from the label pixel by pixel. The first hit is the part's right edge, and the
        // inner loop then finds the left edge. For a box from x 20 to 35, x stops at 35 and left
        // at 20, which gives the point 27.
        for (int x = label.left - 1; x >= 0; --x) {
            TVHITTESTINFO hit{};
            hit.pt = POINT{x, y};
            ::SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
            if (hit.hItem == item && (hit.flags & wanted)) {
                // The middle of that part.
                int left = x;
                for (;; --left) {
                    TVHITTESTINFO more{};
                    more.pt = POINT{left - 1, y};
                    ::SendMessageW(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&more));
                    if (left <= 0 || !(more.flags & wanted))
                        break;
                }
                return POINT{(left + x) / 2, y};
            }
        }
        // The scan reached the left edge of the client area without a hit. This marks the test as
        // failed but does not stop it, so the caller still gets a point.
        ADD_FAILURE() << "no such part of the item";
        return POINT{label.left, y};
    }
    // A left click there, as the mouse makes it (the cursor is moved, so
    // that the tree's notification finds the place too).
    void Click(POINT client) {
        HWND tree = Tree();
        POINT screen = client;
        ::ClientToScreen(tree, &screen);
        ::SetCursorPos(screen.x, screen.y);
        Pump();
        // The messages are posted and not sent: while a tree view handles the button-down it
        // watches the queue for the button-up, which therefore has to be waiting there already.
        const LPARAM at = MAKELPARAM(client.x, client.y);
        ::PostMessageW(tree, WM_MOUSEMOVE, 0, at);
        ::PostMessageW(tree, WM_LBUTTONDOWN, MK_LBUTTON, at);
        ::PostMessageW(tree, WM_LBUTTONUP, 0, at);
        Pump();
        // The condition never holds, so this pumps messages for the whole time limit and lets
        // delayed effects of the click arrive.
        PumpUntil([] { return false; }, 100);
    }
    void ClickBoxOf(const std::wstring& text) {
        const TreeItem* item = FindItem(ReadTree(Tree()), text);
        ASSERT_NE(item, nullptr) << Narrow(text);
        const int before = item->box;
        Click(PointOf(item->item, kBox));
        const TreeItem* after = FindItem(ReadTree(Tree()), text);
        ASSERT_NE(after, nullptr);
        ASSERT_NE(after->box, before) << "the click did not reach the box of " << Narrow(text);
    }

    std::wstring base, directory;
    PostedMessages posted;
    // Its timer starts when the fixture is constructed and ends after TearDown, so dialogs raised
    // during SetUp and TearDown are handled too.
    DialogProbe dialogs;
};

} // namespace obdtest
