// The "Environment" page: confirming the user for new documents and the
// start pages of the Home button. Opening it only reads; the start pages
// are written, without gaps, when the page is saved.
#pragma once

#include "SetupOptionPage.h"
#include "SetupOptionsUrlList.h"

class CEnvironmentOptionPage : public CSetupOptionPage {
public:
    CEnvironmentOptionPage();
    BOOL OnInitDialog() override;
    void Save() override;

    CSetupOptionsUrlList& Urls() { return m_urls; }

private:
    void OnConfirmUser() { SetModified(); }
    void OnEnableUrls();

    CSetupOptionsUrlList m_urls;
};
