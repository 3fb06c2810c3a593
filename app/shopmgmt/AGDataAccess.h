// The one way the Ashgrove integration talks to the partner's LedgerPlus
// server: its repair-order, technician list, shop and vehicle catalogue
// objects, their values as texts and numbers, the RO search, the catalogue
// lists and the vehicle write-back. Every failure of the server is shown
// (ReportAGServerError) and leaves the object unavailable for good.
#pragma once

#include "LedgerPlus.h"
#include "ROItemTree.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"
#include "kvui/kvui.h"

class CAGDataAccess {
public:
    // Creates the repair-order and the vehicle catalogue objects. An object
    // that holds its errors (one used off the user-interface thread) shows
    // none itself: its first failure waits in TakeHeldError.
    explicit CAGDataAccess(bool holdErrors = false);
    virtual ~CAGDataAccess();
    CAGDataAccess(const CAGDataAccess&) = delete;
    CAGDataAccess& operator=(const CAGDataAccess&) = delete;

    BOOL IsAvailable() const { return m_available; }
    BOOL ResetRepairOrder();
    BOOL OpenTechnicianSource();
    BOOL OpenShopSource();

    CString GetCustomerName();
    CString GetCustomerLastName();
    CString GetCustomerFirstName();
    CString GetCustomerStreet();
    CString GetCustomerCity();
    CString GetCustomerState();
    CString GetCustomerZipCode();
    CString GetCustomerPhone1();
    CString GetCustomerPhone2();
    CString GetCustomerEmail();

    CString GetVehicleYear();
    CString GetVehicleMake();
    CString GetVehicleModel();
    CString GetVehicleEngine();
    CString GetVehicleSubModel();
    CString GetVehicleUnitNumber();
    CString GetVehicleLicense();
    CString GetVehicleVIN();
    CString GetVehicleBodyStyle();
    CString GetVehicleYearMakeModel();
    long GetOdometerIn();
    long GetOdometerOut();
    long GetVehicleCatalogId();
    long GetVehicleYearId();
    long GetVehicleMakeId();
    long GetVehicleModelId();
    long GetVehicleGenericModelId();
    long GetVehicleBodyStyleId();
    long GetVehicleEngineId();

    CString GetROHat();
    CString GetROReferenceNumber();
    CString GetROWriter();
    CString GetScheduledDateText();
    CString GetPromisedDateText();
    DATE GetScheduledDate();
    DATE GetPromisedDate();
    CString GetRONumberText();
    long GetOrderType();

    CString GetShopNumber();
    CString GetShopName();
    CString GetShopStreet();
    CString GetShopCity();
    CString GetShopState();
    CString GetShopZipCode();
    CString GetShopPhone();
    CString GetShopFax();
    CString GetShopLicense1();
    CString GetShopLicense2();
    CString GetShopSlogan();
    CString GetShopComment();
    CString GetShopManagerName();
    CString GetShopManagerTitle();

    CString GetTechnicianFirstName();
    CString GetTechnicianLastName();
    long GetTechnicianKind();
    long GetFirstTechnicianId();
    long GetNextTechnicianId();
    CString GetTechnicianUserId() { return CString(); }
    CString GetLaborTask() { return CString(); }

    BOOL SetSearchKind(long kind);
    void SetSearchSort(long key1, long ascending1, long key2, long ascending2);
    void SetSearchVehicle(const CString& year, const CString& make, const CString& model,
                          const CString& engine);
    void SetSearchRONumber(long number);
    void SetSearchNote(const CString& text);
    void SetSearchLicense(const CString& text);
    void SetSearchDateRange(const COleDateTime& from, const COleDateTime& to);
    void SetSearchId(long handle);
    void SetSearchTechnician(long id);
    void SetSearchStatus(long orderType);
    void SetSearchText(const CString& text);
    long RunSearch(long option);
    long GetNextROId();
    BOOL SelectRO(long handle);

    CIdStringList GetYearList();
    CIdStringList GetMakeList(long yearId);
    CIdStringList GetModelList(long yearId, long makeId);
    CIdStringList GetBodyStyleList(long yearId, long makeId, long modelId);
    CIdStringList GetEngineList(long yearId, long makeId, long modelId, long bodyStyleId);

    BOOL UpdateROVehicle(long yearId, long makeId, long modelId, long bodyStyleId, long engineId,
                         long odometerIn, long odometerOut, const CString& license,
                         const CString& vin);

    // Shows the failure's message (or holds it) and makes the object
    // unavailable.
    void ReportComError(HRESULT hr);
    // The first failure held since the last call, S_OK when none.
    HRESULT TakeHeldError();

private:
    template <class I> using TextMethod = HRESULT (STDMETHODCALLTYPE I::*)(BSTR*);
    template <class I> using NumberMethod = HRESULT (STDMETHODCALLTYPE I::*)(long*);
    template <class I> CString Text(I* object, TextMethod<I> method);
    template <class I> long Number(I* object, NumberMethod<I> method);
    DATE Date(HRESULT (STDMETHODCALLTYPE IAGRepairOrder::*method)(DATE*));
    BOOL Succeeded(HRESULT hr);
    template <class Query> CIdStringList ReadList(Query query, bool models);
    template <class I> BOOL OpenSource(kvcom::com_ptr<I>& object, REFCLSID clsid, bool needsOK);

    bool m_holdErrors = false;
    HRESULT m_heldError = S_OK;
    long m_technicianCriterion; // set before use, as the searches do
    CString m_yearText, m_makeText, m_modelText, m_engineText;
    CString m_noteText;
    CString m_licenseText;
    COleDateTime m_dateFrom, m_dateTo;
    CString m_freeText;
    long m_handleCriterion = 0;
    long m_roNumberCriterion = 0;
    long m_statusCriterion = 0;
    long m_searchKind = 0;
    long m_sortKey1 = 0, m_sortKey2 = 0, m_ascending1 = 0, m_ascending2 = 0;
    long m_currentTechnician = 0;
    BOOL m_available = FALSE;
    kvcom::com_ptr<IAGRepairOrder> m_repairOrder;
    kvcom::com_ptr<IAGTechnicianList> m_technicians;
    kvcom::com_ptr<IAGShop> m_shop;
    kvcom::com_ptr<IAGVehicleCatalog> m_catalog;
};
