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
    bool IsLoaded() const { return module_ != nullptr; }
    bool Is0404() const { return is_0404_; }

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

    HMODULE module_ = nullptr;
    bool is_0404_ = true;
    PTOPEN open_ = nullptr;
    PTCLOSE close_ = nullptr;
    PTCONNECT connect_ = nullptr;
    PTCONNECT0202 connect_0202_ = nullptr;
    PTREADVERSION read_version_ = nullptr;
    PTREADVERSION0202 read_version_0202_ = nullptr;
    PTDISCONNECT disconnect_ = nullptr;
    PTREADMSGS read_msgs_ = nullptr;
    PTWRITEMSGS write_msgs_ = nullptr;
    PTSTARTPERIODICMSG start_periodic_ = nullptr;
    PTSTOPPERIODICMSG stop_periodic_ = nullptr;
    PTSTARTMSGFILTER start_filter_ = nullptr;
    PTSTOPMSGFILTER stop_filter_ = nullptr;
    PTGETLASTERROR get_last_error_ = nullptr;
    PTIOCTL ioctl_ = nullptr;
};

} // namespace qm8800
