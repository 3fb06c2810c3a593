// The current-data list's context menu (data formats, the units submenu),
// unit changes, its text exports and the freeze-frame variant.
#include "CurrentDataListHost.h"

#include "obdshared/FormatHelpers.h"
#include "obdsnaplists/CsvWriter.h"
#include "kvcom/UniqueHandle.h"

using namespace obdcontrol;

using namespace datalisttest;
using Col = CCurrentDataView;

namespace {

// The "Current Data" popup as menu 291 holds it: the data format submenu at
// position 6 and the units submenu at 7.
struct Popup {
    // The top menu owns both submenus: once they are attached with MF_POPUP, destroying it
    // destroys them too, so the raw handles below must not be freed separately. Each check builds
    // a new Popup because BuildContextMenu edits the menu in place.
    kvcom::unique_hmenu menu{::CreatePopupMenu()};
    Popup() {
        // Six filler items take positions 0 to 5, which puts the two submenus at 6 and 7. Units()
        // and Formats() find them by position, so adding or dropping a filler breaks both.
        for (UINT i = 0; i < 6; ++i)
            ::AppendMenuW(menu.get(), MF_STRING, 32790 + i, L"item");
        HMENU formats = ::CreatePopupMenu();
        for (UINT id = 121; id <= 128; ++id)
            ::AppendMenuW(formats, MF_STRING, id, L"format");
        ::AppendMenuW(menu.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(formats), L"Data Format");
        // Positions 0 to 2 are the fixed part. The entry at 3 is a stale one with id 149, the id
        // the first offered unit also gets, so a builder that failed to clear it would give two
        // items where the tests expect one.
        HMENU units = ::CreatePopupMenu();
        ::AppendMenuW(units, MF_STRING, 32817, L"English");
        ::AppendMenuW(units, MF_STRING, 32818, L"Metric");
        ::AppendMenuW(units, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuW(units, MF_STRING, 149, L"left over from last time");
        ::AppendMenuW(menu.get(), MF_POPUP, reinterpret_cast<UINT_PTR>(units), L"Change Units");
    }
    HMENU Units() const { return ::GetSubMenu(menu.get(), 7); }
    HMENU Formats() const { return ::GetSubMenu(menu.get(), 6); }
    struct Item {
        UINT id;
        std::wstring text;
        ULONG_PTR data;
        bool grayed;
    };
    std::vector<Item> UnitItems() const {
        std::vector<Item> out;
        HMENU u = Units();
        // Starts behind English, Metric and the separator, so the result holds just the entries
        // that BuildContextMenu filled in.
        for (int i = 3; i < ::GetMenuItemCount(u); ++i) {
            wchar_t text[64] = {};
            MENUITEMINFOW mi{};
            // The structure is set up anew for each item because GetMenuItemInfoW overwrites cch
            // with the length of the text it copied. Text beyond 63 characters would be cut.
            mi.cbSize = sizeof(mi);
            mi.fMask = MIIM_ID | MIIM_STRING | MIIM_DATA | MIIM_STATE;
            mi.dwTypeData = text;
            mi.cch = 64;
            ::GetMenuItemInfoW(u, static_cast<UINT>(i), TRUE, &mi);
            out.push_back({mi.wID, text, mi.dwItemData, (mi.fState & MFS_GRAYED) != 0});
        }
        return out;
    }
    bool Grayed(UINT id) const {
        // GetMenuState returns all bits set for an id it can't find, so a missing format also
        // reads as grayed. The checks for false therefore prove that the item exists as well.
        return (::GetMenuState(Formats(), id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }
};

void Select(ListHost& h, std::vector<int> items) {
    h.Report().SelectItems(items.data(), static_cast<int>(items.size()), false);
}

TEST(CurrentDataListMenu, UnitsSubmenuOffersTheOtherUnitsOfASharedList) {
    ListHost h;
    h.AddEcu(kEcm, L"Engine", {kEct, kLoad, kSpeed});
    h.AddEcu(kTcm, L"Transmission", {kEct});
    h.Start({kEct, kLoad, kSpeed});
    h.Show();
    h.AddFrame(100, {{kEcm, {{kEct, 190}, {kLoad, 40}, {kSpeed, 50}}}, {kTcm, {{kEct, 180}}}});
    h.subview->UpdateData();
    // The row numbers are looked up once and used until the end of the test, so they rely on unit
    // changes not reordering the list.
    const int ecmEct = h.RowOf(kEcm, kEct), tcmEct = h.RowOf(kTcm, kEct);
    // Kept as the baseline: the cell must differ from it after the switch to unit 5 and match it
    // again once English units are restored.
    const CWString fahrenheit = h.Cell(ecmEct, Col::kValueColumn);

    // Nothing selected: formats grayed but the Standard List always, "<none>".
    {
        Popup p;
        h.List().BuildContextMenu(p.menu.get());
        for (UINT id = 121; id <= 128; ++id)
            EXPECT_TRUE(p.Grayed(id)) << id;
        const auto items = p.UnitItems();
        // An assertion that stops the test, since items[0] would be out of range on an empty list.
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].text, L"<none>");
        EXPECT_EQ(items[0].id, 0u);
        EXPECT_TRUE(items[0].grayed);
    }
    // Both ECT rows: one choice, the unit not shown now (degC), id 149.
    Select(h, {ecmEct, tcmEct});
    {
        Popup p;
        h.List().BuildContextMenu(p.menu.get());
        EXPECT_TRUE(p.Grayed(121));
        for (UINT id = 122; id <= 128; ++id)
            EXPECT_FALSE(p.Grayed(id)) << id << ": a snaplist offers the line formats too";
        const auto items = p.UnitItems();
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].id, 149u);
        // The command id is just a slot in the menu; the unit number travels in the item data.
        // OnMenuCommand is therefore given the menu as well as the id, and the popup must still be
        // alive and filled at that point.
        EXPECT_EQ(items[0].data, 5u);
        EXPECT_EQ(items[0].text, GetUnitName(5));
        EXPECT_FALSE(items[0].grayed);
        // Choosing it switches both rows and marks the data modified.
        h.List().OnMenuCommand(p.menu.get(), 149);
        // Info is looked up by parameter alone, without an ECU, so the engine and transmission
        // rows share one current unit.
        EXPECT_EQ(h.Info(kEct).currentUnit, 5);
        EXPECT_NE(h.Cell(ecmEct, Col::kValueColumn), fahrenheit);
        EXPECT_EQ(h.Cell(ecmEct, Col::kUnitsColumn), GetUnitName(5));
        EXPECT_EQ(h.controller.modified, 1);
    }
    // Two parameters whose unit lists differ: only "<none>", grayed.
    Select(h, {h.RowOf(kEcm, kLoad), h.RowOf(kEcm, kSpeed)});
    {
        Popup p;
        h.List().BuildContextMenu(p.menu.get());
        const auto items = p.UnitItems();
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].text, L"<none>");
        EXPECT_TRUE(items[0].grayed);
        // A command whose item data is no unit changes nothing.
        h.List().OnMenuCommand(p.menu.get(), 0);
        // Still 1 from the earlier switch, so the ignored command did not mark the data modified
        // again.
        EXPECT_EQ(h.controller.modified, 1);
    }
    // English units for the whole list bring degF back.
    EXPECT_TRUE(h.List().SetUnitSystem(1));
    // ECT is the parameter that had left its English unit, which is why the call above reports a
    // change and the repeated call returns false.
    EXPECT_EQ(h.Info(kEct).currentUnit, GetEnglishUnit(kEct));
    EXPECT_EQ(h.Cell(ecmEct, Col::kValueColumn), fahrenheit);
    EXPECT_FALSE(h.List().SetUnitSystem(1)) << "nothing left to change";
}

TEST(CurrentDataListMenu, LineFormatsOnlyForASnaplist) {
    ListHost h;
    h.AddEcu(kEcm, L"Engine", {kRpm});
    h.Start({kRpm});
    // Set before Show and before the menu is built. In this mode 127 and 128 stay grayed for a
    // selected row, while the first test, which leaves the mode alone, finds them enabled.
    h.config.mode = kConfigModeHealth;
    h.Show();
    Select(h, {h.RowOf(kEcm, kRpm)});
    Popup p;
    h.List().BuildContextMenu(p.menu.get());
    for (UINT id = 122; id <= 126; ++id)
        EXPECT_FALSE(p.Grayed(id)) << id;
    EXPECT_TRUE(p.Grayed(127));
    EXPECT_TRUE(p.Grayed(128));
    int selected = 0, graphable = 0;
    h.List().GetSelectionState(&selected, &graphable);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(graphable, 1);
    CDataItemList copy;
    h.List().CopySelection(copy);
    ASSERT_EQ(copy.Count(), 1u);
    EXPECT_EQ(copy.Items()[0]->itemId, kRpm);
}

std::wstring Text(const CCsvWriter& w) {
    BSTR b = nullptr;
    // A failed call and an empty text both come back as an empty string, so the tests check the
    // result of Export separately.
    if (FAILED(w.GetText(&b)) || !b)
        return {};
    // Copies by the BSTR's stored length instead of stopping at the first null character; the BSTR
    // belongs to the caller and is freed afterwards.
    std::wstring s(b, ::SysStringLen(b));
    ::SysFreeString(b);
    return s;
}

std::vector<std::wstring> Lines(const std::wstring& s) {
    std::vector<std::wstring> out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = s.find(L"\r\n", from);
        // The piece after the last break is added too, even when empty: "a\r\n" gives "a" and "".
        // Exact line counts therefore also show that the text has no trailing break, and lines[0]
        // exists even for an empty text.
        out.push_back(s.substr(from, at == std::wstring::npos ? std::wstring::npos : at - from));
        if (at == std::wstring::npos)
            return out;
        from = at + 2;
    }
}

// The history holds every frame of the list's kind, one line each; the frame
// index counts the trouble-code frames between them too.
TEST(CurrentDataListExport, HistoryHasTwoHeadingLinesAndCountsEveryFrame) {
    ListHost h;
    h.AddEcu(kEcm, L"Engine", {kRpm, kEct});
    h.Start({kRpm, kEct});
    h.Show();
    {
        // Before the data set is valid the history is empty.
        CCsvWriter w(100, 100, TRUE);
        EXPECT_EQ(S_OK, h.List().Export(w, TRUE));
        EXPECT_EQ(Text(w), L"");
    }
    // The first current-data frame is the recording's reference, not one of
    // its frames.
    h.AddFrame(0, {{kEcm, {{kRpm, 900}, {kEct, 189}}}});
    h.AddFrame(100, {{kEcm, {{kRpm, 1000}, {kEct, 190}}}});
    // Built by hand because it carries trouble codes instead of parameter values. Its time of 150
    // places it between the data frames at 100 and 200.
    auto dtcFrame = std::make_unique<CResultFrame>();
    dtcFrame->timeStamp = 150;
    dtcFrame->AddEcuSet(kEcm, std::make_unique<CDtcSet>(3));
    h.ds.AddFrame(dtcFrame);
    h.AddFrame(200, {{kEcm, {{kRpm, 1100}, {kEct, 191}}}});
    // ECT is left out on purpose, to show that a missing value is not filled with the 191 of the
    // frame before.
    h.AddFrame(1300, {{kEcm, {{kRpm, 1200}}}});
    h.subview->UpdateData();
    ASSERT_TRUE(h.ds.IsDataValid());

    CCsvWriter w(100, 100, TRUE);
    ASSERT_EQ(S_OK, h.List().Export(w, TRUE));
    const auto lines = Lines(Text(w));
    // Two heading lines plus the frames at 100, 200 and 1300; the reference frame at 0 and the
    // trouble-code frame get no line.
    ASSERT_EQ(lines.size(), 5u) << std::string(lines[0].begin(), lines[0].end());
    CWString rpmName, ectName;
    h.Info(kRpm).GetShortName(rpmName);
    h.Info(kEct).GetShortName(ectName);
    EXPECT_EQ(rpmName, L"Engine Speed");
    EXPECT_EQ(lines[0], L"Sample Time\tFrame Index\t" + rpmName + L"\t" + ectName);
    CWString ectUnit;
    h.Info(kEct).GetUnitText(ectUnit);
    // The two tabs in a row leave an empty field under Frame Index, which keeps the units below
    // their parameter names.
    EXPECT_EQ(lines[1], L"HH:MM:SS.mmm\t\tRPM\t" + ectUnit);
    // Empty fields are kept, so the positions stay fixed: 0 time, 1 frame index, 2 RPM, 3 ECT.
    auto fields = [](const std::wstring& line) {
        std::vector<std::wstring> f;
        std::size_t from = 0;
        for (;;) {
            const std::size_t at = line.find(L'\t', from);
            f.push_back(
                line.substr(from, at == std::wstring::npos ? std::wstring::npos : at - from));
            if (at == std::wstring::npos)
                return f;
            from = at + 1;
        }
    };
    const std::vector<std::wstring> indexes = {fields(lines[2])[1], fields(lines[3])[1],
                                               fields(lines[4])[1]};
    EXPECT_EQ(indexes, (std::vector<std::wstring>{L"0", L"2", L"3"}))
        << "the trouble-code frame is 1";
    EXPECT_EQ(fields(lines[2])[2], L"1000");
    EXPECT_EQ(fields(lines[3])[2], L"1100");
    EXPECT_EQ(fields(lines[4])[3], L"<No Value>") << "ECT missing from the last frame";
    CWString time;
    // The time column shows the frame's own stamp, 1300, and not its distance of 1200 from the
    // first exported line.
    FormatSignedTime(1300, time);
    EXPECT_EQ(fields(lines[4])[0], time);

    // The rows as shown, quoted, with the column captions first.
    CCsvWriter rows(100, 100, FALSE);
    ASSERT_EQ(S_OK, h.List().Export(rows, FALSE));
    const auto shown = Lines(Text(rows));
    // The captions and one line per parameter, holding the latest values, hence 1200 for RPM.
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0], L"\"Current Data\",\"Value\",\"Units\"");
    EXPECT_EQ(shown[1], L"\"Engine Speed\",\"1200\",\"RPM\"");
}

// A name holding quotes, a tab and a line break stays one field: quotes
// doubled in the quoted shape, tab and line break become blanks in the tab
// shape.
TEST(CurrentDataListExport, AwkwardNamesStayOneField) {
    ListHost h;
    h.AddEcu(kEcm, L"Engine", {kRpm});
    h.Start({kRpm});
    h.Info(kRpm).shortName = L"say \"hi\"\tnow\r\nok";
    h.Show();
    // The frame at time 0 becomes the reference, which leaves those at 100, 200 and 300 for the
    // history.
    for (int i = 0; i < 4; ++i)
        h.AddFrame(i * 100, {{kEcm, {{kRpm, 1000}}}});
    h.subview->UpdateData();
    CCsvWriter quoted(100, 100, FALSE);
    ASSERT_EQ(S_OK, h.List().Export(quoted, TRUE));
    // The line break inside the quotes is kept as it is, so Lines() would split this heading in
    // two. The start of the whole text is compared instead.
    const std::wstring head = L"\"Sample Time\",\"Frame Index\",\"say \"\"hi\"\"\tnow\r\nok\"\r\n";
    EXPECT_EQ(Text(quoted).substr(0, head.size()), head);
    CCsvWriter plain(100, 100, TRUE);
    ASSERT_EQ(S_OK, h.List().Export(plain, TRUE));
    // The carriage return and line feed together become one blank, not two.
    EXPECT_EQ(Lines(Text(plain))[0], L"Sample Time\tFrame Index\tsay \"hi\" now ok");
}

// The freeze-frame list: that ECU's items only, no comparison column, its
// values from the latest freeze frame.
TEST(CurrentDataList, FreezeFrameListShowsItsEcuOnly) {
    ListHost h;
    h.AddEcu(kEcm, L"Engine", {kRpm});
    h.AddEcu(kTcm, L"Transmission", {kRpm});
    // Both ECUs get the same freeze-frame item, so the single row expected below proves that the
    // list filters by ECU.
    for (std::uint32_t id : {kEcm, kTcm}) {
        CEcuRecord* e = h.controller.ecus.Find(id);
        e->hasFreezeFrame = 1;
        e->freezeFrameDdps = {kRpm};
    }
    h.Start({kRpm});
    h.ds.freezeFrameDdps = {kRpm};
    h.config.mode = kConfigModeHealth;
    // The data set is started again so that it runs with the freeze-frame items and the mode set
    // just above.
    h.ds.Start(h.config, nullptr, nullptr);
    h.Show(560, 200, kKindFreezeFrame, kTcm);
    // ColumnId gives -1 for a column the list does not have.
    EXPECT_EQ(h.List().ColumnId(Col::kCompareColumn), -1);
    ASSERT_EQ(h.Report().GetItemCount(), 1);
    EXPECT_GE(h.RowOf(kTcm, kRpm), 0);
    auto f = std::make_unique<CResultFrame>();
    f->timeStamp = 10;
    auto set = std::make_unique<CFreezeFrameSet>(4);
    set->Add(kRpm, ListHost::FloatRaw(500));
    // The frame takes over the set here, so the values must be added before this line.
    f->AddEcuSet(kTcm, std::move(set));
    h.ds.AddFrame(f);
    h.subview->UpdateData();
    EXPECT_EQ(h.Cell(h.RowOf(kTcm, kRpm), Col::kValueColumn), L"500");
}

} // namespace
