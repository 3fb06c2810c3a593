/*
 * Adapts the viewer tab for shop management: the owner passes changes on to the document as its
 * modified flag, and the page gives certain sections their own submenus. ConfigureSections works
 * on the sections present when it is called, so sections added later need another call.
 */
#include "documents/ShopMgtROViewerPage.h"

#include "documents/KelvarinDocArchDoc.h"
#include "documents/ROWListSection.h"

void CShopMgtROViewerOwner::OnSectionModified(int) {
    // An owner may be made without a document; changes are then not recorded anywhere.
    if (m_document)
        m_document->SetModifiedFlag(TRUE);
}

void CShopMgtROViewerOwner::OnContentsPasted() {
    if (m_document)
        m_document->SetModifiedFlag(TRUE);
}

bool CShopMgtROViewerOwner::UpdatePartnerNotePrintFlag(CROWPrintableNoteItem&) {
    // No partner system is connected: nothing was written.
    return false;
}

CShopMgtROViewerPage::CShopMgtROViewerPage(CShopMgtROViewerOwner* owner)
    : CROViewerPageTab(owner), m_shopOwner(owner) {
    GetPage()->SetNotePrintOption(1);
}

CShopMgtROViewerPage::CShopMgtROViewerPage(std::unique_ptr<CROViewerPage> page,
                                           CShopMgtROViewerOwner* owner)
    : CROViewerPageTab(std::move(page)), m_shopOwner(owner) {
    GetPage()->SetNotePrintOption(1);
}

BOOL CShopMgtROViewerPage::OnInitDialog() {
    return CROViewerPageTab::OnInitDialog();
}

void CShopMgtROViewerPage::ConfigureSections() {
    CROViewerPage* page = GetPage();
    for (int i = 0; i < page->GetSectionCount(); ++i) {
        CKvDynamicRow* section = page->GetSection(i);
        if (section->GetSectionType() == kROWVehicle)
            section->SetSubmenuIndex(kVehicleSubmenu);
        if (section->GetSectionType() != kROWRONotes)
            continue;
        section->SetSubmenuIndex(kRONotesSubmenu);
        if (auto* notes = dynamic_cast<CROWListSection*>(section)) {
            // The callback captures this copy of the pointer and not the page, so it does not
            // depend on the page's lifetime, but the owner must live as long as the section may
            // call it. A null owner answers false, meaning not written.
            CShopMgtROViewerOwner* owner = m_shopOwner;
            notes->m_writePrintFlag = [owner](CROWPrintableNoteItem& note) {
                return owner && owner->UpdatePartnerNotePrintFlag(note);
            };
        }
    }
}
