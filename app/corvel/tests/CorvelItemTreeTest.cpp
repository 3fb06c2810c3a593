// The Corvel data through the RO item tree and the RO line access object
// against the test database: values by caption as the views ask for them,
// the searches, the catalogue, the lines of an RO, and a database that
// cannot be reached.
#include "CorvelPeer.h"

#include "corvel/CorvelROItemTree.h"
#include "corvel/CorvelROLineItems.h"
#include "corvel/CorvelVehicleHistoryModel.h"

#include <gtest/gtest.h>

#include <set>

namespace kvcorveltest {
namespace {

// Drives the item tree, the line access and the history model directly, with no program window,
// and compares what they return with rows of the seeded database. A test usually turns an RO
// number into a handle first, because selecting an RO, opening its lines and loading its history
// all take the handle and not the number. Tests that care about the SQL delete the driver's log
// just before the calls in question, so that only later statements are counted.
class CorvelItemTree : public CorvelPeer {
protected:
    // The handle of an RO by its number, through the tree's own search.
    long HandleOf(CCorvelROItemTree& tree, long roNumber) {
        // The kind and the number must both be set before RunSearch: kind 3 goes with the RO
        // number, as kind 2 does with a technician. The callers take a result above 0 as the
        // handle of the RO found.
        tree.SetSearchKind(3);
        tree.SetSearchRONumber(roNumber);
        return tree.RunSearch(1);
    }
    // Cuts the five characters of "exec " from each logged line, so "exec SELECT ..." becomes
    // "SELECT ...". The result covers everything since the log was last deleted.
    std::vector<std::string> Executed() const {
        std::vector<std::string> texts;
        for (const std::string& line : DriverLines("exec "))
            texts.push_back(line.substr(5));
        return texts;
    }
};

using Getter = void (CROItemTree::*)(CString, CString*);

TEST_F(CorvelItemTree, ValuesComeByTheirCaptionsCleanedAndTheMissingOnesEmpty) {
    CCorvelROItemTree tree;
    ASSERT_TRUE(tree.IsAvailable());
    const long handle = HandleOf(tree, 1);
    ASSERT_GT(handle, 0);
    ASSERT_TRUE(tree.SelectRO(handle));
    // A handle that does not exist must be refused without losing the current RO: nothing selects
    // again before the getters below, which still expect the values of RO 1.
    EXPECT_FALSE(tree.SelectRO(1000000));
    // The member pointer lets one loop run all five getters. Captions are case-sensitive, so "Zip
    // Code" gives 62565 and "zip code" nothing. The getter matters as well: "RO Number" is empty
    // through GetROField but "1" through GetROListField.
    struct Case {
        Getter getter;
        const char* caption;
        const char* value;
    } cases[] = {
        {&CROItemTree::GetCustomerField, "CustomerName", "Jane Q. Smith"},
        {&CROItemTree::GetCustomerField, "Last Name", "Smith"},
        {&CROItemTree::GetCustomerField, "First Name", "Jane"},
        {&CROItemTree::GetCustomerField, "Street", "1 Elm St"},
        {&CROItemTree::GetCustomerField, "City", "Shelbyville"},
        {&CROItemTree::GetCustomerField, "State", "IL"},
        {&CROItemTree::GetCustomerField, "Zip Code", "62565"},
        {&CROItemTree::GetCustomerField, "zip code", ""},
        {&CROItemTree::GetCustomerField, "Phone 1", "555-0111"},
        {&CROItemTree::GetCustomerField, "Phone 2", ""},
        {&CROItemTree::GetCustomerField, "Email Address", ""},
        {&CROItemTree::GetVehicleField, "Year", "2004"},
        {&CROItemTree::GetVehicleField, "Make", "Ford"},
        {&CROItemTree::GetVehicleField, "Model", "Focus"},
        {&CROItemTree::GetVehicleField, "Engine", "2.0L"},
        {&CROItemTree::GetVehicleField, "VehSubModel", "Red"},
        {&CROItemTree::GetVehicleField, "VehUnitNo", ""},
        {&CROItemTree::GetVehicleField, "License", "ABC123"},
        {&CROItemTree::GetVehicleField, "VIN", "VIN00001"},
        {&CROItemTree::GetVehicleField, "Body Style", ""},
        {&CROItemTree::GetVehicleField, "VehYearMakeModel", "2004 Ford Focus"},
        {&CROItemTree::GetVehicleField, "Odometer In", "1000"},
        {&CROItemTree::GetVehicleField, "Odometer Out", "1005"},
        {&CROItemTree::GetShopField, "ShopNumber", "1"},
        {&CROItemTree::GetShopField, "Shop Name", "Main Street Auto"},
        {&CROItemTree::GetShopField, "Street", "12 Main St Unit 4"},
        {&CROItemTree::GetShopField, "City", "Springfield"},
        {&CROItemTree::GetShopField, "State", "IL"},
        {&CROItemTree::GetShopField, "Zip Code", "62701"},
        {&CROItemTree::GetShopField, "Phone Number", "555-0100"},
        {&CROItemTree::GetShopField, "FaxNumber", ""},
        {&CROItemTree::GetShopField, "License1", ""},
        {&CROItemTree::GetShopField, "License2", ""},
        {&CROItemTree::GetShopField, "Slogan", "Quality Repairs Since 1980"},
        {&CROItemTree::GetShopField, "Comment", ""},
        {&CROItemTree::GetShopField, "ManagerName", "Dana O'Neil"},
        {&CROItemTree::GetShopField, "ManagerTitle", ""},
        {&CROItemTree::GetROField, "Writer", "A"},
        {&CROItemTree::GetROField, "Scheduled Date/Time", "03/04/2020 05:06 AM"},
        {&CROItemTree::GetROField, "Promised Date/Time", ""},
        {&CROItemTree::GetROField, "Hat", ""},
        {&CROItemTree::GetROField, "Reference Number", ""},
        {&CROItemTree::GetROField, "Approved", ""},
        {&CROItemTree::GetROField, "RO Number", ""},
        {&CROItemTree::GetROListField, "RO Number", "1"},
        {&CROItemTree::GetROListField, "Writer", "A"},
        {&CROItemTree::GetROListField, "Scheduled Date/Time", "03/04/2020 05:06 AM"},
        {&CROItemTree::GetROListField, "Labor Task", ""},
        {&CROItemTree::GetROListField, "Hat", ""},
    };
    for (const Case& c : cases) {
        // Starts with a text no case expects, so a getter that leaves its argument untouched for
        // an unknown or empty field fails instead of passing as empty.
        CString value("stale");
        (tree.*c.getter)(c.caption, &value);
        EXPECT_STREQ(value, c.value) << c.caption;
    }
    // The ids behind the texts above: make 11 is the Ford and model 21 the Focus. The lower-case
    // last caption matches no field and must give 0.
    const std::pair<const char*, long> numbers[] = {
        {"Odometer In", 1000},    {"Odometer Out", 1005}, {"VehCatalogId", 1},
        {"VehYearId", 2004},      {"VehMakeId", 11},      {"VehModelId", 21},
        {"VehGenericModelId", 1}, {"VehBodyStyleId", 1},  {"VehEngineId", 31},
        {"vehbodystyleid", 0},
    };
    for (const auto& [caption, expected] : numbers) {
        // Neither a valid id nor the 0 of an unknown caption, so the getter has to write the value
        // in both cases.
        long value = -7;
        tree.GetVehicleNumberField(caption, &value);
        EXPECT_EQ(value, expected) << caption;
    }
    const COleDateTime scheduled(tree.GetScheduledDate());
    EXPECT_EQ(scheduled.GetHour(), 5);
    // A missing date is 0.0 here, where the same field read as text is empty.
    EXPECT_EQ(tree.GetPromisedDate(), 0.0);
    // The RO numbered 0 shows its handle.
    const long zero = HandleOf(tree, 0);
    // Number 0 is a real search value, not an absent filter: the search has to find that RO and
    // return its handle.
    ASSERT_GT(zero, 0);
    CString number;
    tree.GetROListField("RO Number", &number);
    // An empty text would convert to 0 and fail too, as the handle was just checked to be above 0.
    EXPECT_EQ(std::atol(number), zero);
    EXPECT_NE(zero, 0);
    // Nothing is written back: no statement at all.
    ::DeleteFileA(m_log.c_str());
    // The refusal is part of the contract: the call returns FALSE and reaches the database with no
    // statement, not even a read.
    EXPECT_FALSE(tree.UpdateROVehicle(1, 2, 3, 4, 5, 6, 7, "LIC", "VIN"));
    EXPECT_TRUE(Executed().empty()) << DriverLog();
}

TEST_F(CorvelItemTree, OpenROsListEveryStatusUntilAStatusIsSetAndCountWhatTheyFound) {
    CCorvelROItemTree tree;
    ASSERT_TRUE(tree.ResetRepairOrder());
    std::set<long> types;
    long found = 0;
    // FindOpenROs gives the first handle and GetNextROId each further one, until a value that is
    // not positive ends the walk. GetOrderType speaks of the RO the walk stands on, so it must be
    // called before the next step.
    for (long h = tree.FindOpenROs(); h > 0; h = tree.GetNextROId()) {
        ++found;
        types.insert(tree.GetOrderType());
    }
    // The reported count has to agree with the rows really walked. Both figures depend on the seed
    // and change with it.
    EXPECT_EQ(tree.GetResultCount(), 2514);
    EXPECT_EQ(found, 2514);
    EXPECT_EQ(types, (std::set<long>{-1, 1, 2, 4, 16}));
    // The status stays set on the tree and narrows the next search; the same walk now meets type 2
    // alone.
    tree.SetSearchStatus(2);
    types.clear();
    for (long h = tree.FindOpenROs(); h > 0; h = tree.GetNextROId())
        types.insert(tree.GetOrderType());
    EXPECT_EQ(types, std::set<long>{2});
    EXPECT_GT(tree.GetResultCount(), 400);

    // A technician's ROs: kind 2, his code bound, the last sort.
    long id = 0, bb = 0;
    CString name;
    // Walks the technicians in the same first-and-next manner, checking how each is shown and
    // keeping the id of one whose code is known for the search below.
    for (BOOL more = tree.GetFirstTechnician(&id, &name); more;
         more = tree.GetNextTechnician(&id, &name)) {
        CString field;
        tree.GetTechnicianField("First Name", &field);
        if (field.IsEmpty()) {
            // No name: shown by his number.
            EXPECT_EQ(std::atol(name), id) << static_cast<LPCSTR>(name);
        } else {
            EXPECT_STREQ(name, field);
        }
        if (name == "Young, Bo")
            bb = id;
    }
    ASSERT_NE(bb, 0);
    ::DeleteFileA(m_log.c_str());
    // Sort 5 is the one that must appear below as ORDER BY ROH.ROID DESC; it has to be set before
    // the search builds its statement.
    tree.SetSearchSort(5, 0, 0, 0);
    tree.FindTechnicianROs(bb);
    const std::vector<std::string> texts = Executed();
    ASSERT_GE(texts.size(), 1u) << DriverLog();
    // The technician is matched by his code in either of two columns, and the code is bound as a
    // parameter rather than written into the text.
    EXPECT_NE(texts[0].find("WHERE 1=1 AND ROH.ROSTATUS CONTAINING 'Repair Order' AND (ROH.TECH "
                            "CONTAINING ? OR ROH.AUTHOR CONTAINING ?)"),
              std::string::npos)
        << texts[0];
    // The search is given the numeric id but binds the code, padded with blanks to four
    // characters, once for each statement executed.
    EXPECT_EQ(DriverCalls("param 1 text 'BB  '"), static_cast<int>(texts.size()));
    // The first statement is checked for its filter only; the order is looked for in the second,
    // when there is one.
    if (texts.size() > 1) {
        EXPECT_NE(texts[1].find(" ORDER BY  ROH.ROID  DESC "), std::string::npos) << texts[1];
    }
}

TEST_F(CorvelItemTree, CatalogueListsComeTrimmedAndEndAtCodeZero) {
    CCorvelROItemTree tree;
    // A set makes the comparison independent of the order in which the rows arrive; it also hides
    // duplicates.
    std::set<std::pair<long, std::string>> years;
    for (const CIdStringItem& item : tree.GetYearList())
        years.insert({item.id, std::string(item.text)});
    EXPECT_EQ(years, (std::set<std::pair<long, std::string>>{
                         {1999, "1999"}, {2004, "2004"}, {2010, "2010"}, {2015, "2015"}}));
    std::set<std::pair<long, std::string>> models;
    for (const CIdStringItem& item : tree.GetModelList(2004, 11)) {
        models.insert({item.id, std::string(item.text)});
        EXPECT_EQ(item.extra, 0);
    }
    EXPECT_EQ(models, (std::set<std::pair<long, std::string>>{{21, "Focus"}, {22, "F-150"}}));
    // 2015 is in the year list above but has no makes, which gives an empty list and not an error.
    EXPECT_TRUE(tree.GetMakeList(2015).empty());
    const CIdStringList bodies = tree.GetBodyStyleList(2004, 11, 21);
    // Must stop the test on a wrong size, since the next lines index the first element. An entry
    // with an empty text still counts: body style 1 is listed although it has no name.
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].id, 1);
    EXPECT_STREQ(bodies[0].text, "");
    // 99 is no id that the lists above returned, yet the one engine of model 22 is still found.
    ASSERT_EQ(tree.GetEngineList(2004, 11, 22, 99).size(), 1u);
}

TEST_F(CorvelItemTree, LineItemsGiveKindsLocaleFreeAmountsAndTheSymptomOnTheFirstLine) {
    CCorvelROItemTree tree;
    const long handle = HandleOf(tree, 1);
    ASSERT_GT(handle, 0);
    CCorvelROLineItems lines;
    // Starts as FALSE so that Open has to report its success itself.
    BOOL noError = FALSE;
    struct Expected {
        long type;
        const char* price;
        const char* other;
        const char* symptom;
    } expected[] = {
        {1, "95.00", "142.50", "Noise from the front left wheel"},
        {5, "0.00", "0.00", ""},
        {0, "0.02", "0.03", ""},
    };
    // A decimal-comma locale does not change the amounts' texts.
    const LCID locale = ::GetThreadLocale();
    ::SetThreadLocale(MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT));
    // Open returns the id of the first line and MoveNext that of each following one, with 0 as the
    // end. The getters read the current line.
    long n = lines.Open(handle, &noError);
    EXPECT_TRUE(noError);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.price);
        ASSERT_NE(n, 0);
        EXPECT_EQ(lines.GetLineType(), e.type);
        EXPECT_STREQ(lines.GetSalePrice(), e.price);
        EXPECT_STREQ(lines.GetOtherAmount(), e.other);
        EXPECT_STREQ(lines.GetSymptom(), e.symptom);
        EXPECT_EQ(lines.GetCoreFlag(), 0);
        // A line's note is addressed by the line's own id, the value Open or MoveNext just
        // returned.
        EXPECT_EQ(lines.GetNoteId(), n);
        EXPECT_DOUBLE_EQ(lines.GetInventory(), 1.0);
        n = lines.MoveNext();
    }
    ::SetThreadLocale(locale);
    // Together with the check inside the loop this proves exactly three lines: fewer would stop
    // the loop, more would leave an id here.
    EXPECT_EQ(n, 0);
    // Amounts are integers with four implied decimals, rounded to two: 123456 is 12.3456 and gives
    // "12.35", 49 is 0.0049 and gives "0.00". Negative ones keep their sign and the leading zero,
    // so -5000 gives "-0.50".
    for (const auto& [fixed, text] : std::vector<std::pair<LONGLONG, const char*>>{
             {123456, "12.35"}, {0, "0.00"}, {-5000, "-0.50"}, {1425000, "142.50"}, {49, "0.00"}})
        EXPECT_STREQ(CCorvelROLineItems::AmountText(fixed), text) << fixed;
    ::DeleteFileA(m_log.c_str());
    // Reports success although nothing is stored, so a TRUE from this call does not mean that the
    // partner holds the note.
    EXPECT_TRUE(lines.WriteNote(1, "A note", 0));
    lines.SendTechnicianNote("me", "you", "text");
    EXPECT_TRUE(Executed().empty()) << DriverLog();
}

TEST_F(CorvelItemTree, TheHistoryOfTwoROsOfOneVehicleLoadsAsTwoVisitsWithTheirLines) {
    CCorvelROItemTree tree;
    const long handle = HandleOf(tree, 2);
    ASSERT_GT(handle, 0);
    // A day-first locale does not turn 3/4 into the 3rd of April.
    const LCID locale = ::GetThreadLocale();
    ::SetThreadLocale(MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT));
    CCorvelVehicleHistoryModel model;
    CString id;
    id.Format("%ld", handle);
    // Load takes the handle as text. It is given RO 2 but returns the visits of the whole vehicle,
    // hence RO 1 comes first in the list below.
    EXPECT_TRUE(model.Load(id));
    ::SetThreadLocale(locale);
    ASSERT_EQ(model.GetCount(), 2u);
    struct Entry {
        long type;
        const char* text;
    };
    // Entry types as the data shows them: 0 holds the writer, 1 a labor text, 2 a symptom, 3 a
    // part and 4 a note. An RO without some of these has no entry for them, as RO 2 shows with
    // only two.
    struct Visit {
        const char *roNumber, *dateText, *odometer;
        int month, day;
        std::vector<Entry> entries;
    } expected[] = {
        {"1",
         "3/4/2020 5:6:7",
         "1000",
         3,
         4,
         {{0, "A"},
          {1, "Replace pads"},
          {2, "Noise from the front left wheel"},
          {3, "Brake pads\r\nFront axle"},
          {4, "Customer waits\r\nCall when ready"}}},
        {"2", "6/1/2020 8:0:0", "2000", 6, 1, {{2, "Brakes squeal"}, {3, "Rotor  front"}}},
    };
    size_t v = 0;
    for (CVehicleHistoryVisit* visit = model.GetFirst(); visit; visit = model.GetNext(), ++v) {
        // Guards the index into the two expected visits, so a surplus visit fails here rather than
        // reading past the array.
        ASSERT_LT(v, 2u);
        const Visit& e = expected[v];
        SCOPED_TRACE(e.roNumber);
        EXPECT_STREQ(visit->roNumber, e.roNumber);
        EXPECT_STREQ(visit->dateText, e.dateText);
        EXPECT_STREQ(visit->odometer, e.odometer);
        DATE date = 0;
        // The text is read month first and without leading zeros: "3/4/2020 5:6:7" must give month
        // 3 and day 4, "6/1/2020 8:0:0" month 6 and day 1.
        ASSERT_TRUE(CVehicleHistoryModel::ParseVisitDate(visit->dateText, date));
        EXPECT_EQ(COleDateTime(date).GetMonth(), e.month);
        EXPECT_EQ(COleDateTime(date).GetDay(), e.day);
        size_t n = 0;
        for (CVehicleHistoryEntry* entry = visit->GetFirst(); entry;
             entry = visit->GetNext(), ++n) {
            ASSERT_LT(n, e.entries.size());
            EXPECT_EQ(entry->type, e.entries[n].type);
            EXPECT_STREQ(entry->text, e.entries[n].text);
            // The extra columns are compared for the first visit's part only. Quantities come as
            // text with six decimals, so 2 is "2.000000".
            if (entry->type == 3 && v == 0) {
                EXPECT_STREQ(entry->text6, "AC Parts");
                EXPECT_STREQ(entry->text8, "BP-100");
                EXPECT_STREQ(entry->text9, "2.000000");
            }
            if (entry->type == 1)
                EXPECT_STREQ(entry->text3, "1.500000");
        }
        // The check inside the loop catches surplus entries; this one catches missing ones.
        EXPECT_EQ(n, e.entries.size());
    }
    // An RO that cannot be read gives no visit.
    CCorvelVehicleHistoryModel none;
    // Load returns TRUE even for an unknown handle, so a caller must look at the count to learn
    // whether there is any history.
    EXPECT_TRUE(none.Load("1000000"));
    EXPECT_EQ(none.GetCount(), 0u);
}

TEST_F(CorvelItemTree, WithTheServerStoppedNothingIsAvailableAndStartedAgainANewAccessIs) {
    ASSERT_TRUE(StopServer());
    m_stopped = true;
    {
        CCorvelROItemTree tree;
        EXPECT_FALSE(tree.IsAvailable());
        // With no connection the search gives 0, the same value that ends a walk, so loops over
        // the result simply do not run.
        EXPECT_EQ(tree.FindOpenROs(), 0);
        EXPECT_EQ(tree.GetResultCount(), 0);
        CString value("stale");
        tree.GetShopField("Shop Name", &value);
        EXPECT_STREQ(value, "");
        tree.GetCustomerField("CustomerName", &value);
        EXPECT_STREQ(value, "");
        EXPECT_TRUE(tree.GetYearList().empty());
        // The failed call has to reset the id to 0 rather than leave the caller's old value in
        // place.
        long id = -1;
        EXPECT_FALSE(tree.GetFirstTechnician(&id, &value));
        EXPECT_EQ(id, 0);
    }
    ASSERT_TRUE(StartServer());
    m_stopped = false;
    // A fresh tree is created after the restart; the one that met the stopped server is already
    // destroyed, and nothing here relies on a tree recovering by itself.
    CCorvelROItemTree again;
    EXPECT_TRUE(again.IsAvailable());
    CString value;
    again.GetShopField("Shop Name", &value);
    EXPECT_STREQ(value, "Main Street Auto");
}

} // namespace
} // namespace kvcorveltest
