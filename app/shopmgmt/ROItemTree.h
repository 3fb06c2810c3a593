// The one source of a partner's repair-order data for the browser views,
// search forms and shop-management documents: every question by its fixed
// operation, answered by the partner's own tree. The base answers each with
// its empty default, so a partner overrides only what its system supports.
#pragma once

#include "kvui/kvui.h"

#include <vector>

// One entry of a catalogue list: its id, its text and a second number that
// only the model list uses.
struct CIdStringItem {
    long id = 0;
    CString text;
    long extra = 0;
};
using CIdStringList = std::vector<CIdStringItem>;

// The vehicle catalogue: years, makes of a year, models of a make, body
// styles of a model, engines of a body style.
class CROItemCatalog {
public:
    virtual CIdStringList GetYearList() = 0;
    virtual CIdStringList GetMakeList(long yearId) = 0;
    virtual CIdStringList GetModelList(long yearId, long makeId) = 0;
    virtual CIdStringList GetBodyStyleList(long yearId, long makeId, long modelId) = 0;
    virtual CIdStringList GetEngineList(long yearId, long makeId, long modelId,
                                        long bodyStyleId) = 0;

protected:
    ~CROItemCatalog() = default;
};

// RO handles: 0 is "no RO" and "end of the list"; every caller stops on 0
// or less, so a tree that answers from the base never loops.
class CROItemTree : public CROItemCatalog {
public:
    static constexpr long kNoRO = 0;

    CROItemTree() = default;
    CROItemTree(const CROItemTree&) = delete;
    CROItemTree& operator=(const CROItemTree&) = delete;

    CIdStringList GetYearList() override { return {}; }
    CIdStringList GetMakeList(long) override { return {}; }
    CIdStringList GetModelList(long, long) override { return {}; }
    CIdStringList GetBodyStyleList(long, long, long) override { return {}; }
    CIdStringList GetEngineList(long, long, long, long) override { return {}; }
    virtual ~CROItemTree() = default;

    virtual BOOL StartTechnicianList() { return FALSE; }
    virtual BOOL ResetRepairOrder() { return FALSE; }
    virtual BOOL OpenTechnicianSource() { return FALSE; }
    virtual BOOL OpenShopSource() { return FALSE; }
    virtual BOOL IsAvailable() { return FALSE; }
    virtual BOOL UpdateROVehicle(long yearId, long makeId, long modelId, long bodyStyleId,
                                 long engineId, long odometerIn, long odometerOut, CString license,
                                 CString vin);
    virtual void GetCustomerField(CString caption, CString* value);
    virtual void GetVehicleField(CString caption, CString* value);
    virtual void GetVehicleNumberField(CString caption, long* value);
    virtual BOOL GetFirstTechnician(long* id, CString* name);
    virtual BOOL GetNextTechnician(long* id, CString* name);
    virtual void GetShopField(CString caption, CString* value);
    virtual long FindTechnicianROs(long) { return kNoRO; }
    virtual long FindOpenROs() { return kNoRO; }
    virtual long GetNextROId() { return kNoRO; }
    virtual BOOL SelectRO(long) { return FALSE; }
    virtual void GetROField(CString caption, CString* value);
    virtual DATE GetScheduledDate() { return 0; }
    virtual DATE GetPromisedDate() { return 0; }
    virtual void GetTechnicianField(CString caption, CString* value);
    virtual void GetROListField(CString caption, CString* value);
    virtual void SetSearchKind(long) {}
    virtual void SetSearchSort(long, long, long, long) {}
    virtual void SetSearchVehicle(CString, CString, CString, CString) {}
    virtual void SetSearchRONumber(long) {}
    virtual void SetSearchNote(CString) {}
    virtual void SetSearchLicense(CString) {}
    virtual void SetSearchDateRange(DATE, DATE) {}
    virtual void SetSearchId(long) {}
    virtual void SetSearchTechnician(long) {}
    virtual void SetSearchStatus(long) {}
    virtual void SetSearchText(CString) {}
    virtual long RunSearch(long) { return kNoRO; }
    virtual long GetNextSearchResult() { return kNoRO; }
    virtual long GetOrderType() { return 0; }
    // A tree that holds its server's failures instead of showing them (one
    // used off the user-interface thread): the first one since the last
    // call, S_OK when none.
    virtual HRESULT TakeHeldError() { return S_OK; }
};

// True while a handle names an RO (the walks stop on anything else).
inline bool IsROHandle(long handle) {
    return handle > 0;
}
