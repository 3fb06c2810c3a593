#include "FlashMonitorImage.h"

#include "ResourceIds.h"
#include "kvcom/Module.h"

namespace dnv {

HRESULT flashMonitorImage(DeviceKind kind, FlashMonitorImage& out) noexcept {
    out = {};
    UINT id = 0;
    switch (kind) {
    case DeviceKind::FennickTester:
        id = IDR_FLASHMON_FENNICK;
        out.loadAddress = 0x1000;
        break;
    case DeviceKind::GasAnalyzer:
        id = IDR_FLASHMON_GAS_ANALYZER;
        out.loadAddress = 0x170000;
        break;
    case DeviceKind::None:
        return E_INVALIDARG;
    }
    const HMODULE module = kvcom::Module::instance();
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (!found)
        return E_FAIL;
    HGLOBAL loaded = LoadResource(module, found);
    const DWORD size = SizeofResource(module, found);
    const void* data = loaded ? LockResource(loaded) : nullptr;
    // The device takes whole blocks only.
    if (!data || size == 0 || size % kMonitorBlock != 0)
        return E_FAIL;
    out.bytes = std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(data), size);
    return S_OK;
}

std::array<std::uint8_t, 2> blockCheckBytes(std::span<const std::uint8_t> block) noexcept {
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i + 1 < block.size(); i += 2)
        sum = static_cast<std::uint16_t>(sum + ((block[i] << 8) | block[i + 1]));
    const auto check = static_cast<std::uint16_t>(0x10000u - sum);
    return {static_cast<std::uint8_t>(check >> 8), static_cast<std::uint8_t>(check)};
}

} // namespace dnv
