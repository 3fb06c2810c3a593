// The RO Viewer tab of the shop-management views: RO Notes offer "Print on
// Repair Order", and the Vehicle and RO Notes sections have the partner
// pages' own context submenus. Its owner here is a stand-in that marks the
// document modified and cannot reach a partner system, so a print flag is
// never claimed written.
#pragma once

#include "documents/ROViewerPageTab.h"

class CKelvarinDocArchDoc;

class CShopMgtROViewerOwner : public IROViewerOwner {
public:
    explicit CShopMgtROViewerOwner(CKelvarinDocArchDoc* document = nullptr)
        : m_document(document) {}
    void OnSectionModified(int type) override;
    void SaveSectionDefaults(int) override {}
    void ChangeTechnician() override {}
    void ModifyVehicle() override {}
    void OnContentsPasted() override;
    void OnNoteDeleted(int, int) override {}
    // Writes a note's print flag to the partner system; FALSE: not written.
    virtual bool UpdatePartnerNotePrintFlag(CROWPrintableNoteItem& note);

private:
    CKelvarinDocArchDoc* m_document;
};

class CShopMgtROViewerPage : public CROViewerPageTab {
public:
    static constexpr int kVehicleSubmenu = 4, kRONotesSubmenu = 5;

    explicit CShopMgtROViewerPage(CShopMgtROViewerOwner* owner);
    // Over a page of the caller's (a test's).
    CShopMgtROViewerPage(std::unique_ptr<CROViewerPage> page, CShopMgtROViewerOwner* owner);

    BOOL OnInitDialog() override;
    // After the sections are added: the partner pages' submenus and print flags.
    void ConfigureSections();

private:
    CShopMgtROViewerOwner* m_shopOwner;
};
