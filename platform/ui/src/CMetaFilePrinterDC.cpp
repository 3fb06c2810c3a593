#include "kvui/CMetaFilePrinterDC.h"

CMetaFilePrinterDC::CMetaFilePrinterDC(LPCTSTR baseName, HDC reference, SIZE pageMM)
    : m_base(baseName), m_reference(reference), m_pageMM(pageMM) {
    if (!m_reference)
        m_reference = m_screen = ::GetDC(nullptr);
    if (reference) {
        m_pageMM = SIZE{::GetDeviceCaps(reference, HORZSIZE), ::GetDeviceCaps(reference, VERTSIZE)};
        m_pageDevice =
            SIZE{::GetDeviceCaps(reference, HORZRES), ::GetDeviceCaps(reference, VERTRES)};
    } else {
        int dx = ::GetDeviceCaps(m_reference, LOGPIXELSX);
        int dy = ::GetDeviceCaps(m_reference, LOGPIXELSY);
        m_pageDevice =
            SIZE{::MulDiv(m_pageMM.cx, dx * 10, 254), ::MulDiv(m_pageMM.cy, dy * 10, 254)};
    }
    // Between pages the program's OnPrepareDC works on a scratch context of
    // the same device; each page copies its mapping.
    m_hDC = ::CreateCompatibleDC(m_reference);
    m_hAttribDC = m_hDC;
    m_bPrinting = TRUE;
}

CMetaFilePrinterDC::~CMetaFilePrinterDC() {
    if (m_hDC && ::GetObjectType(m_hDC) == OBJ_ENHMETADC)
        ::DeleteEnhMetaFile(::CloseEnhMetaFile(m_hDC));
    for (HENHMETAFILE page : m_pages)
        ::DeleteEnhMetaFile(page);
    if (m_hAttribDC)
        ::DeleteDC(m_hAttribDC);
    m_hDC = m_hAttribDC = nullptr;
    if (m_screen)
        ::ReleaseDC(nullptr, m_screen);
}

int CMetaFilePrinterDC::StartDoc(LPDOCINFO) {
    if (m_inDoc)
        return -1;
    m_inDoc = true;
    for (HENHMETAFILE page : m_pages)
        ::DeleteEnhMetaFile(page);
    m_pages.clear();
    return 1;
}

CString CMetaFilePrinterDC::PagePath(int index) const {
    CString path;
    if (!m_base.IsEmpty())
        path.Format(_T("%s-%d.emf"), static_cast<LPCTSTR>(m_base), index + 1);
    return path;
}

int CMetaFilePrinterDC::StartPage() {
    if (!m_inDoc || m_hDC != m_hAttribDC)
        return -1;
    CString path = PagePath(static_cast<int>(m_pages.size()));
    RECT frame{0, 0, m_pageMM.cx * 100, m_pageMM.cy * 100};
    HDC page = ::CreateEnhMetaFile(
        m_reference, path.IsEmpty() ? nullptr : static_cast<LPCTSTR>(path), &frame, nullptr);
    if (!page)
        return -1;
    // The page starts with the mapping the program set up for it.
    HDC scratch = m_hAttribDC;
    int mode = ::GetMapMode(scratch);
    ::SetMapMode(page, mode);
    SIZE ext;
    POINT org;
    if (mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC) {
        ::GetWindowExtEx(scratch, &ext);
        ::SetWindowExtEx(page, ext.cx, ext.cy, nullptr);
        ::GetViewportExtEx(scratch, &ext);
        ::SetViewportExtEx(page, ext.cx, ext.cy, nullptr);
    }
    ::GetWindowOrgEx(scratch, &org);
    ::SetWindowOrgEx(page, org.x, org.y, nullptr);
    ::GetViewportOrgEx(scratch, &org);
    ::SetViewportOrgEx(page, org.x, org.y, nullptr);
    m_hDC = page;
    return 1;
}

int CMetaFilePrinterDC::EndPage() {
    if (m_hDC == m_hAttribDC)
        return -1;
    HENHMETAFILE emf = ::CloseEnhMetaFile(m_hDC);
    m_hDC = m_hAttribDC;
    if (!emf)
        return -1;
    m_pages.push_back(emf);
    return 1;
}

int CMetaFilePrinterDC::EndDoc() {
    if (!m_inDoc)
        return -1;
    if (m_hDC != m_hAttribDC)
        EndPage();
    m_inDoc = false;
    return 1;
}

int CMetaFilePrinterDC::AbortDoc() {
    if (m_hDC != m_hAttribDC)
        ::DeleteEnhMetaFile(::CloseEnhMetaFile(m_hDC));
    m_hDC = m_hAttribDC;
    m_inDoc = false;
    return 1;
}

int CMetaFilePrinterDC::GetDeviceCaps(int index) const {
    switch (index) {
    case HORZRES:
    case PHYSICALWIDTH:
        return m_pageDevice.cx;
    case VERTRES:
    case PHYSICALHEIGHT:
        return m_pageDevice.cy;
    case HORZSIZE:
        return m_pageMM.cx;
    case VERTSIZE:
        return m_pageMM.cy;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY:
        return 0;
    case TECHNOLOGY:
        return DT_RASPRINTER;
    default:
        return ::GetDeviceCaps(m_reference, index);
    }
}
