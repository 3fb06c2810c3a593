// The control's menu and pane commands and the panes' requests, through the
// control's own window: what it posts, the popups it shows, the view
// settings it changes and its own dialogs.
#include "CommandTestSupport.h"

using namespace obdtest;

namespace {

class ControlCommands : public HostedControl {
protected:
    void SetUp() override {
        HostedControl::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(Hr{S_OK}, Hr{control->Initialize()});
        Pump();
        spy = std::make_unique<MessageSpy>(ControlWindow());
    }
    void TearDown() override {
        spy.reset();
        HostedControl::TearDown();
    }
    void Send(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
        ::SendMessageW(ControlWindow(), msg, wParam, lParam);
    }
    // The private messages the control posted to itself for one message.
    std::vector<UINT> PostedFor(UINT msg, WPARAM wParam = 0) {
        Pump();
        spy->Clear();
        Send(msg, wParam);
        Pump();
        std::vector<UINT> posted;
        for (UINT id : spy->Ids())
            if (id != msg)
                posted.push_back(id);
        return posted;
    }
    std::vector<PopupItem> VehicleInfoPopup() {
        return ReadPopup(ControlWindow(), [&] { Send(WM_USER + 151); });
    }

    std::unique_ptr<MessageSpy> spy;
};

} // namespace

// Commands and requests that only pass a private message on, and those that
// do nothing without the view they address.
TEST_F(ControlCommands, CommandsPostTheirRequests) {
    struct Case {
        const char* what;
        UINT msg;
        WPARAM wParam;
        std::vector<UINT> posted;
    } cases[] = {
        {"Edit Snaplist", WM_COMMAND, 132, {1181}},
        {"Clear Codes of the snaplist view", WM_COMMAND, 231, {1198}},
        {"Vehicle Select while disconnected asks nothing", WM_COMMAND, 108, {1128}},
        {"navigation to the vehicle selection", WM_USER + 165, 1, {1128}},
        {"navigation to the vehicle health", WM_USER + 165, 3, {1155}},
        {"navigation without a target", WM_USER + 165, 9, {}},
        {"nothing", WM_COMMAND, 32796, {}},
        {"Toggle View without the other view", WM_COMMAND, 166, {}},
        {"Save and Return without the snaplist editor", WM_COMMAND, 212, {}},
        {"a subview without a data view", WM_COMMAND, 113, {}},
        {"a data format without a data view", WM_COMMAND, 127, {}},
        {"Cursors without a current-data view", WM_COMMAND, 32813, {}},
        {"tool bar refresh without a view", WM_USER + 182, 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PostedFor(c.msg, c.wParam), c.posted) << c.what;
    }
    EXPECT_FALSE(IsDirty(control.get())) << "none of these changes the data";
}

// Show All, Show Detail and Reset Subviews change the view settings and mark
// the data modified; the vehicle information popup shows the detail setting
// with a check mark and grays Select ECUs while fewer than two ECUs exist.
TEST_F(ControlCommands, ViewSettingCommandsMarkTheDataModified) {
    ASSERT_FALSE(IsDirty(control.get()));
    std::vector<PopupItem> popup = VehicleInfoPopup();
    ASSERT_NE(FindItem(popup, 32785), nullptr);
    EXPECT_FALSE(FindItem(popup, 32785)->checked);
    ASSERT_NE(FindItem(popup, 32803), nullptr);
    EXPECT_TRUE(FindItem(popup, 32803)->grayed);

    EXPECT_EQ(PostedFor(WM_COMMAND, 32785), std::vector<UINT>{});
    EXPECT_TRUE(IsDirty(control.get()));
    popup = VehicleInfoPopup();
    ASSERT_NE(FindItem(popup, 32785), nullptr);
    EXPECT_TRUE(FindItem(popup, 32785)->checked);
    Command(160); // the pane button toggles it back
    popup = VehicleInfoPopup();
    ASSERT_NE(FindItem(popup, 32785), nullptr);
    EXPECT_FALSE(FindItem(popup, 32785)->checked);

    Command(32785);
    Command(32795); // Reset Subviews: no ECU, so the detail stays off
    popup = VehicleInfoPopup();
    ASSERT_NE(FindItem(popup, 32785), nullptr);
    EXPECT_FALSE(FindItem(popup, 32785)->checked);
}

TEST_F(ControlCommands, ReadOnlyCommandsChangeNothingThatIsSaved) {
    ASSERT_EQ(Hr{S_OK}, Hr{control->put_ReadOnlyMode(TRUE)});
    for (WORD id : {32786, 161, 32785, 32795})
        Command(id);
    EXPECT_FALSE(IsDirty(control.get()));
}

// The items popup of a data view comes without a view too (the view only
// fills it); the context menu of a subview item needs the view that knows
// the subview's kind, so without one nothing opens. A shown popup posts
// 1170 when it closes.
TEST_F(ControlCommands, ItemPopups) {
    for (UINT request : {WM_USER + 143, WM_USER + 163}) {
        spy->Clear();
        std::vector<PopupItem> items = ReadPopup(ControlWindow(), [&] { Send(request); });
        ASSERT_FALSE(items.empty()) << request;
        EXPECT_EQ(items.front().id, 32803u) << "No Items Selection: " << request;
        Pump();
        EXPECT_TRUE(spy->Saw(1170)) << request;
    }
    spy->Clear();
    std::vector<PopupItem> none =
        ReadPopup(ControlWindow(), [&] { Send(WM_USER + 144, 2, (6 << 16) | 4); });
    EXPECT_TRUE(none.empty());
    Pump();
    EXPECT_FALSE(spy->Saw(1170));
}

// Select ECUs with no ECU: the list is empty, OK is disabled, and OK
// pressed all the same changes nothing.
TEST_F(ControlCommands, SelectEcusWithoutEcus) {
    std::atomic<int> lines{-1};
    std::atomic<bool> okEnabled{true};
    DialogAnswerer answer(kSelectEcusCaption, [&](HWND d) {
        lines = static_cast<int>(EcuChecks(d).size());
        okEnabled = ::IsWindowEnabled(::GetDlgItem(d, IDOK)) != FALSE;
        ::PostMessageW(d, WM_COMMAND, IDOK, 0);
    });
    Command(32803);
    EXPECT_EQ(answer.Answered(), 1);
    EXPECT_EQ(lines, 0);
    EXPECT_FALSE(okEnabled);
    EXPECT_FALSE(IsDirty(control.get()));
}

// The trigger setup opens from the snaplist data set's settings (100 frames,
// half before the trigger, manual); without a vehicle its new values are
// not taken, so no snaplist restarts.
TEST_F(ControlCommands, TriggerSetupWithoutVehicleChangesNothing) {
    struct Shown {
        bool framesChecked = false, manualChecked = false;
        UINT duration = 0;
        LRESULT share = -1;
    } shown;
    DialogAnswerer answer(kTriggerSetupCaption, [&](HWND d) {
        shown.framesChecked = ::IsDlgButtonChecked(d, 258) == BST_CHECKED;
        shown.manualChecked = ::IsDlgButtonChecked(d, 288) == BST_CHECKED;
        shown.duration = ::GetDlgItemInt(d, 261, nullptr, FALSE);
        shown.share = ::SendDlgItemMessageW(d, 277, TBM_GETPOS, 0, 0);
        ::SetDlgItemInt(d, 261, 400, FALSE);
        ::PostMessageW(d, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(PostedFor(WM_USER + 167), std::vector<UINT>{});
    EXPECT_EQ(answer.Answered(), 1);
    EXPECT_TRUE(shown.framesChecked);
    EXPECT_TRUE(shown.manualChecked);
    EXPECT_EQ(shown.duration, 100u);
    EXPECT_EQ(shown.share, 50);
}

// Specific DTC(s) with a malformed list keeps the dialog open (the edit
// gets the focus); a valid list lets Accept end it.
TEST_F(ControlCommands, TriggerSetupRefusesAMalformedCodeList) {
    std::atomic<bool> stayed{false};
    DialogAnswerer answer(kTriggerSetupCaption, [&](HWND d) {
        ::SendMessageW(::GetDlgItem(d, 290), BM_CLICK, 0, 0);
        ::SetDlgItemTextW(d, 291, L"P0301,");
        ::SendMessageW(d, WM_COMMAND, IDOK, 0);
        stayed = ::IsWindow(d) && ::IsWindowVisible(d);
        ::SetDlgItemTextW(d, 291, L"P0301, p0302 $1234");
        ::PostMessageW(d, WM_COMMAND, IDOK, 0);
    });
    Send(WM_USER + 167);
    EXPECT_EQ(answer.Answered(), 1);
    EXPECT_TRUE(stayed);
}

namespace {

// Only this process's dialogs: tests running beside this one on the same
// display show the control's dialogs under the same caption.
int CountVisibleDialogs(const wchar_t* caption) {
    int count = 0;
    HWND d = nullptr;
    while ((d = ::FindWindowExW(nullptr, d, L"#32770", caption)) != nullptr) {
        DWORD process = 0;
        ::GetWindowThreadProcessId(d, &process);
        if (process == ::GetCurrentProcessId() && ::IsWindowVisible(d))
            ++count;
    }
    return count;
}

bool ChildShows(HWND dialog, int id) {
    HWND child = ::GetDlgItem(dialog, id);
    return child && (::GetWindowLongW(child, GWL_STYLE) & WS_VISIBLE) != 0;
}

std::wstring ChildText(HWND dialog, int id) {
    wchar_t text[256] = {};
    ::GetDlgItemTextW(dialog, id, text, 256);
    return text;
}

} // namespace

// A part of the control asks for a message (1193: string id, style): the
// control's message dialog shows that text with the style's buttons; a
// second request while it shows is ignored.
TEST_F(ControlCommands, MessageRequestShowsOneMessageDialog) {
    constexpr UINT kShowMessage = WM_USER + 169;
    struct Case {
        UINT style;
        int press;
        bool no, cancel, icon;
        const wchar_t* ok;
    } cases[] = {
        {0x33, IDCANCEL, true, true, true, L"Yes"},
        {0x44, 7, true, false, true, L"Yes"},
        {0x10, IDOK, false, false, true, L"OK"},
        {0x20, IDOK, false, false, false, L"OK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        std::wstring text, ok;
        bool no = false, cancel = false, icon = false;
        int shown = 0;
        {
            DialogAnswerer answer(L"Ruveru DUD AZ", [&](HWND d) {
                text = ChildText(d, 346);
                ok = ChildText(d, IDOK);
                no = ChildShows(d, 7);
                cancel = ChildShows(d, IDCANCEL);
                icon = ChildShows(d, 345);
                ::SendMessageW(ControlWindow(), kShowMessage, 620, 0x10);
                shown = CountVisibleDialogs(L"Ruveru DUD AZ");
                ::PostMessageW(d, WM_COMMAND, c.press, 0);
            });
            Send(kShowMessage, 620, c.style);
            EXPECT_EQ(answer.Answered(), 1);
        }
        Pump();
        EXPECT_EQ(text, L"Closing, please wait...");
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(no, c.no);
        EXPECT_EQ(cancel, c.cancel);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(shown, 1) << "the second request showed nothing";
        EXPECT_EQ(CountVisibleDialogs(L"Ruveru DUD AZ"), 0);
    }
}
