/*
 * Opens an RO through the document template, after storing the values the new document picks up.
 */
#include "AGOpenRO.h"

CString g_strOpenROId;
CString g_strOpenRONumber;
int g_nOpenROList = 0;
int g_bOpenRONew = 0;

CDocument* OpenAGShopMgtRO(CDocTemplate* shopTemplate, long roHandle, const CString& roNumber,
                           BOOL fromBrowseList, const CString& path) {
    if (!shopTemplate)
        return nullptr;
    // All four are set before OpenDocumentFile, since the document reads them during that call.
    g_strOpenROId.Format("%ld", roHandle);
    g_strOpenRONumber = roNumber;
    g_nOpenROList = fromBrowseList ? 1 : 0;
    g_bOpenRONew = path.IsEmpty() ? 1 : 0;
    return shopTemplate->OpenDocumentFile(path.IsEmpty() ? nullptr : static_cast<LPCSTR>(path),
                                          TRUE);
}
