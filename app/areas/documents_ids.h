// Resource and string ids of the event file documents; included by
// resource.h.
#pragma once

// Captions of the repair-order sections, by section type.
#define IDS_SECTION_VEHICLE 62412
#define IDS_SECTION_CUSTOMER 62413
#define IDS_SECTION_REPAIR_ORDER 62414
#define IDS_SECTION_SYMPTOMS 62415
#define IDS_SECTION_SHOP_INFO 62416
#define IDS_SECTION_TECHNICIAN 62417
#define IDS_SECTION_RO_NOTES 62426
#define IDS_SECTION_DEZAVEDIRE 62808
#define IDS_SECTION_TECH_NOTES 62843

// Event file storage and the event file document.
#define IDS_EVN_FILE_IN_USE 62585
#define IDS_EVN_SAVE_FAILED 62265
#define IDS_EVN_TARGET_READ_ONLY 62407
