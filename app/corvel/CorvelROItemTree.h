// The Corvel RO item tree: every question of the browser views, search
// forms and documents answered from the partner database by caption, with
// texts cleaned as the Ashgrove tree cleans them.
#pragma once

#include "CorvelDataAccess.h"

#include "../shopmgmt/ROItemTree.h"

#include <memory>

class CCorvelROItemTree : public CROItemTree {
public:
    CCorvelROItemTree();
    ~CCorvelROItemTree() override;

    CIdStringList GetYearList() override;
    CIdStringList GetMakeList(long yearId) override;
    CIdStringList GetModelList(long yearId, long makeId) override;
    CIdStringList GetBodyStyleList(long yearId, long makeId, long modelId) override;
    CIdStringList GetEngineList(long yearId, long makeId, long modelId, long bodyStyleId) override;

    BOOL StartTechnicianList() override;
    BOOL ResetRepairOrder() override;
    BOOL OpenTechnicianSource() override;
    BOOL OpenShopSource() override;
    BOOL IsAvailable() override;
    // A vehicle cannot be written back to the Corvel system.
    BOOL UpdateROVehicle(long, long, long, long, long, long, long, CString, CString) override {
        return FALSE;
    }
    void GetCustomerField(CString caption, CString* value) override;
    void GetVehicleField(CString caption, CString* value) override;
    void GetVehicleNumberField(CString caption, long* value) override;
    BOOL GetFirstTechnician(long* id, CString* name) override;
    BOOL GetNextTechnician(long* id, CString* name) override;
    void GetShopField(CString caption, CString* value) override;
    long FindTechnicianROs(long technicianNumber) override;
    long FindOpenROs() override;
    long GetNextROId() override;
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
    void SetSearchTechnician(long number) override;
    void SetSearchStatus(long orderType) override;
    void SetSearchText(CString text) override;
    long RunSearch(long option) override;
    long GetNextSearchResult() override;
    long GetOrderType() override;

    // The rows the last search found.
    long GetResultCount();

    // The search kinds the tree asks of the data access.
    static constexpr long kSearchOpen = 1;
    static constexpr long kSearchTechnician = 2;

private:
    BOOL TechnicianEntry(long id, long* idOut, CString* name);

    std::unique_ptr<CCorvelDataAccess> m_access;
};
