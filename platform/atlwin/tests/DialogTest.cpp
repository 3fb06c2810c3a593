// Dialogs from this module's templates: modal end values and keyboard
// navigation in a modeless pane.
#include "kvatlwin/kvatlwin.h"

#include "Pump.h"
#include "TestResources.h"

#include <gtest/gtest.h>

using namespace kvatl;

namespace {

enum class Ending { PostedRequest, EscapeKey, ReturnKey };

class ModalDialog : public CDialogImpl {
public:
    explicit ModalDialog(Ending how) : CDialogImpl(IDD_TEST_MODAL), m_how(how) {}
    LPARAM initParam = 0;
    bool sawInit = false;

    BOOL ProcessWindowMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& lResult,
                              DWORD mapId) override {
        static const MessageMap<ModalDialog> map =
            MessageMap<ModalDialog>()
                .Message(WM_INITDIALOG, &ModalDialog::OnInitDialog)
                .Message(WM_APP, &ModalDialog::OnEndRequest)
                .Command(IDOK, &ModalDialog::OnEnd)
                .Command(IDCANCEL, &ModalDialog::OnEnd);
        return map.Dispatch(*this, hWnd, msg, wParam, lParam, lResult, mapId);
    }

private:
    LRESULT OnInitDialog(UINT, WPARAM, LPARAM lParam, BOOL&) {
        sawInit = true;
        initParam = lParam;
        HWND edit = GetDlgItem(IDC_FIRST_EDIT);
        switch (m_how) {
        case Ending::PostedRequest:
            PostMessage(WM_APP, 7);
            break;
        case Ending::EscapeKey:
            ::PostMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 1);
            break;
        case Ending::ReturnKey:
            ::PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 1);
            break;
        }
        return TRUE;
    }
    LRESULT OnEndRequest(UINT, WPARAM wParam, LPARAM, BOOL&) {
        EndDialog(static_cast<INT_PTR>(wParam));
        return 0;
    }
    LRESULT OnEnd(WORD, WORD id, HWND, BOOL&) {
        EndDialog(id);
        return 0;
    }
    Ending m_how;
};

class Frame {
public:
    Frame() {
        m_hWnd = ::CreateWindowExA(WS_EX_CONTROLPARENT, "STATIC", "frame",
                                   WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30, 420, 320, nullptr,
                                   nullptr, nullptr, nullptr);
    }
    ~Frame() { ::DestroyWindow(m_hWnd); }
    HWND m_hWnd;
};

TEST(Dialog, ModalDialogReturnsItsEndDialogValue) {
    struct Case {
        Ending how;
        INT_PTR expected;
    } cases[] = {
        {Ending::PostedRequest, 7}, {Ending::EscapeKey, IDCANCEL}, {Ending::ReturnKey, IDOK}};
    Frame frame;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.how));
        ModalDialog dlg(c.how);
        EXPECT_EQ(dlg.DoModal(frame.m_hWnd, 0x5150), c.expected);
        EXPECT_TRUE(dlg.sawInit);
        EXPECT_EQ(dlg.initParam, 0x5150);
        EXPECT_EQ(dlg.m_hWnd, nullptr) << "the object lets go of its window at the end";
        EXPECT_TRUE(::IsWindowEnabled(frame.m_hWnd));
    }
}

TEST(Dialog, MissingTemplateFailsPlainly) {
    class Missing : public CDialogImpl {
    public:
        Missing() : CDialogImpl(4242) {}
        BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD) override {
            return FALSE;
        }
    } dlg;
    EXPECT_EQ(dlg.DoModal(nullptr), -1);
    EXPECT_EQ(dlg.Create(nullptr), nullptr);
}

class Pane : public CDialogImpl {
public:
    Pane() : CDialogImpl(IDD_TEST_PANE) {}
    bool sawInit = false;
    BOOL ProcessWindowMessage(HWND, UINT msg, WPARAM, LPARAM, LRESULT& lResult, DWORD) override {
        if (msg == WM_INITDIALOG) {
            sawInit = true;
            lResult = TRUE;
            return TRUE;
        }
        return FALSE;
    }
};

TEST(Dialog, ModelessPaneInAFrameTabsBetweenItsControls) {
    Frame frame;
    Pane pane;
    ASSERT_NE(pane.Create(frame.m_hWnd), nullptr) << GetLastError();
    EXPECT_TRUE(pane.sawInit);
    EXPECT_EQ(::GetParent(pane.m_hWnd), frame.m_hWnd);
    HWND first = pane.GetDlgItem(IDC_FIRST_EDIT);
    HWND second = pane.GetDlgItem(IDC_SECOND_EDIT);
    HWND button = pane.GetDlgItem(IDC_PANE_BUTTON);

    // One Tab from control `from`. Other test programs share the display and
    // may take the activation away: then the step is tried again.
    auto tab = [&](HWND from, bool navigate) -> HWND {
        HWND now = nullptr;
        for (int attempt = 0; attempt < 20; ++attempt) {
            ::SetForegroundWindow(frame.m_hWnd);
            ::SetActiveWindow(frame.m_hWnd);
            ::SetFocus(from);
            if (::GetFocus() != from) {
                kvtest::PumpUntil([] { return false; }, nullptr, 50);
                continue;
            }
            ::PostMessageA(from, WM_KEYDOWN, VK_TAB, 1);
            bool done = false;
            kvtest::PumpUntil([&] { return done; },
                              [&](MSG& m) {
                                  if (m.message == WM_KEYDOWN && m.wParam == VK_TAB)
                                      done = true;
                                  return navigate && pane.IsDialogMessage(&m);
                              });
            kvtest::PumpPending();
            now = ::GetFocus();
            if (now)
                return now;
        }
        return now;
    };
    EXPECT_EQ(tab(first, false), first) << "without the dialog manager Tab goes nowhere";
    EXPECT_EQ(tab(first, true), second);
    EXPECT_EQ(tab(second, true), button);
    EXPECT_EQ(tab(button, true), first);
    pane.DestroyWindow();
    EXPECT_EQ(pane.m_hWnd, nullptr);
}

} // namespace
