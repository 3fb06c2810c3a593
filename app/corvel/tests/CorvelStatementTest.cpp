// Corvel statements against the test run's Firebird server: the SELECT texts
// as the driver received them, rows with their defaults, bound markers, and
// a lost link or a refusal closing every connection.
#include "CorvelPeer.h"

#include "corvel/CorvelRow.h"
#include "corvel/CorvelStatement.h"

#include "kvtesting/DialogWatcher.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kvcorveltest {
namespace {

// Runs statements over a real connection and checks them from both ends: the results the caller
// gets, and the texts and bound values in the driver's log. The fixture connects once per test. A
// test opens a statement on that connection, adds columns that point into a CCorvelRow, then
// clauses and parameters, and calls Select with Fetch, or Count; Execute takes a finished text
// instead. The last tests stop the server or make the driver refuse, and check how the connections
// close.
const TIMESTAMP_STRUCT kZeroTimestamp = {};

class CorvelStatementTest : public CorvelPeer {
protected:
    void SetUp() override {
        CorvelPeer::SetUp();
        // An ASSERT that fails in the base SetUp returns from the base only, so the failure is
        // checked here before connecting.
        if (!HasFatalFailure()) {
            ASSERT_EQ(m_connection.Connect(true), 0) << DriverLog();
        }
    }
    void TearDown() override {
        m_connection.Disconnect();
        CorvelPeer::TearDown();
    }
    // The texts the driver was asked to run, in order.
    std::vector<std::string> Executed() const {
        std::vector<std::string> texts;
        for (const std::string& line : DriverLines("exec "))
            texts.push_back(line.substr(5));
        return texts;
    }
    CCorvelConnection m_connection;
};

TEST_F(CorvelStatementTest, TheComposedTextReachesTheDriverByteForByteAndTheServerRunsIt) {
    struct Case {
        bool distinct;
        // Zero leaves FIRST or SKIP out of the text. Eight rows have an id below 8, so FIRST 3
        // gives three, SKIP 5 leaves 8 - 5 = 3, and SKIP 2000 passes over them all.
        long first, skip;
        bool order;
        int rows;
        const char* expected;
    } cases[] = {
        {false, 0, 0, false, 8, "SELECT ROH.ROID , ROH.ROSTATUS FROM ROH  WHERE ROH.ROID < 8"},
        {true, 0, 0, false, 8,
         "SELECT  DISTINCT ROH.ROID , ROH.ROSTATUS FROM ROH  WHERE ROH.ROID < 8"},
        {false, 1000, 2000, true, 0,
         "SELECT  FIRST 1000  SKIP 2000 ROH.ROID , ROH.ROSTATUS FROM ROH  WHERE ROH.ROID < 8"
         " ORDER BY  ROH.ROSTATUS  ,  ROH.ROID "},
        {false, 3, 0, true, 3,
         "SELECT  FIRST 3 ROH.ROID , ROH.ROSTATUS FROM ROH  WHERE ROH.ROID < 8"
         " ORDER BY  ROH.ROSTATUS  ,  ROH.ROID "},
        {false, 0, 5, false, 3,
         "SELECT  SKIP 5 ROH.ROID , ROH.ROSTATUS FROM ROH  WHERE ROH.ROID < 8"},
    };
    kvtest::DialogWatcher watcher;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Declared before the statement so that it outlives it: the added columns hold addresses
        // inside this row, and each Fetch writes there.
        CCorvelRow row;
        CCorvelStatement statement;
        statement.Open(&m_connection);
        statement.AddColumnLong("ROH.ROID", &row.rohRoId, 0);
        statement.AddColumnText("ROH.ROSTATUS", row.rohRoStatus, CCorvelRow::kTextSize, "");
        statement.AddClause("FROM ROH ");
        statement.AddClause("WHERE ROH.ROID < %d", 8);
        if (c.order) {
            // The pieces keep the blanks they are given and are joined with more, which is where
            // the doubled blanks in the expected texts come from: " ROH.ROSTATUS " and " ROH.ROID
            // " stand on either side of " , ".
            statement.AddOrderBy(" ROH.ROSTATUS ");
            statement.AddOrderBy(" ROH.ROID ");
        }
        statement.SetDistinct(c.distinct);
        statement.SetFirst(c.first);
        statement.SetSkip(c.skip);
        // Counted before the Select to show that one call makes exactly one execution.
        const size_t before = Executed().size();
        ASSERT_EQ(statement.Select(), 0) << DriverLog();
        ASSERT_EQ(Executed().size(), before + 1);
        EXPECT_EQ(Executed().back(), c.expected);
        int rows = 0;
        while (statement.Fetch())
            ++rows;
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(statement.Close(), 0);
    }
    EXPECT_TRUE(watcher.Seen().empty());
    // DISTINCT comes before FIRST and SKIP. No query asks for both; the
    // server would refuse that order.
    CCorvelRow row;
    CCorvelStatement both;
    both.Open(&m_connection);
    both.AddColumnLong("VEH.MODELYEAR", &row.vehModelYear, 0);
    both.AddClause("FROM VEH ");
    both.SetDistinct(true);
    both.SetFirst(1000);
    both.SetSkip(2000);
    // Composes the text without running it, so the server never sees this one.
    EXPECT_STREQ(both.ComposeSelect(),
                 "SELECT  DISTINCT  FIRST 1000  SKIP 2000 VEH.MODELYEAR FROM VEH ");
}

TEST_F(CorvelStatementTest, CountRunsTheClauseWithItsMarkersBoundAgain) {
    kvtest::DialogWatcher watcher; // a refusal would show a box
    CCorvelRow row;
    CCorvelStatement statement;
    statement.Open(&m_connection);
    statement.AddColumnLong("ROH.ROID", &row.rohRoId, 0);
    statement.AddClause("FROM ROH ");
    statement.AddClause("WHERE ROH.ROSTATUS CONTAINING ? AND ROH.ROID < ?");
    // Spliced into the text, the quote in this value would end the literal and the rest would be
    // read as SQL. Bound to the marker it is compared as plain characters, so no row matches.
    statement.AddParameterText("x' OR 1=1 --");
    statement.AddParameterLong(100);
    // The criterion finds only itself: the one RO whose status it is not.
    EXPECT_EQ(statement.Count(), 0);
    // Opening again starts the statement afresh, so columns, clauses and parameters are all added
    // anew. Count does not use them up: the Select further down runs with the same clauses and
    // values without another Open.
    statement.Open(&m_connection);
    statement.AddColumnLong("ROH.ROID", &row.rohRoId, 0);
    statement.AddClause("FROM ROH ");
    statement.AddClause("WHERE ROH.ROSTATUS CONTAINING ? AND ROH.ROID < ?");
    statement.AddParameterText("Invoice");
    statement.AddParameterLong(100);
    EXPECT_EQ(statement.Count(), 2);
    ASSERT_EQ(statement.Select(), 0);
    std::vector<SQLUINTEGER> ids;
    while (statement.Fetch())
        ids.push_back(row.rohRoId);
    EXPECT_EQ(ids.size(), 2u);
    std::vector<std::string> texts = Executed();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0],
              "SELECT COUNT(*)  FROM ROH  WHERE ROH.ROSTATUS CONTAINING ? AND ROH.ROID < ?");
    for (const std::string& text : texts) {
        EXPECT_EQ(text.find("OR 1=1"), std::string::npos);
        EXPECT_EQ(text.find("Invoice"), std::string::npos);
    }
    // Each execution had both values bound.
    EXPECT_EQ(DriverCalls("param 1 text 'Invoice'"), 2);
    // All three executions bound 100: the first Count, the second Count and the Select. The text
    // 'Invoice' belongs to the last two.
    EXPECT_EQ(DriverCalls("param 2 long 100"), 3);
}

TEST_F(CorvelStatementTest, ATimestampMarkerSelectsToTheSecond) {
    kvtest::DialogWatcher watcher; // a refusal would show a box
    CCorvelRow row;
    CCorvelStatement statement;
    statement.Open(&m_connection);
    statement.AddColumnLong("ROH.ROID", &row.rohRoId, 0);
    statement.AddClause("FROM ROH ");
    statement.AddClause("WHERE ROH.CREATEDATE > ? AND ROH.CREATEDATE < ?");
    // Both bounds are exclusive. Between 05:06:06 and 05:06:08 only 05:06:07 is left in whole
    // seconds, so the single row shows that the seconds reach the server.
    TIMESTAMP_STRUCT from = {2020, 3, 4, 5, 6, 6, 0};
    TIMESTAMP_STRUCT to = {2020, 3, 4, 5, 6, 8, 0};
    statement.AddParameterTimestamp(from);
    statement.AddParameterTimestamp(to);
    ASSERT_EQ(statement.Select(), 0) << DriverLog();
    ASSERT_TRUE(statement.Fetch());
    EXPECT_EQ(row.rohRoId, 1u);
    EXPECT_FALSE(statement.Fetch());
    EXPECT_EQ(DriverCalls("param 1 timestamp 2020-03-04 05:06:06"), 1) << DriverLog();
}

TEST_F(CorvelStatementTest, NullColumnsReadTheirDefaultsAndALongTextArrivesCut) {
    kvtest::DialogWatcher watcher; // a refusal would show a box
    CCorvelRow row;
    CCorvelStatement statement;
    statement.Open(&m_connection);
    statement.AddColumnLong("ROH.ROID", &row.rohRoId, 0);
    // One row object takes every fetch, so a null column has to be overwritten with its default;
    // otherwise RO 5 could show a value left by an earlier RO. The buffer size counts the
    // terminator, which is why 1,100 characters arrive as 1023.
    statement.AddColumnText("ROH.RONOTE", row.rohRoNote, CCorvelRow::kTextSize, "");
    statement.AddColumnLong("ROH.ODOMETEROUT", &row.rohOdometerOut, 0);
    statement.AddColumnTimestamp("ROH.CREATEDATE", &row.rohCreateDate, kZeroTimestamp);
    statement.AddColumnDouble("VEH.CURRENTODOMILAGE", &row.vehCurrentOdoMilage, 0.0);
    statement.AddClause("FROM ROH ");
    statement.AddClause("LEFT JOIN VEH ON ROH.VEHID=VEH.VEHID");
    statement.AddClause("WHERE ROH.ROID IN (3, 4, 5, 6)");
    // The checks below name the ROs in turn, so the rows must arrive by id.
    statement.AddOrderBy("ROH.ROID");
    ASSERT_EQ(statement.Select(), 0);
    // RO 3: an 1,100-character note, cut to 1023, still a fetched row.
    ASSERT_TRUE(statement.Fetch());
    EXPECT_EQ(row.rohRoId, 3u);
    EXPECT_EQ(std::strlen(row.rohRoNote), 1023u);
    EXPECT_EQ(std::string(row.rohRoNote, 10), "Long note ");
    EXPECT_NE(row.rohOdometerOut, 0u);
    EXPECT_NE(row.vehCurrentOdoMilage, 0.0);
    ASSERT_TRUE(statement.Fetch());
    EXPECT_EQ(row.rohRoId, 4u);
    // RO 5: no note, no odometer out; its vehicle has no mileage.
    ASSERT_TRUE(statement.Fetch());
    EXPECT_EQ(row.rohRoId, 5u);
    EXPECT_STREQ(row.rohRoNote, "");
    EXPECT_EQ(row.rohOdometerOut, 0u);
    EXPECT_NE(row.rohCreateDate.year, 0);
    // RO 6: no creation date.
    ASSERT_TRUE(statement.Fetch());
    EXPECT_EQ(row.rohRoId, 6u);
    EXPECT_EQ(std::memcmp(&row.rohCreateDate, &kZeroTimestamp, sizeof(kZeroTimestamp)), 0);
    // FetchRow names the end of the rows; Fetch gives just false, as it also does for a statement
    // that was never opened.
    EXPECT_EQ(statement.FetchRow(), CCorvelStatement::kEndOfRows);
}

TEST_F(CorvelStatementTest, AStatementNeverOpenedOrOnAClosedConnectionCallsNoDriver) {
    CCorvelStatement never;
    EXPECT_EQ(never.Select(), 1);
    EXPECT_EQ(never.Execute("SELECT COUNT(*) FROM ROH"), 1);
    EXPECT_FALSE(never.Fetch());
    EXPECT_EQ(never.Count(), CCorvelStatement::kCountFailed);
    // Opened while the connection is up and used after the disconnect, so each call has to notice
    // the closed connection by itself. Close still reports success.
    CCorvelStatement closed;
    closed.Open(&m_connection);
    closed.AddClause("FROM ROH ");
    ASSERT_EQ(m_connection.Disconnect(), 0);
    kvtest::DialogWatcher watcher;
    EXPECT_EQ(closed.Execute("SELECT COUNT(*) FROM ROH"), 1);
    EXPECT_EQ(closed.Count(), CCorvelStatement::kCountFailed);
    EXPECT_FALSE(closed.Fetch());
    EXPECT_EQ(closed.Close(), 0);
    EXPECT_TRUE(Executed().empty());
    EXPECT_TRUE(watcher.Seen().empty());
}

TEST_F(CorvelStatementTest, ALostLinkClosesEveryConnectionAndSaysSo) {
    CCorvelConnection other;
    ASSERT_EQ(other.Connect(true), 0);
    CCorvelStatement statement;
    statement.Open(&m_connection);
    statement.AddClause("FROM ROH ");
    // Shows that the link works before the stop, so the failed count after it comes from the lost
    // server.
    EXPECT_EQ(statement.Count(), 2514);
    ASSERT_TRUE(StopServer());
    m_stopped = true;
    kvtest::DialogWatcher watcher;
    EXPECT_EQ(statement.Count(), CCorvelStatement::kCountFailed);
    EXPECT_FALSE(m_connection.IsConnected());
    // No statement ran on this connection; it is closed because the loss was met on m_connection.
    // Its own Connect then fails with 1 and adds no second box, since the boxes are collected
    // after it.
    EXPECT_FALSE(other.IsConnected());
    EXPECT_EQ(other.Connect(true), 1);
    auto seen = watcher.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, L"The connection to the CORVEL Tallis database has been lost, please "
                            L"restart the application to regain access to CORVEL. ");
}

TEST_F(CorvelStatementTest, RefusalsByStateGiveTheirResults) {
    // The lower-case 08s01 still counts as a lost link. Only the start of the box's text is
    // compared, because more text can follow, as after "Error: 42000 : ".
    struct Case {
        const char* state;
        int result;
        const wchar_t* shown; // the start of the box's text
    } cases[] = {
        {"08s01", CCorvelStatement::kLinkLost,
         L"The connection to the CORVEL Tallis database has been lost"},
        {"42000", CCorvelStatement::kRefused,
         L"An error has occured causing the connection to the CORVEL Tallis database to "
         L"beterminated. \nPlease restart the application to regain access to CORVEL Tallis. "
         L"\nError: 42000 : "},
        // A conversion state does not make a refusal a success.
        {"22008", CCorvelStatement::kRefused, L"An error has occured"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // A new object for each case, since a refusal closes its connection for good. The block
        // stays with that object: the next case's Connect succeeds again.
        CCorvelConnection connection;
        ASSERT_EQ(connection.Connect(true), 0);
        CCorvelStatement statement;
        statement.Open(&connection);
        kvtest::DialogWatcher watcher;
        // Set after Connect and Open, so the refusal meets the Execute below, and after the
        // watcher starts, so its box is recorded.
        RefuseExecution(1, c.state);
        EXPECT_EQ(statement.Execute("SELECT COUNT(*) FROM ROH"), c.result);
        EXPECT_TRUE(statement.Handle() == SQL_NULL_HSTMT);
        EXPECT_TRUE(connection.IsClosedForGood());
        auto seen = watcher.Seen();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].text.rfind(c.shown, 0), 0u)
            << std::string(seen[0].text.begin(), seen[0].text.end());
    }
}

} // namespace
} // namespace kvcorveltest
