#include "ImagingKitLoader.h"

#include "kvkits/KitLocator.h"

namespace kvanalyzer {

// One locator for every caller of the kits (kvkits/KitLocator.h).
std::wstring FindImagingKit(const std::wstring& ownFolder) {
    return kvkits::FindKitFrom(kvkits::KitKind::Imaging, ownFolder);
}

HMODULE LoadImagingKit(HMODULE own) {
    return kvkits::LocateKit(kvkits::KitKind::Imaging, own);
}

} // namespace kvanalyzer
