// The Ashgrove partner's answers to every item-tree question, from one data
// access object; values are asked for by the caption of the row that shows
// them.
#pragma once

#include "AGDataAccess.h"
#include "ROItemTree.h"

#include <memory>

// Answers the CROItemTree interface from one CAGDataAccess, so callers can work through the base
// pointer. The parts-and-labor page gets the data access by a dynamic_cast to this class, which
// gives null for another kind of tree. The search form's worker makes a separate tree with
// holdErrors set, used on its own thread, while the found rows are read through the browser's
// tree.
class CAGROItemTree : public CROItemTree {
public:
    // holdErrors: see CAGDataAccess.
    explicit CAGROItemTree(bool holdErrors = false);
    ~CAGROItemTree() override;

    CIdStringList GetYearList() override;
    CIdStringList GetMakeList(long yearId) override;
    CIdStringList GetModelList(long yearId, long makeId) override;
    CIdStringList GetBodyStyleList(long yearId, long makeId, long modelId) override;
    // Each list takes the ids chosen at the levels above it, so an engine list needs all four.
    CIdStringList GetEngineList(long yearId, long makeId, long modelId, long bodyStyleId) override;
    BOOL StartTechnicianList() override;
    BOOL ResetRepairOrder() override;
    BOOL OpenTechnicianSource() override;
    BOOL OpenShopSource() override;
    BOOL IsAvailable() override;
    BOOL UpdateROVehicle(long yearId, long makeId, long modelId, long bodyStyleId, long engineId,
                         long odometerIn, long odometerOut, CString license, CString vin) override;
    void GetCustomerField(CString caption, CString* value) override;
    void GetVehicleField(CString caption, CString* value) override;
    void GetVehicleNumberField(CString caption, long* value) override;
    BOOL GetFirstTechnician(long* id, CString* name) override;
    // Takes no position from the caller, so two technician walks over one tree cannot be
    // interleaved.
    BOOL GetNextTechnician(long* id, CString* name) override;
    void GetShopField(CString caption, CString* value) override;
    long FindTechnicianROs(long technicianId) override;
    long FindOpenROs() override;
    long GetNextROId() override;
    // Has to succeed before an RO's columns are read: the search form adds a row only after a
    // nonzero answer.
    BOOL SelectRO(long handle) override;
    void GetROField(CString caption, CString* value) override;
    DATE GetScheduledDate() override;
    DATE GetPromisedDate() override;
    void GetTechnicianField(CString caption, CString* value) override;
    void GetROListField(CString caption, CString* value) override;
    void SetSearchKind(long kind) override;
    void SetSearchSort(long key1, long ascending1, long key2, long ascending2) override;
    void SetSearchVehicle(CString year, CString make, CString model, CString engine) override;
    void SetSearchRONumber(long number) override;
    void SetSearchNote(CString text) override;
    void SetSearchLicense(CString text) override;
    void SetSearchDateRange(DATE from, DATE to) override;
    void SetSearchId(long handle) override;
    void SetSearchTechnician(long id) override;
    void SetSearchStatus(long orderType) override;
    void SetSearchText(CString text) override;
    // Receives only the option; the criteria come from the SetSearch calls made before it.
    long RunSearch(long option) override;
    long GetNextSearchResult() override;
    long GetOrderType() override;
    HRESULT TakeHeldError() override { return m_access->TakeHeldError(); }

    // The data access the tree answers from (the parts-and-labor page reads
    // the technicians through it).
    CAGDataAccess* GetDataAccess() { return m_access.get(); }

private:
    BOOL TechnicianEntry(long id, long* outId, CString* name);

    // Owned here, so the pointer from GetDataAccess is good only while the tree lives.
    std::unique_ptr<CAGDataAccess> m_access;
};
