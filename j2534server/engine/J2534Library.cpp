#include "J2534Library.h"

#include "SehGuard.h"

#include <cwctype>

namespace qm8800 {

namespace {
template <class T> bool Resolve(HMODULE module, const char* name, T* out, std::string* missing) {
    *out = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    if (*out)
        return true;
    *missing = name;
    return false;
}
// A drive-rooted (C:\...) or network (\\server\...) path.
bool IsFullPath(const std::wstring& path) {
    const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
    if (path.size() >= 3 && iswalpha(path[0]) && path[1] == L':' && separator(path[2]))
        return true;
    return path.size() >= 3 && separator(path[0]) && separator(path[1]) && !separator(path[2]);
}
} // namespace

J2534Library::LoadResult J2534Library::Load(const std::wstring& path, bool is_0404,
                                            std::string* missing) {
    Unload();
    // The path comes from the registry or a client: a bare or relative name
    // would be looked up in the current and search folders, so only a full
    // path is loaded, and its own folder supplies its dependencies.
    if (!IsFullPath(path))
        return LoadResult::kNoModule;
    m_module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!m_module)
        return LoadResult::kNoModule;
    m_is_0404 = is_0404;
    bool ok = true;
    if (is_0404) {
        ok = Resolve(m_module, "PassThruOpen", &m_open, missing) &&
             Resolve(m_module, "PassThruClose", &m_close, missing) &&
             Resolve(m_module, "PassThruConnect", &m_connect, missing) &&
             Resolve(m_module, "PassThruReadVersion", &m_read_version, missing);
    } else {
        ok = Resolve(m_module, "PassThruConnect", &m_connect_0202, missing) &&
             Resolve(m_module, "PassThruReadVersion", &m_read_version_0202, missing);
    }
    ok = ok && Resolve(m_module, "PassThruDisconnect", &m_disconnect, missing) &&
         Resolve(m_module, "PassThruReadMsgs", &m_read_msgs, missing) &&
         Resolve(m_module, "PassThruWriteMsgs", &m_write_msgs, missing) &&
         Resolve(m_module, "PassThruStartPeriodicMsg", &m_start_periodic, missing) &&
         Resolve(m_module, "PassThruStopPeriodicMsg", &m_stop_periodic, missing) &&
         Resolve(m_module, "PassThruStartMsgFilter", &m_start_filter, missing) &&
         Resolve(m_module, "PassThruStopMsgFilter", &m_stop_filter, missing) &&
         Resolve(m_module, "PassThruGetLastError", &m_get_last_error, missing) &&
         Resolve(m_module, "PassThruIoctl", &m_ioctl, missing);
    return ok ? LoadResult::kLoaded : LoadResult::kMissingEntry;
}

void J2534Library::Unload() {
    if (m_module)
        FreeLibrary(m_module);
    m_module = nullptr;
    m_open = nullptr;
    m_close = nullptr;
    m_connect = nullptr;
    m_connect_0202 = nullptr;
    m_read_version = nullptr;
    m_read_version_0202 = nullptr;
    m_disconnect = nullptr;
    m_read_msgs = nullptr;
    m_write_msgs = nullptr;
    m_start_periodic = nullptr;
    m_stop_periodic = nullptr;
    m_start_filter = nullptr;
    m_stop_filter = nullptr;
    m_get_last_error = nullptr;
    m_ioctl = nullptr;
}

template <class F> long J2534Library::Guarded(F&& call) {
    long status = ERR_FAILED;
    DWORD code = 0;
    if (!CallGuarded([&] { status = call(); }, &code))
        return kException;
    return status;
}

long J2534Library::Open(unsigned long* device_id) {
    if (!m_open)
        return ERR_NOT_SUPPORTED;
    return Guarded([&] { return m_open(nullptr, device_id); });
}

long J2534Library::Close(unsigned long device_id) {
    if (!m_close)
        return ERR_NOT_SUPPORTED;
    return Guarded([&] { return m_close(device_id); });
}

long J2534Library::Connect(unsigned long device_id, unsigned long protocol_id, unsigned long flags,
                           unsigned long baud, unsigned long* channel_id) {
    if (m_connect)
        return Guarded([&] { return m_connect(device_id, protocol_id, flags, baud, channel_id); });
    if (m_connect_0202)
        return Guarded([&] { return m_connect_0202(protocol_id, flags, channel_id); });
    return ERR_FAILED;
}

long J2534Library::Disconnect(unsigned long channel_id) {
    if (!m_disconnect)
        return ERR_FAILED;
    return Guarded([&] { return m_disconnect(channel_id); });
}

long J2534Library::ReadVersion(unsigned long device_id, char* firmware, char* dll, char* api) {
    if (m_read_version)
        return Guarded([&] { return m_read_version(device_id, firmware, dll, api); });
    if (m_read_version_0202)
        return Guarded([&] { return m_read_version_0202(firmware, dll, api); });
    return ERR_FAILED;
}

long J2534Library::GetLastError(char* description) {
    if (!m_get_last_error)
        return ERR_FAILED;
    return Guarded([&] { return m_get_last_error(description); });
}

long J2534Library::ReadMsgs(unsigned long channel, PASSTHRU_MSG* messages, unsigned long* count,
                            unsigned long timeout) {
    if (!m_read_msgs)
        return ERR_FAILED;
    return Guarded([&] { return m_read_msgs(channel, messages, count, timeout); });
}

long J2534Library::WriteMsgs(unsigned long channel, PASSTHRU_MSG* messages, unsigned long* count,
                             unsigned long timeout) {
    if (!m_write_msgs)
        return ERR_FAILED;
    return Guarded([&] { return m_write_msgs(channel, messages, count, timeout); });
}

long J2534Library::StartMsgFilter(unsigned long channel, unsigned long type, PASSTHRU_MSG* mask,
                                  PASSTHRU_MSG* pattern, PASSTHRU_MSG* flow_control,
                                  unsigned long* filter_id) {
    if (!m_start_filter)
        return ERR_FAILED;
    return Guarded(
        [&] { return m_start_filter(channel, type, mask, pattern, flow_control, filter_id); });
}

long J2534Library::StopMsgFilter(unsigned long channel, unsigned long filter_id) {
    if (!m_stop_filter)
        return ERR_FAILED;
    return Guarded([&] { return m_stop_filter(channel, filter_id); });
}

long J2534Library::Ioctl(unsigned long channel, unsigned long ioctl_id, void* input, void* output) {
    if (!m_ioctl)
        return ERR_FAILED;
    return Guarded([&] { return m_ioctl(channel, ioctl_id, input, output); });
}

} // namespace qm8800
