// E-mail from the main tabbed view through simple MAPI. A stand-in
// MAPI32.DLL beside the test program (where the system looks first) records
// each MAPISendMail call; the tests read what the program sent: recipients,
// subject, text and attachments, and which attachment files are left after.
// Run with the library disabled, the missing-MAPI message is shown.
#include "MainViewFixture.h"
#include "resource.h"
#include "shell/tests/RegTestUtil.h"

#include <kvtesting/SlotFolder.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>

namespace kvtest {
namespace {

// Turns a Unix path into one the program can open: "/tmp/a" becomes "Z:\tmp\a". This relies on
// drive Z: standing for the root of the file system.
std::string WinPath(std::string unixPath) {
    for (char& c : unixPath)
        if (c == '/')
            c = '\\';
    return "Z:" + unixPath;
}

const std::string kLog = WinPath(kvtest::SlotFolder(MAINVIEW_TEST_TMP)) + "\\mapi_calls.txt";
// The line expected above and below the heading of the note in the message text.
const std::string kRule = "--------------------------------------------------";

std::vector<std::string> LoggedCalls() {
    // A log that does not exist reads as no lines, and that is how the tests see that nothing was
    // sent.
    std::ifstream in(kLog);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string TempFolder() {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    std::string t = temp;
    // The system returns the folder with a backslash at the end; it is removed because the callers
    // add their own.
    if (!t.empty() && t.back() == '\\')
        t.pop_back();
    return t;
}

std::string MakeFile(const std::string& path) {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before its path is returned.
    std::ofstream(path) << "record";
    return path;
}

bool Exists(const std::string& path) {
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool MapiAvailable() {
    // Asks by the bare name, so the system's search order decides which library answers.
    HMODULE m = ::LoadLibraryA("MAPI32.DLL");
    bool ok = m && ::GetProcAddress(m, "MAPISendMail");
    if (m)
        ::FreeLibrary(m);
    return ok;
}

// The run set up as a system without mail (KV_NO_MAIL_RUN set).
bool NoMailRun() {
    // With no buffer the call returns the size needed, terminator included, so a variable set to
    // an empty text still counts as set.
    return ::GetEnvironmentVariableA("KV_NO_MAIL_RUN", nullptr, 0) > 0;
}

// The library the program finds is the recording stand-in beside the test.
bool StandInFound() {
    HMODULE m = ::LoadLibraryA("MAPI32.DLL");
    bool ok = m && ::GetProcAddress(m, "KvMapiStandIn");
    if (m)
        ::FreeLibrary(m);
    return ok;
}

const std::string kSettings =
    "HKEY_CURRENT_USER\\Software\\Darnovel\\Kelvarin\\User Preferences\\Settings";

// Adds to the view fixture a log, a settings key and files that are put in order around each test.
// The initial update is already done when a test body starts, so the RO viewer tab is selected.
class Mail : public MainViewTest {
protected:
    void SetUp() override {
        // Taken before the first write below, so it holds the settings as they were before the
        // test.
        m_keep = std::make_unique<KeySnapshot>(kSettings);
        // No options page before each record unless a case asks for it.
        WriteDword(kSettings, "Email Setup Dlg Prompt", 0);
        ::DeleteFileA(kLog.c_str());
        ::SetEnvironmentVariableA("KV_MAPI_LOG", kLog.c_str());
        ::SetEnvironmentVariableA("KV_MAPI_RESULT", nullptr);
        // Comes after the settings and variables, so the view finds them in place from its first
        // moment.
        MainViewTest::SetUp();
        view->OnInitialUpdate();
    }
    void TearDown() override {
        MainViewTest::TearDown();
        // The program may have deleted some of these already; the failed delete is ignored, so
        // files can be tracked whatever the test expects of them.
        for (const auto& f : m_files)
            ::DeleteFileA(f.c_str());
        m_keep.reset();
    }
    std::string Track(const std::string& path) {
        // Noted before the file is made, so TearDown covers it in any case.
        m_files.push_back(path);
        return MakeFile(path);
    }
    std::vector<std::string> m_files;
    std::unique_ptr<KeySnapshot> m_keep;
};

// Answers the first dialog of this process that comes up; whether one did.
class DialogAnswer {
public:
    // Must be created before the command that opens the dialog, since a modal dialog holds the
    // test's thread until it is answered. The work is done on a thread of its own that presses the
    // given button once.
    explicit DialogAnswer(int button)
        : m_thread([this, button] {
              DWORD me = ::GetCurrentProcessId();
              // Gives up after 500 rounds of 20 ms, about ten seconds, or as soon as the
              // destructor asks it to.
              for (int i = 0; i < 500 && !m_stop; ++i, ::Sleep(20)) {
                  HWND dlg = nullptr;
                  // Each search starts behind the window found last, so all top-level dialogs are
                  // walked through; "#32770" is the system's class for dialogs.
                  while ((dlg = ::FindWindowExA(nullptr, dlg, "#32770", nullptr))) {
                      DWORD pid = 0;
                      ::GetWindowThreadProcessId(dlg, &pid);
                      // Dialogs of other programs have the same class, so the process id has to
                      // match before a button is pressed.
                      if (pid == me && ::IsWindowVisible(dlg)) {
                          // Set before the click is posted, so it is already true when the command
                          // that showed the dialog returns.
                          m_seen = true;
                          ::Sleep(100);
                          ::PostMessage(dlg, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
                          return;
                      }
                  }
              }
          }) {}
    ~DialogAnswer() {
        // Without the stop the join could wait out the full ten seconds when no dialog comes;
        // without the join, destroying the running thread would end the program.
        m_stop = true;
        m_thread.join();
    }
    bool Seen() const { return m_seen; }

private:
    // Has to stay above m_thread: members are set up in the order of declaration, and the thread
    // reads these flags as soon as it starts.
    std::atomic<bool> m_stop{false}, m_seen{false};
    std::thread m_thread;
};

TEST_F(Mail, RecordGoesWithSectionsNoteRecipientAndAttachments) {
    if (NoMailRun())
        GTEST_SKIP() << "mail library disabled for this run";
    ASSERT_TRUE(StandInFound()) << "the stand-in MAPI32.DLL beside the test is the one loaded";
    // These two lie in the temp folder and the third file below does not; that difference decides
    // which ones are gone at the end.
    std::string one = Track(TempFolder() + "\\kv_record_1.rec");
    std::string two = Track(TempFolder() + "\\kv_record_2.rec");
    // A record file the page names from elsewhere (the event file's folder).
    std::string kept = Track(WinPath(kvtest::SlotFolder(MAINVIEW_TEST_TMP)) + "\\kept_record.rec");
    view->diagPage->recordNames = {one.c_str(), two.c_str(), kept.c_str()};
    view->diagPage->note = "Plug 3 misfires";
    doc->email = "joe@example.com";
    // The record can be sent only while the diagnostics page is selected.
    view->SelectPage(1);
    Command(ID_SEND_RECORD);

    auto calls = LoggedCalls();
    std::vector<std::string> expected = {
        "call=0|0|8|0", // no session, no parent window, MAPI_DIALOG
        "subject=Diagnostic Result",
        "text=Vehicle: 2004 Sedan~" + kRule + "~Record Note~" + kRule + "~Plug 3 misfires~",
        "recip=1|joe@example.com|SMTP:joe@example.com",
        "file=-1|" + one + "|kv_record_1.rec|exists",
        "file=-1|" + two + "|kv_record_2.rec|exists",
        "file=-1|" + kept + "|kept_record.rec|exists",
    };
    EXPECT_EQ(expected, calls);
    EXPECT_TRUE(ScriptedMessageBoxes::Get().Shown().empty());
    // The files written for the message go; the one kept elsewhere stays.
    EXPECT_FALSE(Exists(one));
    EXPECT_FALSE(Exists(two));
    EXPECT_TRUE(Exists(kept));
}

TEST_F(Mail, EmptyNoteAddsNoBlockAndNoAddressNoRecipient) {
    if (NoMailRun())
        GTEST_SKIP() << "mail library disabled for this run";
    ASSERT_TRUE(StandInFound()) << "the stand-in MAPI32.DLL beside the test is the one loaded";
    // The note and the document's address are empty by default, so with no records either, only
    // the sections text is left to send.
    view->diagPage->recordNames = {};
    view->SelectPage(1);
    Command(ID_SEND_RECORD);
    auto calls = LoggedCalls();
    // Exactly three lines: an empty address must not produce a blank recipient, and an empty note
    // must not leave its heading behind.
    EXPECT_EQ((std::vector<std::string>{"call=0|0|8|0", "subject=Diagnostic Result",
                                        "text=Vehicle: 2004 Sedan~"}),
              calls);
}

struct PromptCase {
    // The button pressed in the options dialog; only IDOK lets the message go.
    int button;
    bool sent;
};

class MailPrompt : public Mail, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(MailPrompt, OptionsPageFirstWhenTheSettingAsks) {
    if (NoMailRun())
        GTEST_SKIP() << "mail library disabled for this run";
    // The fixture wrote 0, which turns the dialog off, so the value has to be removed again here.
    DeleteRawValue(kSettings, "Email Setup Dlg Prompt"); // missing: on
    view->SelectPage(1);
    bool seen = false;
    {
        // Lives in a block of its own so that its thread is joined before the checks, and Seen()
        // has to be read before the block ends.
        DialogAnswer answer(GetParam().button);
        Command(ID_SEND_RECORD);
        seen = answer.Seen();
    }
    EXPECT_TRUE(seen) << "the options dialog came up";
    EXPECT_EQ(GetParam().sent, !LoggedCalls().empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, MailPrompt,
                         ::testing::Values(PromptCase{IDOK, true}, PromptCase{IDCANCEL, false}));

TEST_F(Mail, SendRecordOnlyFromTheDiagnosticsTab) {
    if (NoMailRun())
        GTEST_SKIP() << "mail library disabled for this run";
    ASSERT_TRUE(StandInFound()) << "the stand-in MAPI32.DLL beside the test is the one loaded";
    // The RO viewer tab is still selected. Command does not ask the update handler, so the command
    // handler itself has to decline.
    Command(ID_SEND_RECORD);
    EXPECT_TRUE(LoggedCalls().empty());
}

struct ResultCase {
    const char* result;
    const char* message; // "" none
};

void PrintTo(const ResultCase& c, std::ostream* os) {
    *os << "result " << c.result;
}

class MailResult : public Mail, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(MailResult, ResultsShowTheirTextAndAttachmentsGoAnyway) {
    if (NoMailRun())
        GTEST_SKIP() << "mail library disabled for this run";
    ASSERT_TRUE(StandInFound()) << "the stand-in MAPI32.DLL beside the test is the one loaded";
    ::SetEnvironmentVariableA("KV_MAPI_RESULT", GetParam().result);
    // Lies in the temp folder, so it must be gone afterwards whatever the result was.
    std::string one = Track(TempFolder() + "\\kv_record_r.rec");
    view->diagPage->recordNames = {one.c_str()};
    view->SelectPage(1);
    Command(ID_SEND_RECORD);
    auto shown = ScriptedMessageBoxes::Get().Shown();
    // An empty message stands for a result that is passed over in silence.
    if (*GetParam().message == 0) {
        EXPECT_TRUE(shown.empty());
    } else {
        ASSERT_EQ(1u, shown.size());
        EXPECT_EQ(GetParam().message, shown[0].text);
    }
    // Checked for the failing results too: a message that was not sent must not leave its
    // attachment behind.
    EXPECT_FALSE(Exists(one));
}

// Result 1 is the user's own cancel and is treated like success, so no message box comes up.
INSTANTIATE_TEST_SUITE_P(
    Cases, MailResult,
    ::testing::Values(
        ResultCase{"0", ""}, ResultCase{"1", ""}, // sent, or cancelled by the user
        ResultCase{"3", "There was no default logon, and the user failed to log on successfully "
                        "when the logon dialog box was displayed. No message was sent. (Setup "
                        "your email application.)"},
        ResultCase{"11", "The specified attachment was not found. No message was sent."},
        ResultCase{"25",
                   "One or more recipients were invalid or did not resolve to any address."}));

// Result 2 has no text of its own in the program, so the general one is expected. It is loaded
// from the resources, which keeps the test independent of its wording.
TEST_F(Mail, UnknownResultGivesTheSendFailurePrompt) {
    if (NoMailRun())
        GTEST_SKIP() << "mail library disabled for this run";
    ASSERT_TRUE(StandInFound()) << "the stand-in MAPI32.DLL beside the test is the one loaded";
    ::SetEnvironmentVariableA("KV_MAPI_RESULT", "2");
    view->SelectPage(1);
    Command(ID_SEND_RECORD);
    auto shown = ScriptedMessageBoxes::Get().Shown();
    ASSERT_EQ(1u, shown.size());
    CString failed;
    failed.LoadString(AFX_IDP_FAILED_MAPI_SEND);
    EXPECT_EQ(std::string(failed), shown[0].text);
}

struct SendFileCase {
    const char* name;
    bool modified;
    // Not used when the document is unmodified, because no question is asked then; such a case
    // gives 0.
    int answer; // to the save question
    bool saveWorks;
    bool sent;
    // Attempts to save, so a save that fails still counts as 1.
    int saves;
};

void PrintTo(const SendFileCase& c, std::ostream* os) {
    *os << c.name;
}

class SendFile : public Mail, public ::testing::WithParamInterface<SendFileCase> {};

TEST_P(SendFile, EventFileGoesAsItIsOnDisk) {
    if (NoMailRun())
        GTEST_SKIP() << "mail library disabled for this run";
    ASSERT_TRUE(StandInFound()) << "the stand-in MAPI32.DLL beside the test is the one loaded";
    const SendFileCase& c = GetParam();
    // The space in the name is there to show that subject and attachment carry the name as it is,
    // without quotes.
    std::string path = Track(WinPath(kvtest::SlotFolder(MAINVIEW_TEST_TMP)) + "\\ro 17.evn");
    doc->SetPathName(path.c_str(), FALSE);
    doc->SetModifiedFlag(c.modified);
    doc->saveWorks = c.saveWorks;
    doc->email = "amy@example.com";
    // Replaces the empty script from SetUp with one answer, the one to the save question.
    ScriptedMessageBoxes::Get().Reset({c.answer});
    // No page is selected first: unlike a record, the event file can be sent from the RO viewer
    // tab.
    Command(ID_SEND_FILE);
    std::vector<std::string> expected;
    // When nothing is to be sent the list stays empty and so must the log. The message text is
    // empty even though the RO viewer has sections to offer.
    if (c.sent)
        expected = {"call=0|0|8|0", "subject=Diagnostic Event File ro 17.evn",
                    "text=", "recip=1|amy@example.com|SMTP:amy@example.com",
                    "file=-1|" + path + "|ro 17.evn|exists"};
    EXPECT_EQ(expected, LoggedCalls());
    EXPECT_EQ(c.saves, doc->saves);
    auto shown = ScriptedMessageBoxes::Get().Shown();
    // One box for a modified document and none otherwise, so a failed save brings no second box
    // from the view.
    EXPECT_EQ(c.modified ? 1u : 0u, shown.size());
    // Unlike the record files in the temp folder, this is the user's own document and must outlive
    // the message.
    EXPECT_TRUE(Exists(path)) << "the event file is never deleted";
}

// After IDNO the file still goes, without the unsaved changes. After IDYES with a failing save
// nothing goes, since the file on disk would not be what the user agreed to send.
INSTANTIATE_TEST_SUITE_P(
    Cases, SendFile,
    ::testing::Values(SendFileCase{"Saved", false, 0, true, true, 0},
                      SendFileCase{"ModifiedYesSaves", true, IDYES, true, true, 1},
                      SendFileCase{"ModifiedYesSaveFails", true, IDYES, false, false, 1},
                      SendFileCase{"ModifiedNoSendsAsOnDisk", true, IDNO, true, true, 0},
                      SendFileCase{"ModifiedCancelStops", true, IDCANCEL, true, false, 0}));

// Without a path there is no file to attach, so the user is not even asked to save. Neither a call
// nor a box is expected, so the test needs no check for the mail library.
TEST_F(Mail, SendFileOfANeverSavedDocumentDoesNothing) {
    doc->SetModifiedFlag(TRUE);
    Command(ID_SEND_FILE);
    EXPECT_TRUE(LoggedCalls().empty());
    EXPECT_TRUE(ScriptedMessageBoxes::Get().Shown().empty());
}

TEST_F(Mail, AttachmentPathTooLongIsRefusedAndNothingSent) {
    if (NoMailRun())
        GTEST_SKIP() << "mail library disabled for this run";
    ASSERT_TRUE(StandInFound()) << "the stand-in MAPI32.DLL beside the test is the one loaded";
    // Cut to fit, this path would name the other file beside it.
    std::string folder = WinPath(kvtest::SlotFolder(MAINVIEW_TEST_TMP)) + "\\";
    // Built to be exactly 259 characters, the longest that fits in MAX_PATH with its terminator.
    // With a folder of 40 characters that is 40 + 215 + 4 = 259.
    std::string shorter =
        Track(folder + std::string(MAX_PATH - 1 - folder.size() - 4, 'a') + ".evn");
    // Has 263 characters, and its first 259 are the path of the file just made. This longer file
    // is never created, so only the shorter one could be attached by mistake.
    std::string longPath = shorter + ".bak";
    view->diagPage->recordNames = {longPath.c_str()};
    view->SelectPage(1);
    Command(ID_SEND_RECORD);
    EXPECT_EQ(std::vector<std::string>{}, LoggedCalls()) << "no message goes with a cut path";
    auto shown = ScriptedMessageBoxes::Get().Shown();
    ASSERT_EQ(1u, shown.size());
    CString refused;
    refused.LoadString(IDS_MAIL_PATH_TOO_LONG);
    // Guards the comparison below: if the string were missing from the resources, two empty texts
    // would match.
    EXPECT_FALSE(refused.IsEmpty());
    EXPECT_EQ(std::string(refused), shown[0].text);
}

// Run with the mail library disabled (a system without MAPI).
TEST_F(Mail, MissingMailLibraryIsReported) {
    // The skip is the reverse of the other tests: this one runs only where the library is switched
    // off.
    if (!NoMailRun())
        GTEST_SKIP() << "a mail library is present in this run";
    // Makes sure the run is really set up without a library, or the message expected below would
    // have no cause.
    ASSERT_FALSE(MapiAvailable()) << "this run has no mail library";
    std::string path = Track(WinPath(kvtest::SlotFolder(MAINVIEW_TEST_TMP)) + "\\nomapi.evn");
    doc->SetPathName(path.c_str(), FALSE);
    // The document is unmodified, so no save question comes first and the one box shown must be
    // the report.
    Command(ID_SEND_FILE);
    auto shown = ScriptedMessageBoxes::Get().Shown();
    ASSERT_EQ(1u, shown.size());
    CString missing;
    missing.LoadString(AFX_IDP_FAILED_MAPI_LOAD);
    EXPECT_FALSE(missing.IsEmpty());
    EXPECT_EQ(std::string(missing), shown[0].text);
    // The type also carries the buttons, so the icon bits are masked out before they are compared.
    EXPECT_EQ(static_cast<UINT>(MB_ICONWARNING), shown[0].type & MB_ICONMASK);
    EXPECT_TRUE(LoggedCalls().empty());
}

} // namespace
} // namespace kvtest
