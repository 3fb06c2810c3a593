// The list of open shop-management documents, by repair-order key, that the
// application object keeps so a second open of the same repair order comes
// to the open one.
#pragma once

#include "kvui/kvui.h"

class IOpenShopDocuments {
public:
    virtual ~IOpenShopDocuments() = default;
    virtual void AddOpenShopDocKey(const CString& key) = 0;
    virtual void RemoveOpenShopDocKey(const CString& key) = 0;
};
