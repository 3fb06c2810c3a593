// What a print job or a preview knows while it runs: the page range, the
// page being drawn, its drawing rectangle, and whether to go on.
#pragma once

#include "kvui/CFileDialog.h"
#include "kvui/Types.h"

#include <memory>

class CDC;

struct CPrintInfo {
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    void SetMinPage(UINT page) { m_pPD->m_pd.nMinPage = static_cast<WORD>(page); }
    void SetMaxPage(UINT page) { m_pPD->m_pd.nMaxPage = static_cast<WORD>(page); }
    UINT GetMinPage() const { return m_pPD->m_pd.nMinPage; }
    UINT GetMaxPage() const { return m_pPD->m_pd.nMaxPage; }
    // The range to print: the dialog's pages when chosen, else min to max.
    UINT GetFromPage() const;
    UINT GetToPage() const;
    UINT GetOffsetPage() const { return m_nOffsetPage; }

    std::unique_ptr<CPrintDialog> m_pPD;
    // Printing to a device context the program made itself (a metafile or
    // a file printer): no dialog and no printer needed.
    CDC* m_pTargetDC = nullptr;
    BOOL m_bDirect = FALSE;
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    CString m_strPageDesc = _T("Page %u\nPages %u-%u\n");
    LPVOID m_lpUserData = nullptr;
    CRect m_rectDraw;
    UINT m_nOffsetPage = 0;
    // The document name the job gets (the view's document title when empty).
    CString m_strDocName;
};
