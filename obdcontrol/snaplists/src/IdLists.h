// Small helpers over the id lists of snaplist configurations and trees.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <initializer_list>
#include <string>
#include <vector>

namespace obdcontrol {

constexpr std::int32_t kDdpCount = 352;

// One id, or every id from first to last.
struct IdSpan {
    IdSpan(std::int32_t id) : first(id), last(id) {}
    IdSpan(std::int32_t a, std::int32_t b) : first(a), last(b) {}
    std::int32_t first, last;
};

inline std::vector<std::int32_t> Ids(std::initializer_list<IdSpan> spans) {
    std::vector<std::int32_t> ids;
    for (const IdSpan& s : spans) {
        for (std::int32_t id = s.first; id <= s.last; ++id)
            ids.push_back(id);
    }
    return ids;
}

inline bool Has(const std::vector<std::int32_t>& list, std::int32_t id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

inline void AppendOnce(std::vector<std::int32_t>& list, std::int32_t id) {
    if (!Has(list, id))
        list.push_back(id);
}

// Upper- and lower-case letters count as equal; nothing else is folded.
inline bool EqualNoCase(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

inline bool SameFlag(std::int32_t a, std::int32_t b) {
    return (a != 0) == (b != 0);
}

// The Drive Info parameters of the full snaplist and of the default tree.
inline std::vector<std::int32_t> DriveInfoList() {
    return Ids({67, 91, 24, 1, 0, 90, 147, 148, {283, 295}, 302, {312, 336}});
}

} // namespace obdcontrol
