#pragma once
// The J2534 calls that the protocol and service classes make on the open
// channel. The engine implements it over the vendor's DLL (each call guarded);
// tests implement it with a recording fake.
#include "J2534Types.h"

namespace qm8800 {

class J2534Calls {
public:
    // Returned instead of a J2534 status when the DLL raised an exception.
    static constexpr long kException = -1;

    virtual ~J2534Calls() = default;
    virtual long ReadMsgs(unsigned long channel, PASSTHRU_MSG* messages, unsigned long* count,
                          unsigned long timeout) = 0;
    virtual long WriteMsgs(unsigned long channel, PASSTHRU_MSG* messages, unsigned long* count,
                           unsigned long timeout) = 0;
    virtual long StartMsgFilter(unsigned long channel, unsigned long type, PASSTHRU_MSG* mask,
                                PASSTHRU_MSG* pattern, PASSTHRU_MSG* flow_control,
                                unsigned long* filter_id) = 0;
    virtual long StopMsgFilter(unsigned long channel, unsigned long filter_id) = 0;
    virtual long Ioctl(unsigned long channel, unsigned long ioctl_id, void* input,
                       void* output) = 0;
};

} // namespace qm8800
