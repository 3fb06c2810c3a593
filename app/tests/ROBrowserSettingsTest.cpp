// The repair-order viewer's row names, the shop information and the partner
// browsers' state on the program's real machine keys, read back both through
// the settings object and raw from the registry.
#include "ROBrowserSettings.h"
#include "SettingsFixture.h"

#include <string>
#include <vector>

namespace kvtest {
namespace {

using Names = std::vector<std::string>;

// Keeps the order of the items; the setters number their stored rows by position, so order matters
// to the callers.
CStringArray Array(const Names& items) {
    CStringArray array;
    for (const std::string& item : items)
        array.Add(item.c_str());
    return array;
}

Names Items(const CStringArray& array) {
    Names items;
    for (INT_PTR i = 0; i < array.GetSize(); ++i)
        items.emplace_back(array[i]);
    return items;
}

// GetNext returns the current element and moves pos on; pos becomes null after the tail. An empty
// list starts with a null head, so the loop never runs.
std::vector<int> Items(const CList<int, int>& list) {
    std::vector<int> items;
    for (POSITION pos = list.GetHeadPosition(); pos;)
        items.push_back(list.GetNext(pos));
    return items;
}

CList<int, int> List(const std::vector<int>& items) {
    CList<int, int> list;
    for (int item : items)
        list.AddTail(item);
    return list;
}

// Each section with a getter: its key, accessors and rows before anything
// was stored.
struct Section {
    // Relative path; the tests pass it through Machine() to get the full key.
    const char* key;
    // Getter and setter are member pointers so that one test body can run over every row of the
    // table.
    BOOL (CKelvarinSettings::*get)(CStringArray&) const;
    void (CKelvarinSettings::*set)(const CStringArray&) const;
    Names defaults;
};

const Section kSections[] = {
    {"Settings\\ROBrowserVehicle",
     &CKelvarinSettings::GetROBrowserVehicleFields,
     &CKelvarinSettings::SetROBrowserVehicleFields,
     {"Year", "Make", "Model", "Engine", "VIN", "License", "Odometer In", "Written By"}},
    {"Settings\\ROBrowserROInfo",
     &CKelvarinSettings::GetROBrowserROInfoFields,
     &CKelvarinSettings::SetROBrowserROInfoFields,
     {"RO Number", "Hat", "Promised Date/Time", "Scheduled Date/Time", "Writer",
      "Reference Number"}},
    {"Settings\\ROBrowserCustomer",
     &CKelvarinSettings::GetROBrowserCustomerFields,
     &CKelvarinSettings::SetROBrowserCustomerFields,
     {"Last Name", "First Name", "Street", "City", "State", "Zip Code", "Home Phone", "Work Phone",
      "Email Address"}},
    {"Settings\\ROBrowserNotes",
     &CKelvarinSettings::GetROBrowserNotesFields,
     &CKelvarinSettings::SetROBrowserNotesFields,
     {"Note 1", "Note 2", "Note 3"}},
};

// Reads the rows straight from the registry, without the settings object, so an error made alike
// in getter and setter still shows. Rows are numbered from 1, so the loop includes count itself:
// Count 3 reads Name1, Name2 and Name3.
Names StoredNames(const std::string& key) {
    Names names;
    const DWORD count = ReadRaw(key, "Count").AsDword();
    for (DWORD n = 1; n <= count; ++n)
        names.push_back(ReadRaw(key, "Name" + std::to_string(n)).AsString());
    return names;
}

TEST_F(SettingsTest, RowNamesDefaultUntilStoredThenRoundTrip) {
    for (const Section& s : kSections) {
        SCOPED_TRACE(s.key);
        CStringArray names;
        // The getter must replace the array's contents; if it appended, this entry would show up
        // in front of the defaults.
        names.Add("left over");
        EXPECT_TRUE((settings.get()->*s.get)(names));
        EXPECT_EQ(Items(names), s.defaults);
        // Reading the defaults must not store them: the key exists only after the first set.
        EXPECT_FALSE(KeyExists(Machine(s.key)));

        // None of these names is a default, so a getter that fell back to its defaults would be
        // noticed. The ampersand and the number sign must come through unchanged.
        const Names stored = {"Odometer Out", "Tag & Plate", "Fleet #"};
        (settings.get()->*s.set)(Array(stored));
        RawValue count = ReadRaw(Machine(s.key), "Count");
        EXPECT_EQ(count.type, static_cast<DWORD>(REG_DWORD));
        EXPECT_EQ(ReadRaw(Machine(s.key), "Name2").type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(StoredNames(Machine(s.key)), stored);
        // The names must come back from the registry after a restart, not merely from the object
        // that stored them.
        Restart();
        EXPECT_TRUE((settings.get()->*s.get)(names));
        EXPECT_EQ(Items(names), stored);
    }
}

TEST_F(SettingsTest, SymptomRowsAreStoredAndTheirDefaultsNumbered) {
    CStringArray defaults;
    EXPECT_TRUE(GetDefaultSymptomFields(defaults));
    EXPECT_EQ(Items(defaults), (Names{"Symptom 1", "Symptom 2", "Symptom 3", "Symptom 4",
                                      "Symptom 5", "Symptom 6"}));
    // Two rows are stored as two; they are not filled up to the six defaults.
    settings->SetROBrowserSymptomsFields(Array({"Noise", "Pulls left"}));
    EXPECT_EQ(StoredNames(Machine("Settings\\ROBrowserSymptoms")), (Names{"Noise", "Pulls left"}));
}

TEST_F(SettingsTest, StoredRowNameListsAreReadAsTheyAre) {
    const std::string key = Machine("Settings\\ROBrowserVehicle");
    CStringArray names;

    // An empty stored list is not replaced by the defaults.
    WriteDword(key, "Count", 0);
    // Count 0 gives FALSE and an empty array, whereas a missing key gives TRUE and the defaults.
    // Callers can tell an emptied list from one never stored.
    EXPECT_FALSE(settings->GetROBrowserVehicleFields(names));
    EXPECT_TRUE(names.IsEmpty());

    // A shorter list leaves the higher names behind, unread.
    settings->SetROBrowserVehicleFields(Array({"a", "b", "c", "d", "e"}));
    // Storing three names over five rewrites Name1 to Name3 and Count, but deletes nothing. The
    // leftovers "d" and "e" matter again below, when Count is damaged.
    settings->SetROBrowserVehicleFields(Array({"Year", "Make", "Model"}));
    EXPECT_EQ(ReadRaw(key, "Count").AsDword(), 3u);
    EXPECT_EQ(ReadRaw(key, "Name4").AsString(), "d");
    EXPECT_EQ(ReadRaw(key, "Name5").AsString(), "e");
    EXPECT_TRUE(settings->GetROBrowserVehicleFields(names));
    EXPECT_EQ(Items(names), (Names{"Year", "Make", "Model"}));

    // A missing name is skipped and the rest keep their order.
    DeleteRawValue(key, "Name2");
    EXPECT_TRUE(settings->GetROBrowserVehicleFields(names));
    // Count is still 3, so rows 1 to 3 are tried. Row 2 is gone, and "Model" moves up to the
    // second place without leaving an empty entry.
    EXPECT_EQ(Items(names), (Names{"Year", "Model"}));

    // A damaged count reads only the names that are there, and promptly.
    WriteDword(key, "Count", 0xFFFFFFFFu);
    // With Name2 back, rows 1 to 5 all exist. The huge Count covers the old rows 4 and 5 too, so
    // "d" and "e" reappear after the three current names. Trying every number up to Count would
    // mean over four billion lookups.
    WriteString(key, "Name2", "Make");
    EXPECT_TRUE(settings->GetROBrowserVehicleFields(names));
    EXPECT_EQ(Items(names), (Names{"Year", "Make", "Model", "d", "e"}));
}

TEST_F(SettingsTest, ShopInformationDefaultsFiltersAndRoundTrips) {
    const std::string key = Machine("Settings\\ROBrowserShopInfo");
    CStringArray names, values;
    EXPECT_TRUE(settings->GetROBrowserShopInfo(names, values));
    EXPECT_EQ(Items(names),
              (Names{"Shop Name", "Street", "City", "State", "Zip Code", "Phone Number"}));
    // Names and values are parallel arrays: six default names come with six empty values, not with
    // an empty array.
    EXPECT_EQ(Items(values), Names(6, ""));

    // Five pairs go in, and two of them are to be filtered out on reading. The last name differs
    // from the second only in case, which shows whether the filter ignores case.
    settings->SetROBrowserShopInfo(
        Array({"Shop Name", "Email Address", "Web Site", "Phone Number", "email address"}),
        Array({"Joe & Sons", "joe@example.com", "www.example.com", "555-0100", "kept"}));
    // The filter works on reading only: all five pairs are stored, and the web site is there as
    // the third value.
    EXPECT_EQ(ReadRaw(key, "Count").AsDword(), 5u);
    EXPECT_EQ(ReadRaw(key, "Value3").AsString(), "www.example.com");
    Restart();
    EXPECT_TRUE(settings->GetROBrowserShopInfo(names, values));
    // The e-mail address and web site are the partner's, not printed shop
    // information; the comparison is exact.
    EXPECT_EQ(Items(names), (Names{"Shop Name", "Phone Number", "email address"}));
    EXPECT_EQ(Items(values), (Names{"Joe & Sons", "555-0100", "kept"}));

    // A pair with a value missing is left out.
    DeleteRawValue(key, "Value1");
    // Without Value1 the whole first pair is dropped, name included, so that each remaining name
    // keeps its own value: "Phone Number" still goes with "555-0100".
    EXPECT_TRUE(settings->GetROBrowserShopInfo(names, values));
    EXPECT_EQ(Items(names), (Names{"Phone Number", "email address"}));

    WriteDword(key, "Count", 0);
    // Here Count 0 returns TRUE with both arrays empty, unlike the row name getters, which return
    // FALSE for an empty stored list.
    EXPECT_TRUE(settings->GetROBrowserShopInfo(names, values));
    EXPECT_TRUE(names.IsEmpty());
    EXPECT_TRUE(values.IsEmpty());
}

TEST_F(SettingsTest, ShopInformationOfUnequalListsIsNotStored) {
    // Two names and one value cannot be paired, so the setter stores nothing, not even the first
    // pair. The getter then finds no key and gives the six default names.
    settings->SetROBrowserShopInfo(Array({"Shop Name", "Street"}), Array({"Joe's"}));
    EXPECT_FALSE(KeyExists(Machine("Settings\\ROBrowserShopInfo")));
    CStringArray names, values;
    settings->GetROBrowserShopInfo(names, values);
    EXPECT_EQ(names.GetSize(), 6);
}

// The partner choice and the prefix of its keys.
struct Partner {
    // Written to the user key as a DWORD, so -2 is stored as 0xFFFFFFFE.
    DWORD selected;
    const char* prefix;
};
// The prefix goes directly in front of the key name: choice 0 uses "AG_Plenmoor", choice 1
// "CORVEL_Plenmoor", and -2 plain "Plenmoor".
const Partner kPartners[] = {{0, "AG_"}, {1, "CORVEL_"}, {static_cast<DWORD>(-2), ""}};

TEST_F(SettingsTest, BrowserPlacementLivesUnderThePartnersKey) {
    for (const Partner& p : kPartners) {
        SCOPED_TRACE(p.prefix);
        WriteDword(User("Settings"), "Setup Option Database Selected", p.selected);
        // The choice is written before the restart, so that the settings object used below starts
        // out with it.
        Restart();
        // With nothing stored for this partner the getter must clear the string. From the second
        // round on, an earlier partner's placement is already stored, so an empty result also
        // shows that the keys are separate.
        CString placement = "stale";
        settings->GetShopWindowPlacement(placement);
        EXPECT_TRUE(placement.IsEmpty());
        // The prefix inside the text makes it different for each partner, for example
        // "0,1,-1,-1,-1,-1,10,20,AG_800,600". A value read from the wrong key would not match.
        const std::string text = std::string("0,1,-1,-1,-1,-1,10,20,") + p.prefix + "800,600";
        EXPECT_TRUE(settings->SetShopWindowPlacement(text.c_str()));
        EXPECT_EQ(
            ReadRaw(Machine(std::string(p.prefix) + "Plenmoor"), "ROBrowser State").AsString(),
            text);
        settings->GetShopWindowPlacement(placement);
        EXPECT_EQ(std::string(placement), text);
    }
}

TEST_F(SettingsTest, ListViewStateDefaultsToNineColumns) {
    CList<int, int> widths;
    widths.AddTail(5);
    // One slot more than the size of 10 passed below, so a write past the stated end can be seen
    // in the last slot.
    int orders[11];
    std::fill(std::begin(orders), std::end(orders), 7);
    int sortColumn = 3;
    EXPECT_TRUE(settings->GetListViewColumnState(widths, orders, 10, sortColumn));
    // The width 5 put in beforehand is gone: the defaults replace the list.
    EXPECT_EQ(Items(widths), (std::vector<int>{53, 90, 153, 60, 37, 119, 119, 71, 70}));
    // Nine default columns set slots 0 to 8. Slot 9 is within the stated size but has no column,
    // and slot 10 is beyond it; both keep their 7.
    EXPECT_EQ(std::vector<int>(orders, orders + 11),
              (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1, 1, 7, 7}));
    EXPECT_EQ(sortColumn, -1);

    // A caller's array shorter than the defaults gets only its own slots.
    std::fill(std::begin(orders), std::end(orders), 7);
    EXPECT_TRUE(settings->GetListViewColumnState(widths, orders, 4, sortColumn));
    // With a size of 4 only slots 0 to 3 are set; slot 4 belongs to the array but not to the range
    // given to the getter.
    EXPECT_EQ(std::vector<int>(orders, orders + 5), (std::vector<int>{1, 1, 1, 1, 7}));
}

TEST_F(SettingsTest, ListViewStateRoundTripsPerPartner) {
    for (const Partner& p : kPartners) {
        SCOPED_TRACE(p.prefix);
        WriteDword(User("Settings"), "Setup Option Database Selected", p.selected);
        Restart();
        const std::string key = Machine(std::string(p.prefix) + "Plenmoor\\ListViewInfo");
        // Four orders for the four widths below. The -1 checks that a negative order survives
        // being stored as a DWORD.
        const int stored[] = {0, 1, -1, 1};
        settings->SetListViewColumnState(List({40, 120, 0, 75}), stored, 4, 2);
        // Stored rows count from 1 while the array counts from 0: stored[2], which is -1, becomes
        // "SortOrder3" with 0xFFFFFFFF. The sort column itself is stored as given, 2, without such
        // a shift.
        EXPECT_EQ(ReadRaw(key, "Count").AsDword(), 4u);
        EXPECT_EQ(ReadRaw(key, "Width2").AsDword(), 120u);
        EXPECT_EQ(ReadRaw(key, "SortOrder3").AsDword(), 0xFFFFFFFFu);
        EXPECT_EQ(ReadRaw(key, "SortColumn").AsDword(), 2u);
        Restart();
        CList<int, int> widths;
        // Six slots for four stored columns: the last two must keep their 9. The width 0 in the
        // list is an ordinary value and must not be dropped or end the reading.
        int orders[6] = {9, 9, 9, 9, 9, 9};
        int sortColumn = 0;
        EXPECT_TRUE(settings->GetListViewColumnState(widths, orders, 6, sortColumn));
        EXPECT_EQ(Items(widths), (std::vector<int>{40, 120, 0, 75}));
        EXPECT_EQ(std::vector<int>(orders, orders + 6), (std::vector<int>{0, 1, -1, 1, 9, 9}));
        EXPECT_EQ(sortColumn, 2);
    }
}

TEST_F(SettingsTest, ListViewStateAsStoredByEarlierRuns) {
    const std::string key = Machine("Plenmoor\\ListViewInfo");
    CList<int, int> widths;
    int orders[3] = {9, 9, 9};
    int sortColumn = 0;

    // "Count" 3 and no "SortColumn": three widths, no sort column.
    WriteDword(key, "Count", 3);
    // Written raw rather than through the setter, so the test controls exactly which values exist.
    // Widths become 10, 20 and 30.
    for (int n = 1; n <= 3; ++n) {
        WriteDword(key, "Width" + std::to_string(n), 10 * n);
        WriteDword(key, "SortOrder" + std::to_string(n), n);
    }
    DeleteRawValue(key, "SortOrder2");
    EXPECT_TRUE(settings->GetListViewColumnState(widths, orders, 3, sortColumn));
    EXPECT_EQ(Items(widths), (std::vector<int>{10, 20, 30}));
    // A missing order leaves the caller's slot as it was, so the 9 stays in the middle. It neither
    // ends the reading nor moves the third order down.
    EXPECT_EQ(std::vector<int>(orders, orders + 3), (std::vector<int>{1, 9, 3}));
    EXPECT_EQ(sortColumn, -1);

    // More columns stored than the caller has slots for: the array's end
    // is respected.
    WriteDword(key, "Count", 5);
    // Count says 5, but there is no "Width5", so the widths end after 40. The orders 4 and 5 do
    // exist and would be written past a three-slot array if the getter went by Count alone.
    WriteDword(key, "Width4", 40);
    WriteDword(key, "SortOrder4", 4);
    WriteDword(key, "SortOrder5", 5);
    int guarded[4] = {9, 9, 9, 9};
    EXPECT_TRUE(settings->GetListViewColumnState(widths, guarded, 3, sortColumn));
    EXPECT_EQ(Items(widths), (std::vector<int>{10, 20, 30, 40}));
    // The fourth slot is not part of the size passed in; it stands guard behind the caller's
    // range.
    EXPECT_EQ(guarded[3], 9);

    // "Count" 0: nothing at all.
    WriteDword(key, "Count", 0);
    // A sort column is stored this time, yet with no columns it must be ignored and -1 returned.
    // The orders are not checked here.
    WriteDword(key, "SortColumn", 1);
    EXPECT_TRUE(settings->GetListViewColumnState(widths, orders, 3, sortColumn));
    EXPECT_TRUE(widths.IsEmpty());
    EXPECT_EQ(sortColumn, -1);
}

TEST_F(SettingsTest, ListViewStateWithFewerSortOrdersThanColumns) {
    // Orders beyond the caller's array are neither written nor read.
    const std::string key = Machine("Plenmoor\\ListViewInfo");
    // Two orders for three widths. Count follows the widths, so three columns are stored and the
    // third simply gets no "SortOrder3" value.
    const int orders[] = {-1, 0};
    settings->SetListViewColumnState(List({30, 40, 50}), orders, 2, 1);
    EXPECT_EQ(ReadRaw(key, "Count").AsDword(), 3u);
    EXPECT_EQ(ReadRaw(key, "Width3").AsDword(), 50u);
    EXPECT_EQ(ReadRaw(key, "SortOrder2").AsDword(), 0u);
    EXPECT_FALSE(ReadRaw(key, "SortOrder3").present);

    CList<int, int> widths;
    int sortColumn = 0;
    // A caller that does not want the orders may pass null with size 0; the widths and the sort
    // column are read all the same.
    EXPECT_TRUE(settings->GetListViewColumnState(widths, nullptr, 0, sortColumn));
    EXPECT_EQ(Items(widths), (std::vector<int>{30, 40, 50}));
    EXPECT_EQ(sortColumn, 1);
}

TEST_F(SettingsTest, EmptyColumnListsStoreNothing) {
    const int orders[] = {1};
    // Although an order and a sort column are passed, the empty width list decides: not even the
    // key is created.
    settings->SetListViewColumnState(CList<int, int>(), orders, 1, 4);
    EXPECT_FALSE(KeyExists(Machine("Plenmoor\\ListViewInfo")));
    settings->SetListViewColumnWidths(CList<int, int>());
    EXPECT_FALSE(KeyExists(Machine("Plenmoor\\PartsLabor")));
}

TEST_F(SettingsTest, PartsAndLaborWidthsRoundTripAndStopAtAGap) {
    WriteDword(User("Settings"), "Setup Option Database Selected", 0);
    Restart();
    const std::string key = Machine("AG_Plenmoor\\PartsLabor");
    CList<int, int> widths;
    widths.AddTail(1);
    // The parts and labor widths have no defaults: with nothing stored the getter returns FALSE,
    // but it still empties the caller's list.
    EXPECT_FALSE(settings->GetListViewColumnWidths(widths));
    EXPECT_TRUE(widths.IsEmpty());

    settings->SetListViewColumnWidths(List({100, 250, 60}));
    EXPECT_EQ(ReadRaw(key, "Count").AsDword(), 3u);
    EXPECT_EQ(ReadRaw(key, "Width3").AsDword(), 60u);
    EXPECT_TRUE(settings->GetListViewColumnWidths(widths));
    EXPECT_EQ(Items(widths), (std::vector<int>{100, 250, 60}));

    DeleteRawValue(key, "Width2");
    EXPECT_TRUE(settings->GetListViewColumnWidths(widths));
    // Reading ends at the first missing width, although "Width3" still holds 60. Skipping the gap,
    // as the row names do, would put 60 in the second column's place.
    EXPECT_EQ(Items(widths), (std::vector<int>{100}));

    WriteDword(key, "Count", 0);
    EXPECT_FALSE(settings->GetListViewColumnWidths(widths));
}

// No field is 0 or empty, and no two numbers or texts are alike, so a field that is lost or
// swapped on the way shows up in the comparison.
CROSearchCriteria SampleSearch() {
    CROSearchCriteria c;
    c.m_nSearchType = 2;
    c.m_nOrderType = 1;
    c.m_nInvoiceNumber = 104233;
    c.m_nTechId = 17;
    c.m_strVehicleYear = "2004";
    c.m_strVehicleMake = "Ford";
    c.m_strVehicleModel = "F-150";
    c.m_strBodyStyle = "Pickup";
    c.m_strEngine = "5.4L V8";
    c.m_strLicense = "7ABC123";
    c.m_strSymptom = "Rough idle";
    c.m_strStartDate = "06/01/2012";
    c.m_strEndDate = "06/30/2012";
    return c;
}

TEST_F(SettingsTest, SearchCriteriaRoundTripPerPartnerWithoutTheTechnician) {
    for (const Partner& p : kPartners) {
        SCOPED_TRACE(p.prefix);
        WriteDword(User("Settings"), "Setup Option Database Selected", p.selected);
        Restart();
        const std::string key = Machine(std::string(p.prefix) + "Plenmoor\\ShopMgmtSearch");
        settings->SetROSearchCriteria(SampleSearch());

        // The technician is stored like the other numbers; only the getter leaves it out, as the
        // -5 further down shows.
        const std::pair<const char*, DWORD> numbers[] = {
            {"SearchType", 2}, {"OrderType", 1}, {"InvoiceNumber", 104233}, {"TechId", 17}};
        for (const auto& [name, value] : numbers) {
            RawValue raw = ReadRaw(key, name);
            EXPECT_EQ(raw.type, static_cast<DWORD>(REG_DWORD)) << name;
            EXPECT_EQ(raw.AsDword(), value) << name;
        }
        // Value names do not always follow the field names: body style and engine are stored with
        // "Vehicle" in front, the license without it.
        const std::pair<const char*, const char*> texts[] = {
            {"VehicleYear", "2004"},      {"VehicleMake", "Ford"},
            {"VehicleModel", "F-150"},    {"VehicleBodyStyle", "Pickup"},
            {"VehicleEngine", "5.4L V8"}, {"License", "7ABC123"},
            {"Symptom", "Rough idle"},    {"StartDate", "06/01/2012"},
            {"EndDate", "06/30/2012"}};
        for (const auto& [name, value] : texts) {
            RawValue raw = ReadRaw(key, name);
            EXPECT_EQ(raw.type, static_cast<DWORD>(REG_SZ)) << name;
            EXPECT_EQ(raw.AsString(), value) << name;
        }

        Restart();
        CROSearchCriteria read;
        // These two show opposite duties of the getter: the technician must keep what the caller
        // had, and the old symptom must be overwritten.
        read.m_nTechId = -5;
        read.m_strSymptom = "stale";
        settings->GetROSearchCriteria(read);
        const CROSearchCriteria expected = SampleSearch();
        EXPECT_EQ(read.m_nSearchType, expected.m_nSearchType);
        EXPECT_EQ(read.m_nOrderType, expected.m_nOrderType);
        EXPECT_EQ(read.m_nInvoiceNumber, expected.m_nInvoiceNumber);
        EXPECT_EQ(read.m_nTechId, -5);
        EXPECT_EQ(std::string(read.m_strVehicleYear), "2004");
        EXPECT_EQ(std::string(read.m_strVehicleMake), "Ford");
        EXPECT_EQ(std::string(read.m_strVehicleModel), "F-150");
        EXPECT_EQ(std::string(read.m_strBodyStyle), "Pickup");
        EXPECT_EQ(std::string(read.m_strEngine), "5.4L V8");
        EXPECT_EQ(std::string(read.m_strLicense), "7ABC123");
        EXPECT_EQ(std::string(read.m_strSymptom), "Rough idle");
        EXPECT_EQ(std::string(read.m_strStartDate), "06/01/2012");
        EXPECT_EQ(std::string(read.m_strEndDate), "06/30/2012");
    }
}

TEST_F(SettingsTest, SearchCriteriaMissingOrPartlyStored) {
    // No key: the record stays as it was.
    CROSearchCriteria read = SampleSearch();
    settings->GetROSearchCriteria(read);
    EXPECT_EQ(read.m_nInvoiceNumber, 104233);
    EXPECT_EQ(std::string(read.m_strVehicleMake), "Ford");

    // A key with only some values: the others read as 0 and empty.
    WriteString(Machine("Plenmoor\\ShopMgmtSearch"), "License", "XYZ");
    settings->GetROSearchCriteria(read);
    EXPECT_EQ(read.m_nInvoiceNumber, 0);
    EXPECT_EQ(read.m_nSearchType, 0);
    EXPECT_EQ(read.m_nOrderType, 0);
    EXPECT_EQ(std::string(read.m_strLicense), "XYZ");
    EXPECT_TRUE(read.m_strVehicleMake.IsEmpty());
    // The technician keeps the sample's 17, even though the other missing numbers were set to 0.
    EXPECT_EQ(read.m_nTechId, 17);
}

} // namespace
} // namespace kvtest
