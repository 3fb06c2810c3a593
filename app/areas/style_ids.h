// Resource, command and string ids of one area of the program; included by
// resource.h.
#pragma once

// Report drawing.
#define IDS_KV_DIAGNOSTIC_REPORT 62346
#define IDS_KV_PAGE_NUMBER 62347
