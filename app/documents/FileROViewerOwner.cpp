#include "documents/FileROViewerOwner.h"

#include "documents/KelvarinDocArchDoc.h"

void CFileROViewerOwner::OnSectionModified(int) {
    if (m_document)
        m_document->SetModifiedFlag(TRUE);
}

void CFileROViewerOwner::SaveSectionDefaults(int) {
    if (m_document)
        m_document->SaveSectionDefaults();
}

void CFileROViewerOwner::ChangeTechnician() {
    if (m_document && m_document->SelectTechnician() && m_tab)
        m_tab->ExpandSection(kROWTechnician);
}

void CFileROViewerOwner::OnContentsPasted() {
    if (m_document)
        m_document->SetModifiedFlag(TRUE);
}
