// Resource ids of the test control DLL.
#pragma once

#define IDB_TESTCTL 101
#define IDD_TESTCOMPOSITE 103
#define IDC_COMPOSITE_EDIT 1001
#define IDC_COMPOSITE_LABEL 1002
#define IDC_COMPOSITE_BUTTON 1003
#define IDC_COMPOSITE_MADE 1004
