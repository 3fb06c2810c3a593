// Resource ids of the snaplist dialogs; shared by the code and the
// resource script.
#pragma once

#define IDD_SAVE_SNAPLIST 371
#define IDC_SNAPLIST_NAME 339
