// What the COM benchmarks share: an event sink that lives on the bench's
// stack, a message pump that waits for a count, the byte array a transport
// takes, a blocking receive of a whole frame, and the alternating timing of
// two roads to the same peer.
#pragma once

#include <winsock2.h>
#include <windows.h>
#include <oleauto.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace kvbench {

// The sink is a member of its road, which outlives the advice: its count is
// not what keeps it alive.
template <class Interface, const IID& Iid> class StackSink : public Interface {
public:
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, Iid)) {
            *out = static_cast<Interface*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
};

// Dispatches messages until counter reaches target; false after 10 s.
inline bool PumpUntil(const int& counter, int target) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (counter < target) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return true;
}

// A VT_ARRAY | VT_UI1 variant of the bytes; the caller clears it.
inline VARIANT ByteArray(const std::vector<std::uint8_t>& bytes) {
    VARIANT v;
    VariantInit(&v);
    SAFEARRAY* a = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    void* p = nullptr;
    SafeArrayAccessData(a, &p);
    std::memcpy(p, bytes.data(), bytes.size());
    SafeArrayUnaccessData(a);
    V_VT(&v) = VT_ARRAY | VT_UI1;
    V_ARRAY(&v) = a;
    return v;
}

// Receives exactly size bytes from a blocking socket; false when it ends first.
inline bool ReceiveExactly(SOCKET s, std::uint8_t* into, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const int n = recv(s, reinterpret_cast<char*>(into + got), static_cast<int>(size - got), 0);
        if (n <= 0)
            return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

struct AlternatingTimes {
    double firstSeconds = 0;
    double secondSeconds = 0;
};

// Runs first and second one block after the other, blocks times, so that
// both see the same load of the machine; nothing when a block fails.
template <class First, class Second>
std::optional<AlternatingTimes> TimeAlternately(int blocks, First first, Second second) {
    auto timed = [](auto& run, double& total) {
        const auto t0 = std::chrono::steady_clock::now();
        if (!run())
            return false;
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        return true;
    };
    AlternatingTimes times;
    for (int block = 0; block < blocks; ++block) {
        if (!timed(first, times.firstSeconds) || !timed(second, times.secondSeconds))
            return std::nullopt;
    }
    return times;
}

} // namespace kvbench
