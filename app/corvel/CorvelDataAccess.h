// The one object behind the Corvel RO item tree and the Corvel technician
// import: the order, technician, shop and vehicle queries of the partner
// database under the operation names of the Ashgrove data access. Values
// are passed on as read; the item tree cleans texts.
#pragma once

#include "CorvelOrderRecord.h"

#include "kvui/COleDateTime.h"
#include "kvui/kvui.h"

#include "../shopmgmt/ROItemTree.h"

#include <memory>

class CCorvelDB_IOrder;
class CCorvelDB_ITechnician;
class CCorvelDB_IShopData;
class CCorvelDB_IVehicData;
struct CCorvelShopRecord;

class CCorvelDataAccess {
public:
    CCorvelDataAccess();
    virtual ~CCorvelDataAccess();
    CCorvelDataAccess(const CCorvelDataAccess&) = delete;
    CCorvelDataAccess& operator=(const CCorvelDataAccess&) = delete;

    // TRUE only when the database answered at construction.
    BOOL IsAvailable() const { return m_available; }
    // The technician import's name for it.
    BOOL IsConnected() const { return m_available; }
    BOOL OpenOrderQuery();
    BOOL OpenTechnicianQuery();
    BOOL OpenShopDataQuery();

    CString GetCustomerName() const;
    CString GetCustomerLastName() const;
    CString GetCustomerFirstName() const;
    CString GetCustomerStreet() const;
    CString GetCustomerCity() const;
    CString GetCustomerState() const;
    CString GetCustomerZipCode() const;
    CString GetCustomerPhone1() const;
    CString GetCustomerPhone2() const;
    CString GetCustomerEmail() const;
    CString GetVehicleYear() const;
    CString GetVehicleMake() const;
    CString GetVehicleModel() const;
    CString GetVehicleEngine() const;
    CString GetVehicleSubModel() const;
    CString GetVehicleUnitNumber() const;
    CString GetVehicleLicense() const;
    CString GetVehicleVIN() const;
    CString GetVehicleBodyStyle() const;
    CString GetVehicleYearMakeModel() const;
    long GetOdometerIn() const;
    long GetOdometerOut() const;
    long GetVehicleCatalogId() const;
    long GetVehicleYearId() const;
    long GetVehicleMakeId() const;
    long GetVehicleModelId() const;
    long GetVehicleGenericModelId() const;
    long GetVehicleBodyStyleId() const;
    long GetVehicleEngineId() const;
    CString GetROHat() const;
    CString GetROReferenceNumber() const;
    CString GetROWriter() const;
    CString GetScheduledDateText() const;
    CString GetPromisedDateText() const;
    DATE GetScheduledDate() const;
    DATE GetPromisedDate() const;
    CString GetRONumberText() const;
    long GetOrderType() const;

    CString GetShopNumber() const;
    CString GetShopName() const;
    CString GetShopStreet() const;
    CString GetShopCity() const;
    CString GetShopState() const;
    CString GetShopZipCode() const;
    CString GetShopPhone() const;
    CString GetShopFax() const;
    CString GetShopLicense1() const;
    CString GetShopLicense2() const;
    CString GetShopSlogan() const;
    CString GetShopComment() const;
    CString GetShopManagerName() const;
    CString GetShopManagerTitle() const;

    long GetFirstTechnicianId();
    long GetNextTechnicianId();
    void GetTechnicianFirstName(CString& name) const;
    void GetTechnicianLastName(CString& name) const;
    int GetTechnicianKind() const;
    int GetTechnicianType() const { return GetTechnicianKind(); }
    CString GetTechnicianUserId() const { return CString(); }
    CString GetLaborTask() const { return CString(); }

    BOOL SetSearchKind(long kind);
    void SetSearchSort(long key1, long ascending1, long key2, long ascending2);
    void SetSearchVehicle(const CString& year, const CString& make, const CString& model,
                          const CString& engine);
    void SetSearchRONumber(long number);
    void SetSearchNote(const CString& text);
    void SetSearchLicense(const CString& text);
    void SetSearchDateRange(DATE from, DATE to);
    void SetSearchId(long handle);
    void SetSearchTechnician(long number);
    void SetSearchStatus(long orderType);
    void SetSearchText(const CString& text);
    long RunSearch(long option);
    long GetNextROId();
    BOOL SelectRO(long handle);
    long GetResultCount() const;

    CIdStringList GetYearList();
    CIdStringList GetMakeList(long yearId);
    CIdStringList GetModelList(long yearId, long makeId);
    CIdStringList GetBodyStyleList(long yearId, long makeId, long modelId);
    CIdStringList GetEngineList(long yearId, long makeId, long modelId, long bodyStyleId);

    BOOL UpdateROVehicle(long, long, long, long, long, long, long, const CString&, const CString&) {
        return FALSE;
    }

private:
    const CCorvelOrderRecord* Order() const;
    // A field of the current RO, or the default without an order query.
    template <class T> T OrderValue(T CCorvelOrderRecord::*field, T empty) const {
        return Order() ? Order()->*field : empty;
    }
    const CCorvelShopRecord* Shop() const;
    CIdStringList ReadCatalogue(int first, bool models);

    // The search criteria, as the Ashgrove data access keeps them.
    long m_searchKind = 0;
    long m_sortKey1 = 0, m_sortAscending1 = 0, m_sortKey2 = 0, m_sortAscending2 = 0;
    CString m_searchYear, m_searchMake, m_searchModel, m_searchEngine;
    long m_searchRONumber = 0;
    CString m_searchNote, m_searchLicense;
    DATE m_searchFrom = 0, m_searchTo = 0;
    long m_searchId = 0;
    long m_searchTechnician = 0;
    long m_searchStatus = 0;
    CString m_searchText;
    long m_technicianId = 0;

    BOOL m_available = FALSE;
    std::unique_ptr<CCorvelDB_IOrder> m_orders;
    std::unique_ptr<CCorvelDB_ITechnician> m_technicians;
    std::unique_ptr<CCorvelDB_IShopData> m_shop;
    std::unique_ptr<CCorvelDB_IVehicData> m_vehicles;
};
