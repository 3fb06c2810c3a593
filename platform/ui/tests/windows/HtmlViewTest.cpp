// The HTML view: the system browser control is created in the view, takes
// navigation and reports where it is. Wine here has no HTML engine, so the
// test checks navigation and its notifications, never rendering.
#include "kvtesting/TestSupport.h"

#include "kvui/CFrameWnd.h"
#include "kvui/CHtmlView.h"

#include <gtest/gtest.h>

#include <ole2.h>

#include <string>

namespace {

class RecordingHtmlView : public CHtmlView {
public:
    void OnBeforeNavigate2(LPCTSTR url, DWORD, LPCTSTR, BOOL* cancel) override {
        m_before = url;
        *cancel = m_refuse;
    }
    void OnNavigateComplete2(LPCTSTR url) override {
        ++m_navigated;
        m_navigatedTo = url;
    }
    void OnDocumentComplete(LPCTSTR url) override {
        ++m_completes;
        m_completed = url;
    }
    CString m_before, m_completed, m_navigatedTo;
    int m_completes = 0, m_navigated = 0;
    BOOL m_refuse = FALSE;
};

class HtmlView : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        m_frame = new CFrameWnd;
        ASSERT_TRUE(m_frame->Create(nullptr, "Web Test", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    CRect(0, 0, 500, 400)));
    }
    void TearDown() override {
        if (m_frame && m_frame->m_hWnd)
            m_frame->DestroyWindow();
        ::OleUninitialize();
    }
    CFrameWnd* m_frame = nullptr;
};

TEST_F(HtmlView, CreatesNavigatesAndReports) {
    auto* view = new RecordingHtmlView;
    if (!view->Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 480, 360), m_frame,
                      AFX_IDW_PANE_FIRST))
        GTEST_SKIP() << "no web browser control in this prefix";
    ASSERT_NE(nullptr, view->GetBrowser());
    EXPECT_EQ(S_OK, view->Navigate2("about:blank"));
    kvtest::PumpUntil([&] { return view->m_completes > 0; }, 3000);
    EXPECT_STREQ("about:blank", view->m_before) << "before-navigate notification";
    // Without an HTML engine (Wine here has none) no document ever loads, so
    // the completion notifications cannot come; when they do, they name the page.
    if (view->m_completes > 0)
        EXPECT_STREQ("about:blank", view->m_completed);
    if (view->m_navigated > 0)
        EXPECT_STREQ("about:blank", view->m_navigatedTo);
    EXPECT_STREQ("about:blank", view->GetLocationURL());
    EXPECT_FALSE(view->GetBusy());
    EXPECT_EQ(E_POINTER, view->Navigate2(nullptr));
    // Nothing to go back to yet.
    EXPECT_NE(S_OK, view->GoBack());
}

} // namespace
