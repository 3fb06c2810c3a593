// The Ashgrove RO browser view as its shop-management documents reach it.
#pragma once

#include "ROBrowserLink.h"

using IAGROBrowserLink = IROBrowserLink;

// The link of the main frame's RO browser, or null while none is open.
IAGROBrowserLink* FindAGROBrowserLink();
