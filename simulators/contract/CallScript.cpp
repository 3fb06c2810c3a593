#include "CallScript.h"

#include "kvcom/ErrorInfo.h"
#include "kvcom/StreamIo.h"

namespace kvcontractsim {
namespace {

// A blocked call gives up after this long, so that a test that forgot to
// release it still ends.
constexpr DWORD kLongestHang = 120000;
constexpr DWORD kModesMagic = 0x5344444Du; // "MDDS"
constexpr ULONG kMaxEntries = 256;
constexpr ULONG kMaxName = 1024;

HRESULT writeText(IStream* stream, const std::wstring& text) noexcept {
    return kvcom::writeString(stream, text.c_str(), static_cast<ULONG>(text.size()));
}

} // namespace

HRESULT CallScript::enter(const wchar_t* name) noexcept {
    try {
        return act(name, name, true);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CallScript::enter(const wchar_t* name, const std::wstring& detail) noexcept {
    try {
        return act(std::wstring(name) + L" " + detail, name, true);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

// The replayed call is in the list already; the log file, just read with
// the modes, hears of it now.
HRESULT CallScript::replay(const wchar_t* name) noexcept {
    try {
        return act(name, name, false);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CallScript::act(const std::wstring& logged, const std::wstring& name, bool log) noexcept {
    HRESULT hr = S_OK;
    std::wstring text, releaseEvent, logPath;
    bool hang = false, endThread = false;
    try {
        kvcom::CriticalSectionLock guard(lock_);
        if (log)
            calls_.push_back(Call{logged, GetCurrentThreadId()});
        if (const auto found = failures_.find(name); found != failures_.end())
            hr = found->second;
        if (const auto found = modes_.failures.find(name);
            modesActive_ && found != modes_.failures.end()) {
            hr = found->second.hr;
            text = found->second.text;
        }
        if (const auto found = modes_.hangs.find(name);
            modesActive_ && found != modes_.hangs.end()) {
            hang = true;
            releaseEvent = found->second;
        }
        endThread = modesActive_ && modes_.threadEnds.count(name) != 0;
        logPath = modes_.logFile;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    // Outside the lock: the log file, then the mode.
    if (!logPath.empty())
        appendToLogFile(logPath, logged + L"\t" + std::to_wstring(GetCurrentThreadId()));
    if (hang) {
        HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, releaseEvent.c_str());
        if (release) {
            WaitForSingleObject(release, kLongestHang);
            CloseHandle(release);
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
    HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    std::string bytes;
    for (wchar_t c : line)
        bytes.push_back(c < 128 ? static_cast<char>(c) : '?');
    bytes += "\r\n";
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

HRESULT CallScript::failureOf(const wchar_t* name) const noexcept {
    kvcom::CriticalSectionLock guard(lock_);
    try {
        if (const auto found = modes_.failures.find(name);
            modesActive_ && found != modes_.failures.end())
            return found->second.hr;
        const auto found = failures_.find(name);
        return found == failures_.end() ? S_OK : found->second;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

void CallScript::setFailure(const std::wstring& name, HRESULT hr) {
    kvcom::CriticalSectionLock guard(lock_);
    if (SUCCEEDED(hr))
        failures_.erase(name);
    else
        failures_[name] = hr;
}

void CallScript::setSavedFailure(const std::wstring& name, HRESULT hr, const std::wstring& text) {
    kvcom::CriticalSectionLock guard(lock_);
    if (SUCCEEDED(hr))
        modes_.failures.erase(name);
    else
        modes_.failures[name] = Failure{hr, text};
}

void CallScript::setHang(const std::wstring& name, const std::wstring& releaseEvent) {
    kvcom::CriticalSectionLock guard(lock_);
    if (releaseEvent.empty())
        modes_.hangs.erase(name);
    else
        modes_.hangs[name] = releaseEvent;
}

void CallScript::setThreadEnd(const std::wstring& name) {
    kvcom::CriticalSectionLock guard(lock_);
    modes_.threadEnds.insert(name);
}

void CallScript::setLogFile(const std::wstring& path) {
    kvcom::CriticalSectionLock guard(lock_);
    modes_.logFile = path;
}

std::wstring CallScript::logFile() const {
    kvcom::CriticalSectionLock guard(lock_);
    return modes_.logFile;
}

bool CallScript::hasModes() const noexcept {
    kvcom::CriticalSectionLock guard(lock_);
    return !modes_.failures.empty() || !modes_.hangs.empty() || !modes_.threadEnds.empty() ||
           !modes_.logFile.empty();
}

HRESULT CallScript::saveModes(IStream* stream) const noexcept {
    try {
        Modes modes;
        {
            kvcom::CriticalSectionLock guard(lock_);
            modes = modes_;
        }
        HRESULT hr = kvcom::writeValue(stream, kModesMagic);
        if (FAILED(hr))
            return hr;
        if (FAILED(hr = kvcom::writeValue(stream, static_cast<ULONG>(modes.failures.size()))))
            return hr;
        for (const auto& [name, failure] : modes.failures) {
            if (FAILED(hr = writeText(stream, name)) ||
                FAILED(hr = kvcom::writeValue(stream, static_cast<LONG>(failure.hr))) ||
                FAILED(hr = writeText(stream, failure.text)))
                return hr;
        }
        if (FAILED(hr = kvcom::writeValue(stream, static_cast<ULONG>(modes.hangs.size()))))
            return hr;
        for (const auto& [name, release] : modes.hangs)
            if (FAILED(hr = writeText(stream, name)) || FAILED(hr = writeText(stream, release)))
                return hr;
        if (FAILED(hr = kvcom::writeValue(stream, static_cast<ULONG>(modes.threadEnds.size()))))
            return hr;
        for (const auto& name : modes.threadEnds)
            if (FAILED(hr = writeText(stream, name)))
                return hr;
        return writeText(stream, modes.logFile);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CallScript::loadModes(IStream* stream) noexcept {
    try {
        Modes modes;
        DWORD magic = 0;
        HRESULT hr = kvcom::readValue(stream, magic);
        if (FAILED(hr))
            return hr;
        if (magic != kModesMagic)
            return STG_E_INVALIDHEADER;
        ULONG count = 0;
        if (FAILED(hr = kvcom::readValue(stream, count)))
            return hr;
        if (count > kMaxEntries)
            return STG_E_INVALIDHEADER;
        for (ULONG i = 0; i < count; ++i) {
            std::wstring name, text;
            LONG code = 0;
            if (FAILED(hr = kvcom::readString(stream, name, kMaxName)) ||
                FAILED(hr = kvcom::readValue(stream, code)) ||
                FAILED(hr = kvcom::readString(stream, text, kMaxName)))
                return hr;
            modes.failures[name] = Failure{static_cast<HRESULT>(code), text};
        }
        if (FAILED(hr = kvcom::readValue(stream, count)))
            return hr;
        if (count > kMaxEntries)
            return STG_E_INVALIDHEADER;
        for (ULONG i = 0; i < count; ++i) {
            std::wstring name, release;
            if (FAILED(hr = kvcom::readString(stream, name, kMaxName)) ||
                FAILED(hr = kvcom::readString(stream, release, kMaxName)))
                return hr;
            modes.hangs[name] = release;
        }
        if (FAILED(hr = kvcom::readValue(stream, count)))
            return hr;
        if (count > kMaxEntries)
            return STG_E_INVALIDHEADER;
        for (ULONG i = 0; i < count; ++i) {
            std::wstring name;
            if (FAILED(hr = kvcom::readString(stream, name, kMaxName)))
                return hr;
            modes.threadEnds.insert(name);
        }
        if (FAILED(hr = kvcom::readString(stream, modes.logFile, kMaxName)))
            return hr;
        kvcom::CriticalSectionLock guard(lock_);
        modes_ = std::move(modes);
        modesActive_ = true;
        return S_OK;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

void CallScript::clear() noexcept {
    kvcom::CriticalSectionLock guard(lock_);
    calls_.clear();
}

size_t CallScript::count() const noexcept {
    kvcom::CriticalSectionLock guard(lock_);
    return calls_.size();
}

bool CallScript::at(size_t index, Call& out) const {
    kvcom::CriticalSectionLock guard(lock_);
    if (index >= calls_.size())
        return false;
    out = calls_[index];
    return true;
}

} // namespace kvcontractsim
