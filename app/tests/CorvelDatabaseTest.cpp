// The Corvel connection against the test run's own Firebird server, reached
// through the host's driver manager and the test ODBC driver, whose log shows
// what reached the driver.
#include "corvel/Corvel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr char kServerKey[] = "software\\corvel\\tallis";

// This slot's peer: the folder the Wine wrapper names, as a Windows path.
std::string SlotDir() {
    // The variable holds a Unix path, and Wine shows the Unix root as drive Z:, so "/tmp/slot1"
    // becomes "Z:\tmp\slot1".
    const char* dir = getenv("KV_CORVEL_DIR");
    std::string path = dir ? dir : "";
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return "Z:" + path;
}

// A file that doesn't exist reads as an empty string, so a log the driver hasn't written yet
// counts as no calls. Binary mode keeps the bytes as they are.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test talks to the driver through files in the slot's folder: the control file tells it
// where to log and what to refuse, and the log tells what it was asked. Credential and server key
// are set in SetUp and removed in TearDown.
class CorvelDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come first: further down the variable's value is joined to a string, which a null
        // pointer wouldn't survive.
        ASSERT_NE(getenv("KV_CORVEL_DIR"), nullptr) << "run under the build's Wine wrapper";
        // Named after the running test, so calls logged by one test aren't counted in another.
        m_log = SlotDir() + "\\driver-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
        ::DeleteFileA(m_log.c_str());
        // The driver reads a Unix path.
        std::string unixLog = getenv("KV_CORVEL_DIR") + std::string("/driver-") +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                              ".log";
        // Truncating drops any instruction left from before. The temporary stream closes at the
        // end of the statement, so the file is complete before the first connection.
        std::ofstream(SlotDir() + "\\control", std::ios::trunc) << "log " << unixLog << "\n";
        // The semicolon is chosen because it also separates the parts of a connection string; a
        // password cut there would be 2 bytes long instead of 5.
        StoreCredential("reporter", "pa;ss");
        // The file's content goes into the registry unchanged, so a line end in it would become
        // part of the path.
        SetServerPath(ReadText(SlotDir() + "\\serverpath"));
    }
    void TearDown() override {
        std::ofstream(SlotDir() + "\\control", std::ios::trunc);
        ::CredDeleteA(CCorvelConnection::kCredentialTarget, CRED_TYPE_GENERIC, 0);
        ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kServerKey);
        ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, kServerKey);
    }
    static void StoreCredential(const char* user, const std::string& secret) {
        CREDENTIALA cred{};
        cred.Type = CRED_TYPE_GENERIC;
        cred.TargetName = const_cast<char*>(CCorvelConnection::kCredentialTarget);
        cred.UserName = const_cast<char*>(user);
        cred.CredentialBlobSize = static_cast<DWORD>(secret.size());
        cred.CredentialBlob = reinterpret_cast<BYTE*>(const_cast<char*>(secret.data()));
        cred.Persist = CRED_PERSIST_LOCAL_MACHINE;
        ASSERT_TRUE(::CredWriteA(&cred, 0)) << ::GetLastError();
    }
    static void SetServerPath(const std::string& path) {
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kServerKey, 0, nullptr, 0, KEY_WRITE,
                                    nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ::RegSetValueExA(key, "serverpath", 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                         static_cast<DWORD>(path.size() + 1));
        ::RegCloseKey(key);
    }
    // Counts log lines that begin with the given text. The log is read afresh on each call, so a
    // test can compare counts before and after a step.
    int DriverCalls(const std::string& what) const {
        std::istringstream lines(ReadText(m_log));
        int count = 0;
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(what, 0) == 0)
                ++count;
        return count;
    }
    std::string m_log;
};

TEST_F(CorvelDatabase, TheStoredAccountConnectsAndASecondConnectCallsNoDriver) {
    CCorvelConnection connection;
    ASSERT_EQ(connection.Connect(true), 0);
    EXPECT_TRUE(connection.IsConnected());
    // An object that is already connected answers 0 again. The log check below shows that the
    // driver was asked once, and it comes before TestConnection so that only these two calls are
    // counted.
    EXPECT_EQ(connection.Connect(true), 0);
    // The password with a ";" reached the driver whole, and once.
    EXPECT_EQ(DriverCalls("connect UID=reporter PWDLEN=5 DBNAME=localhost/"), 1) << ReadText(m_log);
    EXPECT_EQ(connection.Disconnect(), 0);
    EXPECT_FALSE(connection.IsConnected());
    // Succeeds with the same account and leaves the object disconnected, as it was before the
    // call.
    EXPECT_TRUE(connection.TestConnection());
    EXPECT_FALSE(connection.IsConnected());
}

TEST_F(CorvelDatabase, ARefusedConnectFailsOnlyThatAttempt) {
    CCorvelConnection sound;
    // Connected before the path changes, so it shows whether another object's failure disturbs an
    // open connection.
    ASSERT_EQ(sound.Connect(true), 0);
    // No server listens on port 1.
    SetServerPath("localhost/1:" + ReadText(SlotDir() + "\\serverpath")
                                       .substr(ReadText(SlotDir() + "\\serverpath").find(':') + 1));
    // The path now differs only before its first colon: "localhost/3050:/db/shop.fdb", for
    // example, becomes "localhost/1:/db/shop.fdb". The database part and the account stay valid,
    // so the port alone causes the failure.
    CCorvelConnection refused;
    EXPECT_EQ(refused.Connect(true), 6);
    EXPECT_FALSE(refused.IsConnected());
    EXPECT_FALSE(refused.TestConnection());
    EXPECT_TRUE(sound.IsConnected());
    // A refused attempt must not set the lasting closed state that CloseAllConnections puts on
    // objects.
    EXPECT_FALSE(sound.IsClosedForGood());
    EXPECT_EQ(sound.Disconnect(), 0);
}

TEST_F(CorvelDatabase, CloseAllLocksEveryExistingObjectButNotNewOnes) {
    // The second object never connects before the closing. It is there to show that existing at
    // that moment is enough to be locked.
    CCorvelConnection first, second;
    ASSERT_EQ(first.Connect(true), 0);
    CCorvelConnection::CloseAllConnections();
    EXPECT_FALSE(first.IsConnected());
    // Taken after the closing. An equal count below proves that both refused attempts returned 1
    // without reaching the driver.
    const int connects = DriverCalls("connect ");
    EXPECT_EQ(first.Connect(true), 1);
    EXPECT_EQ(second.Connect(true), 1);
    EXPECT_EQ(DriverCalls("connect "), connects);
    // Constructed after the closing, so the lock doesn't apply to it and it connects normally.
    CCorvelConnection later;
    EXPECT_EQ(later.Connect(true), 0);
    EXPECT_EQ(later.Disconnect(), 0);
}

TEST_F(CorvelDatabase, CheckSQLResultAcceptsOnlySuccessCodes) {
    CCorvelConnection connection;
    ASSERT_EQ(connection.Connect(true), 0);
    SQLHSTMT statement = SQL_NULL_HSTMT;
    ASSERT_TRUE(SQL_SUCCEEDED(::SQLAllocHandle(SQL_HANDLE_STMT, connection.Handle(), &statement)));
    // A refusal whose first state is a conversion state is still a refusal.
    std::ofstream(SlotDir() + "\\control", std::ios::app) << "refuse 1 22008\n";
    // The refusal was appended to the control file, which keeps SetUp's log line in place. It
    // applies to the statement run here, so the failure comes from the driver and not from the SQL
    // text.
    SQLRETURN rc = ::SQLExecDirect(statement, (SQLCHAR*)"SELECT COUNT(*) FROM ROH", SQL_NTS);
    CStringArray states, messages;
    EXPECT_FALSE(
        CCorvelConnection::CheckSQLResult(rc, statement, SQL_HANDLE_STMT, states, messages));
    // Fatal, because the first state and message are read next.
    ASSERT_GE(states.GetSize(), 1);
    EXPECT_STREQ(states[0], "22008");
    EXPECT_EQ(std::string(messages[0]).rfind("Error: 22008 : ", 0), 0u);
    // The statement handle may still hold the refusal's diagnostics, and both arrays are still
    // filled. A success code must win over the handle and empty the list of states.
    EXPECT_TRUE(CCorvelConnection::CheckSQLResult(SQL_SUCCESS, statement, SQL_HANDLE_STMT, states,
                                                  messages));
    EXPECT_EQ(states.GetSize(), 0);
    ::SQLFreeHandle(SQL_HANDLE_STMT, statement);
    // Comes after the statement is freed, since a statement handle belongs to its connection.
    EXPECT_EQ(connection.Disconnect(), 0);
}

} // namespace
