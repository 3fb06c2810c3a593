// The live-data object of the Fennick tester. So far it carries the protocol
// base only: a client finds the tester's protocol and rate through IProtocol2.
#pragma once

#include "FennickProtocol.h"

#include "kvcom/ComObject.h"
#include "kvcom/SupportErrorInfo.h"

namespace fennick {

class CFennick
    : public kvcom::ComObject<CFennick, CFennickProtocol, kvcom::SupportErrorInfo<IFennick>> {
public:
    CFennick() noexcept;
    void FinalRelease() noexcept { finalReleaseProtocol(); }

protected:
    IUnknown* protocolIdentity() noexcept override { return identity(); }
};

} // namespace fennick
