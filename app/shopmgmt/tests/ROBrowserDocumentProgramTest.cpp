// Kelvarin.exe under Xvfb over the LedgerPlus stand-in: what the Ashgrove
// browser does for the documents it opens and for its user: the
// technician section from the current user as an RO opens, the question
// after a failed cross-reference save, and F1 and Help of the browser and
// its search form.
#include "AshgroveROProgram.h"
#include "StoredUsers.h"

#include <map>
#include <regex>

namespace {

using namespace kvtest;
using namespace kvashgrove;

constexpr UINT kFileSave = 57603;
constexpr UINT kSearchPane = 32861;
constexpr int kSearchHelp = 1172;
constexpr int kUserBarCombo = 1007;
// The system's message for F1, which the default window procedure turns
// into WM_HELP (not in the compiler's headers).
constexpr UINT kKeyF1 = 0x004D;
const char kSettings[] = "Software\\Darnovel\\Kelvarin\\Settings";

const std::string kShop = "technician 7 3 Pat|Miller\n"
                          "ro 1 5001 2\n"
                          "  customer = Ann Fox|Fox|Ann|||||||\n"
                          "  vehicle = 2004|Ford|Focus|2.0L||U-1|ABC123|1FT000001|Sedan|\n"
                          "  technicians = 7\n"
                          "  line = 0|Brake pads|1|BP-100|P|89.95|0|0|4|0||||0|0\n";

class ROBrowserDocumentProgram : public AshgroveROProgram {
protected:
    void SetUp() override {
        AshgroveROProgram::SetUp();
        StoreUser(7, "Miller", "Pat", "7");
        WriteDword(kUsersKey, "Current User ID", 7);
        std::remove(EventFile().c_str());
    }
    std::string EventFile() const { return m_shopDir + "/5001.evn"; }
    static FILETIME WrittenAt(const std::string& path) {
        WIN32_FILE_ATTRIBUTE_DATA data{};
        ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
        return data.ftLastWriteTime;
    }
    // Save, waited for until the event file was written again.
    bool Save(const std::string& file) {
        const FILETIME before = WrittenAt(file);
        ::PostMessageA(m_main, WM_COMMAND, kFileSave, 0);
        return WaitUntil([&] {
            const FILETIME now = WrittenAt(file);
            return ::CompareFileTime(&now, &before) != 0 && !ReadAll(file).empty();
        });
    }
    // Name -> value of the items of a section of a saved event file.
    std::map<std::string, std::string> StoredSection(const std::string& file, int type) const {
        std::map<std::string, std::string> items;
        std::string sections;
        WaitUntil([&] {
            sections = StreamText(::WindowsPath(file), L"ROBrowser");
            return !sections.empty();
        });
        std::smatch section;
        if (!std::regex_search(
                sections, section,
                std::regex("ROWType=\"" + std::to_string(type) + "\"[\\s\\S]*?</ROWInfo>")))
            return items;
        const std::string text = section.str();
        const std::regex item("<ROWItem[^>]*>([\\s\\S]*?)</ROWItem>");
        for (std::sregex_iterator at(text.begin(), text.end(), item), end; at != end; ++at) {
            const std::string body = (*at)[1];
            std::smatch name, value;
            std::regex_search(body, name, std::regex("<Name>([^<]*)</Name>"));
            std::regex_search(body, value, std::regex("<Description>([^<]*)</Description>"));
            items[name.size() > 1 ? name[1].str() : ""] = value.size() > 1 ? value[1].str() : "";
        }
        return items;
    }
    // The user bar makes that user current, as a choice in its list does
    // (the search form's engine list has the bar's id too).
    bool ChooseUser(const std::string& entry, DWORD id) {
        for (HWND combo : ChildrenOfClass(m_main, "ComboBox")) {
            if (::GetDlgCtrlID(combo) != kUserBarCombo)
                continue;
            const std::vector<std::string> entries = ComboItems(combo);
            const auto at = std::find(entries.begin(), entries.end(), entry);
            if (at == entries.end())
                continue;
            ::SendMessageA(combo, CB_SETCURSEL, at - entries.begin(), 0);
            ::SendMessageA(::GetParent(combo), WM_COMMAND, MAKEWPARAM(kUserBarCombo, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(combo));
            return WaitUntil([&] { return ReadRaw(kUsersKey, "Current User ID").AsDword() == id; });
        }
        return false;
    }
    bool Close(HWND document) {
        ::PostMessageA(document, WM_SYSCOMMAND, SC_CLOSE, 0);
        return WaitUntil([&] { return !::IsWindow(document); });
    }
    // Answers a question of the program with this text; false when none came.
    bool Answer(const std::string& text, int button) {
        HWND box = ShownDialog(nullptr);
        if (!box || DialogText(box).find(text) == std::string::npos) {
            m_lastBox = box ? DialogText(box) : "no box";
            return false;
        }
        Press(box, button);
        return WaitUntil([&] { return !::IsWindow(box); });
    }

    std::string m_lastBox;
};

// The technician section is the current user's as an RO opens: new, and
// again from its event file; without a current user the last name reads
// "Generic User" and the first name and id stay as stored.
TEST_F(ROBrowserDocumentProgram, TheTechnicianSectionTakesTheCurrentUserAsTheROOpens) {
    Scenario(kShop);
    HWND document = OpenRO("5001", 1);
    ASSERT_NE(document, nullptr) << "server calls:\n" << ReadAll(m_log);
    ASSERT_TRUE(Save(EventFile()));
    const std::map<std::string, std::string> pat = {
        {"Last Name", "Miller"}, {"First Name", "Pat"}, {"User ID", "7"}};
    EXPECT_EQ(StoredSection(EventFile(), 5), pat);
    ASSERT_TRUE(Close(document));

    ASSERT_TRUE(ChooseUser("Generic User", 0));
    document = OpenRO("5001", 1);
    ASSERT_NE(document, nullptr) << "the RO did not open from its file";
    ASSERT_TRUE(Save(EventFile()));
    const std::map<std::string, std::string> generic = {
        {"Last Name", "Generic User"}, {"First Name", "Pat"}, {"User ID", "7"}};
    EXPECT_EQ(StoredSection(EventFile(), 5), generic);
}

// A save of the cross-reference file that fails (here: its lock file
// cannot be made, the test's set-up left a link to nowhere in its place)
// asks whether to start a new file. No leaves the shared file alone; Yes
// keeps a copy of it and makes a new one, and when the save fails again the
// program says so.
TEST_F(ROBrowserDocumentProgram, AFailedCrossReferenceSaveAsksForANewFileAndKeepsACopy) {
    const std::string shop = BROKEN_LOCK_SHOP;
    const std::string crossRef = shop + "/AG_Crossref.bin";
    for (const std::string& file : {crossRef, crossRef + ".old", shop + "/5001.evn"})
        std::remove(file.c_str());
    SetString(HKEY_CURRENT_USER, "Software\\Darnovel\\Kelvarin\\User Preferences\\History",
              "SaveDir", ::WindowsPath(shop));

    Scenario(kShop);
    HWND document = OpenRO("5001", 1);
    ASSERT_NE(document, nullptr) << "server calls:\n" << ReadAll(m_log);
    const std::string before = ReadAll(crossRef);
    ASSERT_FALSE(before.empty()) << "the browser made no cross-reference file";

    ::PostMessageA(m_main, WM_COMMAND, kFileSave, 0);
    ASSERT_TRUE(Answer("Cannot update cross-reference database. Do you want to start a new "
                       "cross-reference database?",
                       IDNO))
        << m_lastBox;
    EXPECT_TRUE(WaitUntil([&] { return !ReadAll(shop + "/5001.evn").empty(); }))
        << "the event file was not saved";
    EXPECT_EQ(ShownDialog(nullptr, nullptr, 1000), nullptr) << "No asked more";
    EXPECT_EQ(ReadAll(crossRef), before);
    EXPECT_TRUE(ReadAll(crossRef + ".old").empty());

    ::PostMessageA(m_main, WM_COMMAND, kFileSave, 0);
    ASSERT_TRUE(Answer("Do you want to start a new cross-reference database?", IDYES)) << m_lastBox;
    ASSERT_TRUE(Answer("Unable to update the cross-reference database.", IDOK)) << m_lastBox;
    // The replaced file stays beside the new one.
    EXPECT_EQ(ReadAll(crossRef + ".old"), before);
    EXPECT_FALSE(ReadAll(crossRef).empty());
}

// F1 in the browser and Help of its search form ask for the program's
// help; without the help file the program says where it looked for it.
TEST_F(ROBrowserDocumentProgram, TheBrowserAndItsSearchFormAskForHelp) {
    const std::string help = ::WindowsPath(m_tmp + "/no-such-help.chm");
    SetString(HKEY_LOCAL_MACHINE, kSettings, "PMPHelpWithAG", help);
    Scenario(kShop);
    HWND list = BrowseList(1);
    ASSERT_NE(list, nullptr);
    HWND view = ::GetParent(list);
    ::PostMessageA(view, kKeyF1, 0, 0);
    HWND box = ShownDialog(nullptr);
    ASSERT_NE(box, nullptr) << "F1 asked for no help";
    EXPECT_NE(DialogText(box).find("Cannot find the help file."), std::string::npos)
        << DialogText(box);
    EXPECT_NE(DialogText(box).find(help), std::string::npos) << DialogText(box);
    CloseMessageBox(box);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));

    ::PostMessageA(view, WM_COMMAND, kSearchPane, 0);
    HWND button = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        button = DescendantOfClass(view, "Button", kSearchHelp);
        return button && ::IsWindowVisible(button);
    }));
    ::PostMessageA(::GetParent(button), WM_COMMAND, MAKEWPARAM(kSearchHelp, BN_CLICKED),
                   reinterpret_cast<LPARAM>(button));
    box = ShownDialog(nullptr);
    ASSERT_NE(box, nullptr) << "Help asked for no help";
    EXPECT_NE(DialogText(box).find(help), std::string::npos) << DialogText(box);
    CloseMessageBox(box);
}

} // namespace
