// The flash-monitor program MonitorMode loads into a device whose flash
// monitor does not run yet, kept in the DLL as data of its own per device kind.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <span>

namespace dnv {

enum class DeviceKind { None, FennickTester, GasAnalyzer };

struct FlashMonitorImage {
    std::uint32_t loadAddress = 0;
    std::span<const std::uint8_t> bytes;
};

constexpr std::size_t kMonitorBlock = 128;

// The image of the kind from the module's resources; E_INVALIDARG for no kind,
// E_FAIL when the image is missing or not whole blocks.
HRESULT flashMonitorImage(DeviceKind kind, FlashMonitorImage& out) noexcept;

// The two check bytes that follow a block: the two's complement of the sum of
// its big-endian 16-bit words, high byte first.
std::array<std::uint8_t, 2> blockCheckBytes(std::span<const std::uint8_t> block) noexcept;

} // namespace dnv
