// The shop's users on the program's real "Users" key: listing, the current
// user across restarts, saving the user database dialog's list, importing a
// partner's technicians and the administrative right of the current user.
#include "AdministratorsGroup.h"
#include "SettingsFixture.h"
#include "SettingsServices.h"
#include "TextFunctions.h"
#include "UserInfo.h"

#include <map>
#include <vector>

namespace kvtest {
namespace {

std::string Str(const CString& s) {
    return std::string(s);
}

BOOL g_member = TRUE;
BOOL PretendMembership() {
    return g_member;
}

CUserInfo MakeUser(long id, const char* last, const char* first, const char* number,
                   BYTE administrative) {
    CUserInfo user;
    user.m_nUserID = id;
    user.m_strLastName = last;
    user.m_strFirstName = first;
    user.m_strTechNumber = number;
    user.m_bAdministrative = administrative;
    return user;
}

class UserSettingsTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        g_member = TRUE;
    }

    std::string UsersKey() const { return Machine("Users"); }
    std::string UserKey(long id) const { return Machine("Users\\" + std::to_string(id)); }

    void StoreUser(long id, const std::string& last, const std::string& first,
                   const std::string& number, DWORD administrative) {
        WriteString(UserKey(id), "User Last Name", last);
        WriteString(UserKey(id), "User First Name", first);
        WriteString(UserKey(id), "User ID", number);
        WriteDword(UserKey(id), "User Administrative", administrative);
    }

    // A new start of the program with the membership check played by the test.
    void RestartWithMembership(BOOL member) {
        g_member = member;
        settings = std::make_unique<CKelvarinSettings>();
        settings->SetAdministratorCheck(PretendMembership);
        settings->Load();
    }

    // id -> "last|first|number|administrative" as stored.
    std::map<long, std::string> Stored() const {
        std::map<long, std::string> users;
        for (const std::string& name : SubKeyNames(UsersKey())) {
            long id = std::atol(name.c_str());
            if (id <= 0)
                continue;
            const std::string key = UserKey(id);
            users[id] = ReadRaw(key, "User Last Name").AsString() + "|" +
                        ReadRaw(key, "User First Name").AsString() + "|" +
                        ReadRaw(key, "User ID").AsString() + "|" +
                        std::to_string(ReadRaw(key, "User Administrative").AsDword());
        }
        return users;
    }

    DWORD StoredCurrentId() const { return ReadRaw(UsersKey(), "Current User ID").AsDword(); }
};

TEST(UserDisplayName, LeavesOutWhatIsEmpty) {
    const struct {
        const char *last, *first, *number, *expected;
    } cases[] = {
        {"Smith", "John", "42", "Smith, John [42]"},
        {"Smith", "", "42", "Smith [42]"},
        {"", "John", "42", "John [42]"},
        {"", "", "42", "[42]"},
        {"Smith", "", "", "Smith"},
        {"", "John", "", "John"},
        {"Smith", "John", "", "Smith, John"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        CString text = "left over";
        FormatUserDisplayName(c.last, c.first, c.number, text);
        EXPECT_EQ(Str(text), c.expected) << c.last << "/" << c.first << "/" << c.number;
    }
}

// Saving rewrites a name changed only in case, so the comparison it uses
// must see case.
TEST(UserNameCompare, CollationSeesCase) {
    EXPECT_EQ(CompareCollate("John", "John"), 0);
    EXPECT_NE(CompareCollate("John", "john"), 0);
    EXPECT_LT(CompareCollate("Adams", "Brown"), 0);
    EXPECT_GT(CompareCollate("Brown", "Adams"), 0);
    EXPECT_EQ(CompareNoCaseCollate("John", "john"), 0);
}

TEST_F(UserSettingsTest, ListHoldsOnlyCompleteUsersWithPositiveIds) {
    StoreUser(3, "Smith", "John", "42", 1);
    StoreUser(12, "Doe", "Jane", "7", 0);
    StoreUser(-4, "Negative", "Id", "1", 1);
    StoreUser(0, "Generic", "Key", "0", 1);
    WriteString(Machine("Users\\Spare"), "User Last Name", "Not a number");
    WriteString(UserKey(20), "User Last Name", "Incomplete");
    WriteString(UserKey(20), "User First Name", "Missing");
    WriteString(UserKey(20), "User ID", "the flag");
    CUserInfoArray users;
    settings->GetUserList(users);
    std::map<long, std::string> listed;
    for (INT_PTR i = 0; i < users.GetSize(); ++i)
        listed[users[i].m_nUserID] =
            Str(users[i].m_strLastName) + "|" + Str(users[i].m_strFirstName) + "|" +
            Str(users[i].m_strTechNumber) + "|" + std::to_string(users[i].m_bAdministrative);
    const std::map<long, std::string> expected = {{3, "Smith|John|42|1"}, {12, "Doe|Jane|7|0"}};
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(settings->GetUserCount(), 2);
    CUserInfo user;
    EXPECT_FALSE(settings->ReadUser(20, user));
    EXPECT_FALSE(settings->ReadUser(0, user));
    EXPECT_FALSE(settings->ReadUser(99, user));
}

TEST_F(UserSettingsTest, AnEmptyUsersKeyLeavesTheGenericAdministratorCurrent) {
    CUserInfoArray users;
    settings->GetUserList(users);
    EXPECT_EQ(users.GetSize(), 0);
    EXPECT_EQ(settings->GetUserCount(), 0);
    EXPECT_EQ(settings->GetCurrentUserID(), 0);
    EXPECT_EQ(Str(settings->GetCurrentUserName()), "Generic User");
    EXPECT_TRUE(settings->IsCurrentUserAdministrative());
    EXPECT_EQ(StoredCurrentId(), 0u);
    CUserInfo generic;
    settings->GetGenericUser(generic);
    EXPECT_EQ(generic.m_nUserID, 0);
    EXPECT_EQ(Str(generic.m_strLastName), "Generic User");
    EXPECT_EQ(Str(generic.m_strFirstName), "");
    EXPECT_EQ(Str(generic.m_strTechNumber), "");
    EXPECT_EQ(generic.m_bAdministrative, 1);
}

TEST_F(UserSettingsTest, TheCurrentUserSurvivesARestartUntilItIsGone) {
    StoreUser(5, "Smith", "John", "42", 0);
    StoreUser(8, "Doe", "", "", 1);
    settings->SetCurrentUser(5);
    EXPECT_EQ(StoredCurrentId(), 5u);
    Restart();
    EXPECT_EQ(settings->GetCurrentUserID(), 5);
    EXPECT_EQ(Str(settings->GetCurrentUserName()), "Smith, John [42]");
    EXPECT_EQ(Str(settings->GetCurrentUserKey()), kProductKey + "Users\\5\\");
    EXPECT_FALSE(settings->IsCurrentUserAdministrative());
    EXPECT_EQ(settings->GetUserCount(), 2);

    // An id that no longer exists falls back to the generic user.
    DeleteTree(UserKey(5));
    Restart();
    EXPECT_EQ(settings->GetCurrentUserID(), 0);
    EXPECT_EQ(Str(settings->GetCurrentUserName()), "Generic User");
    EXPECT_EQ(Str(settings->GetCurrentUserKey()), kProductKey + "Users\\0\\");
    EXPECT_EQ(StoredCurrentId(), 0u);

    const long missing[] = {99, -3, 0};
    for (long id : missing) {
        settings->SetCurrentUser(8);
        ASSERT_EQ(settings->GetCurrentUserID(), 8);
        settings->SetCurrentUser(id);
        EXPECT_EQ(settings->GetCurrentUserID(), 0) << id;
        EXPECT_EQ(StoredCurrentId(), 0u) << id;
        EXPECT_EQ(Str(settings->GetCurrentUserName()), "Generic User") << id;
    }
}

TEST_F(UserSettingsTest, SavingTheDialogsListAddsRenamesAndDeletes) {
    StoreUser(2, "Smith", "john", "42", 0);
    StoreUser(4, "Doe", "Jane", "7", 1);
    StoreUser(6, "Brown", "Bob", "9", 0);
    WriteString(UserKey(9), "User Last Name", "Half written");
    CUserInfoArray list;
    list.Add(MakeUser(-1, "Adams", "Ann", "1", 1));
    list.Add(MakeUser(2, "Smith", "John", "42", 1)); // first name differs only in case
    list.Add(MakeUser(-1, "\tZed\x01", "Zoe", " 3 ", 0));
    list.Add(MakeUser(4, "Doe", "Jane", "7", 1));
    EXPECT_EQ(settings->SaveUserList(list), 3);
    // New rows get the next ids in row order, written back into the list.
    EXPECT_EQ(list[0].m_nUserID, 7);
    EXPECT_EQ(list[2].m_nUserID, 8);
    const std::map<long, std::string> expected = {
        {2, "Smith|John|42|1"}, {4, "Doe|Jane|7|1"}, {7, "Adams|Ann|1|1"}, {8, "Zed|Zoe|3|0"}};
    EXPECT_EQ(Stored(), expected) << "user 6 and the half-written key 9 are gone";
    EXPECT_EQ(settings->GetUserCount(), 4);
    EXPECT_TRUE(KeyExists(UserKey(0)));
}

// Under a volatile "Users" key the registry refuses every lasting sub-key, so
// writing a new user fails while the users already stored stay readable.
TEST_F(UserSettingsTest, ANewUserThatCannotBeWrittenStopsTheSaveAndDeletesNobody) {
    DeleteTree(UsersKey());
    const std::string sub = UsersKey().substr(std::string("HKEY_LOCAL_MACHINE\\").size());
    for (const std::string& name : {sub, sub + "\\2", sub + "\\4", sub + "\\6"}) {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS,
                  ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, name.c_str(), 0, nullptr,
                                    REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &key, nullptr))
            << name;
        ::RegCloseKey(key);
    }
    StoreUser(2, "Smith", "John", "42", 0);
    StoreUser(4, "Doe", "Jane", "7", 0);
    StoreUser(6, "Brown", "Bob", "9", 0);
    settings->SetCurrentUser(6);
    CUserInfoArray list;
    list.Add(MakeUser(2, "Smith", "John", "43", 0));
    list.Add(MakeUser(-1, "Adams", "Ann", "1", 1));
    list.Add(MakeUser(-1, "Zed", "Zoe", "3", 0));
    list.Add(MakeUser(4, "Doe", "Janet", "7", 0));
    settings->SaveUserList(list);
    const std::map<long, std::string> expected = {
        {2, "Smith|John|43|0"}, {4, "Doe|Janet|7|0"}, {6, "Brown|Bob|9|0"}};
    EXPECT_EQ(Stored(), expected) << "user 6, left out of the list, is kept";
    EXPECT_EQ(list[1].m_nUserID, -1) << "no id is handed out for a user not stored";
    EXPECT_EQ(list[2].m_nUserID, -1);
    EXPECT_EQ(settings->GetUserCount(), 3);
    EXPECT_EQ(settings->GetCurrentUserID(), 6);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "A new user could not be saved.  No user was deleted; the users "
                           "already stored keep their changes.");
    DeleteTree(UsersKey()); // the lasting key comes back when the fixture restores it
}

TEST_F(UserSettingsTest, DeletingTheCurrentUserMakesTheGenericUserCurrent) {
    StoreUser(2, "Smith", "John", "42", 0);
    StoreUser(3, "Doe", "Jane", "7", 0);
    settings->SetCurrentUser(3);
    ASSERT_FALSE(settings->IsCurrentUserAdministrative());
    CUserInfoArray list;
    list.Add(MakeUser(2, "Smith", "John", "42", 0));
    settings->SaveUserList(list);
    EXPECT_EQ(settings->GetCurrentUserID(), 0);
    EXPECT_EQ(StoredCurrentId(), 0u);
    EXPECT_EQ(Str(settings->GetCurrentUserName()), "Generic User");
    EXPECT_TRUE(settings->IsCurrentUserAdministrative());
    EXPECT_FALSE(KeyExists(UserKey(3)));
}

TEST_F(UserSettingsTest, RenamingTheCurrentUserKeepsItCurrentUnderTheNewName) {
    StoreUser(2, "Smith", "John", "42", 0);
    settings->SetCurrentUser(2);
    CUserInfoArray list;
    list.Add(MakeUser(2, "Smythe", "John", "43", 1));
    settings->SaveUserList(list);
    EXPECT_EQ(settings->GetCurrentUserID(), 2);
    EXPECT_EQ(StoredCurrentId(), 2u);
    EXPECT_EQ(Str(settings->GetCurrentUserName()), "Smythe, John [43]");
    EXPECT_TRUE(settings->IsCurrentUserAdministrative());
}

TEST_F(UserSettingsTest, ImportedTechniciansKeepThePartnersIds) {
    StoreUser(1, "Old", "One", "1", 0);
    StoreUser(9, "Nine", "Was", "9", 0);
    settings->SetCurrentUser(1);
    CUserInfoArray list;
    list.Add(MakeUser(7, "Seven", "Tech", "7", 1));
    list.Add(MakeUser(9, "Nine", "Tech", "9", 1));
    list.Add(MakeUser(0, "No", "Id", "0", 1));
    settings->SaveImportedUserList(list);
    const std::map<long, std::string> expected = {{7, "Seven|Tech|7|1"}, {9, "Nine|Tech|9|1"}};
    EXPECT_EQ(Stored(), expected);
    EXPECT_EQ(list[0].m_nUserID, 7);
    EXPECT_EQ(settings->GetUserCount(), 2);
    EXPECT_EQ(settings->GetCurrentUserID(), 0) << "user 1 is not among the technicians";
    EXPECT_EQ(StoredCurrentId(), 0u);

    settings->SetCurrentUser(9);
    CUserInfoArray none;
    settings->SaveImportedUserList(none);
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(settings->GetCurrentUserID(), 0);
}

// The right needs both the user's flag and a Windows account in the local
// Administrators group; choosing a user in the bar is not enough.
TEST_F(UserSettingsTest, AdministrativeRightNeedsTheFlagAndAnAdministratorAccount) {
    StoreUser(2, "Admin", "Flag", "1", 1);
    StoreUser(3, "Plain", "User", "2", 0);
    const struct {
        long id;
        BOOL member;
        BOOL expected;
    } cases[] = {
        {2, TRUE, TRUE},   {2, FALSE, FALSE}, {3, TRUE, FALSE},
        {3, FALSE, FALSE}, {0, TRUE, TRUE},   {0, FALSE, FALSE},
    };
    for (const auto& c : cases) {
        WriteDword(UsersKey(), "Current User ID", static_cast<DWORD>(c.id));
        RestartWithMembership(c.member);
        ASSERT_EQ(settings->GetCurrentUserID(), c.id);
        EXPECT_EQ(settings->IsCurrentUserAdministrative(), c.expected)
            << "user " << c.id << ", member " << c.member;
        // Choosing the user again, and saving the list, give the same answer.
        settings->SetCurrentUser(c.id);
        EXPECT_EQ(settings->IsCurrentUserAdministrative(), c.expected) << c.id;
        CUserInfoArray list;
        list.Add(MakeUser(2, "Admin", "Flag", "1", 1));
        list.Add(MakeUser(3, "Plain", "User", "2", 0));
        settings->SaveUserList(list);
        EXPECT_EQ(settings->IsCurrentUserAdministrative(), c.expected) << c.id;
    }
    // A standard account cannot gain the right by flagging its user.
    RestartWithMembership(FALSE);
    settings->SetCurrentUser(3);
    CUserInfoArray list;
    list.Add(MakeUser(3, "Plain", "User", "2", 1));
    settings->SaveUserList(list);
    EXPECT_FALSE(settings->IsCurrentUserAdministrative());
}

// The repair-order sections' administrator flag: only a selected user whose
// record has the flag; with no user selected (the generic user) nobody is,
// whatever the Windows account.
TEST_F(UserSettingsTest, TheSectionAdministratorIsOnlyASelectedFlaggedUser) {
    StoreUser(2, "Admin", "Flag", "1", 1);
    StoreUser(3, "Plain", "User", "2", 0);
    const struct {
        long id;
        BOOL member;
        BOOL expected;
    } cases[] = {
        {0, TRUE, FALSE}, {0, FALSE, FALSE}, {2, TRUE, TRUE},
        {2, FALSE, TRUE}, {3, TRUE, FALSE},  {99, TRUE, FALSE}, // 99: gone, the generic user
    };
    for (const auto& c : cases) {
        WriteDword(UsersKey(), "Current User ID", static_cast<DWORD>(c.id));
        RestartWithMembership(c.member);
        EXPECT_EQ(settings->IsCurrentUserAdministrator(), c.expected)
            << "at start, user " << c.id << ", member " << c.member;
        settings->SetCurrentUser(c.id);
        EXPECT_EQ(settings->IsCurrentUserAdministrator(), c.expected) << "chosen, user " << c.id;
    }
    // The flag follows the current user's record as the user list is saved.
    RestartWithMembership(TRUE);
    settings->SetCurrentUser(3);
    CUserInfoArray list;
    list.Add(MakeUser(2, "Admin", "Flag", "1", 1));
    list.Add(MakeUser(3, "Plain", "User", "2", 1));
    settings->SaveUserList(list);
    EXPECT_TRUE(settings->IsCurrentUserAdministrator()) << "user 3 given the flag";
    list[1].m_bAdministrative = 0;
    settings->SaveUserList(list);
    EXPECT_FALSE(settings->IsCurrentUserAdministrator()) << "and taken again";
    // Deleting the current user leaves the generic user: no administrator.
    settings->SetCurrentUser(2);
    ASSERT_TRUE(settings->IsCurrentUserAdministrator());
    CUserInfoArray without2;
    without2.Add(MakeUser(3, "Plain", "User", "2", 0));
    settings->SaveUserList(without2);
    EXPECT_EQ(settings->GetCurrentUserID(), 0);
    EXPECT_FALSE(settings->IsCurrentUserAdministrator());
    EXPECT_TRUE(settings->IsCurrentUserAdministrative()) << "the shell's own right is unchanged";
}

// The groups of the process token, read apart from the check under test.
bool TokenListsAdministratorsEnabled() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    std::vector<BYTE> buffer(4096);
    DWORD size = 0;
    bool found = false;
    if (::GetTokenInformation(token, TokenGroups, buffer.data(), static_cast<DWORD>(buffer.size()),
                              &size)) {
        BYTE sid[SECURITY_MAX_SID_SIZE] = {};
        DWORD sidSize = sizeof(sid);
        ::CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, sid, &sidSize);
        const auto* groups = reinterpret_cast<const TOKEN_GROUPS*>(buffer.data());
        for (DWORD i = 0; i < groups->GroupCount; ++i)
            if (::EqualSid(groups->Groups[i].Sid, sid) &&
                (groups->Groups[i].Attributes & SE_GROUP_ENABLED))
                found = true;
    }
    ::CloseHandle(token);
    return found;
}

TEST_F(UserSettingsTest, TheRealCheckAsksTheAccountsToken) {
    // The test prefix runs its programs as an administrator.
    ASSERT_TRUE(TokenListsAdministratorsEnabled());
    EXPECT_TRUE(IsAccountLocalAdministrator());
    StoreUser(2, "Admin", "Flag", "1", 1);
    StoreUser(3, "Plain", "User", "2", 0);
    settings->SetCurrentUser(2);
    EXPECT_TRUE(settings->IsCurrentUserAdministrative());
    settings->SetCurrentUser(3);
    EXPECT_FALSE(settings->IsCurrentUserAdministrative());
    settings->SetCurrentUser(0);
    EXPECT_TRUE(settings->IsCurrentUserAdministrative());
}

} // namespace
} // namespace kvtest
