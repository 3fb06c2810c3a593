// The shop and technician queries against the test database: the texts as
// the driver logged them and the records as read.
#include "CorvelPeer.h"

#include "corvel/CorvelShopData.h"
#include "corvel/CorvelTechnician.h"
#include "corvel/CorvelVehicData.h"

#include <set>
#include <utility>

#include <gtest/gtest.h>

namespace kvcorveltest {
namespace {

class CorvelQueries : public CorvelPeer {};

TEST_F(CorvelQueries, TheShopRecordComesFromTheDealerTable) {
    CCorvelShopDataPtr shop;
    ASSERT_EQ(shop.Initialize(), 0) << DriverLog();
    const CCorvelShopRecord& r = shop.Get()->Record();
    // The query names eleven columns and the record has fourteen texts. Fax, both licenses,
    // comment and manager title are expected empty, and the shop number is "1" although no column
    // for it is read.
    const CString expected[] = {"1",
                                "Main Street Auto",
                                "12 Main St Unit 4",
                                "Springfield",
                                "IL",
                                "62701",
                                "555-0100",
                                "",
                                "",
                                "",
                                "Quality Repairs Since 1980",
                                "",
                                "Dana O'Neil",
                                ""};
    // Paired with the expected texts by index, so both lists must keep the same order, and the 14
    // in the loop must follow their length.
    const CString* fields[] = {&r.shopNumber,  &r.shopName,    &r.street,      &r.city,
                               &r.state,       &r.zipCode,     &r.phoneNumber, &r.faxNumber,
                               &r.license1,    &r.license2,    &r.slogan,      &r.comment,
                               &r.managerName, &r.managerTitle};
    for (size_t i = 0; i < 14; ++i)
        EXPECT_STREQ(*fields[i], expected[i]) << "field " << i + 1;
    EXPECT_EQ(DriverCalls("exec SELECT DEALER.NAME , DEALER.ADDRESS1 , DEALER.ADDRESS2 , "
                          "DEALER.CITY , DEALER.STATE , DEALER.ZIP , DEALER.PHONE , "
                          "DEALER.OWNERNAME , DEALER.HEADERLINE1 , DEALER.HEADERLINE2 , "
                          "DEALER.HEADERLINE3 from DEALER "),
              1)
        << DriverLog();
    shop.Release();
    EXPECT_EQ(shop.Get(), nullptr);
}

TEST_F(CorvelQueries, AnEmptyDealerTableGivesTheShopNumberAndThirteenEmptyTexts) {
    std::string path = ServerPath();
    // The 8 is the length of "shop.fdb". Searching from the end changes the file name even if a
    // folder has the same text, and a path without that name makes replace() throw.
    path.replace(path.rfind("shop.fdb"), 8, "empty.fdb");
    // Comes before Initialize(), so that the connection is made to the empty database. The next
    // SetUp writes the normal path again.
    SetServerPath(path);
    CCorvelShopDataPtr shop;
    ASSERT_EQ(shop.Initialize(), 0) << DriverLog();
    const CCorvelShopRecord& r = shop.Get()->Record();
    EXPECT_STREQ(r.shopNumber, "1");
    for (const CString* field :
         {&r.shopName, &r.street, &r.city, &r.state, &r.zipCode, &r.phoneNumber, &r.faxNumber,
          &r.license1, &r.license2, &r.slogan, &r.comment, &r.managerName, &r.managerTitle})
        EXPECT_STREQ(*field, "");
    // Shows that the empty texts follow from a query that did run, not from one that was left out.
    EXPECT_EQ(DriverCalls("exec SELECT DEALER.NAME"), 1) << DriverLog();
}

// Rows are expected in the order of their names, with the nameless employee first, which here is
// the reverse of the employee ids. A one-letter code carries three blanks to make four characters,
// while the five of "EEEEE" stay whole.
TEST_F(CorvelQueries, TechniciansComeByNameWithPaddedCodesAndStableNumbers) {
    struct Expected {
        long employeeId;
        const char* name;
        const char* code;
    } expected[] = {
        {6, "", "F   "},       {5, "Vance, Ed", "EEEEE"}, {4, "Walsh, Di", "DDDD"},
        {3, "Xu, Cy", "CCC "}, {2, "Young, Bo", "BB  "},  {1, "Zimmer, Al", "A   "},
    };
    std::vector<long> firstNumbers;
    // The second pass uses a new object and must meet the same numbers as the first, so numbering
    // can't depend on the object that reads.
    for (int read = 0; read < 2; ++read) {
        SCOPED_TRACE(read);
        CCorvelDB_ITechnician technicians;
        ASSERT_EQ(technicians.Open(), 0);
        long number = technicians.GetFirst();
        for (size_t i = 0; i < 6; ++i) {
            SCOPED_TRACE(expected[i].name);
            ASSERT_NE(number, 0);
            const CCorvelTechnicianRecord& t = technicians.Current();
            EXPECT_EQ(t.employeeId, expected[i].employeeId);
            EXPECT_STREQ(t.name, expected[i].name);
            EXPECT_STREQ(t.code, expected[i].code);
            EXPECT_STREQ(t.secondName, "");
            EXPECT_EQ(t.kind, 3);
            EXPECT_EQ(t.number, number);
            if (read == 0)
                firstNumbers.push_back(number);
            else
                EXPECT_EQ(number, firstNumbers[i]);
            number = technicians.GetNext();
        }
        // Number 0 marks the end. Unlike the vehicle catalogue, the current record then stays on
        // the last technician instead of becoming empty.
        EXPECT_EQ(number, 0);
        EXPECT_STREQ(technicians.Current().name, "Zimmer, Al");
        technicians.Close();
    }
    EXPECT_EQ(firstNumbers, (std::vector<long>{1, 2, 3, 4, 5, 6}));
    // Two reads of six employees leave six entries, not twelve: the second read finds the known
    // ones again.
    EXPECT_EQ(CCorvelDB_ITechnician::ListSize(), 6u);
    EXPECT_EQ(DriverCalls("exec SELECT EMPLOYEE.EMPLOYEEID , EMPLOYEE.EMPCODE , EMPLOYEE.NAME "
                          "from EMPLOYEE  ORDER BY EMPLOYEE.NAME "),
              2)
        << DriverLog();
    CCorvelTechnicianRecord record;
    // A marker text that shows whether a failed lookup writes to the record. Numbers outside 1 to
    // 6 give -1 and an unknown employee id gives 1, and neither may change it.
    record.name = "untouched";
    EXPECT_EQ(CCorvelDB_ITechnician::GetByNumber(0, record), -1);
    EXPECT_EQ(CCorvelDB_ITechnician::GetByNumber(7, record), -1);
    EXPECT_EQ(CCorvelDB_ITechnician::GetByEmployeeId(99, record), 1);
    EXPECT_STREQ(record.name, "untouched");
    EXPECT_EQ(CCorvelDB_ITechnician::GetByEmployeeId(3, record), 0);
    EXPECT_STREQ(record.name, "Xu, Cy");
    // The number follows the order by name, not the employee id: id 3 is "Xu, Cy", the fourth row.
    EXPECT_EQ(record.number, 4);
}

using Items = std::set<std::pair<long, std::string>>;

// Takes the result of a GetFirst call that the caller has already made: 0 means there is a current
// item, anything else ends the loop at once. The result is a set, so the order of the items isn't
// compared.
Items ReadAll(CCorvelDB_IVehicData& catalogue, int first) {
    Items items;
    for (int rc = first; rc == 0; rc = catalogue.GetNext())
        items.insert({catalogue.Current().code, std::string(catalogue.Current().text)});
    // After the end the current item is code 0 with an empty text.
    EXPECT_EQ(catalogue.Current().code, 0);
    EXPECT_STREQ(catalogue.Current().text, "");
    // Asking again past the end must keep giving 1 and not start the list over.
    EXPECT_EQ(catalogue.GetNext(), 1);
    return items;
}

TEST_F(CorvelQueries, TheVehicleCatalogueNarrowsByCodesBoundAsMarkers) {
    CCorvelDB_IVehicData catalogue;
    ASSERT_EQ(catalogue.Open(), 0);
    // Year 0 contributes nothing; no year twice.
    EXPECT_EQ(ReadAll(catalogue, catalogue.GetFirstYear()),
              (Items{{1999, "1999"}, {2004, "2004"}, {2010, "2010"}, {2015, "2015"}}));
    EXPECT_EQ(ReadAll(catalogue, catalogue.GetFirstMake(2004)), (Items{{11, "Ford"}}));
    EXPECT_EQ(ReadAll(catalogue, catalogue.GetFirstModel(2004, 11)),
              (Items{{21, "Focus"}, {22, "F-150"}}));
    // The body style doesn't narrow the engines: none, the known 1 and the unknown 77 give the
    // same list. Each round still runs its own query.
    for (long bodyStyle : {0L, 1L, 77L})
        EXPECT_EQ(ReadAll(catalogue, catalogue.GetFirstEngine(2004, 11, 22, bodyStyle)),
                  (Items{{32, "5.4L"}}));
    // The vehicle of 2015 has make code 0: an empty list.
    EXPECT_EQ(catalogue.GetFirstMake(2015), 1);
    EXPECT_EQ(catalogue.Current().code, 0);
    // One item with code 1 and an empty text comes back, and no query is run for it, as the count
    // of seven below shows.
    EXPECT_EQ(ReadAll(catalogue, catalogue.GetFirstBodyStyle(2004, 11, 21)), (Items{{1, ""}}));
    const char* texts[] = {
        "exec SELECT  DISTINCT VEH.MODELYEAR FROM VEH ",
        "exec SELECT  DISTINCT VEH.MODELYEAR , VEH.MAKE , VEH.MAKECODE FROM VEH  WHERE "
        "VEH.MODELYEAR = ?",
        "exec SELECT  DISTINCT VEH.MODELYEAR , VEH.MAKE , VEH.MAKECODE , VEH.MODEL , "
        "VEH.MODELCODE FROM  VEH  WHERE VEH.MODELYEAR = ? AND VEH.MAKECODE = ?",
        "exec SELECT  DISTINCT VEH.MODELYEAR , VEH.MAKE , VEH.MAKECODE , VEH.MODEL , "
        "VEH.MODELCODE , VEH.ENGINE , VEH.ENGINECODE FROM  VEH  WHERE VEH.MODELYEAR = ? AND "
        "VEH.MAKECODE = ? AND VEH.MODELCODE = ?",
    };
    // At least one, not exactly one, because the make query runs for 2004 and 2015 and the engine
    // query three times.
    for (const char* text : texts)
        EXPECT_GE(DriverCalls(text), 1) << text << "\n" << DriverLog();
    // The model code is the third marker only in the engine query, which ran once for each of the
    // three body styles.
    EXPECT_EQ(DriverCalls("param 3 long 22"), 3);
    // One for the years, two for makes, one for models and three for engines make seven.
    EXPECT_EQ(DriverLines("exec ").size(), 7u);
    catalogue.Close();
}

} // namespace
} // namespace kvcorveltest
