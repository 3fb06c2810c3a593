#pragma once
// The ad-hoc setup program: one dialog, interactive or, with "auto", silent.
#include "kvui/kvui.h"

namespace adhoc {

class CMyCommandLineInfo : public CCommandLineInfo {
public:
    // Called with a leading "-" or "/" already removed.
    void ParseParam(LPCTSTR param, BOOL isFlag, BOOL isLast) override;
    BOOL m_bAuto = FALSE;
};

class CFVCIAdHocSetupApp : public CWinApp {
public:
    CFVCIAdHocSetupApp();
    BOOL InitInstance() override;
};

} // namespace adhoc
