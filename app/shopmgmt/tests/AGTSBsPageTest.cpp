// The Ashgrove service-information page as the program makes it, hosting
// the repair-information viewer stand-in ("RevUr2.AshgroveRIViewer",
// registered into the prefix) in atl.dll's host window: what it asks of the
// viewer on the first and later shows, with and without a saved state, the
// refused over-long state, the viewer without its interface, no viewer
// installed, the viewer's failures and the viewer filling the page. The
// viewer's call log is the record.
#include "shell/KelvarinSettings.h"
#include "shell/ControlContainment.h"
#include "shopmgmt/AGTSBsPage.h"

#include "MessageBoxScript.h"
#include "RegTestUtil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kViewerKey = "HKEY_CURRENT_USER\\Software\\KelvarinTest\\AshgroveRIViewer";
const std::string kNotInstalled =
    "In order to view service information within Plenmoor Pro, the Ashgrove RepairDesk "
    "application must be installed on this PC.  If you have purchased the RepairDesk "
    "application, install it on this PC and then restart Plenmoor Pro.";

void Pump() {
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
}

// The page with the installed flag of the test's choosing.
class TestPage : public CAGTSBsPage {
public:
    BOOL installed = TRUE;

protected:
    BOOL IsViewerInstalled() const override { return installed; }
};

class TSBsPage : public ::testing::Test {
protected:
    void SetUp() override {
        m_key = std::make_unique<kvtest::KeySnapshot>(kViewerKey);
        char folder[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, folder);
        m_log = std::string(folder) + "tsbs-page-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log";
        ::DeleteFileA(m_log.c_str());
        kvtest::WriteString(kViewerKey, "Log", m_log);
        kvtest::ScriptedMessageBoxes::Get().Reset();
        LPCTSTR cls = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, ::LoadCursor(nullptr, IDC_ARROW),
                                          reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        ASSERT_TRUE(m_host.CreateEx(0, cls, "Service information", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    0, 0, 640, 480, nullptr, nullptr));
        m_page = std::make_unique<TestPage>();
        ASSERT_TRUE(m_page->Create(&m_host));
        m_page->MoveWindow(10, 10, 500, 300);
        m_page->ShowWindow(SW_SHOW);
        Pump();
    }
    void TearDown() override {
        if (m_page && m_page->m_hWnd)
            m_page->DestroyWindow();
        m_page.reset();
        m_host.DestroyWindow();
        Pump();
        m_key.reset();
        ::DeleteFileA(m_log.c_str());
    }
    void Show(const CString& state = CString(), const CString& year = "2004") {
        m_page->ShowServiceInfo(state, year, 10, 7, 100);
        Pump();
    }
    std::vector<std::string> Log() const {
        std::ifstream in(m_log, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
    // The calls of the viewer's slots, in order.
    std::vector<std::string> SlotCalls() const {
        std::vector<std::string> calls;
        for (const std::string& line : Log())
            if (line.size() > 7 && line[7] >= '0' && line[7] <= '9')
                calls.push_back(line.substr(7));
        return calls;
    }
    static std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (const kvtest::ShownMessage& m : kvtest::ScriptedMessageBoxes::Get().Shown())
            texts.push_back(m.text);
        return texts;
    }
    static RECT Client(HWND wnd) {
        RECT rc{};
        ::GetClientRect(wnd, &rc);
        return rc;
    }
    // Where a child window lies in its parent's client area.
    static RECT InParent(HWND wnd) {
        RECT rc{};
        ::GetWindowRect(wnd, &rc);
        ::MapWindowPoints(nullptr, ::GetParent(wnd), reinterpret_cast<POINT*>(&rc), 2);
        return rc;
    }
    static bool Same(const RECT& a, const RECT& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }

    std::unique_ptr<kvtest::KeySnapshot> m_key;
    std::string m_log;
    CWnd m_host;
    std::unique_ptr<TestPage> m_page;
};

TEST_F(TSBsPage, TheFirstShowWithoutSavedStateHostsTheViewerAndLoadsTheVehicle) {
    Show();
    HWND viewer = m_page->GetViewerWindow();
    ASSERT_NE(viewer, nullptr);
    char cls[32] = {};
    ::GetClassNameA(viewer, cls, sizeof cls);
    EXPECT_STRCASEEQ(cls, "AtlAxWin");
    EXPECT_EQ(::GetParent(viewer), m_page->m_hWnd);
    const LONG style = ::GetWindowLongA(viewer, GWL_STYLE);
    const LONG wanted = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP;
    EXPECT_EQ(style & wanted, wanted);
    EXPECT_TRUE(Same(InParent(viewer), Client(m_page->m_hWnd)));
    EXPECT_TRUE(m_page->IsViewerCreated());
    EXPECT_TRUE(m_page->HasViewerInterface());
    // Model before generic model, the category always "REPAIR".
    EXPECT_EQ(SlotCalls(), std::vector<std::string>{"7 2004,10,100,7,\"REPAIR\""});
    EXPECT_TRUE(Texts().empty());
    // The state the viewer gives is what a save keeps.
    EXPECT_EQ(std::string(m_page->GetViewerState()), "REPAIR;2004;10;100;7");
    EXPECT_EQ(SlotCalls().back(), "11 \"REPAIR;2004;10;100;7\"");
    // The stand-in's interface is dual: the same state late-bound.
    kvcom::com_ptr<IUnknown> control;
    ASSERT_EQ(GetHostedControl(viewer, control.put()), S_OK);
    kvcom::com_ptr<IDispatch> dispatch;
    ASSERT_EQ(control.query_to(IID_IDispatch, dispatch.put_void()), S_OK);
    LPOLESTR name = const_cast<LPOLESTR>(L"GetState");
    DISPID id = 0;
    ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    DISPPARAMS none{};
    VARIANT result;
    ::VariantInit(&result);
    ASSERT_EQ(dispatch->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr),
              S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_STREQ(result.bstrVal, L"REPAIR;2004;10;100;7");
    ::VariantClear(&result);
}

TEST_F(TSBsPage, TheYearIsTheYearTextsLeadingDigits) {
    const struct {
        const char* text;
        long year;
    } cases[] = {{"2004", 2004},       {"", 0},      {"Model year", 0},
                 {"1999 Sedan", 1999}, {" 2004", 0}, {"0007", 7}};
    for (const auto& c : cases)
        EXPECT_EQ(CAGTSBsPage::YearFromText(c.text), c.year) << '"' << c.text << '"';
    // An empty year still loads, with year 0.
    Show(CString(), "");
    EXPECT_EQ(SlotCalls(), std::vector<std::string>{"7 0,10,100,7,\"REPAIR\""});
}

TEST_F(TSBsPage, ASavedStateIsRestoredAndNoVehicleIsLoaded) {
    Show("REPAIR;2001;3;4;5");
    EXPECT_TRUE(m_page->IsViewerCreated());
    EXPECT_EQ(SlotCalls(), std::vector<std::string>{"12 \"REPAIR;2001;3;4;5\""});
}

TEST_F(TSBsPage, AStateLongerThanTheBoundIsRefusedAndTheVehicleLoadedInstead) {
    const CString longest(CString('s', CAGTSBsPage::kMaxViewerStateLength));
    const CString tooLong(CString('s', CAGTSBsPage::kMaxViewerStateLength + 1));
    Show(tooLong);
    EXPECT_EQ(SlotCalls(), std::vector<std::string>{"7 2004,10,100,7,\"REPAIR\""});
    // A page of its own takes the longest state still allowed.
    m_page->DestroyWindow();
    m_page = std::make_unique<TestPage>();
    ASSERT_TRUE(m_page->Create(&m_host));
    ::DeleteFileA(m_log.c_str());
    Show(longest);
    ASSERT_EQ(SlotCalls().size(), 1u);
    EXPECT_EQ(SlotCalls()[0], "12 \"" + std::string(longest) + "\"");
}

TEST_F(TSBsPage, LaterShowsOnlyRepaintUntilAReloadIsPending) {
    Show();
    HWND viewer = m_page->GetViewerWindow();
    Show("REPAIR;1;1;1;1");
    Show();
    EXPECT_EQ(m_page->GetViewerWindow(), viewer);
    EXPECT_EQ(SlotCalls().size(), 1u);
    // Another vehicle: no state is saved while the reload waits, and the
    // next show loads it in the same viewer.
    m_page->SetReloadPending(TRUE);
    EXPECT_TRUE(m_page->GetViewerState().IsEmpty());
    m_page->ShowServiceInfo("REPAIR;1;1;1;1", "2006", 11, 8, 101);
    Pump();
    EXPECT_FALSE(m_page->IsReloadPending());
    EXPECT_EQ(m_page->GetViewerWindow(), viewer);
    const std::vector<std::string> expected = {"7 2004,10,100,7,\"REPAIR\"",
                                               "7 2006,11,101,8,\"REPAIR\""};
    EXPECT_EQ(SlotCalls(), expected);
    EXPECT_EQ(std::string(m_page->GetViewerState()), "REPAIR;2006;11;101;8");
}

TEST_F(TSBsPage, AViewerWithoutTheInterfaceIsShownButNothingIsLoadedOrSaved) {
    kvtest::WriteDword(kViewerKey, "Interface", 0);
    Show("REPAIR;2001;3;4;5");
    ASSERT_NE(m_page->GetViewerWindow(), nullptr);
    EXPECT_TRUE(m_page->IsViewerCreated());
    EXPECT_FALSE(m_page->HasViewerInterface());
    // The control is there and draws itself.
    EXPECT_NE(::GetWindow(m_page->GetViewerWindow(), GW_CHILD), nullptr);
    m_page->LoadVehicle("2004", 10, 7, 100);
    m_page->SetReloadPending(TRUE);
    Show();
    EXPECT_TRUE(m_page->GetViewerState().IsEmpty());
    EXPECT_EQ(Log(), std::vector<std::string>{"viewer created without interface"});
    EXPECT_TRUE(Texts().empty());
}

TEST_F(TSBsPage, WithoutAnInstalledViewerEveryShowSaysSoAndNothingIsCreated) {
    m_page->installed = FALSE;
    Show();
    Show("REPAIR;2001;3;4;5");
    EXPECT_EQ(m_page->GetViewerWindow(), nullptr);
    EXPECT_EQ(::GetWindow(m_page->m_hWnd, GW_CHILD), nullptr);
    EXPECT_FALSE(m_page->IsViewerCreated());
    const auto shown = kvtest::ScriptedMessageBoxes::Get().Shown();
    ASSERT_EQ(shown.size(), 2u);
    for (const auto& message : shown) {
        EXPECT_EQ(message.text, kNotInstalled);
        EXPECT_EQ(message.type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    }
    EXPECT_TRUE(m_page->GetViewerState().IsEmpty());
    EXPECT_TRUE(Log().empty());
}

TEST_F(TSBsPage, TheViewersFailuresAreShownWithTheirResultCodes) {
    // A failed restore leaves the page without a loaded viewer; its window
    // stays, and a later show only repaints it.
    kvtest::WriteDword(kViewerKey, "Fail12", 0x80004005);
    Show("REPAIR;2001;3;4;5");
    EXPECT_FALSE(m_page->IsViewerCreated());
    EXPECT_NE(m_page->GetViewerWindow(), nullptr);
    EXPECT_EQ(Texts(), std::vector<std::string>{"COM Exception - result code = 80004005"});
    Show("REPAIR;2001;3;4;5");
    EXPECT_EQ(SlotCalls().size(), 1u);

    // A failed load is shown; the viewer counts as created.
    m_page->DestroyWindow();
    m_page = std::make_unique<TestPage>();
    ASSERT_TRUE(m_page->Create(&m_host));
    kvtest::ScriptedMessageBoxes::Get().Reset();
    kvtest::WriteDword(kViewerKey, "Fail7", 0x8004100A);
    Show();
    EXPECT_TRUE(m_page->IsViewerCreated());
    EXPECT_EQ(Texts(), std::vector<std::string>{"COM Exception - result code = 8004100A"});

    // A state the viewer cannot give is reported and saves nothing.
    kvtest::ScriptedMessageBoxes::Get().Reset();
    kvtest::WriteDword(kViewerKey, "Fail11", 0x80070005);
    EXPECT_TRUE(m_page->GetViewerState().IsEmpty());
    EXPECT_EQ(Texts(), std::vector<std::string>{"COM Exception - result code = 80070005"});
}

TEST_F(TSBsPage, TheViewerFillsThePageAfterEveryResizeAndGoesWithIt) {
    Show();
    HWND viewer = m_page->GetViewerWindow();
    ASSERT_NE(viewer, nullptr);
    const SIZE sizes[] = {{300, 200}, {620, 450}, {1, 1}, {450, 260}};
    for (const SIZE& size : sizes) {
        m_page->MoveWindow(5, 5, size.cx, size.cy);
        Pump();
        const RECT page = Client(m_page->m_hWnd);
        EXPECT_TRUE(Same(InParent(viewer), page)) << size.cx << "x" << size.cy;
        // The control's own window fills its host.
        HWND control = ::GetWindow(viewer, GW_CHILD);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(Same(InParent(control), Client(viewer))) << size.cx << "x" << size.cy;
    }
    m_page->DestroyWindow();
    Pump();
    EXPECT_FALSE(::IsWindow(viewer));
    EXPECT_EQ(m_page->GetViewerWindow(), nullptr);
    EXPECT_EQ(Log().back(), "viewer closed");
}

int g_helpMessages = 0;
int CountHelpMessage(LPCSTR text, UINT) {
    if (std::string(text).find("Cannot find the help file.") == 0)
        ++g_helpMessages;
    return IDOK;
}

TEST_F(TSBsPage, F1OpensTheHelpAndSaysSoWhenTheHelpFileIsMissing) {
    // Without the help file installed the reader's message says so.
    g_helpMessages = 0;
    GetAppSettings()->SetMessageHandler(CountHelpMessage);
    HELPINFO info{sizeof info};
    EXPECT_EQ(m_page->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)), TRUE);
    GetAppSettings()->SetMessageHandler(nullptr);
    EXPECT_EQ(g_helpMessages, 1);
}

} // namespace
