// A SerialLink created by ProgID, configured for TCP to a tester simulator
// on a loopback port or for a COM port whose far end is the simulator, with a
// sink that records its events.
#pragma once

#include "DnvComm.h"
#include "TesterSim.h"
#include "kvcom/Advise.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace dnvtest {

using testersim::Bytes;
using namespace std::chrono_literals;

constexpr HRESULT kNotOpen = static_cast<HRESULT>(0x80040301);
constexpr HRESULT kFrameSize = static_cast<HRESULT>(0x80040300);
constexpr HRESULT kNoResponse = static_cast<HRESULT>(0x80040305);
constexpr HRESULT kTimeout = static_cast<HRESULT>(0x8004030B);
constexpr HRESULT kInvalidHost = static_cast<HRESULT>(0x8004030F);
constexpr HRESULT kSerialPortError = static_cast<HRESULT>(0x80040304);
constexpr HRESULT kPortOpenFailed = static_cast<HRESULT>(0x80040306);
// The pty pair of the tester fixture: the link's end and the simulator's.
constexpr long kLinkComPort = 25;
constexpr int kSimComPort = 26;

enum class Transport { Tcp, Serial };
// Generous: conditions are waited for, never slept for.
constexpr auto kWait = 10s;

class LinkSink : public IDataLinkEvents {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IDataLinkEvents)) {
            *out = static_cast<IDataLinkEvents*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP OnIncomingFrame(VARIANT v) override;
    STDMETHODIMP OnError(long e) override;
    STDMETHODIMP SetPostToHandle(HWND) override { return S_OK; }
    STDMETHODIMP OnByteData(long b) override {
        bytes.push_back(static_cast<std::uint8_t>(b));
        threads.push_back(GetCurrentThreadId());
        return S_OK;
    }

    std::vector<Bytes> frames;
    std::vector<long> errors;
    std::vector<std::wstring> errorTexts; // the error information at each OnError
    Bytes bytes;
    std::vector<DWORD> threads; // of every event
};

// Pumps this thread's messages until cond holds or the time is up.
bool pumpUntil(const std::function<bool()>& cond, std::chrono::milliseconds timeout = kWait);
// Pumps for a while (to show that nothing more arrives).
void pumpFor(std::chrono::milliseconds time);
VARIANT byteArray(const Bytes& bytes);
HRESULT writeBytes(IDataLink* link, const Bytes& bytes);
std::wstring errorDescription();

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Starts the simulator and points the link at it over the transport.
    void startSim(testersim::Script script = {});
    HRESULT open() { return link->Open(); }

    Transport transport = Transport::Tcp;
    std::unique_ptr<testersim::TesterSim> sim;
    kvcom::com_ptr<IDataLink> link;
    kvcom::com_ptr<ISerialConfig2> config;
    LinkSink sink;
    DWORD cookie = 0;
};

} // namespace dnvtest
