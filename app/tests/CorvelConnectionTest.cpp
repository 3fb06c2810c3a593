// The Corvel connection's account and its start-up test. No Firebird server
// is reachable here, so the connection itself always fails; what is checked
// is where the account comes from and that nothing of it is left in the
// program's settings.
#include "corvel/Corvel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Lies under HKEY_LOCAL_MACHINE, so the tests need the right to write there. The server path is
// its "serverpath" value.
constexpr char kServerKey[] = "software\\corvel\\tallis";
constexpr char kSettingsKey[] = "Software\\Darnovel\\Kelvarin\\User Preferences\\Settings";

// Starts and ends each test without a stored credential or server key. Results of the deletions
// are ignored, since having nothing to delete is the usual case.
class CorvelAccount : public ::testing::Test {
protected:
    void SetUp() override {
        ::CredDeleteA(CCorvelConnection::kCredentialTarget, CRED_TYPE_GENERIC, 0);
        ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kServerKey);
    }
    void TearDown() override {
        ::CredDeleteA(CCorvelConnection::kCredentialTarget, CRED_TYPE_GENERIC, 0);
        ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, kServerKey);
        ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, kServerKey);
    }
    // Writing to the same target again replaces the earlier credential. A failed ASSERT leaves
    // only this helper, and the calling test goes on.
    static void StoreCredential(const char* user, const std::string& secret) {
        CREDENTIALA cred{};
        cred.Type = CRED_TYPE_GENERIC;
        cred.TargetName = const_cast<char*>(CCorvelConnection::kCredentialTarget);
        cred.UserName = const_cast<char*>(user);
        // The length of the secret in bytes without a terminating null, so "pa;ss" is stored as 5
        // bytes.
        cred.CredentialBlobSize = static_cast<DWORD>(secret.size());
        cred.CredentialBlob = reinterpret_cast<BYTE*>(const_cast<char*>(secret.data()));
        cred.Persist = CRED_PERSIST_LOCAL_MACHINE;
        ASSERT_TRUE(::CredWriteA(&cred, 0)) << ::GetLastError();
    }
    // Creates the key if it isn't there. The value's size includes the terminating null, as REG_SZ
    // data requires.
    static void SetServerPath(const char* path) {
        HKEY key = nullptr;
        ASSERT_EQ(::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kServerKey, 0, nullptr, 0, KEY_WRITE,
                                    nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ::RegSetValueExA(key, "serverpath", 0, REG_SZ, reinterpret_cast<const BYTE*>(path),
                         static_cast<DWORD>(strlen(path) + 1));
        ::RegCloseKey(key);
    }
};

TEST_F(CorvelAccount, ConnectionStringHasItsFixedForm) {
    EXPECT_STREQ(CCorvelConnection::BuildConnectString("reporter", "s3cret", "C:\\db\\shop.fdb"),
                 "DRIVER=Firebird/InterBase(r) driver;UID=reporter;PWD=s3cret;"
                 "DBNAME=C:\\db\\shop.fdb");
}

TEST_F(CorvelAccount, WithoutAStoredCredentialTheDefaultUserAndNoPasswordAreUsed) {
    CString user, password;
    // SetUp has removed the credential, so what comes back are the defaults alone.
    CCorvelConnection::ReadCorvelCredentials(user, password);
    EXPECT_STREQ(user, "reporter");
    EXPECT_TRUE(password.IsEmpty());
}

TEST_F(CorvelAccount, TheAccountComesFromTheProtectedCredentialStore) {
    StoreCredential("shopreader", "pa;ss");
    CString user, password;
    CCorvelConnection::ReadCorvelCredentials(user, password);
    EXPECT_STREQ(user, "shopreader");
    EXPECT_STREQ(password, "pa;ss");
    // User and password fall back separately: an empty user name gives "reporter", while the
    // password stored with it is still used.
    StoreCredential("", "other");
    CCorvelConnection::ReadCorvelCredentials(user, password);
    EXPECT_STREQ(user, "reporter");
    EXPECT_STREQ(password, "other");
}

TEST_F(CorvelAccount, APasswordLeftInTheSettingsIsIgnored) {
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // The array's size counts the terminating null, 14 bytes for 13 characters. With the
    // credential removed by SetUp, a non-empty password could only have come from this value.
    const char planted[] = "from-settings";
    ::RegSetValueExA(key, "Corvel Password", 0, REG_SZ, reinterpret_cast<const BYTE*>(planted),
                     sizeof(planted));
    CString user, password;
    CCorvelConnection::ReadCorvelCredentials(user, password);
    EXPECT_TRUE(password.IsEmpty());
    ::RegDeleteValueA(key, "Corvel Password");
    ::RegCloseKey(key);
}

TEST_F(CorvelAccount, TheStartUpTestFailsQuietlyAndLeavesTheObjectDisconnected) {
    StoreCredential("shopreader", "secret");
    // The pass without a path has to come first: SetServerPath leaves the key in place until
    // TearDown, so in the other order both passes would find it.
    for (bool withPath : {false, true}) {
        SCOPED_TRACE(withPath);
        if (withPath)
            SetServerPath("C:\\corvel\\shop.fdb");
        CCorvelConnection connection;
        EXPECT_FALSE(connection.TestConnection());
        EXPECT_FALSE(connection.IsConnected());
        // Connect reports the step that failed as a number, unlike TestConnection, which only says
        // yes or no.
        int code = connection.Connect(true);
        // Without the key: the path step; with it: the driver (or the
        // driver manager itself when the prefix has none).
        if (withPath)
            EXPECT_TRUE(code == 6 || code == 1) << code;
        else
            EXPECT_TRUE(code == 5 || code == 1) << code;
        EXPECT_FALSE(connection.IsConnected());
        // Disconnecting an object that never connected counts as success.
        EXPECT_EQ(connection.Disconnect(), 0);
    }
}

} // namespace
