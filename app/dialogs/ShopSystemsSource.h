// The shop-management systems start-up found, as the options dialog lists
// them; the application object provides them.
#pragma once

#include "kvui/kvui.h"

#include <array>

struct CShopMgtSystemInfo {
    int index = 0;
    bool installed = false;
    bool selected = false;
    int nameId = 0;
    CString name;
};

class IShopSystemsSource {
public:
    virtual ~IShopSystemsSource() = default;
    // Ashgrove first, then Corvel.
    virtual const std::array<CShopMgtSystemInfo, 2>& GetShopMgtSystems() const = 0;
};
