// What a file the user opens or imports gives the file dialog's preview: the
// repair-order texts of its sections, and on request a control that holds
// the file's record. The importers of each kind of file derive from these.
#pragma once

#include "kvui/kvui.h"

#include <objbase.h>

class CImporterBase {
public:
    virtual ~CImporterBase() = default;
    // Reads what the preview needs.
    virtual bool Open() = 0;
    // Creates and fills a device control as a child of the parent window.
    virtual bool Import() = 0;
    // The index-th control Import made (borrowed), or null.
    virtual IUnknown* GetControl(int index) = 0;
    BOOL IsValid() const { return m_valid; }

    CString m_path;
    bool m_valid = false;
};

// The repair-order section types whose items fill the nine texts.
class CSectionTextImporter : public CImporterBase {
public:
    CString GetVehicleText() const { return m_vehicle; }
    CString GetCustomerText() const { return m_customer; }
    CString GetRepairOrderText() const { return m_repairOrder; }
    CString GetSymptomsText() const { return m_symptoms; }
    // The text of a section type 0 to 8; null for any other type.
    const CString* GetSectionText(int type) const;

protected:
    CString* SectionText(int type);
    void ClearSectionTexts();

    CString m_vehicle, m_repairOrder, m_symptoms, m_shopInfo, m_technician, m_customer, m_roNotes,
        m_dezaveDire, m_techNotes;
};
