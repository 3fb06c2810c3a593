/*
 * While a test is blocked in a modal dialog, a background thread looks through the process's
 * visible dialogs about every 50 ms, records what they show and posts the command that answers or
 * closes them. Records pass to the test thread through lists guarded by one mutex, which is never
 * held while a message is sent to a dialog. The fixture half hosts the control in a frame window,
 * connects two event sinks before the test body, and undoes that in an order that keeps COM usable
 * until the end.
 */
#include "ControlTestSupport.h"

#include <algorithm>

namespace obdtest {

namespace {

constexpr int kStatusList = 1001;
constexpr int kResultText = 1002;
constexpr int kConnectFirstLine = 249;
constexpr int kConnectUpperText = 363;

// Within one process GetWindowTextW sends WM_GETTEXT, so this waits for the thread that owns the
// window. Text beyond 1023 characters is cut, and a failed read gives an empty string because the
// buffer starts zeroed.
std::wstring TextOf(HWND w) {
    wchar_t buffer[1024] = {};
    ::GetWindowTextW(w, buffer, 1024);
    return buffer;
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

// #32770 is the system's dialog class, which message boxes share. Returning TRUE keeps the
// enumeration going, so several open dialogs are gathered in one pass.
BOOL CALLBACK Collect(HWND w, LPARAM l) {
    auto* f = reinterpret_cast<Found*>(l);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(w, &pid);
    if (pid == f->process && ::IsWindowVisible(w) && ClassOf(w) == L"#32770")
        f->dialogs.push_back(w);
    return TRUE;
}

} // namespace

DialogWatcher::DialogWatcher() : thread_([this] { Run(); }) {}

// The join must come before the members go away, because the thread uses them until its current
// pass and sleep are over.
DialogWatcher::~DialogWatcher() {
    stop_ = true;
    thread_.join();
}

std::vector<SeenWindow> DialogWatcher::Seen() const {
    std::lock_guard<std::mutex> guard(lock_);
    return seen_;
}

// Searches a copy, so the lock is not held meanwhile. A match must lie within one text or one
// line; captions are not searched.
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
    while (!stop_) {
        Found found{::GetCurrentProcessId(), {}};
        ::EnumWindows(Collect, reinterpret_cast<LPARAM>(&found));
        // Dialogs found while held stay unanswered and are visited in the first pass after the
        // hold ends.
        if (!held_)
            for (HWND d : found.dialogs)
                Visit(d);
        ::Sleep(50);
    }
}

void DialogWatcher::Visit(HWND dialog) {
    {
        // A posted answer is handled later, so the dialog may still be visible in the next pass.
        // Without this check it would be recorded twice.
        std::lock_guard<std::mutex> guard(lock_);
        if (std::find(answered_.begin(), answered_.end(), dialog) != answered_.end())
            return;
    }
    const std::wstring caption = TextOf(dialog);
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (std::find(ignored_.begin(), ignored_.end(), caption) != ignored_.end())
            return;
    }
    if (::GetDlgItem(dialog, kConnectFirstLine)) {
        VisitConnectDialog(dialog, caption);
        return;
    }
    HWND list = ::GetDlgItem(dialog, kStatusList);
    if (!list) {
        // A message box: its text is the static control with id 0xFFFF.
        SeenWindow s{caption, TextOf(::GetDlgItem(dialog, 0xFFFF)), {}};
        {
            // Recorded before the answer is posted: once the blocked call returns, the test can
            // count on finding the entry.
            std::lock_guard<std::mutex> guard(lock_);
            seen_.push_back(s);
            answered_.push_back(dialog);
        }
        if (HWND box = tickId_ ? ::GetDlgItem(dialog, tickId_) : nullptr)
            ::SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
        // A message box has no such button: it keeps its OK.
        const int answer = ::GetDlgItem(dialog, answerId_) ? answerId_.load() : IDOK;
        ::PostMessageW(dialog, WM_COMMAND, answer, 0);
        return;
    }
    // There is no return after this press, so the same pass goes on to look for a result. An OK
    // button reading "Close" is left alone, as the IDCANCEL at the end closes the dialog.
    HWND ok = ::GetDlgItem(dialog, IDOK);
    if (ok && ::IsWindowEnabled(ok) && TextOf(ok) != L"Close")
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    bool cancelNow = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // The request matches part of a caption and is used up by the first match, so it cancels
        // one dialog only.
        cancelNow = !cancelCaption_.empty() && caption.find(cancelCaption_) != std::wstring::npos;
        if (cancelNow)
            cancelCaption_.clear();
    }
    const std::wstring result = TextOf(::GetDlgItem(dialog, kResultText));
    // An empty result means the job is still running; the dialog stays unanswered and is looked at
    // again in the next pass.
    if (!cancelNow && result.empty())
        return;
    SeenWindow s{caption, result, {}};
    const LRESULT count = ::SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        wchar_t line[512] = {};
        // LB_GETTEXT takes no buffer size, hence the length check first. A line of 511 or more
        // characters is recorded as empty.
        if (::SendMessageW(list, LB_GETTEXTLEN, i, 0) < 511)
            ::SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
        s.lines.push_back(line);
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        seen_.push_back(s);
        // A cancelled dialog is not marked as answered, so if it stays open and shows a result, a
        // later pass records that as a second entry.
        if (!cancelNow)
            answered_.push_back(dialog);
    }
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

// The connect dialog: seven status lines, and once it gave up either the
// troubleshooting list with "Close" or the plain message with its lines
// hidden; its reason is the upper text.
void DialogWatcher::VisitConnectDialog(HWND dialog, const std::wstring& caption) {
    bool cancelNow = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        cancelNow = !cancelCaption_.empty() && caption.find(cancelCaption_) != std::wstring::npos;
        if (cancelNow)
            cancelCaption_.clear();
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
    // Reads ids 249 to 255; hidden lines still give their text.
    for (int i = 0; i < 7; ++i)
        s.lines.push_back(TextOf(::GetDlgItem(dialog, kConnectFirstLine + i)));
    {
        std::lock_guard<std::mutex> guard(lock_);
        seen_.push_back(s);
        if (!cancelNow)
            answered_.push_back(dialog);
    }
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
}

void HostedControl::SetUp() {
    // SUCCEEDED also accepts S_FALSE, returned when COM is already initialized on this thread;
    // that call needs its OleUninitialize too.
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

// GoogleTest calls this even when an assertion in SetUp failed, hence the null checks. The control
// is released and its windows destroyed before OleUninitialize.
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
