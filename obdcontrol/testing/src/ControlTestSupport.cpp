#include "ControlTestSupport.h"

#include <algorithm>

namespace obdtest {

namespace {

constexpr int kRetrievingFirstLine = 331; // 331..336
constexpr int kClearDetail = 349, kClearHeading = 311, kClearYes = 3;
constexpr int kLeakDetail = 361, kLeakHeading = 317, kLeakYes = 319;
constexpr int kMessageText = 346;
constexpr int kConnectFirstLine = 249;
constexpr int kConnectUpperText = 363;

std::wstring TextOf(HWND w) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(w)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(::GetWindowTextW(w, text.data(), static_cast<int>(text.size()))));
    return text;
}

std::wstring ClassOf(HWND w) {
    wchar_t buffer[64] = {};
    ::GetClassNameW(w, buffer, 64);
    return buffer;
}

struct Found {
    DWORD process;
    std::vector<HWND> dialogs;
};

BOOL CALLBACK Collect(HWND w, LPARAM l) {
    auto* f = reinterpret_cast<Found*>(l);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    if (pid == f->process && ::IsWindowVisible(w) && ClassOf(w) == L"#32770")
        f->dialogs.push_back(w);
    return TRUE;
}

} // namespace

DialogWatcher::DialogWatcher() : m_thread([this] { Run(); }) {}

DialogWatcher::~DialogWatcher() {
    m_stop = true;
    m_thread.join();
}

std::vector<SeenWindow> DialogWatcher::Seen() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_seen;
}

bool DialogWatcher::SawText(const std::wstring& part) const {
    for (const SeenWindow& s : Seen()) {
        if (s.text.find(part) != std::wstring::npos)
            return true;
        for (const std::wstring& line : s.lines)
            if (line.find(part) != std::wstring::npos)
                return true;
    }
    return false;
}

void DialogWatcher::Run() {
    while (!m_stop) {
        Found found{::GetCurrentProcessId(), {}};
        ::EnumWindows(Collect, reinterpret_cast<LPARAM>(&found));
        if (!m_held)
            for (HWND d : found.dialogs)
                Visit(d);
        ::Sleep(50);
    }
}

void DialogWatcher::Visit(HWND dialog) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (std::find(m_answered.begin(), m_answered.end(), dialog) != m_answered.end())
            return;
    }
    const std::wstring caption = TextOf(dialog);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (std::find(m_ignored.begin(), m_ignored.end(), caption) != m_ignored.end())
            return;
    }
    if (::GetDlgItem(dialog, kConnectFirstLine)) {
        VisitConnectDialog(dialog, caption);
        return;
    }
    const bool retrieving = ::GetDlgItem(dialog, kRetrievingFirstLine) != nullptr;
    const int detail = ::GetDlgItem(dialog, kClearDetail)  ? kClearDetail
                       : ::GetDlgItem(dialog, kLeakDetail) ? kLeakDetail
                                                           : 0;
    if (!retrieving && !detail) {
        // A message box or the control's message dialog: its text is the
        // static control 346 or, in a message box, 0xFFFF.
        HWND textWindow = ::GetDlgItem(dialog, kMessageText);
        SeenWindow s{caption, TextOf(textWindow ? textWindow : ::GetDlgItem(dialog, 0xFFFF)), {}};
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_seen.push_back(s);
            m_answered.push_back(dialog);
        }
        if (HWND box = m_tickId ? ::GetDlgItem(dialog, m_tickId) : nullptr)
            ::SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
        // A message box has no such button: it keeps its OK.
        const int answer = ::GetDlgItem(dialog, m_answerId) ? m_answerId.load() : IDOK;
        ::PostMessageW(dialog, WM_COMMAND, answer, 0);
        return;
    }
    // The clear and leak-test dialogs ask first: "Yes".
    const int yesId = detail == kClearDetail ? kClearYes : kLeakYes;
    HWND yes = detail ? ::GetDlgItem(dialog, yesId) : nullptr;
    if (yes && ::IsWindowVisible(yes) && ::IsWindowEnabled(yes))
        ::PostMessageW(dialog, WM_COMMAND, yesId, 0);
    bool cancelNow = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        cancelNow = !m_cancelCaption.empty() && caption.find(m_cancelCaption) != std::wstring::npos;
        if (cancelNow)
            m_cancelCaption.clear();
    }
    // A result shows once the one button reads "Close".
    const bool result = TextOf(::GetDlgItem(dialog, IDCANCEL)) == L"Close";
    if (!cancelNow && !result)
        return;
    SeenWindow s{caption, L"", {}};
    if (retrieving) {
        for (int i = 0; i < 6; ++i) {
            s.lines.push_back(TextOf(::GetDlgItem(dialog, kRetrievingFirstLine + i)));
            if (!s.lines.back().empty())
                s.text = s.lines.back(); // the result is the last line
        }
    } else {
        s.text =
            TextOf(::GetDlgItem(dialog, detail == kClearDetail ? kClearHeading : kLeakHeading));
        std::wstring all = TextOf(::GetDlgItem(dialog, detail));
        for (std::size_t at = 0; at < all.size();) {
            const std::size_t end = all.find(L"\r\n", at);
            s.lines.push_back(all.substr(at, end == std::wstring::npos ? end : end - at));
            at = end == std::wstring::npos ? all.size() : end + 2;
        }
    }
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_seen.push_back(s);
        if (!cancelNow)
            m_answered.push_back(dialog);
    }
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

// The connect dialog: seven status lines, and once it gave up either the
// troubleshooting list with "Close" or the plain message with its lines
// hidden; its reason is the upper text.
void DialogWatcher::VisitConnectDialog(HWND dialog, const std::wstring& caption) {
    bool cancelNow = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        cancelNow = !m_cancelCaption.empty() && caption.find(m_cancelCaption) != std::wstring::npos;
        if (cancelNow)
            m_cancelCaption.clear();
    }
    HWND cancel = ::GetDlgItem(dialog, IDCANCEL);
    const bool failed = TextOf(cancel) == L"Close";
    // The plain message hides the status lines (their own style, not the
    // dialog's visibility, which is off while it is being made).
    const bool plain =
        !failed && ::IsWindowVisible(dialog) &&
        !(::GetWindowLongW(::GetDlgItem(dialog, kConnectFirstLine), GWL_STYLE) & WS_VISIBLE) &&
        ::IsWindowEnabled(cancel);
    if (!cancelNow && !failed && !plain)
        return;
    SeenWindow s{caption, TextOf(::GetDlgItem(dialog, kConnectUpperText)), {}};
    for (int i = 0; i < 7; ++i)
        s.lines.push_back(TextOf(::GetDlgItem(dialog, kConnectFirstLine + i)));
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_seen.push_back(s);
        if (!cancelNow)
            m_answered.push_back(dialog);
    }
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

void HostedControl::SetUp() {
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    ASSERT_TRUE(kvatl::AxWinInit());
    frame = ::CreateWindowExA(0, "STATIC", "OBD host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20,
                              820, 560, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
    host = ::CreateWindowExA(0, kvatl::kAxHostClassName, "ObdControl.ObdController",
                             WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 800, 520, frame,
                             nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(host, nullptr);
    kvcom::com_ptr<IUnknown> unknown;
    ASSERT_EQ(Hr{S_OK}, Hr{kvatl::AxGetControl(host, unknown.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{unknown.query(control)});
    kvcom::com_ptr<IConnectionPointContainer> cpc;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(cpc)});
    kvcom::com_ptr<IConnectionPoint> point;
    ASSERT_EQ(Hr{S_OK}, Hr{cpc->FindConnectionPoint(DIID_IObdControllerEvents, point.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{point->Advise(&events, &eventsCookie)});
    kvcom::com_ptr<IConnectionPoint> toolbar;
    ASSERT_EQ(Hr{S_OK}, Hr{cpc->FindConnectionPoint(DIID_IVerticalToolbarEvents, toolbar.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{toolbar->Advise(&toolbarEvents, &toolbarCookie)});
    Pump();
}

void HostedControl::TearDown() {
    if (control) {
        control->ReleaseVehicleInterface();
        kvcom::com_ptr<IConnectionPointContainer> cpc;
        if (SUCCEEDED(control.query(cpc))) {
            kvcom::com_ptr<IConnectionPoint> point;
            if (SUCCEEDED(cpc->FindConnectionPoint(DIID_IObdControllerEvents, point.put())))
                point->Unadvise(eventsCookie);
            if (SUCCEEDED(cpc->FindConnectionPoint(DIID_IVerticalToolbarEvents, point.put())))
                point->Unadvise(toolbarCookie);
        }
    }
    control.reset();
    if (frame)
        ::DestroyWindow(frame);
    Pump();
    ::OleUninitialize();
}

HWND HostedControl::ControlWindow() const {
    kvcom::com_ptr<IOleWindow> window;
    HWND hwnd = nullptr;
    if (control && SUCCEEDED(control->QueryInterface(IID_IOleWindow, window.put_void())))
        window->GetWindow(&hwnd);
    return hwnd;
}

} // namespace obdtest
