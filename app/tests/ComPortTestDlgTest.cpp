// The COM port self test through the serial-port control stand-in over pty
// pairs mapped to COM ports of the prefix: COM21 (and COM4) echo every byte,
// COM22 stays silent, COM23 gives each pair of bytes back swapped; a second
// user of the control holds a port for the busy case.
#include "DialogsTestSupport.h"

#include "liveviews/ComPortTestDlg.h"
#include "liveviews/DeviceSetupDialogs.h"
#include "resource.h"

#include "kvcom/ComPtr.h"

#include "PortCtl.h"

#include <functional>
#include <string>

using namespace kvtest;

namespace {

constexpr short kEchoPort = 21, kSilentPort = 22, kSwapPort = 23, kMissingPort = 31;
const std::string kPassed = "COM port test self test succeeded.  Port is OK.";
const std::string kFailedStart = "COM port self test failed.  Possible causes:";

std::string Text(HWND dialog, int id) {
    char text[512] = {};
    ::GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

// Shown by the dialog (its own style, whether or not the dialog is on screen yet).
bool Visible(HWND dialog, int id) {
    return (::GetWindowLongA(::GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

using ComPortTest = DialogTest;

TEST_F(ComPortTest, OnlyAnAdapterThatGivesEveryByteBackInOrderPasses) {
    const std::pair<short, BOOL> cases[] = {
        {kEchoPort, TRUE}, {kSwapPort, FALSE}, {kSilentPort, FALSE}, {kMissingPort, FALSE}};
    for (const auto& [port, passes] : cases)
        EXPECT_EQ(RunSerialLoopbackTest(port, 9600), passes) << "COM" << port;
}

TEST_F(ComPortTest, APortInUseFailsAtOpeningAndPassesOnceFree) {
    kvcom::com_ptr<IPortCtl> holder;
    CLSID clsid{};
    ASSERT_HRESULT_SUCCEEDED(::CLSIDFromProgID(L"PortCtl.PortCtl.1", &clsid));
    ASSERT_HRESULT_SUCCEEDED(
        ::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IPortCtl, holder.put_void()));
    ASSERT_HRESULT_SUCCEEDED(holder->put_PortNumber(kEchoPort));
    LONG handle = 0;
    ASSERT_HRESULT_SUCCEEDED(holder->Open(&handle));
    EXPECT_FALSE(RunSerialLoopbackTest(kEchoPort, 9600));
    // Refused at opening: not one byte went out to come back to the holder.
    LONG waiting = -1;
    ASSERT_HRESULT_SUCCEEDED(holder->get_ReceiveWaiting(&waiting));
    EXPECT_EQ(waiting, 0);
    LONG result = 0;
    holder->Close(&result);
    EXPECT_TRUE(RunSerialLoopbackTest(kEchoPort, 9600));
}

// The dialog: the explanation, Continue runs the test with the wait text and
// the buttons hidden, then the verdict with OK.
TEST_F(ComPortTest, ContinueShowsTheVerdictAndOnlyOK) {
    const std::pair<short, std::string> cases[] = {{kEchoPort, kPassed}, {kSwapPort, kFailedStart}};
    for (const auto& [port, verdict] : cases) {
        CComPortTestDlg dialog(port, 19200);
        std::string before, after;
        bool okBefore = true, okAfter = false, continueAfter = true, cancelAfter = true;
        WhenIdle([&] {
            HWND d = dialog.m_hWnd;
            before = Text(d, IDC_COM_PORT_TEST_TEXT);
            okBefore = Visible(d, IDOK);
            ClickButton(d, IDC_COM_PORT_TEST_CONTINUE);
            after = Text(d, IDC_COM_PORT_TEST_TEXT);
            okAfter = Visible(d, IDOK);
            continueAfter = Visible(d, IDC_COM_PORT_TEST_CONTINUE);
            cancelAfter = Visible(d, IDCANCEL);
            ClickButton(d, IDOK);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(before.rfind("This function performs a self test of the selected COM port.", 0),
                  0u);
        EXPECT_FALSE(okBefore);
        EXPECT_EQ(after.rfind(verdict, 0), 0u) << after;
        EXPECT_TRUE(okAfter);
        EXPECT_FALSE(continueAfter);
        EXPECT_FALSE(cancelAfter);
    }
}

// Test COM Port of a setup dialog tests the port chosen on screen, not the
// stored one (COM1 here, which no adapter answers), and keeps the dialog open.
TEST_F(ComPortTest, TheSetupDialogsTestUsesThePortChosenOnScreen) {
    settings->SetGasAnalyzerPort(1);
    CGasAnalyzerSetupDlg setup;
    std::string verdict;
    bool setupOpen = false;
    WhenIdle([&] {
        HWND s = setup.m_hWnd;
        ::CheckRadioButton(s, IDC_GAS_COM1, IDC_GAS_COM4, IDC_GAS_COM4);
        std::function<void()> answerTest = [&] {
            HWND test = FindVisibleWindow("COM Port Test");
            if (!test) {
                WhenIdle(answerTest); // not up yet
                return;
            }
            ClickButton(test, IDC_COM_PORT_TEST_CONTINUE);
            verdict = Text(test, IDC_COM_PORT_TEST_TEXT);
            ClickButton(test, IDOK);
        };
        WhenIdle(answerTest);
        ClickButton(s, IDC_SETUP_TEST_PORT);
        setupOpen = ::IsWindowVisible(s) != FALSE;
        ClickButton(s, IDCANCEL);
    });
    EXPECT_EQ(setup.DoModal(), IDCANCEL);
    EXPECT_EQ(verdict, kPassed);
    EXPECT_TRUE(setupOpen);
    EXPECT_EQ(settings->GetGasAnalyzerPort(), 1) << "nothing stored by the test";
}

} // namespace
