// Classifies a file the user opens: image, event file or snapshot recorded
// by the hand-held tester, and reads what the application shows of it.
#pragma once

#include "kvui/kvui.h"

#include <objbase.h>

class CImporterBase {
public:
    virtual ~CImporterBase() = default;
    virtual bool Open() = 0;
    virtual bool Import() { return false; }
    virtual IUnknown* GetControl(int) { return nullptr; }
    virtual BOOL IsValid() const { return m_valid; }

    CString m_path;
    bool m_valid = false;
};

class CImageImporter : public CImporterBase {
public:
    bool Open() override { return m_valid; }
};

class CSectionTextImporter : public CImporterBase {
public:
    CString GetVehicleText() const { return m_vehicle; }
    CString GetCustomerText() const { return m_customer; }
    CString GetROInfoText() const { return m_repairOrder; }
    CString GetSymptomsText() const { return m_symptoms; }

protected:
    CString m_vehicle, m_customer, m_repairOrder, m_symptoms;
};

class CEventFileImporter : public CSectionTextImporter {
public:
    bool Open() override;
};

// A snapshot file (".snp"): a header about the vehicle and the customer and
// a run of recorded frames.
class CSnapshotImporter : public CSectionTextImporter {
public:
    bool Open() override;
    // The two identity texts of the recorded vehicle.
    void GetIdentity1(CString& text) const { text = m_descriptorA; }
    void GetIdentity2(CString& text) const { text = m_descriptorB; }
    const CString& GetYear() const { return m_year; }
    const CString& GetMake() const { return m_make; }
    const CString& GetModel() const { return m_model; }
    int GetFrameCount() const { return m_frameCount; }

private:
    CString m_lastName, m_firstName, m_make, m_model, m_year, m_descriptorA, m_descriptorB;
    int m_frameCount = 0;
};

class CDataImporter {
public:
    enum Kind { KindNone = 0, KindImage = 1, KindEventFile = 2, KindSnapshot = 3 };
    explicit CDataImporter(CWnd* parent) : m_parent(parent) {}
    // The importer for the extension (without the dot), or null; sets the kind.
    CImporterBase* SelectImporter(const CString& path, const CString& extension);
    int GetKind() const { return m_kind; }

private:
    CWnd* m_parent;
    int m_kind = KindNone;
    CImageImporter m_image;
    CEventFileImporter m_eventFile;
    CSnapshotImporter m_snapshot;
};

// Year, make and model of the recorded vehicle joined by blanks, empty parts skipped.
void FormatVehicleDescription(const CSnapshotImporter& importer, CString& text);
