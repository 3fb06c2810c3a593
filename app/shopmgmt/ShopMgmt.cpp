#include "ShopMgmt.h"

// {E2817276-CEF8-4590-95B9-5FC66E74D8EA}
const CLSID CLSID_AshgroveLedgerPlus = {
    0xE2817276, 0xCEF8, 0x4590, {0x95, 0xB9, 0x5F, 0xC6, 0x6E, 0x74, 0xD8, 0xEA}};
// {35C753FB-5A17-4D6D-AB30-CB90C3BCC5BA}
const IID IID_IAshgroveLedgerPlus = {
    0x35C753FB, 0x5A17, 0x4D6D, {0xAB, 0x30, 0xCB, 0x90, 0xC3, 0xBC, 0xC5, 0xBA}};
// {E35DAFAE-7E59-4AE1-B151-FE74B24C54BE}
const IID IID_IAshgroveRIViewer = {
    0xE35DAFAE, 0x7E59, 0x4AE1, {0xB1, 0x51, 0xFE, 0x74, 0xB2, 0x4C, 0x54, 0xBE}};

BOOL CCrossRefCleanupDlg::IsCrossRefCleanupDue() {
    // The cross-reference files and their clean-up come with the
    // shop-management work; until then there is nothing to clean.
    return FALSE;
}

INT_PTR CCrossRefCleanupDlg::DoModal() {
    return IDCANCEL;
}
