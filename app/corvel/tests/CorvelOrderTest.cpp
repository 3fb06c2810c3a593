// The order and work-order queries against the test database: the texts as
// the driver logged them, criteria bound as markers, paging to the end, the
// RO handles, the lines of an RO and the history of its vehicle.
#include "CorvelPeer.h"

#include "corvel/CorvelOrder.h"
#include "corvel/CorvelShopData.h"
#include "corvel/CorvelTechnician.h"
#include "corvel/CorvelWorkOrder.h"

#include "kvcom/Bstr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace kvcorveltest {
namespace {

// Drives the RO and work-order queries against a prepared database and compares both the records
// they return and the SQL the driver logged. A test sets criteria on the fixture's query object,
// walks the result with Search and GetNext until the handle is 0, then reads the log back as
// statement texts and bound parameters. Deleting the log beforehand is what makes exact statement
// counts possible. The work-order tests first turn an RO number into a handle, then pass that
// handle to a second query object. Expected texts are built from the column list and the FROM part
// here, so a change in either shows up in several tests.
const char kColumns[] =
    "ROH.ROID , ROH.ROSTATUS , ROH.AUTHOR , ROH.TECH , ROH.RONOTE , ROH.VEHID , ROH.CUSTID , "
    "ROH.CREATEDATE , ROH.COMPLETEDATE , ROH.INVOICEDATE , ROH.CANCELEDDATE , ROH.PROMISEDDATE , "
    "ROH.ODOMETERIN , ROH.ODOMETEROUT , VEH.VEHID , VEH.MODELYEAR , VEH.MAKE , VEH.MODEL , "
    "VEH.ENGINE , VEH.COLOR , VEH.LICENSENUM , VEH.VIN , VEH.CURRENTODOMILAGE , "
    "VEH.FIRSTODOMILAGE , VEH.MAKECODE , VEH.MODELCODE , VEH.ENGINECODE , CUSTOMER.CUSTID , "
    "CUSTOMER.CUSTNAME , CUSTOMER.LASTNAME , CUSTOMER.FIRSTNAME , CUSTOMER.ADDRESS1 , "
    "CUSTOMER.ADDRESS2 , CUSTOMER.CITY , CUSTOMER.STATE , CUSTOMER.ZIP , CUSTOMER.CONTACTPHONE";
// Ends in WHERE 1=1 so that a filter can simply be appended as " AND ...", and no filter at all
// still gives a valid statement. It begins with a blank, so the count text has two blanks before
// FROM; the comparisons are exact and depend on that.
const char kFrom[] = " FROM ROH  LEFT JOIN VEH ON ROH.VEHID=VEH.VEHID LEFT JOIN CUSTOMER ON "
                     "ROH.CUSTID=CUSTOMER.CUSTID WHERE 1=1";

COleDateTime Date(int y, int mo, int d, int h, int mi, int s) {
    COleDateTime date;
    date.SetDateTime(y, mo, d, h, mi, s);
    return date;
}

// A date with this status means an open end: SetDateRange then adds no clause and binds no
// parameter for that side.
COleDateTime Invalid() {
    COleDateTime date;
    date.SetStatus(COleDateTime::invalid);
    return date;
}

// Keeps one open query object per test. Criteria stay set in it from one search to the next, so a
// test that searches more than once resets what it no longer wants.
class CorvelOrders : public CorvelPeer {
protected:
    void SetUp() override {
        CorvelPeer::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before the query object is opened.
        if (!HasFatalFailure()) {
            ASSERT_EQ(m_orders.Open(), 0) << DriverLog();
        }
    }
    void TearDown() override {
        // Closed before the base class tears down, the reverse of the order in SetUp.
        m_orders.Close();
        CorvelPeer::TearDown();
    }
    // Gives the executed statements in log order, with the five characters of "exec " cut off.
    std::vector<std::string> Executed() const {
        std::vector<std::string> texts;
        for (const std::string& line : DriverLines("exec "))
            texts.push_back(line.substr(5));
        return texts;
    }
    // The RO ids of the whole result, walked to the end.
    std::vector<long> WalkIds(CCorvelDB_IOrder& orders) {
        std::vector<long> ids;
        // Handle 0 marks both an empty result and the end of the walk. Every step also checks that
        // the returned handle, the one in the current record and the one looked up by RO id agree.
        for (long handle = orders.Search(); handle != 0; handle = orders.GetNext()) {
            EXPECT_EQ(orders.Current().handle, handle);
            EXPECT_EQ(CCorvelDB_IOrder::FindOrderHandle(orders.Current().roId), handle);
            ids.push_back(orders.Current().roId);
        }
        return ids;
    }
    CCorvelDB_IOrder m_orders;
};

// Each case must log exactly two statements, the count and one page, sharing the same WHERE text.
// The sort always ends on the RO id, which is added unless a sort key already names it.
TEST_F(CorvelOrders, StatusFiltersAndSortKeysComposeThePartsTextsEndingOnTheRoId) {
    struct Case {
        // The cases show the sort keys: 1 is the status, 2 the last name, 3 the promised date, 4
        // the creation date and 5 the RO id; 0 and 6 add no column. With keys 4 and 5 both
        // descending, the RO id appears once, as DESC. Status 0 and status 3 add no filter: 3 is
        // not read as 1 and 2 together.
        long status, key1, ascending1, key2, ascending2;
        const char* filter;
        const char* order;
        std::set<long> codes; // of the ROs 0 to 8 found
    } cases[] = {
        {1,
         0,
         0,
         0,
         0,
         " AND ROH.ROSTATUS CONTAINING 'Estimate'",
         " ORDER BY  ROH.ROID  ASC ",
         {1}},
        {2,
         1,
         1,
         0,
         0,
         " AND ROH.ROSTATUS CONTAINING 'Repair Order'",
         " ORDER BY  ROH.ROSTATUS  ASC  ,  ROH.ROID  ASC ",
         {2}},
        // "Invoiced" rows come with the filter, and with the same code.
        {4,
         2,
         0,
         3,
         1,
         " AND ROH.ROSTATUS CONTAINING 'Invoice'",
         " ORDER BY  CUSTOMER.LASTNAME  DESC  ,  ROH.PROMISEDDATE  ASC  ,  ROH.ROID  ASC ",
         {4}},
        {16,
         4,
         0,
         5,
         0,
         " AND ROH.ROSTATUS CONTAINING 'Canceled'",
         " ORDER BY  ROH.CREATEDATE  DESC  ,  ROH.ROID  DESC ",
         {16}},
        {0, 6, 1, 5, 1, "", " ORDER BY  ROH.ROID  ASC ", {-1, 1, 2, 4, 16}},
        {3, 0, 1, 0, 1, "", " ORDER BY  ROH.ROID  ASC ", {-1, 1, 2, 4, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        ::DeleteFileA(m_log.c_str());
        m_orders.Open();
        m_orders.SetSearchType(CCorvelDB_IOrder::kSearchCombination);
        // Only the upper bound is valid, so one date clause and one parameter are expected. The
        // bound also keeps the result within a single page, which the count of two texts relies
        // on.
        m_orders.SetDateRange(Invalid(), Date(2024, 1, 1, 0, 0, 0));
        m_orders.SetStatus(c.status);
        EXPECT_EQ(m_orders.SetSortOrder(c.key1, c.ascending1, c.key2, c.ascending2), 0);
        // A set, because several ROs may share a status; the case fixes which codes occur, not how
        // often.
        std::set<long> codes;
        for (long handle = m_orders.Search(); handle; handle = m_orders.GetNext())
            codes.insert(m_orders.Current().status);
        EXPECT_EQ(codes, c.codes);
        // The date clause comes after the status filter, so the order in which clauses are
        // appended is part of what is checked.
        const std::string where = std::string(kFrom) + c.filter + " AND ROH.CREATEDATE < ?";
        std::vector<std::string> texts = Executed();
        ASSERT_EQ(texts.size(), 2u) << DriverLog();
        EXPECT_EQ(texts[0], "SELECT COUNT(*) " + where);
        EXPECT_EQ(texts[1], std::string("SELECT  FIRST 1000 ") + kColumns + where + c.order);
        // Two, because the count and the page each bind the date themselves.
        EXPECT_EQ(DriverCalls("param 1 timestamp 2024-01-01 00:00:00"), 2);
    }
    // The mapping ignores case and accepts both "Invoice" and "Invoiced". Any other text here, the
    // empty one included, gives -1, which is why -1 is among the codes found without a filter.
    for (const auto& [text, code] :
         std::vector<std::pair<const char*, long>>{{"Estimate", 1},
                                                   {"estimate", 1},
                                                   {"Repair Order", 2},
                                                   {"Invoice", 4},
                                                   {"invoice", 4},
                                                   {"Invoiced", 4},
                                                   {"Canceled", 16},
                                                   {"Waiting on parts", -1},
                                                   {"", -1}})
        EXPECT_EQ(OrderStatusCode(text), code) << text;
}

// 2500 ROs at 1000 a page make pages of 1000, 1000 and 500, so one count and three page reads are
// expected.
TEST_F(CorvelOrders, AMonthOf2500ROsIsCountedOnceAndReadInThreePagesWithoutGapOrOverlap) {
    m_orders.SetSearchType(CCorvelDB_IOrder::kSearchCombination);
    m_orders.SetDateRange(Date(2023, 12, 31, 0, 0, 0), Date(2024, 2, 1, 0, 0, 0));
    // Sorted by a key that repeats: only the RO id makes the pages whole.
    m_orders.SetSortOrder(4, 1, 0, 0);
    long handle = m_orders.Search();
    // The count covers the whole result although only the start of it has been asked for.
    EXPECT_EQ(m_orders.GetCount(), 2500);
    std::set<long> ids, handles;
    int pagesSeen[3] = {};
    for (int n = 1; handle != 0; ++n, handle = m_orders.GetNext()) {
        ids.insert(m_orders.Current().roId);
        handles.insert(handle);
        // These are the first ROs of each page. (n - 1) / 1000 turns 1, 1001 and 2001 into the
        // indexes 0, 1 and 2, and the value stored is the number of page reads logged up to then.
        // The count statement lacks FIRST and is not included.
        if (n == 1 || n == 1001 || n == 2001)
            pagesSeen[(n - 1) / 1000] = static_cast<int>(DriverLines("exec SELECT  FIRST").size());
    }
    EXPECT_EQ(ids.size(), 2500u);
    EXPECT_EQ(handles.size(), 2500u);
    // The numbers 100 to 2599 are exactly 2500, so 2500 distinct ids between these two ends leave
    // no gap.
    EXPECT_EQ(*ids.begin(), 100);
    EXPECT_EQ(*ids.rbegin(), 2599);
    // Each page is read when the walk reaches it.
    EXPECT_EQ(pagesSeen[0], 1);
    EXPECT_EQ(pagesSeen[1], 2);
    EXPECT_EQ(pagesSeen[2], 3);
    // Asking again after the end still gives 0 and, as the four texts below show, reads no further
    // page.
    EXPECT_EQ(m_orders.GetNext(), 0);
    // Holds the ORDER BY as well, so it fits the page texts only; the count text is therefore
    // checked by its beginning alone.
    const std::string where = std::string(kFrom) +
                              " AND ROH.CREATEDATE > ? AND ROH.CREATEDATE < ?" +
                              " ORDER BY  ROH.CREATEDATE  ASC  ,  ROH.ROID  ASC ";
    std::vector<std::string> texts = Executed();
    ASSERT_EQ(texts.size(), 4u) << DriverLog();
    EXPECT_EQ(texts[0].rfind("SELECT COUNT(*) ", 0), 0u);
    EXPECT_EQ(texts[1], std::string("SELECT  FIRST 1000 ") + kColumns + where);
    EXPECT_EQ(texts[2], std::string("SELECT  FIRST 1000  SKIP 1000 ") + kColumns + where);
    EXPECT_EQ(texts[3], std::string("SELECT  FIRST 1000  SKIP 2000 ") + kColumns + where);
    // Every one of the four statements binds both ends of the range again.
    EXPECT_EQ(DriverCalls("param 1 timestamp 2023-12-31 00:00:00"), 4);
    EXPECT_EQ(DriverCalls("param 2 timestamp 2024-02-01 00:00:00"), 4);
}

// The clause must be the same text whatever the value, and wildcard characters in a value must
// match only themselves.
TEST_F(CorvelOrders, CriteriaAreBoundMarkersThatFindOnlyLiteralMatches) {
    struct Case {
        // An empty string adds no clause, so a row shows just the criteria it fills in. The year
        // is read as a number: "2004x" is bound as the long 2004.
        const char *year, *make, *model, *engine, *symptom, *license;
        std::vector<long> ids;
        const char* clause;
        // For LIKE the value gets a backslash before %, _ and backslash, then a % at both ends:
        // "_" becomes %\_%. For CONTAINING, which has no wildcards, it is bound as it stands. A
        // quote is not doubled in either form, since the value never becomes part of the statement
        // text.
        const char* param; // as the driver logged it
    } cases[] = {
        {"", "%", "", "", "", "", {}, " AND VEH.MAKE LIKE ? ESCAPE '\\'", "param 1 text '%\\%%'"},
        {"", "", "%", "", "", "", {6}, " AND VEH.MODEL LIKE ? ESCAPE '\\'", "param 1 text '%\\%%'"},
        {"",
         "",
         "_",
         "",
         "",
         "",
         {0, 5},
         " AND VEH.MODEL LIKE ? ESCAPE '\\'",
         "param 1 text '%\\_%'"},
        {"",
         "\\",
         "",
         "",
         "",
         "",
         {6},
         " AND VEH.MAKE LIKE ? ESCAPE '\\'",
         "param 1 text '%\\\\%'"},
        {"",
         "'",
         "",
         "",
         "",
         "",
         {0, 5},
         " AND VEH.MAKE LIKE ? ESCAPE '\\'",
         "param 1 text '%\'%'"},
        {"",
         "ord",
         "",
         "5.4",
         "",
         "",
         {3},
         " AND VEH.MAKE LIKE ? ESCAPE '\\' AND VEH.ENGINE LIKE ? ESCAPE '\\'",
         "param 2 text '%5.4%'"},
        {"2004x", "", "", "", "", "", {1, 2, 3}, " AND VEH.MODELYEAR = ?", "param 1 long 2004"},
        {"",
         "",
         "",
         "",
         "x' OR 1=1 --",
         "",
         {},
         " AND ROH.RONOTE CONTAINING ?",
         "param 1 text 'x\' OR 1=1 --'"},
        {"", "", "", "", "%", "", {4}, " AND ROH.RONOTE CONTAINING ?", "param 1 text '%'"},
        {"", "", "", "", "", "%", {4, 8}, " AND VEH.LICENSENUM CONTAINING ?", "param 1 text '%'"},
        {"", "", "", "", "", "_", {0, 5}, " AND VEH.LICENSENUM CONTAINING ?", "param 1 text '_'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clause) + " " + c.make + c.model + c.symptom + c.license);
        ::DeleteFileA(m_log.c_str());
        // All criteria are set in every round, empty ones too, because those of the previous case
        // would otherwise still apply.
        m_orders.SetSearchType(CCorvelDB_IOrder::kSearchCombination);
        m_orders.SetVehicle(c.year, c.make, c.model, c.engine);
        m_orders.SetSymptom(c.symptom);
        m_orders.SetLicense(c.license);
        m_orders.SetDateRange(Invalid(), Invalid());
        // Compared as a list, so the order counts: with no sort keys set the ROs come by ascending
        // id.
        EXPECT_EQ(WalkIds(m_orders), c.ids);
        std::vector<std::string> texts = Executed();
        ASSERT_FALSE(texts.empty());
        // At least one, because the number of statements depends on whether there are ROs to read
        // after the count.
        EXPECT_GE(DriverCalls(c.param), 1) << DriverLog();
        // The texts hold markers only: the same whatever the values.
        EXPECT_EQ(texts[0], std::string("SELECT COUNT(*) ") + kFrom + c.clause);
        // For an empty result only the count text is compared; the page text is checked where ROs
        // were found.
        if (!c.ids.empty()) {
            ASSERT_EQ(texts.size(), 2u);
            EXPECT_EQ(texts[1], std::string("SELECT  FIRST 1000 ") + kColumns + kFrom + c.clause +
                                    " ORDER BY  ROH.ROID  ASC ");
        }
    }
    // Dates are strict and to the second.
    m_orders.SetVehicle("", "", "", "");
    m_orders.SetSymptom("");
    m_orders.SetLicense("");
    // RO 1 was created at 5:06:07. The range from :06 to :08 holds it, while the next one starts
    // at :07 itself and so leaves it out.
    m_orders.SetDateRange(Date(2020, 3, 4, 5, 6, 6), Date(2020, 3, 4, 5, 6, 8));
    EXPECT_EQ(WalkIds(m_orders), std::vector<long>{1});
    m_orders.SetDateRange(Date(2020, 3, 4, 5, 6, 7), Date(2020, 3, 4, 5, 6, 8));
    EXPECT_EQ(WalkIds(m_orders), std::vector<long>{});
}

// The search takes the number under which CCorvelDB_ITechnician lists a technician, not the
// employee id, and the query binds that technician's code.
TEST_F(CorvelOrders, ATechniciansROsAreHisCodeBoundAndAnUnknownNumberFindsNone) {
    CCorvelDB_ITechnician technicians;
    ASSERT_EQ(technicians.Open(), 0);
    long bb = 0;
    // Walks the list to find the number that belongs to employee id 2. It stays 0 if there is no
    // such employee, which the assertion below catches before the search could run with it.
    for (long n = technicians.GetFirst(); n; n = technicians.GetNext())
        if (technicians.Current().employeeId == 2)
            bb = n;
    technicians.Close();
    ASSERT_NE(bb, 0);
    ::DeleteFileA(m_log.c_str());
    m_orders.SetSearchType(CCorvelDB_IOrder::kSearchTechnician);
    m_orders.SetTechnician(bb);
    m_orders.SetDateRange(Invalid(), Invalid());
    // "BB  ": the padded code, which the server matches with its blanks.
    WalkIds(m_orders);
    EXPECT_EQ(Executed().at(0), std::string("SELECT COUNT(*) ") + kFrom +
                                    " AND (ROH.TECH CONTAINING ? OR ROH.AUTHOR CONTAINING ?)");
    // One code fills both markers, so an RO is found whether the technician is its TECH or its
    // AUTHOR. The two counts are compared with each other because the number of statements is not
    // fixed here.
    EXPECT_EQ(DriverCalls("param 1 text 'BB  '"), DriverCalls("param 2 text 'BB  '"));
    EXPECT_GE(DriverCalls("param 1 text 'BB  '"), 1);
    ::DeleteFileA(m_log.c_str());
    // A number that names no technician ends the search before the database is asked: the result
    // is empty and, after all three, so is the log.
    for (long unknown : {0L, -1L, 999L}) {
        m_orders.SetTechnician(unknown);
        EXPECT_EQ(m_orders.Search(), 0);
        EXPECT_EQ(m_orders.GetCount(), 0);
    }
    EXPECT_TRUE(Executed().empty()) << DriverLog();
}

// A handle stands for an RO id, not for a place in one result, so it can be kept and used with
// another query object.
TEST_F(CorvelOrders, AnROKeepsItsHandleAcrossSearchesAndQueryObjects) {
    m_orders.SetSearchType(CCorvelDB_IOrder::kSearchOrderNumber);
    m_orders.SetOrderNumber(2);
    const long handle = m_orders.Search();
    ASSERT_GT(handle, 0);
    EXPECT_EQ(m_orders.GetCount(), 1);
    const CCorvelOrderRecord& r = m_orders.Current();
    EXPECT_EQ(r.roId, 2);
    EXPECT_EQ(r.roNumber, 2);
    EXPECT_STREQ(r.writer, "BB"); // AUTHOR empty: TECH
    EXPECT_STREQ(r.customerName, "Jane Q. Smith");
    EXPECT_STREQ(r.street, "1 Elm St");
    EXPECT_STREQ(r.yearMakeModel, "2004 Ford Focus");
    EXPECT_STREQ(r.subModel, "Red");
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.catalogId, 1);
    EXPECT_EQ(r.bodyStyleId, 1);
    EXPECT_EQ(r.engineId, 31);
    EXPECT_STREQ(r.roNote, "Brakes ^squeal^");
    EXPECT_EQ(r.created.GetStatus(), COleDateTime::valid);
    // A promised date that is not there arrives with the status invalid, so callers must test the
    // status before using the value.
    EXPECT_EQ(r.promised.GetStatus(), COleDateTime::invalid);
    EXPECT_EQ(r.odometerIn, 2000);
    EXPECT_EQ(r.odometerOut, 2005);

    // Another search and another object meet the same handle.
    m_orders.SetSearchType(CCorvelDB_IOrder::kSearchCombination);
    m_orders.SetVehicle("2004", "", "Focus", "");
    long again = 0;
    // The vehicle criteria may match several ROs, so the whole result is walked to pick out RO 2.
    for (long h = m_orders.Search(); h; h = m_orders.GetNext())
        if (m_orders.Current().roId == 2)
            again = h;
    EXPECT_EQ(again, handle);
    CCorvelDB_IOrder other;
    ASSERT_EQ(other.Open(), 0);
    ::DeleteFileA(m_log.c_str());
    // GetByHandle returns 0 for success and 1 for failure, unlike Search, where 0 means that
    // nothing was found.
    EXPECT_EQ(other.GetByHandle(handle), 0);
    EXPECT_EQ(other.Current().roId, 2);
    EXPECT_EQ(other.Current().handle, handle);
    // Reading by handle has a WHERE of its own, without 1=1, so the text is written out here
    // instead of using kFrom.
    EXPECT_EQ(DriverCalls("exec SELECT " + std::string(kColumns) +
                          " FROM ROH  LEFT JOIN VEH ON ROH.VEHID=VEH.VEHID LEFT JOIN CUSTOMER "
                          "ON ROH.CUSTID=CUSTOMER.CUSTID WHERE ROH.ROID=?"),
              1)
        << DriverLog();
    EXPECT_EQ(DriverCalls("param 1 long 2"), 1);
    // A second lookup comes from the object's cache.
    EXPECT_EQ(other.GetByHandle(handle), 0);
    // Still the one statement from the first lookup.
    EXPECT_EQ(Executed().size(), 1u);
    // Search by handle.
    other.SetSearchType(CCorvelDB_IOrder::kSearchHandle);
    other.SetOrderHandle(handle);
    EXPECT_EQ(other.Search(), handle);
    EXPECT_EQ(other.Current().roId, 2);
    other.Close();

    ::DeleteFileA(m_log.c_str());
    // Zero, a negative number and a positive number never given out are all refused, without a
    // statement being run.
    for (long bad : {0L, -1L, 1000000L})
        EXPECT_EQ(m_orders.GetByHandle(bad), 1) << bad;
    // The last walk ended on RO 2. The record outlives the end of the walk, and the failed lookups
    // do not clear it.
    EXPECT_EQ(m_orders.Current().roId, 2); // unchanged
    m_orders.SetSearchType(CCorvelDB_IOrder::kSearchHandle);
    m_orders.SetOrderHandle(1000000);
    EXPECT_EQ(m_orders.Search(), 0);
    EXPECT_TRUE(Executed().empty()) << DriverLog();
}

// Inherits the order query object because a work order is asked for by RO handle, and that handle
// comes from an order search.
class CorvelWorkOrders : public CorvelOrders {
protected:
    // Runs a search of its own, so it changes the criteria and current record of m_orders and
    // writes to the log. Tests that count statements therefore delete the log after calling it.
    // Gives 0 when the RO is not found.
    long HandleOf(long roId) {
        m_orders.SetSearchType(CCorvelDB_IOrder::kSearchOrderNumber);
        m_orders.SetOrderNumber(roId);
        return m_orders.Search();
    }
    // Cuts each UTF-16 unit down to one char, so it suits ASCII texts only. A null BSTR gives an
    // empty string.
    static std::string Text(BSTR text) {
        std::string narrow;
        for (UINT i = 0; text && i < ::SysStringLen(text); ++i)
            narrow += static_cast<char>(text[i]);
        return narrow;
    }
};

// Lines are sorted by the text of the item type, not by the kind number, which is why the kinds
// come as 1, 5, 0.
TEST_F(CorvelWorkOrders, AnROsLinesComeByTypeThenSequenceWithItsNoteOnTheFirst) {
    const long handle = HandleOf(1);
    ASSERT_GT(handle, 0);
    ::DeleteFileA(m_log.c_str());
    CCorvelDB_IWorkOrder work;
    struct Expected {
        const char* description;
        long kind;
        // Amounts are whole numbers in ten-thousandths: 950000 is 95.00 and 1425000 is 142.50.
        LONGLONG price, totalCost;
        const char* roNote;
        const char* itemCode;
    } expected[] = {
        {"Replace pads", 1, 950000, 1425000, "Noise from the front left wheel", "LAB-1"},
        {"Customer waits", 5, 0, 0, "", ""},
        // 0.015 is stored as 0.01499...: rounded, not truncated to 149.
        {"Brake pads", 0, 150, 300, "", "BP-100"},
    };
    long number = work.GetFirst(handle);
    for (long i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].description);
        // Line numbers start at 1 and rise by one. The assertion is fatal so that a walk that ends
        // early does not go on comparing stale lines.
        ASSERT_EQ(number, i + 1);
        const CCorvelLineItem& line = work.Current();
        EXPECT_STREQ(line.description, expected[i].description);
        EXPECT_EQ(line.lineKind, expected[i].kind);
        EXPECT_EQ(line.price, expected[i].price);
        EXPECT_EQ(line.totalCost, expected[i].totalCost);
        EXPECT_STREQ(line.roNote, expected[i].roNote);
        EXPECT_STREQ(line.itemCode, expected[i].itemCode);
        EXPECT_EQ(line.lineNumber, i + 1);
        EXPECT_EQ(line.flag, 0);
        EXPECT_FLOAT_EQ(line.factor, 1.0f);
        EXPECT_EQ(line.vehicleId, 1);
        number = work.GetNext();
    }
    EXPECT_EQ(number, 0);
    // After the end, Current() still holds the last line.
    EXPECT_STREQ(work.Current().description, "Brake pads");
    // One statement serves the whole walk; GetNext moves through what GetFirst has read.
    EXPECT_EQ(
        DriverCalls("exec SELECT ROH.ROID , ROH.TECH , ROH.VEHID , ROH.CREATEDATE , "
                    "ROH.ODOMETERIN , ROH.AUTHOR , ROH.RONOTE , ROITEM.ROID , ROITEM.SEQNUM , "
                    "ROITEM.DESCRIPTION , ROITEM.QTY , ROITEM.TECH , ROITEM.PRICE , "
                    "ROITEM.ITEM , ROITEM.ITEMTYPE , ROITEM.TOTALCOST , ROITEM.BILLEDHRS , "
                    "ROITEM.INDENTLEVEL , ROITEM.NOTE , EMPLOYEE.EMPCODE , "
                    "EMPLOYEE.EMPLOYEEID FROM ROH LEFT JOIN ROITEM ON ROH.ROID=ROITEM.ROID  "
                    "LEFT JOIN EMPLOYEE ON ROH.TECH=EMPLOYEE.EMPCODE  WHERE ROH.ROID = ? "
                    "ORDER BY ROITEM.ROID,ROITEM.ITEMTYPE,ROITEM.SEQNUM "),
        1)
        << DriverLog();

    // An RO without lines: one empty line that carries its note.
    const long bare = HandleOf(4);
    EXPECT_EQ(work.GetFirst(bare), 1);
    EXPECT_STREQ(work.Current().description, "");
    EXPECT_EQ(work.Current().price, 0);
    EXPECT_STREQ(work.Current().roNote, "100% sure, a_b and c\\d");
    EXPECT_EQ(work.GetNext(), 0);
    // An unknown handle reads nothing.
    EXPECT_EQ(work.GetFirst(1000000), 0);
    // A failed GetFirst also ends the earlier walk: nothing of the previous RO can be continued.
    EXPECT_EQ(work.GetNext(), 0);
    EXPECT_EQ(work.QueryFlag(), 0);
    // Case does not matter, but the whole word does: "part" is kind 0, while "Parts" falls to kind
    // 5 like other unlisted types.
    EXPECT_EQ(CCorvelLineItem::LineKind("LABOR"), 1);
    for (const char* part : {"part", "Charge", "SUBLET"})
        EXPECT_EQ(CCorvelLineItem::LineKind(part), 0) << part;
    EXPECT_EQ(CCorvelLineItem::LineKind("Parts"), 5);
    // 12.34567 times 10000 is 123456.7, rounded up to 123457.
    EXPECT_EQ(CCorvelLineItem::FixedPoint(12.34567), 123457);
    work.Close();
}

// The handle names one RO, but the history covers all ROs of its vehicle: asked with RO 2, it
// starts with the lines of RO 1.
TEST_F(CorvelWorkOrders, AVehiclesHistoryIsEighteenCaretFieldsPerLineWithEachNoteOnce) {
    const long handle = HandleOf(2); // vehicle 1 has ROs 1 and 2
    ASSERT_GT(handle, 0);
    ::DeleteFileA(m_log.c_str());
    CCorvelDB_IWorkOrder work;
    std::vector<std::string> texts;
    kvcom::unique_bstr text;
    long number = work.GetFirstHistRec(handle, text.put());
    while (number != 0) {
        texts.push_back(Text(text.get()));
        number = work.GetNextHistRec(text.put());
    }
    // The call that reports the end with 0 also leaves an empty text, not the last line again.
    EXPECT_EQ(Text(text.get()), "");
    // Lines come by RO and sequence, not by type, so "Brake pads" leads here although it is last
    // in GetFirst's order, and the RO note moves to it. A caret ends every field, the last one
    // too. Carets inside a note are dropped: "Brakes ^squeal^" becomes "Brakes squeal".
    const std::vector<std::string> expected = {
        "1^ 3/4/2020 5:6:7^ 1000^0^Brake pads\r\nFront axle^BP-100^2.000000^^AC Parts^"
        "0.000000^^^^^^^A^Noise from the front left wheel^",
        "1^ 3/4/2020 5:6:7^ 1000^1^Replace pads^LAB-1^1.000000^^^1.500000^^^^^^^A^^",
        "1^ 3/4/2020 5:6:7^ 1000^5^Customer waits\r\nCall when ready^^0.000000^^^0.000000^^^^^^^"
        "A^^",
        "2^ 6/1/2020 8:0:0^ 2000^0^Rotor  front^R-2^1.000000^^Motor Co^0.000000^Young, Bo^^^^^^^"
        "Brakes squeal^",
    };
    EXPECT_EQ(texts, expected);
    // A caret left in any value would raise the count and shift the fields after it.
    for (const std::string& line : texts)
        EXPECT_EQ(std::count(line.begin(), line.end(), '^'), 18) << line;
    // The bound value is the vehicle id 1, not the RO id 2 behind the handle.
    EXPECT_EQ(DriverCalls("param 1 long 1"), 1) << DriverLog(); // WHERE ROH.VEHID = ?
    // Looks at the last statement only and does not fix how many were run before it.
    const std::string last = DriverLines("exec ").back();
    EXPECT_NE(last.find("EMPLOYEE.NAME , EMPLOYEE.EMPCODE , EMPLOYEE.EMPLOYEEID , MFG.MFG , "
                        "MFG.MFGNAME FROM ROH"),
              std::string::npos)
        << last;
    EXPECT_NE(last.find("LEFT JOIN MFG ON ROITEM.MFG=MFG.MFG  WHERE ROH.VEHID = ? ORDER BY "
                        "ROITEM.ROID,ROITEM.SEQNUM "),
              std::string::npos)
        << last;
    // An unknown handle leaves the text alone.
    BSTR raw = ::SysAllocString(L"keep");
    const BSTR before = raw;
    EXPECT_EQ(work.GetFirstHistRec(1000000, &raw), 0);
    // Compares the pointers, not the characters, so replacing the string with an equal copy would
    // normally be noticed too.
    EXPECT_EQ(raw, before);
    // Takes ownership only after the call, so that the string is freed at the end of the test.
    kvcom::unique_bstr owned = kvcom::unique_bstr::adopt(raw);
    work.Close();
}

} // namespace
} // namespace kvcorveltest
