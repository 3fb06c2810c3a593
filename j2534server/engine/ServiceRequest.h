#pragma once
// One J1979 service run by the engine's worker: it builds its requests,
// judges every answer and fires its completion event.
#include "EnumResult.h"
#include "J1979Message.h"

namespace qm8800 {

class ServiceRequest {
public:
    virtual ~ServiceRequest() = default;
    virtual bool BuildRequest(J1979Request* request) = 0;
    virtual int GetKind() const = 0;
    virtual EnumResult ParseResponse(const J1979Response& response) = 0;
    virtual EnumResult Continue(bool* more, J1979Request* request) = 0;
    virtual EnumResult OnNegativeResponse(const J1979Response& response, EnumResult code) = 0;
    virtual void Reset() {}
    virtual void Complete(EnumResult result) = 0;
};

} // namespace qm8800
