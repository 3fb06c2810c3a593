#include "SharedBitmaps.h"

#include <algorithm>

namespace obdcontrol {
namespace {

constexpr std::array<UINT, kSharedBitmapCount> MakeIds() {
    std::array<UINT, kSharedBitmapCount> ids{};
    std::size_t n = 0;
    auto add = [&](UINT first, UINT last) {
        for (UINT id = first; id <= last; ++id)
            ids[n++] = id;
    };
    add(202, 203);
    add(206, 207);
    add(216, 217);
    add(219, 220);
    add(222, 227);
    add(231, 270);
    add(286, 287);
    add(306, 307);
    add(352, 353);
    add(366, 369);
    add(372, 373);
    add(386, 390);
    add(394, 399);
    return ids;
}

constexpr std::array<UINT, kSharedBitmapCount> kIds = MakeIds();

// Window threads of the process only (the controls' apartment).
std::array<HBITMAP, kSharedBitmapCount>& Table() {
    static std::array<HBITMAP, kSharedBitmapCount> table{};
    return table;
}

} // namespace

const std::array<UINT, kSharedBitmapCount>& SharedBitmapIds() {
    return kIds;
}

void LoadSharedBitmaps(HINSTANCE module) {
    auto& table = Table();
    for (std::size_t i = 0; i < kIds.size(); ++i)
        if (!table[i])
            table[i] = static_cast<HBITMAP>(::LoadImageW(module, MAKEINTRESOURCEW(kIds[i]),
                                                         IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR));
}

void FreeSharedBitmaps() {
    for (HBITMAP& bitmap : Table()) {
        if (bitmap)
            ::DeleteObject(bitmap);
        bitmap = nullptr;
    }
}

HBITMAP SharedBitmap(UINT id) {
    const auto it = std::find(kIds.begin(), kIds.end(), id);
    return it == kIds.end() ? nullptr : Table()[static_cast<std::size_t>(it - kIds.begin())];
}

} // namespace obdcontrol
