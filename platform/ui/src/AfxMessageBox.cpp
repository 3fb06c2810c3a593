#include "kvui/CException.h"
#include "kvui/FrameworkIds.h"

// Without an application object a box still shows, with the program's title.
int AfxMessageBox(LPCTSTR text, UINT type, UINT) {
    CString title;
    if (!title.LoadString(AFX_IDS_APP_TITLE))
        title = _T("Error");
    return ::MessageBox(nullptr, text, title, type);
}

int AfxMessageBox(UINT textId, UINT type, UINT helpId) {
    CString text;
    text.LoadString(textId);
    return AfxMessageBox(text, type, helpId == (UINT)-1 ? textId : helpId);
}
