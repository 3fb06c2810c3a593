// The tabbed view base of both partners' shop-management documents.
#pragma once

#include "mainview/KelvarinView.h"

class CShopMgtView : public CKelvarinView {
public:
    CShopMgtView() = default;
};
