// The Corvel connection against the test run's own Firebird server, reached
// through the host's driver manager and the test ODBC driver, whose log shows
// what reached the driver.
#include "CorvelPeer.h"

#include "corvel/Corvel.h"

#include "kvtesting/DialogWatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace kvcorveltest {
namespace {

// Exercises connecting, disconnecting and the process-wide closing of connections, judged by
// return codes, the connect lines in the driver's log and the message boxes seen on screen.
// Connect is expected to return 0 when connected, 1 on an object closed for good, 5 when a setting
// is missing and 6 when the connection cannot be made. Its argument set to true asks for silence,
// which covers a failed connection but not a missing value.
constexpr wchar_t kCantConnect[] =
    L"Cant connect to CORVEL Server\n Please verify that the Firebird Service is running and "
    L"that the Firebird ODBC Driver is installed";

// Adds nothing to the base; it gives these cases a suite name of their own.
class CorvelConnect : public CorvelPeer {};

// Needs no server, hence TEST without the fixture. A value containing ";" is put in braces and a
// "}" inside it is doubled, so "a}b;DBNAME=x" becomes "{a}}b;DBNAME=x}" and its DBNAME stays part
// of the password. Slashes, colons and backslashes alone cause no quoting, and an empty password
// leaves "PWD=".
TEST(CorvelConnectString, ValuesWithSeparatorsAreBraceQuoted) {
    struct Case {
        const char *user, *password, *path, *expected;
    } cases[] = {
        {"reporter", "s3cret", "localhost/3050:/db/shop.fdb",
         "DRIVER=Firebird/InterBase(r) driver;UID=reporter;PWD=s3cret;"
         "DBNAME=localhost/3050:/db/shop.fdb"},
        {"reporter", "pa;ss", "C:\\db\\shop.fdb",
         "DRIVER=Firebird/InterBase(r) driver;UID=reporter;PWD={pa;ss};DBNAME=C:\\db\\shop.fdb"},
        {"reporter", "a}b;DBNAME=x", "p",
         "DRIVER=Firebird/InterBase(r) driver;UID=reporter;PWD={a}}b;DBNAME=x};DBNAME=p"},
        {"rep;orter", "", "C:\\a;b.fdb",
         "DRIVER=Firebird/InterBase(r) driver;UID={rep;orter};PWD=;DBNAME={C:\\a;b.fdb}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        EXPECT_STREQ(CCorvelConnection::BuildConnectString(c.user, c.password, c.path), c.expected);
    }
}

TEST_F(CorvelConnect, TheStoredAccountConnectsAndASecondConnectCallsNoDriver) {
    CCorvelConnection connection;
    ASSERT_EQ(connection.Connect(true), 0) << DriverLog();
    EXPECT_TRUE(connection.IsConnected());
    EXPECT_EQ(connection.Connect(true), 0);
    // The password with a ";" reached the driver whole, and once.
    EXPECT_EQ(DriverCalls("connect UID=reporter PWDLEN=5 DBNAME=" + ServerPath()), 1)
        << DriverLog();
    EXPECT_EQ(connection.Disconnect(), 0);
    EXPECT_FALSE(connection.IsConnected());
    // Disconnecting an object that is not connected counts as success.
    EXPECT_EQ(connection.Disconnect(), 0);
    EXPECT_TRUE(connection.TestConnection());
    EXPECT_FALSE(connection.IsConnected());
    // One connect from the first Connect and one from TestConnection, which opens a connection of
    // its own accord and leaves the object disconnected.
    EXPECT_EQ(DriverCalls("connect "), 2);
}

TEST_F(CorvelConnect, WithTheServerStoppedASilentConnectShowsNothingAndALoudOneTheBox) {
    ASSERT_TRUE(StopServer());
    m_stopped = true;
    // One watcher covers both halves, so the single box counted at the end must come from the loud
    // attempt.
    kvtest::DialogWatcher watcher;
    {
        CCorvelConnection connection;
        EXPECT_EQ(connection.Connect(true), 6);
        EXPECT_FALSE(connection.IsConnected());
        EXPECT_FALSE(connection.TestConnection());
    }
    EXPECT_TRUE(watcher.Seen().empty());
    CCorvelConnection loud;
    EXPECT_EQ(loud.Connect(false), 6);
    auto seen = watcher.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, L"ERROR");
    EXPECT_EQ(seen[0].text, kCantConnect);
}

TEST_F(CorvelConnect, AMissingKeyIsSilentAndAMissingValueIsShownEvenWhenSilent) {
    kvtest::DialogWatcher watcher;
    RemoveServerKey();
    CCorvelConnection connection;
    EXPECT_EQ(connection.Connect(false), 5);
    EXPECT_TRUE(watcher.Seen().empty());
    // Writing a path brings the key back; removing just the value then leaves a key without its
    // server path, the second situation under test.
    SetServerPath("x");
    RemoveServerPathValue();
    EXPECT_EQ(connection.Connect(true), 5);
    auto seen = watcher.Seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, L"ERROR");
    EXPECT_EQ(seen[0].text, L"Cant find CORVEL serverPath");
    // Both failures come from reading the settings, before the driver is asked for anything.
    EXPECT_EQ(DriverCalls("connect "), 0);
}

TEST_F(CorvelConnect, ARefusedConnectFailsOnlyThatAttempt) {
    CCorvelConnection sound;
    ASSERT_EQ(sound.Connect(true), 0);
    // No server listens on port 1.
    std::string path = ServerPath();
    // Keeps what follows the first colon: "localhost/3050:/db/shop.fdb" becomes
    // "localhost/1:/db/shop.fdb".
    SetServerPath("localhost/1:" + path.substr(path.find(':') + 1));
    CCorvelConnection refused;
    EXPECT_EQ(refused.Connect(true), 6);
    EXPECT_FALSE(refused.IsConnected());
    // A failed attempt must not lock the object, nor touch the connection that is already open.
    EXPECT_FALSE(refused.IsClosedForGood());
    EXPECT_TRUE(sound.IsConnected());
    EXPECT_FALSE(sound.IsClosedForGood());
    EXPECT_EQ(sound.Disconnect(), 0);
}

TEST_F(CorvelConnect, CloseAllLocksEveryExistingObjectButNotNewOnes) {
    CCorvelConnection first, second;
    ASSERT_EQ(first.Connect(true), 0);
    {
        // Destroyed before the closing: the list no longer holds it.
        CCorvelConnection gone;
        ASSERT_EQ(gone.Connect(true), 0);
        EXPECT_EQ(gone.Disconnect(), 0);
    }
    CCorvelConnection::CloseAllConnections();
    EXPECT_FALSE(first.IsConnected());
    EXPECT_TRUE(first.IsClosedForGood());
    // This object never connected, so objects are listed from their construction and not from
    // their first connect.
    EXPECT_TRUE(second.IsClosedForGood());
    // Taken after the closing, so that the two refused calls can be shown not to reach the driver.
    const int connects = DriverCalls("connect ");
    EXPECT_EQ(first.Connect(true), 1);
    EXPECT_EQ(second.Connect(true), 1);
    EXPECT_EQ(DriverCalls("connect "), connects);
    CCorvelConnection later;
    EXPECT_EQ(later.Connect(true), 0);
    EXPECT_EQ(later.Disconnect(), 0);
}

TEST_F(CorvelConnect, TheListStaysWholeWhileTwoThreadsChangeIt) {
    // A worker makes and drops connections while this thread closes all.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i) {
            CCorvelConnection connection;
            // The result is ignored: the other thread may lock this object before it connects, so
            // both outcomes are valid.
            connection.Connect(true);
            connection.Disconnect();
        }
        done = true;
    });
    while (!done) {
        // Constructed before the closing on the same thread, so it must be locked whatever the
        // worker is doing.
        CCorvelConnection mine;
        CCorvelConnection::CloseAllConnections();
        EXPECT_TRUE(mine.IsClosedForGood());
    }
    worker.join();
    CCorvelConnection after;
    EXPECT_EQ(after.Connect(true), 0);
    EXPECT_EQ(after.Disconnect(), 0);
}

TEST_F(CorvelConnect, CheckSQLResultAcceptsOnlySuccessCodes) {
    CCorvelConnection connection;
    ASSERT_EQ(connection.Connect(true), 0);
    SQLHSTMT statement = SQL_NULL_HSTMT;
    // Allocated directly on the connection's handle, so it has to be freed before the disconnect
    // at the end.
    ASSERT_TRUE(SQL_SUCCEEDED(::SQLAllocHandle(SQL_HANDLE_STMT, connection.Handle(), &statement)));
    // The driver manager reports the ODBC 2 state 22005 as its ODBC 3 name.
    struct Case {
        const char *refused, *seen;
    } cases[] = {{"22008", "22008"}, {"22005", "22018"}, {"NA000", "NA000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused);
        // A refusal whose first state is a conversion state is still a refusal.
        RefuseExecution(1, c.refused);
        SQLRETURN rc = ::SQLExecDirect(statement, (SQLCHAR*)"SELECT COUNT(*) FROM ROH", SQL_NTS);
        CStringArray states, messages;
        EXPECT_FALSE(
            CCorvelConnection::CheckSQLResult(rc, statement, SQL_HANDLE_STMT, states, messages));
        ASSERT_GE(states.GetSize(), 1);
        EXPECT_STREQ(states[0], c.seen);
        // rfind with position 0 tests for a prefix: the message must begin with the state as
        // reported, "22018" for a refused "22005".
        EXPECT_EQ(std::string(messages[0]).rfind(std::string("Error: ") + c.seen + " : ", 0), 0u);
        // The arrays still hold the refusal's entries here, so the empty sizes below show that a
        // successful check clears them.
        EXPECT_TRUE(CCorvelConnection::CheckSQLResult(SQL_SUCCESS, statement, SQL_HANDLE_STMT,
                                                      states, messages));
        EXPECT_EQ(states.GetSize(), 0);
        EXPECT_EQ(messages.GetSize(), 0);
    }
    ::SQLFreeHandle(SQL_HANDLE_STMT, statement);
    EXPECT_EQ(connection.Disconnect(), 0);
}

} // namespace
} // namespace kvcorveltest
