#include "kvtesting/DialogWatcher.h"

#include <algorithm>

namespace kvtest {

namespace {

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

std::wstring WindowTextOf(HWND w) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(w)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(::GetWindowTextW(w, text.data(), static_cast<int>(text.size()))));
    return text;
}

DialogWatcher::DialogWatcher(SpecialVisitor special, int messageTextId)
    : m_special(std::move(special)), m_messageTextId(messageTextId), m_thread([this] { Run(); }) {}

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

bool DialogWatcher::TakeCancel(const std::wstring& caption) {
    std::lock_guard<std::mutex> guard(m_lock);
    const bool now =
        !m_cancelCaption.empty() && caption.find(m_cancelCaption) != std::wstring::npos;
    if (now)
        m_cancelCaption.clear();
    return now;
}

void DialogWatcher::Record(const SeenWindow& seen, HWND dialog, bool answered) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_seen.push_back(seen);
    if (answered)
        m_answered.push_back(dialog);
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
    const std::wstring caption = WindowTextOf(dialog);
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (std::find(m_ignored.begin(), m_ignored.end(), caption) != m_ignored.end())
            return;
    }
    if (m_special && m_special(*this, dialog, caption))
        return;
    // A message box or a control's message dialog: its text is the named
    // static control or, in a message box, 0xFFFF.
    HWND textWindow = m_messageTextId ? ::GetDlgItem(dialog, m_messageTextId) : nullptr;
    SeenWindow s{caption, WindowTextOf(textWindow ? textWindow : ::GetDlgItem(dialog, 0xFFFF)), {}};
    Record(s, dialog, true);
    if (HWND box = m_tickId ? ::GetDlgItem(dialog, m_tickId) : nullptr)
        ::SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    // A message box has no such button: it keeps its OK.
    const int answer = ::GetDlgItem(dialog, m_answerId) ? m_answerId.load() : IDOK;
    ::PostMessageW(dialog, WM_COMMAND, answer, 0);
}

} // namespace kvtest
