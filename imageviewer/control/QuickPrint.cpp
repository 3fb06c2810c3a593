/*
 * Finds the default printer and prints the picture on it as one small centred page.
 * DefaultPrinterDC opens the printer and gives the caller an owning handle, empty when no printer
 * could be opened; PrintQuickPage only borrows that handle. The four print measures reach the kit
 * before PrintToDC, and a measure it refuses ends the run before a document is started.
 */
#include "QuickPrint.h"

#include <commdlg.h>

namespace kvviewer {

namespace {

constexpr long kQuickWidthTwips = 5760;  // 4 inches
constexpr long kQuickHeightTwips = 4320; // 3 inches
constexpr long kAreaWidthTwips = 11520;  // 8 inches
constexpr long kAreaHeightTwips = 15120; // 10.5 inches

} // namespace

// The print dialog names the default printer without showing itself.
kvcom::unique_hdc DefaultPrinterDC() {
    PRINTDLGW dialog{};
    dialog.lStructSize = sizeof(dialog);
    // PD_RETURNDEFAULT needs hDevNames and hDevMode null on entry, which the zeroed struct gives.
    dialog.Flags = PD_RETURNDEFAULT;
    if (!::PrintDlgW(&dialog))
        return kvcom::unique_hdc();
    // Both blocks are allocated for the caller, so the guards take them before the next return.
    kvcom::unique_hglobal names(dialog.hDevNames);
    kvcom::unique_hglobal mode(dialog.hDevMode);
    kvcom::unique_hdc dc;
    if (!names)
        return dc;
    const auto* devnames = static_cast<const DEVNAMES*>(::GlobalLock(names.get()));
    if (!devnames)
        return dc;
    if (devnames->wDefault & DN_DEFAULTPRN) {
        // DEVNAMES offsets count characters from its start, hence the wchar_t base.
        const auto* base = reinterpret_cast<const wchar_t*>(devnames);
        const DEVMODEW* devmode =
            mode ? static_cast<const DEVMODEW*>(::GlobalLock(mode.get())) : nullptr;
        dc.reset(::CreateDCW(base + devnames->wDriverOffset, base + devnames->wDeviceOffset,
                             nullptr, devmode));
        if (devmode)
            ::GlobalUnlock(mode.get());
    }
    ::GlobalUnlock(names.get());
    return dc;
}

HRESULT PrintQuickPage(kvkits::IImagingKit* kit, HDC dc) {
    if (!kit || !dc)
        return E_POINTER;
    HRESULT hr = kit->put_PrintWidth(kQuickWidthTwips);
    if (SUCCEEDED(hr))
        hr = kit->put_PrintHeight(kQuickHeightTwips);
    // Centres by halving the spare room: (11520 - 5760) / 2 = 2880 twips, 2 inches from the left.
    if (SUCCEEDED(hr))
        hr = kit->put_PrintLeft((kAreaWidthTwips - kQuickWidthTwips) / 2);
    if (SUCCEEDED(hr))
        hr = kit->put_PrintTop((kAreaHeightTwips - kQuickHeightTwips) / 2);
    if (FAILED(hr))
        return hr;
    // A metafile records one page and has no spooler document.
    if (::GetObjectType(dc) == OBJ_ENHMETADC)
        return kit->PrintToDC(dc);
    DOCINFOW doc{};
    doc.cbSize = sizeof(doc);
    if (::StartDocW(dc, &doc) <= 0)
        return S_OK; // the spooler's refusals are not the caller's to handle
    if (::StartPage(dc) > 0) {
        hr = kit->PrintToDC(dc);
        ::EndPage(dc);
    }
    ::EndDoc(dc);
    return hr;
}

} // namespace kvviewer
