// Kelvarin.exe under Xvfb over the LedgerPlus stand-in: the Ashgrove
// document's Tech Notes command, enabled for an RO of the browse list with
// parts and labor, opens "Technician Note" with the RO's header, the
// writer found among the technicians and the current user as the fixed
// sender; Send Note hands the note to the partner (slot 7 with the RO, then
// slot 9) and closes only once the partner took it.
#include "AshgroveROProgram.h"
#include "StoredUsers.h"

#include "kvtesting/Artifacts.h"

namespace {

using namespace kvtest;
using namespace kvashgrove;

constexpr UINT kTechNotes = 2003;
constexpr int kMessage = 1202;
constexpr int kSender = 1203;
constexpr int kRecipient = 1204;
constexpr int kSendNote = 2001;
constexpr UINT kRefresh = 62561;
// The browser's search pane and the search form's invoice search.
constexpr UINT kShowSearchPane = WM_USER + 126;
constexpr int kSearchList = 1164;
constexpr int kInvoiceOption = 1165;
constexpr int kInvoice = 1202;
constexpr int kSearchNow = 1201;
// The system's message for F1, which the default window procedure turns
// into WM_HELP (not in the compiler's headers).
constexpr UINT kKeyF1 = 0x004D;

std::string NoteLine(int id, const std::string& text) {
    return "  line = 5||||||||||||" + text + "|" + std::to_string(id) + "|0\n";
}

// RO 5001 has a part line; RO 5002 only a note and a symptom, so no parts
// and labor. The writer "Le" begins two technicians' names.
std::string Shop(const std::string& writer = "Le", bool partLine = true) {
    return "technician 7 3 Pat|Miller\n"
           "technician 8 3 Lee|Chan\n"
           "technician 9 3 Leo|Front\n"
           "ro 1 5001 2\n"
           "  customer = Ann Fox|Fox|Ann|1 Oak St|Springfield|IL|62701|555||ann@x\n"
           "  vehicle = 2004|Ford|Focus|2.0L||U-1|ABC123|1FT000001|Sedan|\n"
           "  texts = 12|PO-77|" +
           writer +
           "\n"
           "  technicians = 7\n" +
           std::string(partLine ? "  line = 0|Brake pads|1|BP-100|P|89.95|0|0|4|0||||0|0\n" : "") +
           NoteLine(1, "Check brakes") +
           "ro 2 5002 2\n"
           "  customer = Bo Lind|Lind|Bo|||||||\n"
           "  texts = ||Dana\n"
           "  technicians = 7\n" +
           NoteLine(3, "Only a note") + "  line = 9|||||||||||Rattle||0|0\n";
}
const std::string kShop = Shop();

const std::string kHeader = "RO: 5001\r\nVehicle: 2004 Ford Focus\r\nLicense: ABC123\r\n"
                            "Customer: Ann Fox\r\n\r\n";

class TechnicianNoteProgram : public AshgroveROProgram {
protected:
    void SetUp() override {
        AshgroveROProgram::SetUp();
        // Pat Miller is the current user from the start on.
        StoreUser(7, "Miller", "Pat", "7");
        WriteDword(kUsersKey, "Current User ID", 7);
    }
    HWND OpenRO(const std::string& number) { return AshgroveROProgram::OpenRO(number, 2); }
    // The state of the main tool bar's Tech Notes button: 1 enabled, 0
    // disabled, -1 not shown.
    int TechNotesButton() const {
        for (HWND bar : ChildrenOfClass(m_main, "ToolbarWindow32"))
            if (::IsWindowVisible(bar) &&
                ::SendMessageA(bar, TB_COMMANDTOINDEX, kTechNotes, 0) >= 0)
                return ::SendMessageA(bar, TB_ISBUTTONENABLED, kTechNotes, 0) ? 1 : 0;
        return -1;
    }
    HWND OpenNoteDialog() {
        ::PostMessageA(m_main, WM_COMMAND, kTechNotes, 0);
        HWND dialog = ShownDialog("Technician Note");
        // Filled at its first show.
        if (dialog)
            WaitUntil(
                [&] { return ::SendDlgItemMessageA(dialog, kRecipient, CB_GETCOUNT, 0, 0) > 0; });
        return dialog;
    }
    // Typed at the caret, which the dialog put after the header.
    static void Type(HWND dialog, const std::string& text) {
        HWND edit = ::GetDlgItem(dialog, kMessage);
        for (char c : text)
            ::PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 0);
        WaitUntil([&] { return ControlText(edit).size() >= kHeader.size() + text.size(); });
    }
    std::vector<std::string> Sends() const {
        std::vector<std::string> sends;
        for (const std::string& call : Calls("detail"))
            if (call.rfind("9 ", 0) == 0)
                sends.push_back(call.substr(2));
        return sends;
    }
};

// The note as the partner's log writes it (line breaks as \r\n).
std::string Logged(const std::string& text) {
    std::string logged;
    for (char c : text)
        logged += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
    return logged;
}

TEST_F(TechnicianNoteProgram, TechNotesOpensTheNoteOfAnROWithPartsAndLaborOnly) {
    Scenario(kShop);
    ASSERT_NE(OpenRO("5002"), nullptr) << "server calls:\n" << ReadAll(m_log);
    EXPECT_TRUE(WaitUntil([&] { return TechNotesButton() == 0; }))
        << "an RO without parts and labor: " << TechNotesButton();
    // A command that comes all the same opens nothing.
    ::PostMessageA(m_main, WM_COMMAND, kTechNotes, 0);
    EXPECT_EQ(ShownDialog("Technician Note", nullptr, 2000), nullptr);

    ASSERT_NE(OpenRO("5001"), nullptr);
    ASSERT_TRUE(WaitUntil([&] { return TechNotesButton() == 1; })) << TechNotesButton();
    HWND dialog = OpenNoteDialog();
    ASSERT_NE(dialog, nullptr);
    // The header, the writer "Le" found after the first item (so not
    // "Lee Chan"), the current user as the one fixed sender.
    EXPECT_EQ(ControlText(::GetDlgItem(dialog, kMessage)), kHeader);
    HWND recipient = ::GetDlgItem(dialog, kRecipient);
    const std::vector<std::string> technicians = {"Lee Chan", "Leo Front", "Pat Miller"};
    EXPECT_EQ(ComboItems(recipient), technicians);
    EXPECT_EQ(ControlText(recipient), "Leo Front");
    HWND sender = ::GetDlgItem(dialog, kSender);
    EXPECT_EQ(ComboItems(sender), std::vector<std::string>{"Pat Miller"});
    EXPECT_EQ(ControlText(sender), "Pat Miller");
    EXPECT_FALSE(::IsWindowEnabled(sender)) << "the sender can be changed";
    ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::SendMessageA(dialog, WM_NULL, 0, 0);
    EXPECT_TRUE(SaveScreenshot(ArtifactPath("kelvarin_technician_note.bmp")));

    // Shown again, the lists are not filled twice.
    ::ShowWindow(dialog, SW_HIDE);
    ::ShowWindow(dialog, SW_SHOW);
    ::SendMessageA(dialog, WM_NULL, 0, 0);
    EXPECT_EQ(ComboItems(recipient), technicians);
    EXPECT_EQ(ComboItems(sender).size(), 1u);

    // Enter and Cancel send nothing; Cancel ends the dialog. (A key typed
    // after Enter is taken only after it: the dialog was still there.)
    ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    Type(dialog, "x");
    EXPECT_TRUE(::IsWindowVisible(dialog)) << "Enter ended the dialog";
    EXPECT_EQ(ControlText(::GetDlgItem(dialog, kMessage)), kHeader + "x");
    Press(dialog, IDCANCEL);
    EXPECT_TRUE(WaitUntil([&] { return !::IsWindow(dialog); }));
    EXPECT_TRUE(Sends().empty()) << ReadAll(m_log);

    // The RO's part line gone, Refresh takes Tech Notes away.
    Scenario(Shop("Le", false));
    ::PostMessageA(m_main, WM_COMMAND, kRefresh, 0);
    EXPECT_TRUE(WaitUntil([&] { return TechNotesButton() == 0; })) << ReadAll(m_log);
}

// An RO opened from the search list gets no Tech Notes, parts and labor or
// not.
TEST_F(TechnicianNoteProgram, TechNotesIsNotOfferedForAnROOfTheSearchList) {
    Scenario(Shop() + "ro 3 5003 3\n  technicians = 7\n" +
             "  line = 0|Oil filter|1|OF-1|P|9.5|0|0|2|0||||0|0\n");
    ASSERT_NE(OpenRO("5001"), nullptr) << "server calls:\n" << ReadAll(m_log);
    ASSERT_TRUE(WaitUntil([&] { return TechNotesButton() == 1; })) << TechNotesButton();

    HWND view = ::GetParent(BrowseList(2));
    ::PostMessageA(view, kShowSearchPane, 0, 0);
    HWND searchNow = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        searchNow = DescendantOfClass(view, "Button", kSearchNow);
        return searchNow && ::IsWindowVisible(searchNow);
    }));
    HWND form = ::GetParent(searchNow);
    ::PostMessageA(::GetDlgItem(form, kInvoiceOption), BM_CLICK, 0, 0);
    HWND invoice = ::GetDlgItem(form, kInvoice);
    ASSERT_TRUE(WaitUntil([&] { return ::IsWindowEnabled(invoice); }));
    ::SendMessageA(invoice, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("5003"));
    Press(form, kSearchNow);
    HWND results = DescendantOfClass(view, "SysListView32", kSearchList);
    ASSERT_TRUE(WaitUntil([&] { return FirstColumn(results) == std::vector<std::string>{"5003"}; }))
        << ReadAll(m_log);
    LVITEMA item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendWithBuffer(results, LVM_SETITEMSTATE, 0, &item, sizeof item);
    ::PostMessageA(view, WM_COMMAND, kOpenRO, 0);
    ASSERT_TRUE(WaitUntil([&] {
        HWND active = ActiveDocument();
        return active && WindowText(active).find("5003") != std::string::npos;
    }));
    EXPECT_TRUE(WaitUntil([&] { return TechNotesButton() == 0; })) << TechNotesButton();
}

TEST_F(TechnicianNoteProgram, AFailedSendKeepsTheNoteAndASentOneClosesTheDialog) {
    Scenario(Shop("Dana"));
    ASSERT_NE(OpenRO("5001"), nullptr) << "server calls:\n" << ReadAll(m_log);
    ASSERT_TRUE(WaitUntil([&] { return TechNotesButton() == 1; }));
    HWND dialog = OpenNoteDialog();
    ASSERT_NE(dialog, nullptr);
    HWND recipient = ::GetDlgItem(dialog, kRecipient);
    // A writer who is not among the technicians is added and chosen.
    const std::vector<std::string> names = {"Dana", "Lee Chan", "Leo Front", "Pat Miller"};
    EXPECT_EQ(ComboItems(recipient), names);
    EXPECT_EQ(ControlText(recipient), "Dana");
    // A recipient typed into the list's edit field is sent as typed.
    ::SetWindowTextA(recipient, "Dana at the desk");
    Type(dialog, "Car is ready");

    Scenario(Shop("Dana") + "fault detail 9 0 0x80004005\n");
    Press(dialog, kSendNote);
    HWND box = ShownDialog(nullptr, dialog);
    ASSERT_NE(box, nullptr) << "the failure was not shown";
    EXPECT_NE(DialogText(box).find("COM Exception occurred - result code = 80004005"),
              std::string::npos)
        << DialogText(box);
    CloseMessageBox(box);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));
    EXPECT_TRUE(::IsWindowVisible(dialog)) << "the dialog closed on a failed send";
    EXPECT_EQ(ControlText(::GetDlgItem(dialog, kMessage)), kHeader + "Car is ready");

    Scenario(Shop("Dana"));
    Press(dialog, kSendNote);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(dialog); })) << ReadAll(m_log);
    // The RO first, then the note: sender, recipient and the whole text.
    const std::vector<std::string> calls = Calls("detail");
    const std::vector<std::string> expected = {"0", "7 1",
                                               "9 \"Pat Miller\",\"Dana at the desk\",\"" +
                                                   Logged(kHeader + "Car is ready") + "\""};
    EXPECT_EQ(calls, expected);
}

// Without the partner's note object (its class not registered) nothing is
// sent: after the server's own message the dialog says so and keeps the
// note. The generic user sends when there is no current user.
TEST_F(TechnicianNoteProgram, WithoutTheServerObjectNothingIsSentAndTheDialogSaysSo) {
    DeleteValue(HKEY_LOCAL_MACHINE, "Software\\Darnovel\\Kelvarin\\Users", "Current User ID");
    Scenario(kShop);
    ASSERT_NE(OpenRO("5001"), nullptr) << "server calls:\n" << ReadAll(m_log);
    ASSERT_TRUE(WaitUntil([&] { return TechNotesButton() == 1; }));
    HWND dialog = OpenNoteDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ControlText(::GetDlgItem(dialog, kSender)), "Generic User");
    Type(dialog, "Lift 2 is free");

    Scenario(kShop + "fault detail 0 0 0x80040154\n");
    Press(dialog, kSendNote);
    HWND box = ShownDialog(nullptr, dialog);
    ASSERT_NE(box, nullptr) << "nothing was said";
    EXPECT_NE(DialogText(box).find("The class is not registered."), std::string::npos)
        << DialogText(box);
    CloseMessageBox(box);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));
    box = ShownDialog(nullptr, dialog);
    ASSERT_NE(box, nullptr) << "the dialog did not say that nothing was sent";
    EXPECT_EQ(DialogText(box), "Unable to communicate with LedgerPlus.");
    CloseMessageBox(box);
    ASSERT_TRUE(WaitUntil([&] { return !::IsWindow(box); }));
    EXPECT_TRUE(::IsWindowVisible(dialog));
    EXPECT_EQ(ControlText(::GetDlgItem(dialog, kMessage)), kHeader + "Lift 2 is free");
    EXPECT_TRUE(Sends().empty()) << ReadAll(m_log);

    // F1 asks for the note's help topic; without the help file the program
    // says where it looked for it.
    const std::string help = ::WindowsPath(m_tmp + "/no-such-help.chm");
    SetString(HKEY_LOCAL_MACHINE, "Software\\Darnovel\\Kelvarin\\Settings", "PMPHelpWithAG", help);
    // (F1 as the system hands it on: WM_HELP itself cannot be posted.)
    ::PostMessageA(dialog, kKeyF1, 0, 0);
    box = ShownDialog(nullptr, dialog);
    ASSERT_NE(box, nullptr) << "F1 asked for no help";
    EXPECT_NE(DialogText(box).find("Cannot find the help file."), std::string::npos)
        << DialogText(box);
    EXPECT_NE(DialogText(box).find(help), std::string::npos) << DialogText(box);
    CloseMessageBox(box);
}

} // namespace
