// The applications and hot-keys file read through the system's XML parser,
// from small files the cases write, and the lookup of a sub-application.
#include "VciApplications.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

using scan::subapp::VciApplication;
using scan::subapp::VciApplicationList;
namespace subapp = scan::subapp;

// Gives each test COM, a directory of its own and a Write helper whose files are removed
// afterwards.
class Applications : public ::testing::Test {
protected:
    void SetUp() override {
        // The system's XML parser is a COM component, so the thread needs an apartment before the
        // first load.
        ASSERT_TRUE(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        wchar_t temp[MAX_PATH];
        ASSERT_NE(0u, ::GetTempPathW(MAX_PATH, temp));
        // The process id keeps test programs running at the same time apart. The result of
        // creating the directory is not checked, so one left from an earlier run is simply used
        // again.
        m_dir = std::wstring(temp) + L"kvapps" + std::to_wstring(::GetCurrentProcessId());
        ::CreateDirectoryW(m_dir.c_str(), nullptr);
    }
    void TearDown() override {
        // The files go first, because RemoveDirectoryW removes only an empty directory.
        for (const std::wstring& f : m_files)
            ::DeleteFileW(f.c_str());
        ::RemoveDirectoryW(m_dir.c_str());
        ::CoUninitialize();
    }
    std::wstring Write(const std::string& bytes) {
        // The number is the count of files written so far, apps0.xml and then apps1.xml, so every
        // case in a loop gets a fresh file.
        const std::wstring path = m_dir + L"\\apps" + std::to_wstring(m_files.size()) + L".xml";
        HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        // EXPECT is used here because the ASSERT macros need a function that returns void.
        EXPECT_NE(INVALID_HANDLE_VALUE, file);
        DWORD written = 0;
        // Empty input skips the write and leaves a file of zero length, which the "empty file"
        // case needs.
        EXPECT_TRUE(
            bytes.empty() ||
            ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
        ::CloseHandle(file);
        m_files.push_back(path);
        return path;
    }
    // A list that a failed load must leave exactly as it was.
    static VciApplicationList Sentinel() {
        VciApplication app;
        // No file case uses ID 99, so finding it after a load proves that the list was not
        // touched.
        app.id = 99;
        app.rs232 = KarstS2_RS232_OPTION_MFT;
        app.hotKeys.push_back({L"F1", L"Help", L"Old hot key"});
        return {app};
    }
    std::wstring m_dir;
    std::vector<std::wstring> m_files;
};

// The attributes go in as raw text, so a case can misspell one or leave it out.
std::string App(const std::string& attrs, const std::string& body) {
    return "<Application " + attrs + ">" + body + "</Application>";
}
// The texts are not escaped, which lets cases place elements or entities inside them.
std::string Key(const std::string& keys, const std::string& fn, const std::string& desc) {
    return "<HotKey><Keys>" + keys + "</Keys><Function>" + fn + "</Function><Description>" + desc +
           "</Description></HotKey>";
}
std::string File(const std::string& apps) {
    return "<Applications>" + apps + "</Applications>";
}
// A valid section for cases about something else, so a refusal cannot come from the hot keys.
const std::string kOneKey = "<HotKeys>" + Key("F1", "Help", "Shows help") + "</HotKeys>";

// What one loaded application must show; of the hot keys only the count is compared here, their
// texts have a test of their own.
struct Expected {
    long id;
    KarstS2RS232Option rs232;
    size_t hotKeys;
};

struct FileCase {
    const char* name;
    std::string text;
    bool loads;
    std::vector<Expected> list; // when it loads
};

// An ID is decimal unless it starts with 0x, $, x or X: "0x1A" gives 26, while "1A" is refused.
// 0x80000000 is one above the largest signed 32-bit value and fails. RS232 values and element
// names are case-sensitive. An empty HotKeys element loads with no hot keys, a missing one fails,
// and of two only the first is read. Nothing may stand before the root element, not even an XML
// declaration, though a comment inside it is skipped.
TEST_F(Applications, FilesLoadOnlyWhenEveryRuleHoldsAndAFailureChangesNothing) {
    // Some bad cases begin with a valid application or hot key, which shows that a load fills the
    // list only after the whole file has passed. The "too large" text is well-formed XML followed
    // by spaces, so its size alone makes it fail.
    const FileCase cases[] = {
        {"good file",
         File(App(R"(ID="5" RS232="none")", kOneKey) +
              App(R"(ID="0x0105" RS232="MSC")",
                  "<HotKeys>" + Key("1", "a", "b") + Key("2", "c", "d") + "</HotKeys>") +
              App(R"(ID="7" RS232="MFT")", "<HotKeys/>")),
         true,
         {{5, KarstS2_RS232_OPTION_NONE, 1},
          {0x105, KarstS2_RS232_OPTION_MSC, 2},
          {7, KarstS2_RS232_OPTION_MFT, 0}}},
        {"empty Applications", "<Applications/>", true, {}},
        {"hex 0x1A",
         File(App(R"(ID="0x1A" RS232="none")", kOneKey)),
         true,
         {{26, KarstS2_RS232_OPTION_NONE, 1}}},
        {"hex $1A",
         File(App(R"(ID="$1A" RS232="none")", kOneKey)),
         true,
         {{26, KarstS2_RS232_OPTION_NONE, 1}}},
        {"hex x1A",
         File(App(R"(ID="x1A" RS232="none")", kOneKey)),
         true,
         {{26, KarstS2_RS232_OPTION_NONE, 1}}},
        {"hex X1a",
         File(App(R"(ID="X1a" RS232="none")", kOneKey)),
         true,
         {{26, KarstS2_RS232_OPTION_NONE, 1}}},
        {"unknown elements are skipped",
         File("<Other/>" +
              App(R"(ID="3" RS232="none")",
                  "<Notes/><HotKeys><Extra/><HotKey><Keys>K</Keys><Shade/><Function>F</Function>"
                  "<Description>D</Description></HotKey></HotKeys>"
                  "<HotKeys>" +
                      Key("2", "later", "skipped") + "</HotKeys>") +
              "<!-- note -->"),
         true,
         {{3, KarstS2_RS232_OPTION_NONE, 1}}},
        {"duplicate IDs are both kept in order",
         File(App(R"(ID="4" RS232="MSC")", kOneKey) + App(R"(ID="4" RS232="MFT")", kOneKey)),
         true,
         {{4, KarstS2_RS232_OPTION_MSC, 1}, {4, KarstS2_RS232_OPTION_MFT, 1}}},
        {"XML declaration first",
         "<?xml version=\"1.0\"?>" + File(App(R"(ID="1" RS232="none")", kOneKey)),
         false,
         {}},
        {"comment first", "<!-- c -->" + File(App(R"(ID="1" RS232="none")", kOneKey)), false, {}},
        {"ID without prefix must be decimal",
         File(App(R"(ID="1A" RS232="none")", kOneKey)),
         false,
         {}},
        {"ID prefix without digits", File(App(R"(ID="0x" RS232="none")", kOneKey)), false, {}},
        {"empty ID", File(App(R"(ID="" RS232="none")", kOneKey)), false, {}},
        {"missing ID", File(App(R"(RS232="none")", kOneKey)), false, {}},
        {"negative ID", File(App(R"(ID="-1" RS232="none")", kOneKey)), false, {}},
        {"ID beyond 32 bits signed",
         File(App(R"(ID="0x80000000" RS232="none")", kOneKey)),
         false,
         {}},
        {"RS232 in lower case",
         File(App(R"(ID="1" RS232="none")", kOneKey) + App(R"(ID="2" RS232="msc")", kOneKey)),
         false,
         {}},
        {"missing RS232", File(App(R"(ID="1")", kOneKey)), false, {}},
        {"no HotKeys", File(App(R"(ID="1" RS232="none")", "<Hotkeys/>")), false, {}},
        {"two Keys",
         File(App(R"(ID="1" RS232="none")",
                  "<HotKeys><HotKey><Keys>a</Keys><Keys>b</Keys><Function>F</Function>"
                  "<Description>D</Description></HotKey></HotKeys>")),
         false,
         {}},
        {"no Description",
         File(App(R"(ID="1" RS232="none")",
                  "<HotKeys><HotKey><Keys>a</Keys><Function>F</Function></HotKey></HotKeys>")),
         false,
         {}},
        {"empty Function",
         File(App(R"(ID="1" RS232="none")", "<HotKeys>" + Key("a", "", "D") + "</HotKeys>")),
         false,
         {}},
        {"element instead of text",
         File(
             App(R"(ID="1" RS232="none")", "<HotKeys>" + Key("<b>a</b>", "F", "D") + "</HotKeys>")),
         false,
         {}},
        {"a bad hot key after good ones",
         File(App(R"(ID="1" RS232="none")",
                  "<HotKeys>" + Key("a", "F", "D") + Key("b", "", "D") + "</HotKeys>")),
         false,
         {}},
        {"not XML", "this is not a file of applications", false, {}},
        {"unclosed element", "<Applications><Application ID=\"1\" RS232=\"none\">", false, {}},
        {"empty file", "", false, {}},
        {"DTD with an external entity",
         "<!DOCTYPE Applications [<!ENTITY ext SYSTEM \"file:///C:/windows/win.ini\">]>" +
             File(App(R"(ID="1" RS232="none")",
                      "<HotKeys>" + Key("&ext;", "F", "D") + "</HotKeys>")),
         false,
         {}},
        {"too large",
         File(App(R"(ID="1" RS232="none")", kOneKey)) +
             std::string(subapp::kMaxApplicationsFileBytes, ' '),
         false,
         {}},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from a filled list also checks the good cases: a load must replace the old
        // entries, not add to them, so "empty Applications" has to end with none.
        VciApplicationList list = Sentinel();
        // The path string from Write is a temporary that lives until the end of this statement,
        // long enough for the call.
        EXPECT_EQ(c.loads, subapp::LoadApplicationsXml(Write(c.text).c_str(), list));
        if (!c.loads) {
            // ASSERT on the size stops the test before list[0] could be read from an empty list.
            ASSERT_EQ(1u, list.size());
            EXPECT_EQ(99, list[0].id);
            ASSERT_EQ(1u, list[0].hotKeys.size());
            EXPECT_EQ(L"Old hot key", list[0].hotKeys[0].description);
            continue;
        }
        // The sizes must agree first, as the loop uses one index for both lists.
        ASSERT_EQ(c.list.size(), list.size());
        for (size_t i = 0; i < list.size(); ++i) {
            EXPECT_EQ(c.list[i].id, list[i].id) << i;
            EXPECT_EQ(c.list[i].rs232, list[i].rs232) << i;
            EXPECT_EQ(c.list[i].hotKeys, list[i].hotKeys.size()) << i;
        }
    }
}

// Checks the texts themselves and their order, which the file cases only count. The entity &amp;
// must arrive as a plain & in the description.
TEST_F(Applications, HotKeyTextsAreReadInFileOrder) {
    VciApplicationList list;
    ASSERT_TRUE(subapp::LoadApplicationsXml(
        Write(File(App(R"(ID="9" RS232="MSC")",
                       "<HotKeys>" + Key("F1", "Help", "Shows help") +
                           Key("Shift+N", "No", "Answers no &amp; goes back") + "</HotKeys>")))
            .c_str(),
        list));
    ASSERT_EQ(1u, list.size());
    ASSERT_EQ(2u, list[0].hotKeys.size());
    EXPECT_EQ(L"F1", list[0].hotKeys[0].keys);
    EXPECT_EQ(L"Help", list[0].hotKeys[0].function);
    EXPECT_EQ(L"Shows help", list[0].hotKeys[0].description);
    EXPECT_EQ(L"Shift+N", list[0].hotKeys[1].keys);
    EXPECT_EQ(L"Answers no & goes back", list[0].hotKeys[1].description);
}

TEST_F(Applications, PathsThatAreNotLocalFilesFailAndChangeNothing) {
    // This file would load by its plain path, so the file URL made from it can fail only because
    // it is a URL.
    const std::wstring good = Write(File(App(R"(ID="1" RS232="none")", kOneKey)));
    std::wstring fileUrl = L"file:///" + good;
    // In order: a file that does not exist, a web address, a file URL, an empty path and a
    // directory.
    const std::wstring paths[] = {m_dir + L"\\missing.xml", L"http://127.0.0.1:9/apps.xml", fileUrl,
                                  L"", m_dir};
    for (const std::wstring& path : paths) {
        // Each wide character is cut to one byte, which is enough for a label in failure messages.
        SCOPED_TRACE(std::string(path.begin(), path.end()));
        VciApplicationList list = Sentinel();
        EXPECT_FALSE(subapp::LoadApplicationsXml(path.c_str(), list));
        ASSERT_EQ(1u, list.size());
        EXPECT_EQ(99, list[0].id);
    }
}

// The rule is about the IDs in the list. 0x0105 has bits 8 to 15 set and matches only 0x0105; 5
// has none of them set and matches every number whose low byte is 5. Asking for 0x0205 in {0x0105,
// 5} therefore passes over the first and finds the second. The first match in list order wins,
// even over an exact one: 0x0105 in {5, 0x0105} finds 5.
TEST(FindApplication, AnIdWithBits8To15MatchesOnlyItselfAnyOtherTheLowByte) {
    auto make = [](std::initializer_list<long> ids) {
        VciApplicationList list;
        for (long id : ids) {
            VciApplication a;
            a.id = id;
            a.rs232 = static_cast<KarstS2RS232Option>(list.size());
            list.push_back(a);
        }
        return list;
    };
    const struct {
        const char* name;
        VciApplicationList list;
        long id;
        int found; // index in the list, -1 for none
        // The ID of the entry found, or the number asked for when there is none.
        long matched;
    } cases[] = {
        {"exact wide ID", make({0x0105, 5}), 0x0105, 0, 0x0105},
        {"low byte of another number", make({0x0105, 5}), 0x0205, 1, 5},
        {"low byte first in order", make({5, 0x0105}), 0x0105, 0, 5},
        {"plain number", make({5, 0x0105}), 5, 0, 5},
        {"duplicates: the first wins", make({7, 7}), 7, 0, 7},
        {"none", make({0x0105, 5}), 6, -1, 6},
        {"none for a wide number", make({0x0105}), 0x0205, -1, 0x0205},
        {"empty list", make({}), 9, -1, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects -7, so the check also shows that matched is written when nothing is
        // found.
        long matched = -7;
        const VciApplication* app = subapp::FindApplication(c.id, c.list, matched);
        EXPECT_EQ(c.matched, matched);
        if (c.found < 0) {
            EXPECT_EQ(nullptr, app);
        } else {
            ASSERT_NE(nullptr, app);
            // Comparing addresses tells duplicates apart and shows that the result points into the
            // caller's list, so it is valid only while that list is alive and unchanged.
            EXPECT_EQ(&c.list[static_cast<size_t>(c.found)], app);
        }
    }
}

} // namespace
