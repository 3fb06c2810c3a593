// Classifies a file the user opens or imports: image, event file or snapshot
// recorded by the hand-held tester, and reads what the application shows of
// it: the repair-order texts of the file dialog's preview, and on request a
// control that holds the file's record.
#pragma once

#include "kvui/kvui.h"

#include "documents/EventFileImporter.h"
#include "pages/SectionTextImporter.h"

#include "kvcom/ComPtr.h"

#include <objbase.h>

#include <memory>
#include <vector>

class CImageImporter : public CImporterBase {
public:
    explicit CImageImporter(CWnd* parent) : m_parent(parent) {}
    ~CImageImporter() override;
    // Nothing is read: the flag is what the preview found.
    bool Open() override { return m_valid; }
    // The image viewer control, hidden under the parent, with the file loaded.
    bool Import() override;
    IUnknown* GetControl(int) override { return m_control.get(); }

private:
    void DropControl();

    CWnd* m_parent;
    std::unique_ptr<CWnd> m_host; // the control's window
    kvcom::com_ptr<IUnknown> m_control;
};

// An importer that makes controls; it holds one reference on each until it goes.
class CControlImporter : public CSectionTextImporter {
public:
    explicit CControlImporter(CWnd* parent) : m_parent(parent) {}
    IUnknown* GetControl(int index) override;

protected:
    CWnd* m_parent;
    std::vector<kvcom::com_ptr<IUnknown>> m_controls;
};

class CSnapshotImporter; // SnapshotImporter.h

class CDataImporter {
public:
    enum Kind { KindNone = 0, KindImage = 1, KindEventFile = 2, KindSnapshot = 3 };
    explicit CDataImporter(CWnd* parent);
    ~CDataImporter();
    // The importer for the extension (without the dot), or null; sets the
    // kind. An importer whose Open failed is returned too, invalid.
    CImporterBase* SelectImporter(const CString& path, const CString& extension);
    int GetKind() const { return m_kind; }
    // What the last SelectImporter returned.
    CImporterBase* GetSelectedImporter() const { return m_selected; }

private:
    CImporterBase* m_selected = nullptr;
    CWnd* m_parent;
    int m_kind = KindNone;
    CImageImporter m_image;
    std::unique_ptr<CSnapshotImporter> m_snapshot;
    CEventFileImporter m_eventFile;
};
