// The Ashgrove integration's classes as start-up and the main frame use
// them, on the shop-management bases; the partner's browser, documents and
// views fill in with the integration.
#pragma once

#include "AGFileDocument.h"
#include "AGFileOnlyView.h"
#include "AGROBrowserFrame.h"
#include "AGROBrowserView.h"
#include "AGShopMgtDocument.h"
#include "AGShopMgtView.h"
#include "AGTSBsPage.h"
#include "AGServerError.h"
#include "CrossRefCleanupDlg.h"
#include "ROBrowserFrame.h"
#include "ROBrowserView.h"
#include "ShopMgtDocument.h"
#include "ShopMgtView.h"
#include "areas/shopmgmt_ids.h"
#include "documents/ChildFrame.h"
#include "documents/KvServiceFileDocument.h"
#include "mainview/FileOnlyView.h"

#include <objbase.h>

// The browser form the partner views share.
inline constexpr UINT kROBrowserFormTemplate = IDD_AG_ROBROWSER;
