// The importer of an event file (".evn"): the texts of its sections for the
// file dialog's preview and the file search.
#pragma once

#include "pages/SectionTextImporter.h"

// An event file (".evn"): its "ROBrowser" sections, nothing to import.
class CEventFileImporter : public CSectionTextImporter {
public:
    explicit CEventFileImporter(CWnd* = nullptr) {}
    bool Open() override;
    bool Import() override { return false; }
    IUnknown* GetControl(int) override { return nullptr; }
};
