// The control hosted by ProgID with its recent vehicles and data servers:
// the history behind the recent-vehicle requests and the vehicle-selection
// popup, and a second data server handed over without a release.
#include "ControlTestSupport.h"

using namespace obdtest;

namespace {

const wchar_t kText103[] = L"ObdControl: The application is in an abnormal or incorrect state.";

class ControlVehicles : public HostedControl {};

} // namespace

namespace {

const wchar_t kNoDeviceText[] = L"There is no J2534 device selected.";

// Advised sinks on the data server's event point.
size_t DataEventConnections(IUnknown* server) {
    kvcom::com_ptr<IConnectionPointContainer> container;
    kvcom::com_ptr<IConnectionPoint> point;
    kvcom::com_ptr<IEnumConnections> connections;
    if (FAILED(server->QueryInterface(IID_IConnectionPointContainer,
                                      reinterpret_cast<void**>(container.put()))) ||
        FAILED(container->FindConnectionPoint(DIID_IJ1979DataEvents, point.put())) ||
        FAILED(point->EnumConnections(connections.put())))
        return 1000;
    size_t count = 0;
    CONNECTDATA data{};
    ULONG fetched = 0;
    while (connections->Next(1, &data, &fetched) == S_OK && fetched == 1) {
        ++count;
        data.pUnk->Release();
    }
    return count;
}

ULONG References(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

} // namespace

// The history keeps its first ten entries. Choosing an entry without a data
// server is refused with text 103; choosing past the last entry starts a new
// scan instead, which without a data server says that no device is selected.
TEST_F(ControlVehicles, VehicleHistoryKeepsItsFirstTenEntries) {
    DialogWatcher watcher;
    ASSERT_EQ(Hr{S_OK}, Hr{control->Initialize()});
    for (int i = 0; i < 11; ++i) {
        kvcom::unique_bstr vin(L"1FTEST00000000" + std::to_wstring(100 + i));
        ASSERT_EQ(Hr{S_OK}, Hr{control->AddVehicleHistory(vin.get(), nullptr, nullptr, 5, 2, 500000,
                                                          FALSE, 45000.0)});
    }
    struct Case {
        WPARAM index;
        bool cleared;
        const wchar_t* text;
    } cases[] = {{0, false, kText103},
                 {9, false, kText103},
                 {10, false, kNoDeviceText},
                 {11, false, kNoDeviceText},
                 {0, true, kNoDeviceText}};
    for (const Case& c : cases) {
        if (c.cleared) {
            ASSERT_EQ(Hr{S_OK}, Hr{control->ClearVehicleHistory()});
        }
        const size_t before = watcher.Seen().size();
        ::SetErrorInfo(0, nullptr);
        ::SendMessageW(ControlWindow(), WM_USER + 158, c.index, 0);
        const std::vector<SeenWindow> seen = watcher.Seen();
        ASSERT_EQ(seen.size(), before + 1) << "index " << c.index;
        EXPECT_NE(seen.back().text.find(c.text), std::wstring::npos)
            << "index " << c.index << ": "
            << std::string(seen.back().text.begin(), seen.back().text.end());
        if (c.text == kText103) {
            EXPECT_EQ(ErrorDescription(), kText103) << "index " << c.index;
        }
    }
}

// A second data server handed over without a release replaces the first:
// the first gets its reference back and loses the control's event sink.
TEST_F(ControlVehicles, ASecondDataServerReleasesTheFirst) {
    kvcom::com_ptr<IJ1979Data> first, second;
    ASSERT_EQ(Hr{S_OK}, Hr{first.create_instance(L"Vehilink.VehicleController")});
    ASSERT_EQ(Hr{S_OK}, Hr{second.create_instance(L"Vehilink.VehicleController")});
    const ULONG firstAlone = References(first.get());
    const ULONG secondAlone = References(second.get());
    ASSERT_EQ(DataEventConnections(first.get()), 0u);

    ASSERT_EQ(Hr{S_OK}, Hr{control->SetVehicleInterface(first.get())});
    EXPECT_EQ(DataEventConnections(first.get()), 1u);
    EXPECT_GT(References(first.get()), firstAlone);
    // The same pointer again changes nothing.
    const ULONG held = References(first.get());
    ASSERT_EQ(Hr{S_OK}, Hr{control->SetVehicleInterface(first.get())});
    EXPECT_EQ(References(first.get()), held);
    EXPECT_EQ(DataEventConnections(first.get()), 1u);

    ASSERT_EQ(Hr{S_OK}, Hr{control->SetVehicleInterface(second.get())});
    EXPECT_EQ(DataEventConnections(first.get()), 0u);
    EXPECT_EQ(References(first.get()), firstAlone);
    EXPECT_EQ(DataEventConnections(second.get()), 1u);

    EXPECT_EQ(Hr{S_OK}, Hr{control->ReleaseVehicleInterface()});
    EXPECT_EQ(DataEventConnections(second.get()), 0u);
    EXPECT_EQ(References(second.get()), secondAlone);
}

namespace {

struct MenuItem {
    UINT id;
    ULONG_PTR data;
    std::wstring text;
    bool grayed;
};

// Reads a popup as the user sees it while it is tracked.
std::vector<MenuItem> ReadMenu(HMENU menu) {
    std::vector<MenuItem> items;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = {};
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_DATA | MIIM_STRING | MIIM_STATE;
        info.dwTypeData = text;
        info.cch = 127;
        ::GetMenuItemInfoW(menu, i, TRUE, &info);
        items.push_back({info.wID, info.dwItemData, text, (info.fState & MFS_GRAYED) != 0});
    }
    return items;
}

} // namespace

// The vehicle-selection popup lists the history's entries (at most ten, with
// the index as item data); choosing one connects to that entry, refused here
// for the missing data server. The tool bar item of the current state is
// grayed, and an empty history shows a grayed "<none>".
TEST_F(ControlVehicles, VehicleSelectPopupListsTheHistory) {
    DialogWatcher watcher;
    ASSERT_EQ(Hr{S_OK}, Hr{control->Initialize()});
    for (int i = 0; i < 12; ++i) {
        // 15 characters: padded to 17 before the description.
        kvcom::unique_bstr vin(L"1FTEST000000" + std::to_wstring(100 + i));
        kvcom::unique_bstr car(L"car " + std::to_wstring(i));
        ASSERT_EQ(Hr{S_OK}, Hr{control->AddVehicleHistory(vin.get(), car.get(), nullptr, 5, 2,
                                                          500000, FALSE, 45000.0)});
    }
    struct Seen {
        std::vector<MenuItem> top, vehicles, toolbar;
    };
    auto openAndRead = [&]() {
        Seen seen;
        std::thread reader([&] {
            HWND menu = nullptr;
            for (int i = 0; i < 500 && !menu; ++i) {
                ::Sleep(10);
                menu = ::FindWindowW(L"#32768", nullptr);
            }
            if (!menu)
                return;
            HMENU popup = reinterpret_cast<HMENU>(::SendMessageW(menu, 0x01E1, 0, 0));
            if (popup) {
                seen.top = ReadMenu(popup);
                seen.vehicles = ReadMenu(::GetSubMenu(popup, 2));
                seen.toolbar = ReadMenu(::GetSubMenu(popup, ::GetMenuItemCount(popup) - 1));
            }
            ::PostMessageW(ControlWindow(), WM_CANCELMODE, 0, 0);
        });
        ::SendMessageW(ControlWindow(), WM_USER + 159, 0, 0);
        reader.join();
        return seen;
    };

    Seen full = openAndRead();
    ASSERT_EQ(full.vehicles.size(), 10u);
    for (size_t i = 0; i < full.vehicles.size(); ++i) {
        EXPECT_EQ(full.vehicles[i].id, 219 + i);
        EXPECT_EQ(full.vehicles[i].data, i);
        EXPECT_EQ(full.vehicles[i].text,
                  L"1FTEST000000" + std::to_wstring(100 + i) + L"    car " + std::to_wstring(i));
    }
    ASSERT_GE(full.top.size(), 2u);
    EXPECT_EQ(full.top[1].id, 32809u);
    EXPECT_TRUE(full.top[1].grayed) << "no recent protocol yet";
    ASSERT_EQ(full.toolbar.size(), 3u);
    EXPECT_FALSE(full.toolbar[0].grayed);
    EXPECT_FALSE(full.toolbar[1].grayed);
    EXPECT_TRUE(full.toolbar[2].grayed) << "the state after construction is 2";

    // The tenth item leads to its entry: refused for the missing data server.
    const size_t before = watcher.Seen().size();
    ::SendMessageW(ControlWindow(), WM_COMMAND, 228, 0);
    Pump();
    ASSERT_EQ(watcher.Seen().size(), before + 1);
    EXPECT_EQ(watcher.Seen().back().text, kText103);

    ASSERT_EQ(Hr{S_OK}, Hr{control->SetMRUVehicleProtocol(5, 2, 500000, FALSE)});
    ASSERT_EQ(Hr{S_OK}, Hr{control->ClearVehicleHistory()});
    ASSERT_EQ(Hr{S_OK}, Hr{control->SetMRUVehicleProtocol(5, 2, 500000, FALSE)});
    Seen empty = openAndRead();
    ASSERT_EQ(empty.vehicles.size(), 1u);
    EXPECT_EQ(empty.vehicles[0].text, L"<none>");
    EXPECT_TRUE(empty.vehicles[0].grayed);
    ASSERT_GE(empty.top.size(), 2u);
    EXPECT_FALSE(empty.top[1].grayed) << "a recent protocol is known";
}
