// A printer without a printer: each page of a print job becomes one enhanced
// metafile, on disk (base name + "-<page>.emf") or in memory. The reference
// device (a real printer DC, or the screen) gives the page size and the
// device capabilities, so the pages look as the printer would print them.
#pragma once

#include "kvui/CDC.h"

#include <vector>

class CMetaFilePrinterDC : public CDC {
public:
    // reference NULL: the screen, with a page of pageMM (default A4).
    explicit CMetaFilePrinterDC(LPCTSTR baseName = nullptr, HDC reference = nullptr,
                                SIZE pageMM = SIZE{210, 297});
    ~CMetaFilePrinterDC() override;

    BOOL IsPrinting() const override { return TRUE; }
    // The page's size and a raster printer's technology; the rest is the reference's.
    int GetDeviceCaps(int index) const override;
    int StartDoc(LPDOCINFO info) override;
    int StartPage() override;
    int EndPage() override;
    int EndDoc() override;
    int AbortDoc() override;

    // Pages finished so far (owned by this object).
    const std::vector<HENHMETAFILE>& Pages() const { return m_pages; }
    CString PagePath(int index) const;
    // The page's size in device pixels of the reference.
    SIZE PageSizeDevice() const { return m_pageDevice; }

private:
    CString m_base;
    HDC m_reference;
    HDC m_screen = nullptr;
    SIZE m_pageMM;
    SIZE m_pageDevice{};
    std::vector<HENHMETAFILE> m_pages;
    bool m_inDoc = false;
};
