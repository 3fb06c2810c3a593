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
    module_ = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module_)
        return LoadResult::kNoModule;
    is_0404_ = is_0404;
    bool ok = true;
    if (is_0404) {
        ok = Resolve(module_, "PassThruOpen", &open_, missing) &&
             Resolve(module_, "PassThruClose", &close_, missing) &&
             Resolve(module_, "PassThruConnect", &connect_, missing) &&
             Resolve(module_, "PassThruReadVersion", &read_version_, missing);
    } else {
        ok = Resolve(module_, "PassThruConnect", &connect_0202_, missing) &&
             Resolve(module_, "PassThruReadVersion", &read_version_0202_, missing);
    }
    ok = ok && Resolve(module_, "PassThruDisconnect", &disconnect_, missing) &&
         Resolve(module_, "PassThruReadMsgs", &read_msgs_, missing) &&
         Resolve(module_, "PassThruWriteMsgs", &write_msgs_, missing) &&
         Resolve(module_, "PassThruStartPeriodicMsg", &start_periodic_, missing) &&
         Resolve(module_, "PassThruStopPeriodicMsg", &stop_periodic_, missing) &&
         Resolve(module_, "PassThruStartMsgFilter", &start_filter_, missing) &&
         Resolve(module_, "PassThruStopMsgFilter", &stop_filter_, missing) &&
         Resolve(module_, "PassThruGetLastError", &get_last_error_, missing) &&
         Resolve(module_, "PassThruIoctl", &ioctl_, missing);
    return ok ? LoadResult::kLoaded : LoadResult::kMissingEntry;
}

void J2534Library::Unload() {
    if (module_)
        FreeLibrary(module_);
    module_ = nullptr;
    open_ = nullptr;
    close_ = nullptr;
    connect_ = nullptr;
    connect_0202_ = nullptr;
    read_version_ = nullptr;
    read_version_0202_ = nullptr;
    disconnect_ = nullptr;
    read_msgs_ = nullptr;
    write_msgs_ = nullptr;
    start_periodic_ = nullptr;
    stop_periodic_ = nullptr;
    start_filter_ = nullptr;
    stop_filter_ = nullptr;
    get_last_error_ = nullptr;
    ioctl_ = nullptr;
}

template <class F> long J2534Library::Guarded(F&& call) {
    long status = ERR_FAILED;
    DWORD code = 0;
    if (!CallGuarded([&] { status = call(); }, &code))
        return kException;
    return status;
}

long J2534Library::Open(unsigned long* device_id) {
    if (!open_)
        return ERR_NOT_SUPPORTED;
    return Guarded([&] { return open_(nullptr, device_id); });
}

long J2534Library::Close(unsigned long device_id) {
    if (!close_)
        return ERR_NOT_SUPPORTED;
    return Guarded([&] { return close_(device_id); });
}

long J2534Library::Connect(unsigned long device_id, unsigned long protocol_id, unsigned long flags,
                           unsigned long baud, unsigned long* channel_id) {
    if (connect_)
        return Guarded([&] { return connect_(device_id, protocol_id, flags, baud, channel_id); });
    if (connect_0202_)
        return Guarded([&] { return connect_0202_(protocol_id, flags, channel_id); });
    return ERR_FAILED;
}

long J2534Library::Disconnect(unsigned long channel_id) {
    if (!disconnect_)
        return ERR_FAILED;
    return Guarded([&] { return disconnect_(channel_id); });
}

long J2534Library::ReadVersion(unsigned long device_id, char* firmware, char* dll, char* api) {
    if (read_version_)
        return Guarded([&] { return read_version_(device_id, firmware, dll, api); });
    if (read_version_0202_)
        return Guarded([&] { return read_version_0202_(firmware, dll, api); });
    return ERR_FAILED;
}

long J2534Library::GetLastError(char* description) {
    if (!get_last_error_)
        return ERR_FAILED;
    return Guarded([&] { return get_last_error_(description); });
}

long J2534Library::ReadMsgs(unsigned long channel, PASSTHRU_MSG* messages, unsigned long* count,
                            unsigned long timeout) {
    if (!read_msgs_)
        return ERR_FAILED;
    return Guarded([&] { return read_msgs_(channel, messages, count, timeout); });
}

long J2534Library::WriteMsgs(unsigned long channel, PASSTHRU_MSG* messages, unsigned long* count,
                             unsigned long timeout) {
    if (!write_msgs_)
        return ERR_FAILED;
    return Guarded([&] { return write_msgs_(channel, messages, count, timeout); });
}

long J2534Library::StartMsgFilter(unsigned long channel, unsigned long type, PASSTHRU_MSG* mask,
                                  PASSTHRU_MSG* pattern, PASSTHRU_MSG* flow_control,
                                  unsigned long* filter_id) {
    if (!start_filter_)
        return ERR_FAILED;
    return Guarded(
        [&] { return start_filter_(channel, type, mask, pattern, flow_control, filter_id); });
}

long J2534Library::StopMsgFilter(unsigned long channel, unsigned long filter_id) {
    if (!stop_filter_)
        return ERR_FAILED;
    return Guarded([&] { return stop_filter_(channel, filter_id); });
}

long J2534Library::Ioctl(unsigned long channel, unsigned long ioctl_id, void* input, void* output) {
    if (!ioctl_)
        return ERR_FAILED;
    return Guarded([&] { return ioctl_(channel, ioctl_id, input, output); });
}

} // namespace qm8800
