// Where a link of the port control delivers what it met: a whole checked
// message or a failure code. Called on the thread that met it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace pax1 {

class LinkEvents {
public:
    virtual void onMessage(const std::vector<std::uint8_t>& message) = 0;
    virtual void onError(HRESULT hr) = 0;

protected:
    ~LinkEvents() = default;
};

} // namespace pax1
