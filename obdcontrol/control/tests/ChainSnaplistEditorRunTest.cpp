// A snaplist made in the editor and run on the J2534 simulator's car: the
// start view's Edit Snaplist menu opens a standard snaplist, the user
// unticks a parameter and saves it under a new name, and the Run Snaplist
// menu then lists it and runs it with what was ticked.
#include "SnaplistEditorFixture.h"

#include "kvcom/Variant.h"

using namespace obdcontrol;

using namespace obdtest;

namespace {

class ChainSnaplistEditorRun : public ChainSnaplistEditor {
protected:
    std::vector<MenuEntry> ButtonMenu(HWND bar, int command) {
        HWND button = ::GetDlgItem(bar, command);
        EXPECT_NE(button, nullptr) << command;
        return ShownMenu::Read(
            [&] { ::SendMessageW(button, WM_LBUTTONDOWN, 0, MAKELPARAM(2, 2)); });
    }
    // The first line of the record's text export: the snaplist's title.
    std::wstring RecordTitle() {
        kvcom::com_ptr<IPersistStreamInit> persist;
        kvcom::com_ptr<IStream> record;
        if (FAILED(control.query(persist)) ||
            FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, record.put())) ||
            FAILED(persist->Save(record.get(), TRUE)))
            return L"<no record>";
        StreamBytes(record.get());
        if (FAILED(persist->Load(record.get())))
            return L"<not loaded>";
        Pump();
        kvcom::com_ptr<IDiagnosticExport> exporter;
        kvcom::unique_variant text;
        if (FAILED(control.query(exporter)) || FAILED(exporter->Export(3, text.put())) ||
            text.get()->vt != VT_BSTR)
            return L"<no export>";
        const std::wstring all(text.get()->bstrVal, ::SysStringLen(text.get()->bstrVal));
        return all.substr(0, all.find(L"\r\n"));
    }
};

TEST_F(ChainSnaplistEditorRun, ASnaplistSavedInTheEditorRunsOnTheCar) {
    ConnectToStartView();
    HWND bar = ToolBarOf(Pane(kStartPane));
    ASSERT_NE(bar, nullptr);

    // Edit Snaplist > Standard Snaplists > EVAP, as the menu sends it.
    const std::vector<MenuEntry> edit = ButtonMenu(bar, 106);
    const MenuEntry* standard = FindEntry(edit, L"Standard Snaplists");
    ASSERT_NE(standard, nullptr);
    const MenuEntry* evap = FindEntry(standard->items, L"EVAP");
    ASSERT_NE(evap, nullptr);
    EXPECT_EQ(evap->id, kEditBase | 1102);
    ::PostMessageW(bar, WM_COMMAND, MAKEWPARAM(evap->id, 0), 0);
    ASSERT_TRUE(PumpUntil([&] { return Editor() != nullptr; }, kLong)) << SeenDialogs();
    Pump();
    EXPECT_EQ(Title(), L"Standard Snaplist 'EVAP'");

    ClickBoxOf(L"Engine Coolant Temperature (ECT, $05)");
    dialogs.Expect({IDOK, L"Evap Plus", true});
    Press(214);
    EXPECT_EQ(Title(), L"User Snaplist 'Evap Plus'");
    Press(212);
    ASSERT_TRUE(PumpUntil([&] { return Pane(kStartPane) != nullptr; }, kLong)) << SeenDialogs();
    Pump();
    EXPECT_TRUE(dialogs.AllAnswered()) << SeenDialogs();

    const std::wstring file = directory + L"\\Evap Plus.xml";
    CSnaplistItemTree saved = ReadSnaplist(file);
    const CSnaplistItemTree* current = FolderNamed(saved, L"Current Data");
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(std::count(current->checkedDdps.begin(), current->checkedDdps.end(), 28), 0);
    EXPECT_EQ(std::count(current->checkedDdps.begin(), current->checkedDdps.end(), 140), 1);

    // The start view made again lists it to run; chosen, it runs.
    bar = ToolBarOf(Pane(kStartPane));
    const std::vector<MenuEntry> run = ButtonMenu(bar, 207);
    const std::vector<MenuEntry> users = UserItems(run);
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].text, L"Evap Plus");
    EXPECT_EQ(users[0].id & kRunBase, kRunBase);
    events.Clear();
    ::PostMessageW(bar, WM_COMMAND, MAKEWPARAM(users[0].id, 0), 0);
    ASSERT_TRUE(PumpUntil([&] { return Pane(kDataView) != nullptr; }, kLong)) << SeenDialogs();
    const auto dataValid = [&] {
        for (const Event& e : events.Events())
            if (e.id == 1 && e.vt == VT_BOOL && e.value == 1)
                return true;
        return false;
    };
    ASSERT_TRUE(PumpUntil(dataValid, kLong)) << SeenDialogs();
    // A few frames, as a recording that is saved holds.
    {
        NewFramesTaken frames(ControlWindow());
        ASSERT_TRUE(PumpUntil([&] { return frames.Taken() >= 2; }, kLong));
    }
    // The title, then the record time in brackets.
    const std::wstring title = RecordTitle();
    EXPECT_EQ(title.rfind(L"User Snaplist 'Evap Plus' (", 0), 0u)
        << std::string(title.begin(), title.end());
}

} // namespace
