// The event file view's side of its RO Viewer tab: a change or a paste
// marks the document modified, Save Settings stores the sections as the
// defaults of new documents, and Change Technician lets the document choose
// one and shows it.
#pragma once

#include "documents/ROViewerOwner.h"

class CKelvarinDocArchDoc;
class CROViewerPageTab;

class CFileROViewerOwner : public IROViewerOwner {
public:
    void Bind(CKelvarinDocArchDoc* document, CROViewerPageTab* tab) {
        m_document = document;
        m_tab = tab;
    }

    void OnSectionModified(int type) override;
    void SaveSectionDefaults(int type) override;
    void ChangeTechnician() override;
    void ModifyVehicle() override {}
    void OnContentsPasted() override;
    void OnNoteDeleted(int, int) override {}

private:
    CKelvarinDocArchDoc* m_document = nullptr;
    CROViewerPageTab* m_tab = nullptr;
};
