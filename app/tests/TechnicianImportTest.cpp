// The import of a partner's technicians as the shop's users, over the
// program's real "Users" key: with a partner played by the test, and the
// program's own Ashgrove and Corvel importers with and without the partner's
// server.
#include "shell/KelvarinSettings.h"
#include "users/TechnicianImport.h"

#include "RegTestUtil.h"
#include "ServerRegistration.h"
#include "StoredUsers.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using kvtest::StoredUsers;
using kvtest::StoreUser;

// Runs the technician import against the real registry and compares the stored users before and
// after. For every case the fixture snapshots and clears the product and class keys, seeds users 1
// and 2 with 2 as the current one, and reloads the settings. The cases then either hand the import
// a scripted partner or call the program's own importers. Messages land in a global list, so a
// case can check their text and order as well as the users.
const std::string kProduct = "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin";
const std::string kUsers = kProduct + "\\Users";
const std::string kAshgroveClass =
    "HKEY_CLASSES_ROOT\\CLSID\\{E2817276-CEF8-4590-95B9-5FC66E74D8EA}";

struct Technician {
    long id;
    int type;
    const char* first;
    const char* last;
};

// A partner system with the technician calls of the partners' data access.
class PlayedPartner {
public:
    PlayedPartner(bool connected, bool opens, std::vector<Technician> technicians)
        : m_connected(connected), m_opens(opens), m_technicians(std::move(technicians)) {}

    BOOL IsConnected() const { return m_connected; }
    // Counts the call even when it refuses, so a case can tell a list that was never asked for
    // from one that did not open.
    BOOL Open() {
        ++m_opened;
        return m_opens;
    }
    // An id of 0 stands for the end of the list, so an empty list gives 0 at once and a technician
    // with id 0 cannot be played.
    long GetFirstTechnicianId() {
        m_at = 0;
        return Current() ? Current()->id : 0;
    }
    // Moves by position and not by id, so a repeated id does not send the partner back: the ids 7,
    // 9, 7, 11 are handed out in just that order, then 0.
    long GetNextTechnicianId() {
        ++m_at;
        return Current() ? Current()->id : 0;
    }
    int GetTechnicianType() { return Current() ? Current()->type : 0; }
    void GetTechnicianLastName(CString& name) { name = Current() ? Current()->last : ""; }
    void GetTechnicianFirstName(CString& name) { name = Current() ? Current()->first : ""; }

    int m_opened = 0;

private:
    // Null once the position has passed the last technician; the getters then answer 0 or an empty
    // name.
    const Technician* Current() {
        return m_at < m_technicians.size() ? &m_technicians[m_at] : nullptr;
    }

    bool m_connected, m_opens;
    std::vector<Technician> m_technicians;
    size_t m_at = 0;
};

// Global because the message handler is a plain function without a context argument; SetUp empties
// it for each case.
std::vector<std::string> g_messages;
int CaptureMessage(LPCSTR text, UINT) {
    g_messages.emplace_back(text);
    return IDOK;
}

class TechnicianImport : public ::testing::Test {
protected:
    void SetUp() override {
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // Both snapshots have to be taken before the trees are deleted, or they would hold the
        // emptied keys.
        m_product = std::make_unique<kvtest::KeySnapshot>(kProduct);
        m_class = std::make_unique<kvtest::KeySnapshot>(kAshgroveClass);
        kvtest::DeleteTree(kProduct);
        kvtest::DeleteTree(kAshgroveClass);
        StoreUser(1, "Old", "One", "1", 0);
        StoreUser(2, "Older", "Two", "2", 0);
        kvtest::WriteDword(kUsers, "Current User ID", 2);
        // Loaded after the seeding, so that the settings object starts from users 1 and 2 with
        // user 2 current, which the cases that expect no change rely on.
        GetAppSettings()->Load();
        GetAppSettings()->SetMessageHandler(CaptureMessage);
        g_messages.clear();
        m_before = StoredUsers();
    }
    void TearDown() override {
        GetAppSettings()->SetMessageHandler(nullptr);
        // The snapshots go before the settings are loaded again, so that the shared settings
        // object does not keep this case's users.
        m_class.reset();
        m_product.reset();
        GetAppSettings()->Load();
        ::CoUninitialize();
    }

    // Opening is handed over as a callable of its own beside the partner. The lambda holds the
    // partner by reference, so the count of openings ends up in the case's own object.
    void Import(PlayedPartner& partner) {
        ImportTechnicians(
            partner, [&partner] { return partner.Open(); }, "partner unreachable");
    }

    std::unique_ptr<kvtest::KeySnapshot> m_product;
    std::unique_ptr<kvtest::KeySnapshot> m_class;
    std::map<long, std::string> m_before;
};

TEST_F(TechnicianImport, TheUsersBecomeThePartnersTypeThreeTechniciansAsAdministrators) {
    PlayedPartner partner(true, true,
                          {{7, 3, "Tech", "Seven"}, {8, 2, "Other", "Eight"}, {9, 3, "", "Nine"}});
    Import(partner);
    // Id 8 is of type 2 and is skipped, and the seeded users 1 and 2 are gone. An entry reads last
    // name, first name, the id as text, then 1 for an administrator; an empty first name is kept,
    // as in "Nine||9|1".
    const std::map<long, std::string> expected = {{7, "Seven|Tech|7|1"}, {9, "Nine||9|1"}};
    EXPECT_EQ(StoredUsers(), expected);
    EXPECT_TRUE(g_messages.empty());
    // The current user was not among them.
    EXPECT_EQ(GetAppSettings()->GetCurrentUserID(), 0);
    EXPECT_EQ(kvtest::ReadRaw(kUsers, "Current User ID").AsDword(), 0u);
    EXPECT_EQ(GetAppSettings()->GetUserCount(), 2);

    // A second import keeps the current technician and takes renames.
    GetAppSettings()->SetCurrentUser(9);
    // Technician 7 is missing from this list and so disappears, while 9 stays current because its
    // id is still there; only its first name changes, from empty to "Nina".
    PlayedPartner again(true, true, {{9, 3, "Nina", "Nine"}});
    Import(again);
    const std::map<long, std::string> renamed = {{9, "Nine|Nina|9|1"}};
    EXPECT_EQ(StoredUsers(), renamed);
    EXPECT_EQ(GetAppSettings()->GetCurrentUserID(), 9);
    EXPECT_EQ(std::string(GetAppSettings()->GetCurrentUserName()), "Nine, Nina [9]");
}

TEST_F(TechnicianImport, AnUnreachablePartnerOrAListThatDoesNotOpenChangesNoUser) {
    const struct {
        bool connected, opens;
        std::vector<std::string> messages;
        int opened;
    } cases[] = {
        {false, true, {"partner unreachable"}, 0},
        {true, false, {}, 1},
    };
    // Both rounds run on the same seeded users without a reset, which works because neither may
    // change them.
    for (const auto& c : cases) {
        g_messages.clear();
        PlayedPartner partner(c.connected, c.opens, {{7, 3, "Tech", "Seven"}});
        Import(partner);
        EXPECT_EQ(g_messages, c.messages) << c.connected;
        // 0 openings in the first round show that the connection is asked about before the list is
        // opened. In the second round the list is asked for once, and its refusal brings no
        // message.
        EXPECT_EQ(partner.m_opened, c.opened) << c.connected;
        EXPECT_EQ(StoredUsers(), m_before) << c.connected;
        EXPECT_EQ(GetAppSettings()->GetCurrentUserID(), 2) << c.connected;
    }
}

TEST_F(TechnicianImport, AListWithoutTypeThreeTechniciansLeavesOnlyTheGenericUser) {
    PlayedPartner partner(true, true, {{8, 2, "Other", "Eight"}});
    Import(partner);
    // The list did open here, so unlike a failed opening it replaces the old users, even though
    // nobody of type 3 is left to store.
    EXPECT_TRUE(StoredUsers().empty());
    EXPECT_EQ(GetAppSettings()->GetCurrentUserID(), 0);
    EXPECT_EQ(GetAppSettings()->GetUserCount(), 0);
}

TEST_F(TechnicianImport, APartnerThatRepeatsAnIdEndsTheList) {
    PlayedPartner partner(true, true,
                          {{7, 3, "Tech", "Seven"},
                           {9, 3, "Tech", "Nine"},
                           {7, 3, "Tech", "Seven"},
                           {11, 3, "Never", "Reached"}});
    Import(partner);
    // The ids come as 7, 9, 7: the third one ends the import, so 11 is never stored although it is
    // of type 3, and 7 is stored once.
    const std::map<long, std::string> expected = {{7, "Seven|Tech|7|1"}, {9, "Nine|Tech|9|1"}};
    EXPECT_EQ(StoredUsers(), expected);
}

// The program's own importers: without the partner's server the Ashgrove
// import tells why and changes nothing.
TEST_F(TechnicianImport, AshgroveWithoutItsServerReportsAndKeepsTheUsers) {
    ImportAGTechnicians();
    // SetUp deleted the class key, so the control cannot be created. That is told first, and the
    // import's own message follows; the order is part of the check.
    const std::vector<std::string> expected = {
        "Error:  The class is not registered.\nMake sure the LedgerControls.DLL is installed and "
        "registered.",
        "Unable to communicate with LedgerPlus to retrieve user list."};
    EXPECT_EQ(g_messages, expected);
    EXPECT_EQ(StoredUsers(), m_before);
    EXPECT_EQ(GetAppSettings()->GetCurrentUserID(), 2);
}

// With the stand-in's demo shop the users become its two technicians of kind 3.
TEST_F(TechnicianImport, AshgroveWithItsServerTakesThePartnersTechnicians) {
    const kvtest::ScopedServerRegistration registration(ASHGROVE_STANDIN_PATH);
    ASSERT_TRUE(registration.Registered());
    const std::string scenario = "HKEY_CURRENT_USER\\Software\\KelvarinTest\\LedgerPlus";
    // Kept and then cleared, so that a scenario left in this key by something else does not decide
    // which technicians the server offers.
    kvtest::KeySnapshot keptScenario(scenario);
    kvtest::DeleteTree(scenario);
    // SetUp removed the class key, so the entry COM needs is written here: the default value of
    // InprocServer32 is the path of the DLL it loads. The "Apartment" model matches the apartment
    // SetUp entered, so the object is created on this thread.
    const std::string server = kAshgroveClass + "\\InprocServer32";
    kvtest::WriteString(server, "", kvtest::WindowsPath(ASHGROVE_STANDIN_PATH));
    kvtest::WriteString(server, "ThreadingModel", "Apartment");
    ImportAGTechnicians();
    EXPECT_TRUE(g_messages.empty());
    const std::map<long, std::string> expected = {{7, "Miller|Pat|7|1"}, {8, "Chan|Lee|8|1"}};
    EXPECT_EQ(StoredUsers(), expected);
    // The seeded current user 2 is not among the ids 7 and 8, so no user is current afterwards.
    EXPECT_EQ(GetAppSettings()->GetCurrentUserID(), 0);
}

// Without the partner's database (no "serverpath" here) the data access is
// not available: the import says so instead of storing an empty list.
TEST_F(TechnicianImport, CorvelWithoutItsDatabaseReportsAndKeepsTheUsers) {
    ImportCorvelTechnicians();
    // A single message is expected here, where the Ashgrove import without its server gives two.
    const std::vector<std::string> expected = {
        "Unable to communicate with CORVEL Tallis to retrieve the technician list."};
    EXPECT_EQ(g_messages, expected);
    EXPECT_EQ(StoredUsers(), m_before);
    EXPECT_EQ(GetAppSettings()->GetCurrentUserID(), 2);
}

} // namespace
