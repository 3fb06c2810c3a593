// Resource, command and string ids of the main frame's area; included by resource.h.
#pragma once

// The Add Record dialog of a captured record.
#define IDD_ADD_RECORD 3101
#define IDC_ADDREC_TYPE 3102
#define IDC_ADDREC_ORIGIN 3103
#define IDC_ADDREC_TIME 3104
#define IDC_ADDREC_NOTES 3105

// The floating tool bar of full-screen mode.
#define IDR_FULLSCREEN_TOOLBAR 181

// Status panes and messages of the frame.
#define IDS_PANE_STATUS 62338
#define IDS_PANE_CONNECTED 62339
#define IDS_PANE_NO_CONNECTION 62340
#define IDS_PANE_APP_STATUS 62352
#define IDS_VCI_DIRECT_ETHERNET 62738
#define IDS_VCI_USB_CABLE 62739
#define IDS_VCI_WIRELESS 62740
#define IDS_VCI_AT_ADDRESS 62743
#define IDS_VCI_NO_CONFIGURATION 62744
#define IDS_VCI_ADDRESS_UNKNOWN 62745
#define IDS_VCI_RESOLVING 62757
#define IDS_VCI_VERSION_MISMATCH 62709
#define IDS_CLOSE_SCAN_TOOL_FIRST 62728
#define IDS_NO_J2534_DEVICES 62791
#define IDS_OPEN_VCI_CLOSES_OBD 62901
#define IDS_OPEN_OBD_CLOSES_VCI 62902
#define IDS_VCI_APPLICATION_BUSY 62903
#define IDS_VCI_NOT_RESOLVED 62905
#define IDS_SAVE_DIRECTORY_INVALID 62625

// What a capture that could not store its record tells the user.
#define IDS_CAPTURE_NO_TIMESTAMP 3110
#define IDS_CAPTURE_NO_NEW_FILE 3111
#define IDS_CAPTURE_NOT_ADDED 3112
#define IDS_CAPTURE_NO_RECORD 3113
