/*
 * Ties an opened Corvel RO to the browser it came from and to its parts-and-labor tab. The ids
 * arrive through globals that ReadHandOver copies into one value, and the browser is looked up
 * anew at each call instead of being kept.
 */
#include "CorvelShopMgtDocument.h"

#include "CorvelROBrowserView.h"
#include "CorvelRepairInfoPage.h"

#include "mainview/KelvarinView.h"

#include "../shopmgmt/ROBrowserFrame.h"
#include "../shopmgmt/ShopMgtHost.h"

#include "areas/kelvarin_ids.h"

IROBrowserLink* FindCorvelROBrowserLink() {
    IShopMgtFrame* frame = GetShopMgtFrame();
    CROBrowserFrame* browser = frame ? frame->GetROBrowserFrame() : nullptr;
    if (!browser || !browser->m_hWnd || !::IsWindow(browser->m_hWnd))
        return nullptr;
    // The cast gives null when the frame shows another kind of browser view, so callers must
    // expect null.
    return dynamic_cast<CCorvelROBrowserView*>(browser->GetView());
}

CCorvelShopMgtDocument::CCorvelShopMgtDocument() {
    MapCommand(ID_TECH_NOTES, &CCorvelShopMgtDocument::OnTechNotes);
}

CCorvelShopMgtDocument::~CCorvelShopMgtDocument() = default;

CShopMgtDocument::HandOver CCorvelShopMgtDocument::ReadHandOver() const {
    HandOver values;
    values.roId = g_strCorvelOpenROId;
    values.roNumber = g_strCorvelOpenRONumber;
    values.fromBrowseList = g_nCorvelOpenROList;
    return values;
}

IROBrowserLink* CCorvelShopMgtDocument::BrowserLink() const {
    return FindCorvelROBrowserLink();
}

void CCorvelShopMgtDocument::OnRefreshedFromRO() {
    auto* view = dynamic_cast<CKelvarinView*>(GetKelvarinView());
    for (int i = 0; view && i < view->GetPageCount(); ++i)
        if (auto* page = dynamic_cast<CCorvelRepairInfoPage*>(view->GetPage(i))) {
            // The fill comes first because the flag is taken from the rows it leaves. Only the
            // first page of this type is served.
            page->FillPartsAndLabor();
            SetHasPartsAndLabor(page->GetRowCount() > 0);
            return;
        }
}
