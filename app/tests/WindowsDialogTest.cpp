// The Windows dialog over the real main frame in the test process: which
// buttons a selection offers, closing several windows when one of them is
// kept open by its save prompt, and tiling a chosen set.
#include "FrameTestHarness.h"

#include "WindowsDlg.h"
#include "documents/KelvarinDocArchDoc.h"
#include "kvui/CDocTemplate.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>

namespace {

constexpr int kList = 1000, kActivate = 3, kSave = 5, kClose = 6, kCascade = 1095, kTile = 1017;

// A dialog that takes the windows named in devices for live device frames.
class TestWindowsDlg : public CWindowsDlg {
public:
    using CWindowsDlg::CWindowsDlg;
    std::set<HWND> devices;

protected:
    WindowRole RoleOf(HWND window) const override {
        return devices.count(window) ? WindowRole::DeviceFrame : CWindowsDlg::RoleOf(window);
    }
};

class WindowsDialog : public ::testing::Test {
protected:
    void SetUp() override {
        frame = harness.Create(homePage);
        ASSERT_NE(frame, nullptr);
        TestApp().shown.clear();
        TestApp().answers.clear();
    }
    CKelvarinDocArchDoc* OpenDocument(const char* title) {
        auto* doc = dynamic_cast<CKelvarinDocArchDoc*>(
            TestApp().GetEventFileTemplate()->OpenDocumentFile(nullptr, TRUE));
        if (doc)
            doc->SetTitle(title);
        PumpMessages();
        return doc;
    }
    static HWND FrameOf(CDocument* doc) {
        POSITION pos = doc->GetFirstViewPosition();
        CView* view = pos ? doc->GetNextView(pos) : nullptr;
        CFrameWnd* f = view ? view->GetParentFrame() : nullptr;
        return f ? f->m_hWnd : nullptr;
    }
    // Runs the dialog; a driver thread works on its window, then ends it.
    static void RunDialog(CWindowsDlg& dialog, std::function<void(HWND)> script) {
        std::thread driver([&] {
            HWND d = nullptr;
            for (int i = 0; i < 200 && !(d = dialog.m_hWnd ? dialog.m_hWnd : nullptr); ++i)
                ::Sleep(50);
            if (!d)
                return;
            ::Sleep(200);
            script(d);
            if (::IsWindow(d))
                ::PostMessageA(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        });
        dialog.DoModal();
        driver.join();
    }
    static int RowOf(HWND d, HWND window) {
        HWND list = ::GetDlgItem(d, kList);
        int rows = static_cast<int>(::SendMessageA(list, LB_GETCOUNT, 0, 0));
        for (int row = 0; row < rows; ++row)
            if (reinterpret_cast<HWND>(::SendMessageA(list, LB_GETITEMDATA, row, 0)) == window)
                return row;
        return -1;
    }
    static void Select(HWND d, const std::vector<HWND>& windows) {
        HWND list = ::GetDlgItem(d, kList);
        ::SendMessageA(list, LB_SETSEL, FALSE, -1);
        for (HWND w : windows)
            ::SendMessageA(list, LB_SETSEL, TRUE, RowOf(d, w));
        ::SendMessageA(d, WM_COMMAND, MAKEWPARAM(kList, LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(list));
    }
    static bool Enabled(HWND d, int id) { return ::IsWindowEnabled(::GetDlgItem(d, id)) != 0; }

    bool homePage = false;
    FrameHarness harness;
    CTestMainFrame* frame = nullptr;
};

class WindowsDialogWithStartPage : public WindowsDialog {
protected:
    void SetUp() override {
        homePage = true;
        WindowsDialog::SetUp();
    }
};

TEST_F(WindowsDialogWithStartPage, TheStartPageIsNeverClosedOrSavedAndDeviceFramesNeverSaved) {
    TestWindowsDlg dialog(frame, nullptr);
    struct Seen {
        int rows = 0;
        bool close = true, save = true, activate = false;
    } startPage, device, both;
    CKelvarinDocArchDoc* doc = nullptr;
    RunDialog(dialog, [&](HWND d) {
        startPage.rows = static_cast<int>(::SendDlgItemMessageA(d, kList, LB_GETCOUNT, 0, 0));
        HWND home = reinterpret_cast<HWND>(::SendDlgItemMessageA(d, kList, LB_GETITEMDATA, 0, 0));
        Select(d, {home});
        startPage.close = Enabled(d, kClose);
        startPage.save = Enabled(d, kSave);
        startPage.activate = Enabled(d, kActivate);
    });
    EXPECT_EQ(startPage.rows, 1);
    EXPECT_FALSE(startPage.close);
    EXPECT_FALSE(startPage.save);
    EXPECT_TRUE(startPage.activate);

    doc = OpenDocument("Device");
    ASSERT_NE(doc, nullptr);
    TestWindowsDlg second(frame, nullptr);
    second.devices.insert(FrameOf(doc));
    RunDialog(second, [&](HWND d) {
        Select(d, {FrameOf(doc)});
        device.close = Enabled(d, kClose);
        device.save = Enabled(d, kSave);
        HWND home = nullptr;
        for (int row = 0; row < 2; ++row) {
            HWND w =
                reinterpret_cast<HWND>(::SendDlgItemMessageA(d, kList, LB_GETITEMDATA, row, 0));
            if (w != FrameOf(doc))
                home = w;
        }
        Select(d, {FrameOf(doc), home});
        both.activate = Enabled(d, kActivate);
        both.close = Enabled(d, kCascade) && Enabled(d, kTile);
    });
    EXPECT_TRUE(device.close);
    EXPECT_FALSE(device.save);
    EXPECT_FALSE(both.activate) << "two rows cannot be activated";
    EXPECT_TRUE(both.close) << "two rows can be arranged";
}

TEST_F(WindowsDialog, ClosingStopsAtTheWindowWhoseSavePromptWasCancelled) {
    CKelvarinDocArchDoc* a = OpenDocument("A");
    CKelvarinDocArchDoc* b = OpenDocument("B");
    CKelvarinDocArchDoc* c = OpenDocument("C");
    ASSERT_TRUE(a && b && c);
    const HWND fa = FrameOf(a), fb = FrameOf(b), fc = FrameOf(c);
    b->SetModifiedFlag(TRUE);
    TestApp().answers = {IDCANCEL};
    int rowsAfter = -1;
    TestWindowsDlg dialog(frame, nullptr);
    RunDialog(dialog, [&](HWND d) {
        Select(d, {fa, fb, fc});
        ::SendMessageA(d, WM_COMMAND, MAKEWPARAM(kClose, BN_CLICKED), 0);
        rowsAfter = static_cast<int>(::SendDlgItemMessageA(d, kList, LB_GETCOUNT, 0, 0));
    });
    PumpMessages();
    EXPECT_FALSE(::IsWindow(fc)) << "C was closed";
    EXPECT_TRUE(::IsWindow(fb)) << "B stayed after its save prompt was cancelled";
    EXPECT_TRUE(::IsWindow(fa)) << "A was not asked";
    EXPECT_EQ(rowsAfter, 2) << "the list was refreshed";
    ASSERT_EQ(TestApp().shown.size(), 1u);
    // A document without a file is asked for under the title it was given first.
    EXPECT_EQ(TestApp().shown[0], "Save changes to " + std::string(b->GetDefaultTitle()) + "?");
    b->SetModifiedFlag(FALSE);
}

TEST_F(WindowsDialog, TileWithTwoOfFourChosenMinimisesTheOtherTwo) {
    std::vector<HWND> frames;
    for (const char* title : {"One", "Two", "Three", "Four"}) {
        CKelvarinDocArchDoc* doc = OpenDocument(title);
        ASSERT_NE(doc, nullptr);
        frames.push_back(FrameOf(doc));
    }
    TestWindowsDlg dialog(frame, nullptr);
    bool stayedOpen = false;
    RunDialog(dialog, [&](HWND d) {
        Select(d, {frames[0], frames[2]});
        ::SendMessageA(d, WM_COMMAND, MAKEWPARAM(kTile, BN_CLICKED), 0);
        stayedOpen = ::IsWindow(d) && ::IsWindowVisible(d);
    });
    EXPECT_TRUE(stayedOpen);
    EXPECT_FALSE(::IsIconic(frames[0]));
    EXPECT_FALSE(::IsIconic(frames[2]));
    EXPECT_TRUE(::IsIconic(frames[1]));
    EXPECT_TRUE(::IsIconic(frames[3]));
}

} // namespace
