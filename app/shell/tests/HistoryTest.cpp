// The OBD-II vehicle history, the search history and the history combo box
// list, on the program's real per-user keys.
#include "RegistryKey.h"
#include "SettingsFixture.h"

namespace kvtest {
namespace {

const std::string kObdSection = "OBDIIHistory";
const std::string kSearchSection = "Search History";

COBDIIHistoryEntry Vehicle(const char* vin, const char* vehicle = "", const char* customer = "",
                           DWORD protocol = 6) {
    COBDIIHistoryEntry e;
    e.m_strVIN = vin;
    e.m_strVehicleDescription = vehicle;
    e.m_strCustomerDescription = customer;
    e.m_dwProtocolID = protocol;
    e.m_dwECUIDType = 2;
    e.m_dwBaudRate = 500000;
    e.m_bFastInit = TRUE;
    e.m_dTimestamp = 41067.35;
    return e;
}

std::vector<std::string> Vins(const COBDIIHistoryArray& entries) {
    std::vector<std::string> vins;
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
        vins.emplace_back(entries[i].m_strVIN);
    return vins;
}

class ObdHistoryTest : public SettingsTest {
protected:
    std::string Section() const { return User(kObdSection); }
    DWORD Count() const { return ReadRaw(Section(), "Count").AsDword(); }
    std::string VinAt(int n) const {
        return ReadRaw(Section(), "VIN" + std::to_string(n)).AsString();
    }
    // Stores a list the way an earlier run of the program left it.
    void StoreList(const std::vector<const char*>& vins) {
        CRegistryKey key;
        ASSERT_TRUE(key.Create((Section()).c_str()));
        int n = 1;
        for (const char* vin : vins)
            settings->WriteOBDIIHistoryEntry(key, Vehicle(vin), n++);
        settings->WriteOBDIIHistoryCount(key, static_cast<int>(vins.size()));
    }
    std::vector<std::string> Loaded() {
        COBDIIHistoryArray entries;
        settings->LoadOBDIIHistoryEntries(entries);
        return Vins(entries);
    }
};

TEST_F(ObdHistoryTest, FirstConnectionIsRememberedOnlyAfterTheFirstLookup) {
    COBDIIHistoryEntry last = Vehicle("1FTRX18W1XKA12345", "F-150", "Smith");
    settings->WriteOBDIIHistory(last);
    EXPECT_FALSE(KeyExists(Section()));
    COBDIIHistoryEntry read;
    EXPECT_FALSE(settings->ReadOBDIIHistory(read));

    COBDIIHistoryEntry lookup = last;
    settings->LookupOBDIIHistory(lookup);
    settings->WriteOBDIIHistory(last);
    ASSERT_TRUE(settings->ReadOBDIIHistory(read));
    EXPECT_EQ(read.m_strVIN, "1FTRX18W1XKA12345");
    EXPECT_EQ(read.m_strVehicleDescription, "F-150");
    EXPECT_EQ(read.m_strCustomerDescription, "Smith");
    EXPECT_EQ(read.m_dwProtocolID, 6u);
    EXPECT_EQ(read.m_dwECUIDType, 2u);
    EXPECT_EQ(read.m_dwBaudRate, 500000u);
    EXPECT_TRUE(read.m_bFastInit);
    EXPECT_DOUBLE_EQ(read.m_dTimestamp, 41067.35);

    const std::pair<const char*, DWORD> types[] = {
        {"VIN0", REG_SZ},
        {"VehicleDescription0", REG_SZ},
        {"CustomerDescription0", REG_SZ},
        {"ProtocolID0", REG_DWORD},
        {"ECUIDType0", REG_DWORD},
        {"BaudRate0", REG_DWORD},
        {"FastInit0", REG_DWORD},
        {"Timestamp0", REG_BINARY},
        {"VIN1", REG_SZ},
        {"Count", REG_DWORD},
    };
    for (const auto& [name, type] : types)
        EXPECT_EQ(ReadRaw(Section(), name).type, type) << name;
    EXPECT_EQ(ReadRaw(Section(), "Timestamp0").data.size(), 8u);
    EXPECT_EQ(ReadRaw(Section(), "FastInit0").AsDword(), 1u);
    EXPECT_EQ(Count(), 1u);
}

TEST_F(ObdHistoryTest, NewVehicleOnAFullListPushesTheOldestOut) {
    StoreList({"V01", "V02", "V03", "V04", "V05", "V06", "V07", "V08", "V09", "V10"});
    COBDIIHistoryEntry fresh = Vehicle("NEW");
    settings->LookupOBDIIHistory(fresh);
    EXPECT_EQ(Count(), 10u);
    EXPECT_EQ(VinAt(1), "NEW");
    for (int n = 2; n <= 10; ++n)
        EXPECT_EQ(VinAt(n), "V0" + std::to_string(n - 1)) << n;
    EXPECT_FALSE(ReadRaw(Section(), "VIN11").present);
    EXPECT_EQ(Loaded().size(), 10u);
}

TEST_F(ObdHistoryTest, KnownVehicleMovesToTheHead) {
    StoreList({"A", "B", "C", "D", "E"});
    COBDIIHistoryEntry again = Vehicle("C");
    settings->LookupOBDIIHistory(again);
    EXPECT_EQ(Count(), 5u);
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"C", "A", "B", "D", "E"}));
}

TEST_F(ObdHistoryTest, VinMatchIgnoresCaseAndCompletesDescriptions) {
    StoreList({"A"});
    CRegistryKey key;
    ASSERT_TRUE(key.Open(Section().c_str(), nullptr, KEY_ALL_ACCESS));
    settings->WriteOBDIIHistoryEntry(key, Vehicle("1abc", "Civic", "Jones"), 2);
    settings->WriteOBDIIHistoryCount(key, 2);

    COBDIIHistoryEntry lookup = Vehicle("1ABC", "", "New Owner");
    settings->LookupOBDIIHistory(lookup);
    EXPECT_EQ(lookup.m_strVehicleDescription, "Civic");
    EXPECT_EQ(lookup.m_strCustomerDescription, "New Owner");
    EXPECT_EQ(Count(), 2u);
    EXPECT_EQ(VinAt(1), "1ABC");
    EXPECT_EQ(ReadRaw(Section(), "VehicleDescription1").AsString(), "Civic");
    EXPECT_EQ(VinAt(2), "A");
}

TEST_F(ObdHistoryTest, LookupWithoutVinNeverMatchesAStoredVin) {
    StoreList({"A"});
    COBDIIHistoryEntry noVin = Vehicle("", "Civic", "Jones");
    settings->LookupOBDIIHistory(noVin);
    EXPECT_EQ(Count(), 2u);
    COBDIIHistoryEntry sameAgain = Vehicle("", "CIVIC", "jones");
    settings->LookupOBDIIHistory(sameAgain);
    EXPECT_EQ(Count(), 2u); // matched by its descriptions
    COBDIIHistoryEntry nothing = Vehicle("");
    settings->LookupOBDIIHistory(nothing);
    EXPECT_EQ(Count(), 2u);
}

TEST_F(ObdHistoryTest, MatchingRule) {
    struct Case {
        COBDIIHistoryEntry stored, query;
        BOOL same;
    };
    const Case cases[] = {
        {Vehicle("vin1"), Vehicle("VIN1"), TRUE},
        {Vehicle("vin1"), Vehicle("vin2"), FALSE},
        {Vehicle("vin1", "Civic"), Vehicle("", "Civic"), FALSE},
        {Vehicle("", "Civic", "Jones"), Vehicle("vin1", "Civic", "Jones"), FALSE},
        {Vehicle("", "Civic", "Jones"), Vehicle("", "civic", "JONES"), TRUE},
        {Vehicle("", "Civic", "Jones"), Vehicle("", "Civic", ""), FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSameOBDIIHistoryVehicle(c.stored, c.query), c.same)
            << c.stored.m_strVIN << " / " << c.query.m_strVIN;
}

TEST_F(ObdHistoryTest, UnreadableEntriesDropOutWithoutDuplicatingAVehicle) {
    StoreList({"A", "B", "C"});
    DeleteRawValue(Section(), "ProtocolID2"); // B can no longer be read
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"A", "C"}));
    COBDIIHistoryEntry again = Vehicle("C");
    settings->LookupOBDIIHistory(again);
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"C", "A"}));
    EXPECT_EQ(Count(), 2u);
}

TEST_F(ObdHistoryTest, CountIsNotTrustedBeyondTheLimitOrTheValues) {
    StoreList({"A", "B"});
    WriteDword(Section(), "Count", 4000000000u);
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"A", "B"}));
    WriteDword(Section(), "Count", 1);
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"A"})); // never past "Count"
}

TEST_F(ObdHistoryTest, NegativeOrMissingTimestampReadsAsZero) {
    StoreList({"A", "B"});
    double minusOne = -1.0;
    WriteRaw(Section(), "Timestamp1", REG_BINARY, &minusOne, sizeof(minusOne));
    DeleteRawValue(Section(), "Timestamp2");
    COBDIIHistoryArray entries;
    settings->LoadOBDIIHistoryEntries(entries);
    ASSERT_EQ(entries.GetSize(), 2);
    EXPECT_EQ(entries[0].m_dTimestamp, 0.0);
    EXPECT_EQ(entries[1].m_dTimestamp, 0.0);
}

TEST_F(ObdHistoryTest, ClearDeletesEveryValueButKeepsTheSection) {
    StoreList({"A", "B"});
    WriteString(Section(), "VehicleDescription1", std::string(400, 'd')); // past 260 bytes
    settings->ClearOBDIIHistory();
    EXPECT_TRUE(KeyExists(Section()));
    EXPECT_TRUE(ValueNames(Section()).empty());
    EXPECT_TRUE(Loaded().empty());
}

// Search history.

CSearchHistoryEntry Search(const char* customer, DWORD mode = 1) {
    CSearchHistoryEntry e;
    e.m_strVehicleYear = "2007";
    e.m_strVehicleMake = "Ford";
    e.m_strVehicleModel = "F-150";
    e.m_strVehicleOther = "4x4";
    e.m_strCustomerName = customer;
    e.m_strROInfo = "RO 17";
    e.m_strSymptoms = "stalls";
    e.m_strAllText = "all";
    e.m_strUserName = "jdoe";
    e.m_strTechnician = "12";
    e.m_strFolder = "C:\\Events";
    e.m_dwSubFolder = 0;
    e.m_dwMode = mode;
    return e;
}

std::vector<std::string> Customers(CKelvarinSettings& settings) {
    CSearchHistoryArray entries;
    settings.GetSearchHistory(entries);
    std::vector<std::string> names;
    for (INT_PTR i = 0; i < entries.GetSize(); ++i)
        names.emplace_back(entries[i].m_strCustomerName);
    return names;
}

TEST_F(SettingsTest, FirstSearchWritesAllThirteenValues) {
    settings->AddSearchHistory(Search("Smith", 2));
    const std::string s = User(kSearchSection);
    EXPECT_EQ(ReadRaw(s, "Count").AsDword(), 1u);
    const std::pair<const char*, const char*> texts[] = {
        {"VehicleYear1", "2007"}, {"VehicleMake1", "Ford"},   {"VehicleModel1", "F-150"},
        {"VehicleOther1", "4x4"}, {"CustomerName1", "Smith"}, {"ROInfo1", "RO 17"},
        {"Symptoms1", "stalls"},  {"AllText1", "all"},        {"UserName1", "jdoe"},
        {"Technician1", "12"},    {"Folder1", "C:\\Events"},
    };
    for (const auto& [name, value] : texts) {
        RawValue raw = ReadRaw(s, name);
        EXPECT_EQ(raw.type, static_cast<DWORD>(REG_SZ)) << name;
        EXPECT_EQ(raw.AsString(), value) << name;
    }
    EXPECT_EQ(ReadRaw(s, "Sub Folder1").type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(ReadRaw(s, "Sub Folder1").AsDword(), 0u);
    EXPECT_EQ(ReadRaw(s, "Mode1").AsDword(), 2u);

    CSearchHistoryArray entries;
    settings->GetSearchHistory(entries);
    ASSERT_EQ(entries.GetSize(), 1);
    EXPECT_TRUE(entries[0].IsSameSearch(Search("Smith", 2)));
}

TEST_F(SettingsTest, SearchHistoryKeepsTheLastTenNewestFirst) {
    for (int i = 1; i <= 11; ++i)
        settings->AddSearchHistory(Search(("C" + std::to_string(i)).c_str()));
    EXPECT_EQ(ReadRaw(User(kSearchSection), "Count").AsDword(), 10u);
    EXPECT_EQ(Customers(*settings), (std::vector<std::string>{"C11", "C10", "C9", "C8", "C7", "C6",
                                                              "C5", "C4", "C3", "C2"}));
}

TEST_F(SettingsTest, RepeatedSearchMovesToTheTopWithItsNewSpelling) {
    for (const char* c : {"E", "D", "C", "B", "A"})
        settings->AddSearchHistory(Search(c));
    ASSERT_EQ(Customers(*settings), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    settings->AddSearchHistory(Search("c")); // equal to number 3 but for case
    EXPECT_EQ(Customers(*settings), (std::vector<std::string>{"c", "A", "B", "D", "E"}));
    EXPECT_EQ(ReadRaw(User(kSearchSection), "Count").AsDword(), 5u);

    settings->AddSearchHistory(Search("C")); // equal to number 1: nothing is written
    EXPECT_EQ(Customers(*settings)[0], "c");

    settings->AddSearchHistory(Search("c", 2)); // another match mode is another search
    EXPECT_EQ(Customers(*settings), (std::vector<std::string>{"c", "c", "A", "B", "D", "E"}));
}

TEST_F(SettingsTest, SearchEntriesWithoutNumbersReadAsOne) {
    const std::string s = User(kSearchSection);
    WriteDword(s, "Count", 2);
    WriteString(s, "CustomerName1", "Smith");
    CSearchHistoryArray entries;
    settings->GetSearchHistory(entries);
    ASSERT_EQ(entries.GetSize(), 2); // entries are listed even when nothing is stored
    EXPECT_EQ(entries[0].m_strCustomerName, "Smith");
    EXPECT_EQ(entries[0].m_dwSubFolder, 1u);
    EXPECT_EQ(entries[0].m_dwMode, 1u);
    EXPECT_EQ(entries[1].m_strCustomerName, "");
    WriteDword(s, "Count", 4000000000u);
    settings->GetSearchHistory(entries);
    EXPECT_EQ(entries.GetSize(), 10);
}

// The history combo box list.

std::vector<std::string> Items(CKelvarinSettings& settings) {
    CStringArray items;
    settings.GetHistoryItems(items);
    std::vector<std::string> v;
    for (INT_PTR i = 0; i < items.GetSize(); ++i)
        v.emplace_back(items[i]);
    return v;
}

TEST_F(SettingsTest, ShorterListLeavesHigherValuesButReadersStopAtCount) {
    CStringArray five;
    for (const char* s : {"a", "b", "c", "d", "e"})
        five.Add(s);
    settings->SetHistoryItems(five);
    CStringArray two;
    two.Add("x");
    two.Add("y");
    settings->SetHistoryItems(two);
    const std::string h = User("History");
    EXPECT_EQ(ReadRaw(h, "Count").AsDword(), 2u);
    EXPECT_EQ(ReadRaw(h, "Item3").AsString(), "c");
    EXPECT_EQ(ReadRaw(h, "Item1").type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(Items(*settings), (std::vector<std::string>{"x", "y"}));
}

TEST_F(SettingsTest, HistoryItemsSkipMissingEmptyAndUnreadableEntries) {
    const std::string h = User("History");
    EXPECT_TRUE(Items(*settings).empty());
    WriteDword(h, "Count", 6);
    WriteString(h, "Item1", "first");
    WriteString(h, "Item2", "");
    WriteString(h, "Item4", std::string(600, 'L'));
    WriteString(h, "Item5", "fifth");
    EXPECT_EQ(Items(*settings), (std::vector<std::string>{"first", "fifth"}));
    WriteString(h, "Count", "not a number");
    EXPECT_TRUE(Items(*settings).empty()); // a "Count" that is no number reads as missing
    WriteDword(h, "Count", 4000000000u);
    EXPECT_EQ(Items(*settings), (std::vector<std::string>{"first", "fifth"}));
}

} // namespace
} // namespace kvtest
