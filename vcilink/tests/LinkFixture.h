// A VcilinkController made by ProgID, a recording event sink that takes the
// events through IDispatch::Invoke as the server fires them, and the VCI
// simulator on a loopback address of the test's own.
#pragma once

#include "Vcilink.h"
#include "VciSim.h"

#include "kvcom/ComPtr.h"
#include "kvtesting/ComTestSupport.h"
#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace vcitest {

using Bytes = vcisim::Bytes;
using kvtest::Hr;
using namespace std::chrono_literals;

constexpr auto kWait = 10s;
constexpr HRESULT kNotOpen = static_cast<HRESULT>(0x80040301);
constexpr HRESULT kMaxPacket = static_cast<HRESULT>(0x80040307);
constexpr HRESULT kTimedOut = static_cast<HRESULT>(0x8004030B);
constexpr HRESULT kCancelled = static_cast<HRESULT>(0x8004030D);
constexpr HRESULT kInvalidHost = static_cast<HRESULT>(0x8004030F);
constexpr HRESULT kSocketClosed = static_cast<HRESULT>(0x80040311);
constexpr HRESULT kQuit = static_cast<HRESULT>(0x80040312);

// One event as a sink saw it.
struct Event {
    DISPID id = 0;
    VARTYPE argumentType = VT_EMPTY; // of the argument itself
    VARTYPE valueType = VT_EMPTY;    // of what a VT_BYREF|VT_VARIANT points to
    LONG lowerBound = -1;
    Bytes bytes;
    long error = 0;
    int sink = 0;
};

class RecordingSink : public IDispatch {
public:
    RecordingSink(std::vector<Event>& log, int number) : m_log(log), m_number(number) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override;
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetTypeInfoCount(UINT* n) override {
        *n = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                        UINT*) override;

    // Called after each recorded event.
    std::function<void(const Event&)> onEvent;
    LCID lastLocale = 0;

private:
    std::vector<Event>& m_log;
    int m_number;
};

// Threads of this process now running from Vcilink.dll's code (the link's
// own workers), by their start address.
int linkThreads();
Bytes counting(std::size_t n, std::uint8_t first = 0);
HRESULT send(IVcilink* link, const Bytes& payload);
// The thread's error information: description, source and interface.
struct ErrorInfo {
    std::wstring description, source;
    GUID iid = GUID_NULL;
    bool present = false;
};
ErrorInfo takeErrorInfo();

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the simulator on 127.0.0.<host> at a free port and points the link at it.
    void startVci(vcisim::Script script, int host);
    void setAddress(const wchar_t* text, long port);
    std::vector<Event> messages() const;
    std::vector<Event> errors() const;

    std::unique_ptr<vcisim::VciSim> vci;
    kvcom::com_ptr<IVcilink> link;
    std::vector<Event> events;
    RecordingSink sink{events, 1};
    DWORD cookie = 0;
};

} // namespace vcitest
