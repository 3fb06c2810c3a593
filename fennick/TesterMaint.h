// Tester maintenance. So far it carries the protocol base only: a client
// finds the tester's protocol and rate through IProtocol2.
#pragma once

#include "FennickProtocol.h"

#include "kvcom/ComObject.h"
#include "kvcom/SupportErrorInfo.h"

namespace fennick {

class CTesterMaint
    : public kvcom::ComObject<CTesterMaint, CFennickProtocol,
                              kvcom::SupportErrorInfo<IVersionCollection, ITesterMaint>> {
public:
    CTesterMaint() noexcept;
    void FinalRelease() noexcept { finalReleaseProtocol(); }

protected:
    IUnknown* protocolIdentity() noexcept override { return identity(); }
};

} // namespace fennick
