// What the contract control was asked and what it is told to fail: a log of
// calls by "Interface::Method" with the thread each came on, and a table of
// names that fail with a scripted HRESULT. Any interface added to the control
// logs and fails through the same names.
#pragma once

#include "kvcom/CriticalSection.h"

#include <windows.h>

#include <map>
#include <string>
#include <vector>

namespace kvcontractsim {

class CallScript {
public:
    struct Call {
        std::wstring name;
        DWORD thread;
    };

    // Logs the call; its scripted failure, else S_OK.
    HRESULT enter(const wchar_t* name) noexcept;
    // Logs "name detail" (a device setting with its value); the failure is
    // scripted by name alone.
    HRESULT enter(const wchar_t* name, const std::wstring& detail) noexcept;

    void setFailure(const std::wstring& name, HRESULT hr);
    void clear() noexcept;
    size_t count() const noexcept;
    // False when index is out of range.
    bool at(size_t index, Call& out) const;

private:
    mutable kvcom::CriticalSection lock_;
    std::vector<Call> calls_;
    std::map<std::wstring, HRESULT> failures_;
};

} // namespace kvcontractsim
