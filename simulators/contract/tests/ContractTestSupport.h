// Helpers of the contract control's tests: COM apartment, printable
// HRESULTs, and the control created by its ProgID.
#pragma once

#include "ContractSim.h"
#include "kvcom/ComPtr.h"
#include "kvtesting/ClassObjectRegistration.h"

#include <windows.h>
#include <objbase.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

namespace kvcontractsimtest {

inline constexpr wchar_t kProgId[] = L"KelvarinTest.ContractControl";

struct Hr {
    HRESULT value;
    bool operator==(const Hr& other) const { return value == other.value; }
};
inline void PrintTo(const Hr& hr, std::ostream* os) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr.value));
    *os << text;
}

class ComScope {
public:
    ComScope() : m_hr(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope() {
        if (SUCCEEDED(m_hr))
            CoUninitialize();
    }
    HRESULT status() const { return m_hr; }

private:
    HRESULT m_hr;
};

// The prefix registers the real image viewer under its class id; the
// double's viewer entry is made in this apartment while this lives.
class ViewerDoubleScope {
public:
    ViewerDoubleScope() : m_double(KV_CONTRACTSIM_DLL, CLSID_ImageViewerCtrl) {}
    bool registered() const { return m_double.registered(); }

private:
    kvtest::ClassObjectRegistration m_double;
};

} // namespace kvcontractsimtest
