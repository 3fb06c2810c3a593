#include "CallScript.h"

namespace kvcontractsim {

HRESULT CallScript::enter(const wchar_t* name) noexcept {
    kvcom::CriticalSectionLock guard(lock_);
    try {
        calls_.push_back(Call{name, GetCurrentThreadId()});
        const auto found = failures_.find(name);
        return found == failures_.end() ? S_OK : found->second;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT CallScript::enter(const wchar_t* name, const std::wstring& detail) noexcept {
    kvcom::CriticalSectionLock guard(lock_);
    try {
        calls_.push_back(Call{std::wstring(name) + L" " + detail, GetCurrentThreadId()});
        const auto found = failures_.find(name);
        return found == failures_.end() ? S_OK : found->second;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

void CallScript::setFailure(const std::wstring& name, HRESULT hr) {
    kvcom::CriticalSectionLock guard(lock_);
    if (SUCCEEDED(hr))
        failures_.erase(name);
    else
        failures_[name] = hr;
}

void CallScript::clear() noexcept {
    kvcom::CriticalSectionLock guard(lock_);
    calls_.clear();
}

size_t CallScript::count() const noexcept {
    kvcom::CriticalSectionLock guard(lock_);
    return calls_.size();
}

bool CallScript::at(size_t index, Call& out) const {
    kvcom::CriticalSectionLock guard(lock_);
    if (index >= calls_.size())
        return false;
    out = calls_[index];
    return true;
}

} // namespace kvcontractsim
