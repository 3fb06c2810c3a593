#include "InstanceChecker.h"

#include "TraceLine.h"

#include <cstdint>
#include <cstring>

namespace adhoc {

namespace {

constexpr DWORD kBlockSize = 4;

BOOL CALLBACK FindMainWindow(HWND window, LPARAM found) {
    if (IsWindowVisible(window) && !GetWindow(window, GW_OWNER)) {
        *reinterpret_cast<HWND*>(found) = window;
        return FALSE;
    }
    return TRUE;
}

std::wstring ImageOf(HANDLE process) {
    wchar_t path[MAX_PATH * 2] = L"";
    DWORD size = MAX_PATH * 2;
    if (!QueryFullProcessImageNameW(process, 0, path, &size))
        return {};
    return std::wstring(path, size);
}

} // namespace

bool IsWindowOfThisProgram(HWND window) {
    DWORD pid = 0;
    if (!GetWindowThreadProcessId(window, &pid) || pid == 0)
        return false;
    kvcom::unique_handle other(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!other)
        return false;
    const std::wstring theirs = ImageOf(other.get());
    const std::wstring ours = ImageOf(GetCurrentProcess());
    return !ours.empty() &&
           CompareStringOrdinal(theirs.c_str(), static_cast<int>(theirs.size()), ours.c_str(),
                                static_cast<int>(ours.size()), TRUE) == CSTR_EQUAL;
}

CInstanceChecker::CInstanceChecker(std::wstring name)
    : m_startupMutex(CreateMutexW(nullptr, FALSE, name.c_str())), m_name(std::move(name)) {}

CInstanceChecker::~CInstanceChecker() {
    ReleaseLock();
}

std::wstring CInstanceChecker::GetMappingName() const {
    return m_name + L"_CInstanceChecker_MMF";
}

HWND CInstanceChecker::GetWindowToPublish() const {
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindMainWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

void CInstanceChecker::LockStartup() {
    if (!m_startupMutex || m_locked)
        return;
    // An instance that died holding the mutex hands it over abandoned.
    const DWORD r = WaitForSingleObject(m_startupMutex.get(), INFINITE);
    m_locked = r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
}

void CInstanceChecker::ReleaseLock() {
    if (m_locked && m_startupMutex)
        ReleaseMutex(m_startupMutex.get());
    m_locked = false;
}

HWND CInstanceChecker::ActivateRunningInstance() {
    kvcom::unique_handle block(
        OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, GetMappingName().c_str()));
    if (!block)
        return nullptr;
    HWND window = nullptr;
    if (void* view = MapViewOfFile(block.get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, kBlockSize)) {
        std::uint32_t value = 0;
        std::memcpy(&value, view, sizeof value);
        UnmapViewOfFile(view);
        window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(value));
    }
    if (window && !IsWindowOfThisProgram(window)) {
        TraceLine(kTraceWarning,
                  L"CInstanceChecker: published window 0x%x is not this program's, ignored",
                  static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(window)));
        window = nullptr;
    }
    if (window) {
        HWND popup = GetLastActivePopup(window);
        if (IsIconic(window))
            ShowWindow(window, SW_RESTORE);
        SetForegroundWindow(popup ? popup : window);
    }
    ReleaseLock();
    return window;
}

bool CInstanceChecker::PublishMainWindow() {
    if (kvcom::unique_handle existing(
            OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, GetMappingName().c_str()));
        existing)
        return false;
    kvcom::unique_handle block(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                  kBlockSize, GetMappingName().c_str()));
    if (!block || GetLastError() == ERROR_ALREADY_EXISTS)
        return false;
    void* view = MapViewOfFile(block.get(), FILE_MAP_WRITE, 0, 0, kBlockSize);
    if (!view)
        return false;
    const auto value =
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(GetWindowToPublish()));
    std::memcpy(view, &value, sizeof value);
    UnmapViewOfFile(view);
    m_block = std::move(block);
    ReleaseLock();
    return true;
}

} // namespace adhoc
