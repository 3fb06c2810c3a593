// The snaplist menus of the start view and of the vehicle-selection popup on
// the real chain: a snaplist directory given through the control's property
// holding one user snaplist, its place in the menus, running it from the Run
// Snaplist menu, and the message for a file removed after the menu was made.
#include "ChainViewFixture.h"

#include "obdsnaplists/SnaplistConfig.h"
#include "obdsnaplists/SnaplistItemTree.h"
#include "obdsnaplists/SnaplistXml.h"

#include "kvcom/Variant.h"

#include <functional>
#include <string>
#include <vector>

using namespace obdcontrol;

using namespace obdtest;

namespace {

constexpr WORD kBackToMainMenu = 112;
constexpr UINT kVehicleSelectMenu = WM_USER + 159;
constexpr UINT kRunBase = 0x8000;
constexpr UINT kEditBase = 0x4000;
constexpr UINT kFirstUserId = 2001;
constexpr UINT kMenuGetHandle = 0x01E1; // MN_GETHMENU

std::string Narrow(const std::wstring& w) {
    return std::string(w.begin(), w.end());
}

struct MenuEntry {
    UINT id;
    std::wstring text;
    bool grayed;
    std::vector<MenuEntry> items; // of a sub-menu
};

std::vector<MenuEntry> ReadMenu(HMENU menu, int depth = 0) {
    std::vector<MenuEntry> out;
    for (int i = 0; menu && i < ::GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_STRING | MIIM_STATE | MIIM_SUBMENU;
        info.dwTypeData = text;
        info.cch = 127;
        ::GetMenuItemInfoW(menu, i, TRUE, &info);
        MenuEntry e{info.wID, text, (info.fState & MFS_GRAYED) != 0, {}};
        if (info.hSubMenu && depth < 4)
            e.items = ReadMenu(info.hSubMenu, depth + 1);
        out.push_back(std::move(e));
    }
    return out;
}

const MenuEntry* Find(const std::vector<MenuEntry>& items, const std::wstring& text) {
    for (const MenuEntry& e : items)
        if (e.text == text)
            return &e;
    return nullptr;
}

// Reads the popup menu shown while `open` runs (it tracks the menu in this
// thread's menu loop) and closes it unchosen.
struct ShownMenu {
    static std::vector<MenuEntry>*& Target() {
        static std::vector<MenuEntry>* target = nullptr;
        return target;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
        HWND window = ::FindWindowW(L"#32768", nullptr);
        if (!window || !::IsWindowVisible(window) || !Target())
            return;
        ::KillTimer(nullptr, id);
        *Target() = ReadMenu(reinterpret_cast<HMENU>(::SendMessageW(window, kMenuGetHandle, 0, 0)));
        Target() = nullptr;
        ::EndMenu();
    }
    static std::vector<MenuEntry> Read(const std::function<void()>& open) {
        std::vector<MenuEntry> items;
        Target() = &items;
        const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, &Tick);
        open();
        Target() = nullptr;
        ::KillTimer(nullptr, timer);
        ::EndMenu();
        Pump();
        return items;
    }
};

class ChainSnaplistMenus : public ChainViewPanes {
protected:
    void SetUp() override {
        ChainViewPanes::SetUp();
        if (HasFatalFailure())
            return;
        wchar_t temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        directory =
            std::wstring(temp) + L"kv-snaplist-menus-" + std::to_wstring(::GetCurrentProcessId());
        ::CreateDirectoryW(directory.c_str(), nullptr);
        file = directory + L"\\Shop Check.xml";
        WriteSnaplist();
        if (HasFatalFailure())
            return;
        kvcom::unique_bstr text(directory.c_str());
        ASSERT_EQ(Hr{S_OK}, Hr{control->put_SnaplistDirectory(text.get())});
    }
    // The user snaplist holds the oxygen-sensor snaplist's items.
    void WriteSnaplist() {
        CSnaplistConfig config;
        config.id = 1104;
        ASSERT_TRUE(config.LoadStandard());
        CSnaplistItemTree tree;
        tree.Build();
        tree.ApplyConfiguration(config);
        CSnaplistXmlWriter writer;
        ASSERT_EQ(Hr{S_OK}, Hr{writer.SaveSnaplistXml(CWString(file.c_str()), tree)});
    }
    void TearDown() override {
        ChainViewPanes::TearDown();
        ::DeleteFileW(file.c_str());
        ::RemoveDirectoryW(directory.c_str());
    }
    std::vector<MenuEntry> ButtonMenu(HWND bar, int command) {
        HWND button = ::GetDlgItem(bar, command);
        EXPECT_NE(button, nullptr) << command;
        return ShownMenu::Read(
            [&] { ::SendMessageW(button, WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2)); });
    }
    // The user snaplists of a live-snaplist menu.
    static std::vector<MenuEntry> UserItems(const std::vector<MenuEntry>& menu) {
        const MenuEntry* user = Find(menu, L"User Snaplists");
        return user ? user->items : std::vector<MenuEntry>{};
    }
    std::wstring ExportTitle() {
        kvcom::com_ptr<IDiagnosticExport> exporter;
        kvcom::unique_variant text;
        if (FAILED(control.query(exporter)) || FAILED(exporter->Export(3, text.put())) ||
            text.get()->vt != VT_BSTR)
            return L"";
        const std::wstring all(text.get()->bstrVal, ::SysStringLen(text.get()->bstrVal));
        return all.substr(0, all.find(L"\r\n"));
    }

    std::wstring directory, file;
};

// The start view's snaplist buttons open the control's snaplist menus: run
// and edit menus list the user snaplist under "User Snaplists" as id 2001
// with their command base, the DTC menu only the three trouble-code
// snaplists; so does the vehicle-selection popup's "&Edit Snaplist". Choosing
// the user snaplist runs it in the data view; once its file is gone, choosing
// it again gives the message that it no longer exists and keeps the start
// view.
TEST_F(ChainSnaplistMenus, StartViewMenusListAndRunTheUserSnaplist) {
    ConnectToStartView();
    HWND pane = Pane(kStartPane);
    ASSERT_NE(pane, nullptr);
    HWND bar = ToolBarOf(pane);
    ASSERT_NE(bar, nullptr);

    const std::vector<MenuEntry> run = ButtonMenu(bar, 207);
    ASSERT_EQ(run.size(), 2u);
    EXPECT_EQ(run[0].text, L"Standard Snaplists");
    EXPECT_EQ(run[0].id, 2u);
    EXPECT_EQ(run[0].items.size(), 7u);
    for (const MenuEntry& e : run[0].items)
        EXPECT_EQ(e.id & kRunBase, kRunBase) << Narrow(e.text);
    EXPECT_EQ(run[1].text, L"User Snaplists");
    const std::vector<MenuEntry> users = UserItems(run);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].text, L"Shop Check");
    EXPECT_EQ(users[0].id, kRunBase | kFirstUserId);
    EXPECT_FALSE(users[0].grayed);

    const std::vector<MenuEntry> dtc = ButtonMenu(bar, 229);
    std::vector<UINT> dtcIds;
    for (const MenuEntry& e : dtc)
        dtcIds.push_back(e.id);
    EXPECT_EQ(dtcIds, (std::vector<UINT>{kRunBase | 1001, kRunBase | 1002, kRunBase | 1003}));

    const std::vector<MenuEntry> edit = UserItems(ButtonMenu(bar, 106));
    ASSERT_EQ(edit.size(), 1u);
    EXPECT_EQ(edit[0].id, kEditBase | kFirstUserId);

    const std::vector<MenuEntry> select =
        ShownMenu::Read([&] { ::SendMessageW(ControlWindow(), kVehicleSelectMenu, 0, 0); });
    const MenuEntry* editSub = Find(select, L"&Edit Snaplist");
    ASSERT_NE(editSub, nullptr);
    const std::vector<MenuEntry> selectUsers = UserItems(editSub->items);
    ASSERT_EQ(selectUsers.size(), 1u);
    EXPECT_EQ(selectUsers[0].id, kEditBase | kFirstUserId);
    EXPECT_EQ(selectUsers[0].text, L"Shop Check");

    // The file removed after the menus were made: choosing it (the tool bar
    // gets the item's command, as from the menu) names the missing file and
    // stays on the start view.
    ASSERT_TRUE(::DeleteFileW(file.c_str()));
    ::PostMessageW(bar, WM_COMMAND, MAKEWPARAM(users[0].id, 0), 0);
    ASSERT_TRUE(PumpUntil([&] { return watcher.SawText(L"no longer exists"); }, kLong))
        << SeenSummary();
    EXPECT_TRUE(watcher.SawText(L"The configuration file for the selected snaplist no longer "
                                L"exists. Close and reopen the Ruveru DUD AZ function in order "
                                L"to refresh the snaplist menu."));
    Pump();
    EXPECT_NE(Pane(kStartPane), nullptr);
    EXPECT_EQ(Pane(kDataView), nullptr);

    // Back in place, the same item runs it in the data view.
    WriteSnaplist();
    events.Clear();
    ::PostMessageW(bar, WM_COMMAND, MAKEWPARAM(users[0].id, 0), 0);
    ASSERT_TRUE(PumpUntil([&] { return Pane(kDataView) != nullptr; }, kLong)) << SeenSummary();
    const auto dataValid = [&] {
        for (const Event& e : events.Events())
            if (e.id == 1 && e.vt == VT_BOOL && e.value == 1)
                return true;
        return false;
    };
    ASSERT_TRUE(PumpUntil(dataValid, kLong)) << SeenSummary();
    // A few frames, as a recording that is saved holds.
    {
        NewFramesTaken frames(ControlWindow());
        ASSERT_TRUE(PumpUntil([&] { return frames.Taken() >= 2; }, kLong));
    }
    // A live view exports nothing: the record taken, loaded again, names
    // the snaplist it was run with.
    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
    kvcom::com_ptr<IStream> record;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, record.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(record.get(), TRUE)}) << SeenSummary();
    StreamBytes(record.get()); // back to its start
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Load(record.get())});
    Pump();
    // The title carries the record's time.
    const std::wstring title = ExportTitle();
    EXPECT_EQ(title.rfind(L"User Snaplist 'Shop Check' (", 0), 0u);
    EXPECT_EQ(title.back(), L')');
}

} // namespace
