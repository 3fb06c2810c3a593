#pragma once
// A vendor's J2534 pass-thru DLL bound by path in its 02.02 or 04.04 form.
// Every call is guarded: an exception raised inside the DLL comes back as
// J2534Calls::kException.
#include "J2534Calls.h"

#include <windows.h>

#include <string>

namespace qm8800 {

class J2534Library : public J2534Calls {
public:
    J2534Library() = default;
    ~J2534Library() override { Unload(); }
    J2534Library(const J2534Library&) = delete;
    J2534Library& operator=(const J2534Library&) = delete;

    enum class LoadResult { kLoaded, kNoModule, kMissingEntry };
    // On kMissingEntry, missing names the first entry point not found (the
    // module stays loaded until Unload).
    LoadResult Load(const std::wstring& path, bool is_0404, std::string* missing);
    void Unload();
    bool IsLoaded() const { return m_module != nullptr; }
    bool Is0404() const { return m_is_0404; }

    long Open(unsigned long* device_id);
    long Close(unsigned long device_id);
    long Connect(unsigned long device_id, unsigned long protocol_id, unsigned long flags,
                 unsigned long baud, unsigned long* channel_id);
    long Disconnect(unsigned long channel_id);
    long ReadVersion(unsigned long device_id, char* firmware, char* dll, char* api);
    long GetLastError(char* description);

    // J2534Calls
    long ReadMsgs(unsigned long channel, PASSTHRU_MSG* messages, unsigned long* count,
                  unsigned long timeout) override;
    long WriteMsgs(unsigned long channel, PASSTHRU_MSG* messages, unsigned long* count,
                   unsigned long timeout) override;
    long StartMsgFilter(unsigned long channel, unsigned long type, PASSTHRU_MSG* mask,
                        PASSTHRU_MSG* pattern, PASSTHRU_MSG* flow_control,
                        unsigned long* filter_id) override;
    long StopMsgFilter(unsigned long channel, unsigned long filter_id) override;
    long Ioctl(unsigned long channel, unsigned long ioctl_id, void* input, void* output) override;

private:
    template <class F> long Guarded(F&& call);

    HMODULE m_module = nullptr;
    bool m_is_0404 = true;
    PTOPEN m_open = nullptr;
    PTCLOSE m_close = nullptr;
    PTCONNECT m_connect = nullptr;
    PTCONNECT0202 m_connect_0202 = nullptr;
    PTREADVERSION m_read_version = nullptr;
    PTREADVERSION0202 m_read_version_0202 = nullptr;
    PTDISCONNECT m_disconnect = nullptr;
    PTREADMSGS m_read_msgs = nullptr;
    PTWRITEMSGS m_write_msgs = nullptr;
    PTSTARTPERIODICMSG m_start_periodic = nullptr;
    PTSTOPPERIODICMSG m_stop_periodic = nullptr;
    PTSTARTMSGFILTER m_start_filter = nullptr;
    PTSTOPMSGFILTER m_stop_filter = nullptr;
    PTGETLASTERROR m_get_last_error = nullptr;
    PTIOCTL m_ioctl = nullptr;
};

} // namespace qm8800
