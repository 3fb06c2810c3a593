#pragma once
// The component's in-memory trace: time-stamped text lines and dumps of the
// J2534 messages sent and received, at most 1000 lines (oldest overwritten).
#include "J2534Types.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Windows' local time, declared only: the log builds without windows.h (its
// local-time part is in ApplicationLogTime.cpp).
struct _SYSTEMTIME;

namespace qm8800 {

class CElapsedTimer;

class ApplicationLog {
public:
    enum Kind : int { kReceived = 0, kSent = 1, kText = 2 };
    static constexpr size_t kCapacity = 1000;

    using LocalTimeSource = void (*)(_SYSTEMTIME*);

    explicit ApplicationLog(CElapsedTimer& clock, LocalTimeSource local_time = nullptr);
    ~ApplicationLog();
    ApplicationLog(const ApplicationLog&) = delete;
    ApplicationLog& operator=(const ApplicationLog&) = delete;

    // Empty and disabled (every new controller starts the log this way).
    void Initialize();
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }

    void MarkRequest();
    void LogStart();
    void LogId(unsigned int id);
    void LogText(const std::wstring& text);
    void LogIdText(unsigned int id, const std::wstring& text);
    void LogIdNumber(unsigned int id, long number);
    void LogSent(const PASSTHRU_MSG& message);
    void LogReceived(const PASSTHRU_MSG& message);

    void Clear();
    void Restart(); // Clear, then the start line.

    // The formatted lines, oldest first; one "<Log is empty>" line when empty.
    std::vector<std::wstring> GetLines();

    // Formatting pieces, exposed for the host-facing layer and tests.
    static std::wstring FormatStartLine(const _SYSTEMTIME& now);
    static std::wstring FormatMessageDump(const PASSTHRU_MSG& message);

private:
    struct Entry {
        std::wstring text;
        std::uint64_t time = 0;
        std::int64_t since_request = 0;
        int kind = kText;
    };

    static void SystemLocalTime(_SYSTEMTIME* now);
    void Add(int kind, std::wstring text);
    static std::wstring FormatLine(const Entry& entry);

    CElapsedTimer& m_clock;
    LocalTimeSource m_local_time;
    std::atomic<bool> m_enabled{false};
    std::atomic<std::uint64_t> m_request_mark{0};
    std::mutex m_lock;
    std::array<std::unique_ptr<Entry>, kCapacity> m_ring;
    size_t m_head = 0;
    size_t m_tail = 0;
    size_t m_count = 0;
};

// The one log of the loaded module.
ApplicationLog& ModuleLog();

} // namespace qm8800
