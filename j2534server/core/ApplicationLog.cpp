#include "ApplicationLog.h"

#include "ElapsedTimer.h"
#include "ModuleText.h"
#include "StringIds.h"

namespace qm8800 {

ApplicationLog::ApplicationLog(CElapsedTimer& clock, LocalTimeSource local_time)
    : m_clock(clock), m_local_time(local_time ? local_time : &ApplicationLog::SystemLocalTime) {}

ApplicationLog::~ApplicationLog() = default;

void ApplicationLog::Initialize() {
    m_enabled = false;
    Clear();
}

void ApplicationLog::MarkRequest() {
    m_request_mark = m_clock.Elapsed();
}

void ApplicationLog::LogId(unsigned int id) {
    if (!m_enabled)
        return;
    try {
        Add(kText, LoadText(id));
    } catch (...) {
    }
}

void ApplicationLog::LogText(const std::wstring& text) {
    if (!m_enabled)
        return;
    try {
        Add(kText, text);
    } catch (...) {
    }
}

void ApplicationLog::LogIdText(unsigned int id, const std::wstring& text) {
    if (!m_enabled)
        return;
    try {
        Add(kText, FormatText(id, text.c_str()));
    } catch (...) {
    }
}

void ApplicationLog::LogIdNumber(unsigned int id, long number) {
    if (!m_enabled)
        return;
    try {
        Add(kText, FormatText(id, number));
    } catch (...) {
    }
}

void ApplicationLog::LogSent(const PASSTHRU_MSG& message) {
    if (!m_enabled)
        return;
    try {
        Add(kSent, FormatMessageDump(message));
    } catch (...) {
    }
}

void ApplicationLog::LogReceived(const PASSTHRU_MSG& message) {
    if (!m_enabled)
        return;
    try {
        Add(kReceived, FormatMessageDump(message));
    } catch (...) {
    }
}

void ApplicationLog::Clear() {
    std::lock_guard<std::mutex> hold(m_lock);
    for (auto& slot : m_ring)
        slot.reset();
    m_head = m_tail = m_count = 0;
}

void ApplicationLog::Restart() {
    Clear();
    LogStart();
}

std::wstring ApplicationLog::FormatMessageDump(const PASSTHRU_MSG& message) {
    std::wstring text =
        FormatWide(L"RxStatus:%8.8X  TxFlags:%8.8X  Time:%ld  Size:%ld  Extra:%ld  Data:",
                   message.RxStatus, message.TxFlags, long(message.Timestamp),
                   long(message.DataSize), long(message.ExtraDataIndex));
    const size_t size =
        message.DataSize < sizeof(message.Data) ? message.DataSize : sizeof(message.Data);
    text.reserve(text.size() + size * 3);
    for (size_t i = 0; i < size; ++i) {
        if (i > 0)
            text += L' ';
        text += FormatWide(L"%2.2X", unsigned(message.Data[i]));
    }
    return text;
}

void ApplicationLog::Add(int kind, std::wstring text) {
    const std::uint64_t mark = m_request_mark;
    std::lock_guard<std::mutex> hold(m_lock);
    // Read under the lock, so that lines of two threads stay in time order.
    const std::uint64_t time = m_clock.Elapsed();
    if (m_count > 0) {
        m_tail = (m_tail + 1) % kCapacity;
        if (m_tail == m_head)
            m_head = (m_head + 1) % kCapacity;
    } else {
        m_head = m_tail = 0;
    }
    if (!m_ring[m_tail])
        m_ring[m_tail] = std::make_unique<Entry>();
    Entry& entry = *m_ring[m_tail];
    entry.text = text.empty() ? std::wstring(L"-") : std::move(text);
    entry.time = time;
    entry.since_request = static_cast<std::int64_t>(time - mark);
    entry.kind = kind;
    if (m_count < kCapacity)
        ++m_count;
}

std::wstring ApplicationLog::FormatLine(const Entry& entry) {
    static const wchar_t kPrefix[] = L"<>|";
    std::wstring line(1, entry.kind >= 0 && entry.kind <= 2 ? kPrefix[entry.kind] : L'?');
    line += FormatWide(L"%10.10I64u", static_cast<unsigned long long>(entry.time % 10000000000ull));
    if (entry.since_request >= 0 && entry.since_request < 1000)
        line += FormatWide(L"  +%3.3ld  ", long(entry.since_request));
    else
        line += FormatWide(L"  +%I64d  ", static_cast<long long>(entry.since_request));
    line += entry.text;
    return line;
}

std::vector<std::wstring> ApplicationLog::GetLines() {
    std::vector<std::wstring> lines;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        lines.reserve(m_count ? m_count : 1);
        for (size_t i = 0, slot = m_head; i < m_count; ++i, slot = (slot + 1) % kCapacity)
            lines.push_back(FormatLine(*m_ring[slot]));
    }
    if (lines.empty()) {
        Entry empty;
        empty.time = m_clock.Elapsed();
        empty.text = LoadText(IDS_LOG_EMPTY);
        lines.push_back(FormatLine(empty));
    }
    return lines;
}

ApplicationLog& ModuleLog() {
    static ApplicationLog log(ComponentClock());
    return log;
}

} // namespace qm8800
