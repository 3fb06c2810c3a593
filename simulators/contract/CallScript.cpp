/*
 * Keeps the log of calls, the scripted failures and the record modes behind one lock, and acts
 * them out when a call arrives. Both enter overloads and replay go through act, which looks
 * everything up under m_lock and then logs to file, blocks, ends the thread or returns the failure
 * with the lock released. Plain failures in m_failures work at once, while failures, hangs and
 * thread ends in m_modes need m_modesActive, which loadModes sets. saveModes and loadModes must
 * keep the same field order, since the stream has only counts and no field names.
 */
#include "CallScript.h"

#include "kvcom/ErrorInfo.h"
#include "kvcom/Result.h"
#include "kvcom/UniqueHandle.h"
#include "kvcom/StreamIo.h"

namespace kvcontractsim {
namespace {

// A blocked call gives up after this long, so that a test that forgot to
// release it still ends.
constexpr DWORD kLongestHang = 120000;
constexpr DWORD kModesMagic = 0x5344444Du; // "MDDS"
// Checked right after a count is read, so that a damaged stream cannot drive a long loop: 256
// entries pass, 257 give STG_E_INVALIDHEADER.
constexpr ULONG kMaxEntries = 256;
constexpr ULONG kMaxName = 1024;

HRESULT writeText(IStream* stream, const std::wstring& text) noexcept {
    return kvcom::writeString(stream, text.c_str(), static_cast<ULONG>(text.size()));
}

} // namespace

HRESULT CallScript::enter(const wchar_t* name) noexcept {
    // Building the std::wstring arguments can throw before act's own try block is entered, and an
    // exception leaving a noexcept function ends the process.
    try {
        return act(name, name, true);
    }
    CATCH_RETURN()
}

HRESULT CallScript::enter(const wchar_t* name, const std::wstring& detail) noexcept {
    try {
        // The detail goes into the log only. With the detail "9600" the entry reads "name 9600",
        // while failures and modes are still looked up under "name".
        return act(std::wstring(name) + L" " + detail, name, true);
    }
    CATCH_RETURN()
}

// The replayed call is in the list already; the log file, just read with
// the modes, hears of it now.
HRESULT CallScript::replay(const wchar_t* name) noexcept {
    try {
        return act(name, name, false);
    }
    CATCH_RETURN()
}

// Copies what applies to name into locals under the lock, then acts on the copies. The order
// afterwards matters: the log file is written first, because a hang may last two minutes and
// ExitThread does not return.
HRESULT CallScript::act(const std::wstring& logged, const std::wstring& name, bool log) noexcept {
    HRESULT hr = S_OK;
    std::wstring text, releaseEvent, logPath;
    bool hang = false, endThread = false;
    try {
        // The guard ends with the try block. A hang inside it would stop every other thread that
        // logs or scripts a call, and ExitThread would leave the lock held because it skips
        // destructors.
        kvcom::CriticalSectionLock guard(m_lock);
        if (log)
            m_calls.push_back(Call{logged, GetCurrentThreadId()});
        if (const auto found = m_failures.find(name); found != m_failures.end())
            hr = found->second;
        // Looked up after m_failures, so an active record mode overrides a plain failure of the
        // same name and may add a text to it.
        if (const auto found = m_modes.failures.find(name);
            m_modesActive && found != m_modes.failures.end()) {
            hr = found->second.hr;
            text = found->second.text;
        }
        if (const auto found = m_modes.hangs.find(name);
            m_modesActive && found != m_modes.hangs.end()) {
            hang = true;
            releaseEvent = found->second;
        }
        endThread = m_modesActive && m_modes.threadEnds.count(name) != 0;
        // Taken whether or not the modes are active, so a log file set in this control works
        // without a load.
        logPath = m_modes.logFile;
    }
    CATCH_RETURN()
    // Outside the lock: the log file, then the mode.
    if (!logPath.empty())
        appendToLogFile(logPath, logged + L"\t" + std::to_wstring(GetCurrentThreadId()));
    if (hang) {
        // The event is opened by name at the time of the call, so the releasing side must have
        // created it by then. If it cannot be opened, the call sleeps for the full 120000 ms.
        const kvcom::unique_handle release(OpenEventW(SYNCHRONIZE, FALSE, releaseEvent.c_str()));
        if (release) {
            WaitForSingleObject(release.get(), kLongestHang);
        } else {
            Sleep(kLongestHang); // nothing to wait on: block for the longest time
        }
    }
    if (endThread)
        ExitThread(0);
    if (FAILED(hr) && !text.empty())
        return kvcom::setErrorDescription(hr, text.c_str());
    return hr;
}

void CallScript::appendToLogFile(const std::wstring& path,
                                 const std::wstring& line) const noexcept {
    // With FILE_APPEND_DATA each write goes to the end of the file, and the share flags let others
    // read or append meanwhile. The file is opened and closed for each line, so no handle is held
    // between calls.
    const kvcom::unique_handle file(CreateFileW(path.c_str(), FILE_APPEND_DATA,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return;
    std::string bytes;
    // The file is plain ASCII: each UTF-16 unit from 128 up becomes one '?', so a surrogate pair
    // gives two.
    for (wchar_t c : line)
        bytes.push_back(c < 128 ? static_cast<char>(c) : '?');
    bytes += "\r\n";
    DWORD written = 0;
    WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// Uses the same precedence as act, an active record mode before a plain failure, but gives the
// code without its text.
HRESULT CallScript::failureOf(const wchar_t* name) const noexcept {
    kvcom::CriticalSectionLock guard(m_lock);
    try {
        if (const auto found = m_modes.failures.find(name);
            m_modesActive && found != m_modes.failures.end())
            return found->second.hr;
        const auto found = m_failures.find(name);
        return found == m_failures.end() ? S_OK : found->second;
    }
    CATCH_RETURN()
}

void CallScript::setFailure(const std::wstring& name, HRESULT hr) {
    kvcom::CriticalSectionLock guard(m_lock);
    // Any success code removes the entry, S_FALSE as well as S_OK, so the table holds failures
    // only.
    if (SUCCEEDED(hr))
        m_failures.erase(name);
    else
        m_failures[name] = hr;
}

void CallScript::setSavedFailure(const std::wstring& name, HRESULT hr, const std::wstring& text) {
    kvcom::CriticalSectionLock guard(m_lock);
    if (SUCCEEDED(hr))
        m_modes.failures.erase(name);
    else
        m_modes.failures[name] = Failure{hr, text};
}

// An empty event name removes the hang.
void CallScript::setHang(const std::wstring& name, const std::wstring& releaseEvent) {
    kvcom::CriticalSectionLock guard(m_lock);
    if (releaseEvent.empty())
        m_modes.hangs.erase(name);
    else
        m_modes.hangs[name] = releaseEvent;
}

void CallScript::setThreadEnd(const std::wstring& name) {
    kvcom::CriticalSectionLock guard(m_lock);
    m_modes.threadEnds.insert(name);
}

void CallScript::setLogFile(const std::wstring& path) {
    kvcom::CriticalSectionLock guard(m_lock);
    m_modes.logFile = path;
}

std::wstring CallScript::logFile() const {
    kvcom::CriticalSectionLock guard(m_lock);
    return m_modes.logFile;
}

// Plain failures in m_failures are not counted, because saveModes does not write them.
bool CallScript::hasModes() const noexcept {
    kvcom::CriticalSectionLock guard(m_lock);
    return !m_modes.failures.empty() || !m_modes.hangs.empty() || !m_modes.threadEnds.empty() ||
           !m_modes.logFile.empty();
}

HRESULT CallScript::saveModes(IStream* stream) const noexcept {
    try {
        Modes modes;
        {
            // The modes are copied so that the lock is not held while the stream, whose speed and
            // callbacks are unknown here, is being written.
            kvcom::CriticalSectionLock guard(m_lock);
            modes = m_modes;
        }
        RETURN_IF_FAILED(kvcom::writeValue(stream, kModesMagic));
        RETURN_IF_FAILED(kvcom::writeValue(stream, static_cast<ULONG>(modes.failures.size())));
        for (const auto& [name, failure] : modes.failures) {
            RETURN_IF_FAILED(writeText(stream, name));
            RETURN_IF_FAILED(kvcom::writeValue(stream, static_cast<LONG>(failure.hr)));
            RETURN_IF_FAILED(writeText(stream, failure.text));
        }
        RETURN_IF_FAILED(kvcom::writeValue(stream, static_cast<ULONG>(modes.hangs.size())));
        for (const auto& [name, release] : modes.hangs) {
            RETURN_IF_FAILED(writeText(stream, name));
            RETURN_IF_FAILED(writeText(stream, release));
        }
        RETURN_IF_FAILED(kvcom::writeValue(stream, static_cast<ULONG>(modes.threadEnds.size())));
        for (const auto& name : modes.threadEnds)
            RETURN_IF_FAILED(writeText(stream, name));
        return writeText(stream, modes.logFile);
    }
    CATCH_RETURN()
}

HRESULT CallScript::loadModes(IStream* stream) noexcept {
    try {
        // Everything is read into a local Modes, so an early return on a short or damaged stream
        // leaves m_modes and m_modesActive as they were.
        Modes modes;
        DWORD magic = 0;
        RETURN_IF_FAILED(kvcom::readValue(stream, magic));
        RETURN_HR_IF(STG_E_INVALIDHEADER, magic != kModesMagic);
        ULONG count = 0;
        RETURN_IF_FAILED(kvcom::readValue(stream, count));
        RETURN_HR_IF(STG_E_INVALIDHEADER, count > kMaxEntries);
        for (ULONG i = 0; i < count; ++i) {
            std::wstring name, text;
            LONG code = 0;
            RETURN_IF_FAILED(kvcom::readString(stream, name, kMaxName));
            RETURN_IF_FAILED(kvcom::readValue(stream, code));
            RETURN_IF_FAILED(kvcom::readString(stream, text, kMaxName));
            modes.failures[name] = Failure{static_cast<HRESULT>(code), text};
        }
        RETURN_IF_FAILED(kvcom::readValue(stream, count));
        RETURN_HR_IF(STG_E_INVALIDHEADER, count > kMaxEntries);
        for (ULONG i = 0; i < count; ++i) {
            std::wstring name, release;
            RETURN_IF_FAILED(kvcom::readString(stream, name, kMaxName));
            RETURN_IF_FAILED(kvcom::readString(stream, release, kMaxName));
            modes.hangs[name] = release;
        }
        RETURN_IF_FAILED(kvcom::readValue(stream, count));
        RETURN_HR_IF(STG_E_INVALIDHEADER, count > kMaxEntries);
        for (ULONG i = 0; i < count; ++i) {
            std::wstring name;
            RETURN_IF_FAILED(kvcom::readString(stream, name, kMaxName));
            modes.threadEnds.insert(name);
        }
        RETURN_IF_FAILED(kvcom::readString(stream, modes.logFile, kMaxName));
        // The lock is needed only for the swap. The flag is set even when the loaded modes are
        // empty.
        kvcom::CriticalSectionLock guard(m_lock);
        m_modes = std::move(modes);
        m_modesActive = true;
        return S_OK;
    }
    CATCH_RETURN()
}

void CallScript::clear() noexcept {
    kvcom::CriticalSectionLock guard(m_lock);
    m_calls.clear();
}

size_t CallScript::count() const noexcept {
    kvcom::CriticalSectionLock guard(m_lock);
    return m_calls.size();
}

// Copies the entry under the lock, since a reference into m_calls could dangle once another thread
// logs. The index is checked again here because the log may have been cleared since count was
// asked.
bool CallScript::at(size_t index, Call& out) const {
    kvcom::CriticalSectionLock guard(m_lock);
    if (index >= m_calls.size())
        return false;
    out = m_calls[index];
    return true;
}

} // namespace kvcontractsim
