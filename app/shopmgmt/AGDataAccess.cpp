/*
 * Wraps the repair-order, technician, shop and vehicle-catalog COM objects behind plain calls that
 * return CString, long, DATE or lists. The constructor creates the repair order and the catalog;
 * the technician and shop objects come into being when their sources are opened, and until then
 * their getters return empty values. Nearly every server call passes through Succeeded, which
 * hands failures to ReportComError, where they are either shown at once or held for TakeHeldError.
 * A search is set up with the SetSearch methods, started with RunSearch and continued with
 * GetNextROId.
 */
#include "AGDataAccess.h"

#include "AGServerError.h"
#include "kvcom/TextConversion.h"

#include <exception>

// With holdErrors set, failures during construction show nothing; the caller collects them
// afterwards with TakeHeldError. Without a repair-order object the wrapper still exists, but its
// getters return empty text or 0.
CAGDataAccess::CAGDataAccess(bool holdErrors) : m_holdErrors(holdErrors) {
    try {
        HRESULT hr =
            CreateAGServerObject(CLSID_AGRepairOrder, IID_IAGRepairOrder, m_repairOrder.put_void());
        if (FAILED(hr)) {
            ReportComError(hr);
            return;
        }
        // An object without the repair-order interface is a broken
        // installation: nothing could be read through it.
        m_available = m_repairOrder ? TRUE : FALSE;
        // Comes after m_available is set, so a failing catalog clears the flag again through
        // ReportComError, although m_repairOrder stays usable for calls.
        hr = CreateAGServerObject(CLSID_AGVehicleCatalog, IID_IAGVehicleCatalog,
                                  m_catalog.put_void());
        if (FAILED(hr))
            ReportComError(hr);
    } catch (const std::exception&) {
        // Keeps the exception inside the constructor; in hold mode it turns into an HRESULT the
        // caller can take like any other.
        if (m_holdErrors)
            m_heldError = E_UNEXPECTED;
        else
            ReportAGUncaughtException();
        // An exception thrown while the catalog is being created does not change the flag if the
        // repair order already exists.
        if (!m_repairOrder)
            m_available = FALSE;
    }
}

// Releases in a fixed order, repair order first and catalog last, whatever order the members are
// declared in.
CAGDataAccess::~CAGDataAccess() {
    m_repairOrder.reset();
    m_technicians.reset();
    m_shop.reset();
    m_catalog.reset();
}

// Any failed call clears m_available, and nothing after construction sets it again. In hold mode
// the first error wins: E_POINTER followed by E_FAIL leaves E_POINTER, because the later one is
// often only a consequence.
void CAGDataAccess::ReportComError(HRESULT hr) {
    m_available = FALSE;
    if (!m_holdErrors)
        ReportAGServerError(hr);
    else if (m_heldError == S_OK)
        m_heldError = hr;
}

// Reading clears the slot, so a second call returns S_OK until something else fails. m_available
// is not restored by this.
HRESULT CAGDataAccess::TakeHeldError() {
    const HRESULT hr = m_heldError;
    m_heldError = S_OK;
    return hr;
}

// Not a plain test: a failure is reported or held here, so callers must not report it again.
// S_FALSE counts as success, and callers to whom it means "nothing found" compare with S_OK
// themselves.
BOOL CAGDataAccess::Succeeded(HRESULT hr) {
    if (SUCCEEDED(hr))
        return TRUE;
    ReportComError(hr);
    return FALSE;
}

// A null object gives empty text without reporting an error, and a failed call gives the same text
// after reporting one. The template bodies live in this source file, so it is here that they are
// instantiated for the repair-order, shop and technician interfaces.
template <class I> CString CAGDataAccess::Text(I* object, TextMethod<I> method) {
    if (!object)
        return CString();
    // Owns the string the server allocates and frees it on every return; AGText has made its
    // CString by then.
    kvcom::unique_bstr text;
    if (!Succeeded((object->*method)(text.put())))
        return CString();
    return AGText(text);
}

// 0 stands for a null object, a failed call and a real zero alike. After a failure the value is
// dropped even if the server wrote to it.
template <class I> long CAGDataAccess::Number(I* object, NumberMethod<I> method) {
    if (!object)
        return 0;
    long value = 0;
    return Succeeded((object->*method)(&value)) ? value : 0;
}

// Returns 0 for a missing object or a failed call; as an OLE date that is midnight on 30 December
// 1899.
DATE CAGDataAccess::Date(HRESULT (STDMETHODCALLTYPE IAGRepairOrder::*method)(DATE*)) {
    if (!m_repairOrder)
        return 0;
    DATE value = 0;
    return Succeeded((m_repairOrder.get()->*method)(&value)) ? value : 0;
}

BOOL CAGDataAccess::ResetRepairOrder() {
    // Unlike the getters, an action on a missing object is reported, as E_POINTER.
    if (!m_repairOrder) {
        ReportComError(E_POINTER);
        return FALSE;
    }
    return Succeeded(m_repairOrder->Reset());
}

// Creates the object on first use and keeps it, so later calls only run Load again. If creation
// fails, the pointer stays null and the next call tries once more. needsOK decides whether a Load
// that returns S_FALSE counts as opened.
template <class I>
BOOL CAGDataAccess::OpenSource(kvcom::com_ptr<I>& object, REFCLSID clsid, bool needsOK) {
    try {
        if (!object) {
            const HRESULT hr = CreateAGServerObject(clsid, __uuidof(I), object.put_void());
            if (FAILED(hr)) {
                ReportComError(hr);
                return FALSE;
            }
            if (!object)
                return FALSE;
        }
        const HRESULT hr = object->Load();
        if (!Succeeded(hr))
            return FALSE;
        return needsOK ? hr == S_OK : TRUE;
    } catch (const std::exception&) {
        ReportAGUncaughtException();
        return FALSE;
    }
}

// Must succeed before the technician ids and names are read. S_FALSE from Load is accepted here.
BOOL CAGDataAccess::OpenTechnicianSource() {
    return OpenSource(m_technicians, CLSID_AGTechnicianList, false);
}

// Here S_FALSE from Load gives FALSE without an error report; the object itself is kept.
BOOL CAGDataAccess::OpenShopSource() {
    return OpenSource(m_shop, CLSID_AGShop, true);
}

// clang-format off
CString CAGDataAccess::GetCustomerName() { return Text(m_repairOrder.get(), &IAGRepairOrder::GetCustomerName); }
CString CAGDataAccess::GetCustomerLastName() { return Text(m_repairOrder.get(), &IAGRepairOrder::GetCustomerLastName); }
CString CAGDataAccess::GetCustomerFirstName() { return Text(m_repairOrder.get(), &IAGRepairOrder::GetCustomerFirstName); }
CString CAGDataAccess::GetCustomerStreet() { return Text(m_repairOrder.get(), &IAGRepairOrder::GetCustomerStreet); }
CString CAGDataAccess::GetCustomerCity() { return Text(m_repairOrder.get(), &IAGRepairOrder::GetCustomerCity); }
CString CAGDataAccess::GetCustomerState() { return Text(m_repairOrder.get(), &IAGRepairOrder::GetCustomerState); }
CString CAGDataAccess::GetCustomerZipCode() { return Text(m_repairOrder.get(), &IAGRepairOrder::GetCustomerZipCode); }
CString CAGDataAccess::GetCustomerPhone1() { return Text(m_repairOrder.get(), &IAGRepairOrder::GetCustomerPhone1); }
CString CAGDataAccess::GetCustomerPhone2() { return Text(m_repairOrder.get(), &IAGRepairOrder::GetCustomerPhone2); }
CString CAGDataAccess::GetCustomerEmail() { return Text(m_repairOrder.get(), &IAGRepairOrder::GetCustomerEmail); }

CString CAGDataAccess::GetVehicleYear() { return Text(m_repairOrder.get(), &IAGRepairOrder::GetVehicleYear); }
CString CAGDataAccess::GetVehicleMake() { return Text(m_repairOrder.get(), &IAGRepairOrder::GetVehicleMake); }
CString CAGDataAccess::GetVehicleModel() { return Text(m_repairOrder.get(), &IAGRepairOrder::GetVehicleModel); }
CString CAGDataAccess::GetVehicleEngine() { return Text(m_repairOrder.get(), &IAGRepairOrder::GetVehicleEngine); }
CString CAGDataAccess::GetVehicleSubModel() { return Text(m_repairOrder.get(), &IAGRepairOrder::GetVehicleSubModel); }
CString CAGDataAccess::GetVehicleUnitNumber() { return Text(m_repairOrder.get(), &IAGRepairOrder::GetVehicleUnitNumber); }
CString CAGDataAccess::GetVehicleLicense() { return Text(m_repairOrder.get(), &IAGRepairOrder::GetVehicleLicense); }
CString CAGDataAccess::GetVehicleVIN() { return Text(m_repairOrder.get(), &IAGRepairOrder::GetVehicleVIN); }
CString CAGDataAccess::GetVehicleBodyStyle() { return Text(m_repairOrder.get(), &IAGRepairOrder::GetVehicleBodyStyle); }
CString CAGDataAccess::GetVehicleYearMakeModel() { return Text(m_repairOrder.get(), &IAGRepairOrder::GetVehicleYearMakeModel); }
// An odometer of 0 may also mean that nothing could be read.
long CAGDataAccess::GetOdometerIn() { return Number(m_repairOrder.get(), &IAGRepairOrder::GetOdometerIn); }
long CAGDataAccess::GetOdometerOut() { return Number(m_repairOrder.get(), &IAGRepairOrder::GetOdometerOut); }
long CAGDataAccess::GetVehicleCatalogId() { return Number(m_repairOrder.get(), &IAGRepairOrder::GetVehicleCatalogId); }
long CAGDataAccess::GetVehicleYearId() { return Number(m_repairOrder.get(), &IAGRepairOrder::GetVehicleYearId); }
long CAGDataAccess::GetVehicleMakeId() { return Number(m_repairOrder.get(), &IAGRepairOrder::GetVehicleMakeId); }
long CAGDataAccess::GetVehicleModelId() { return Number(m_repairOrder.get(), &IAGRepairOrder::GetVehicleModelId); }
long CAGDataAccess::GetVehicleGenericModelId() { return Number(m_repairOrder.get(), &IAGRepairOrder::GetVehicleGenericModelId); }
long CAGDataAccess::GetVehicleBodyStyleId() { return Number(m_repairOrder.get(), &IAGRepairOrder::GetVehicleBodyStyleId); }
long CAGDataAccess::GetVehicleEngineId() { return Number(m_repairOrder.get(), &IAGRepairOrder::GetVehicleEngineId); }

CString CAGDataAccess::GetROHat() { return Text(m_repairOrder.get(), &IAGRepairOrder::GetHat); }
CString CAGDataAccess::GetROReferenceNumber() { return Text(m_repairOrder.get(), &IAGRepairOrder::GetReferenceNumber); }
CString CAGDataAccess::GetROWriter() { return Text(m_repairOrder.get(), &IAGRepairOrder::GetWriter); }
long CAGDataAccess::GetOrderType() { return Number(m_repairOrder.get(), &IAGRepairOrder::GetOrderType); }

// The shop getters read m_shop, which is null until OpenShopSource has created it; before that
// they return empty text without an error.
CString CAGDataAccess::GetShopNumber() { return Text(m_shop.get(), &IAGShop::GetNumber); }
CString CAGDataAccess::GetShopName() { return Text(m_shop.get(), &IAGShop::GetName); }
CString CAGDataAccess::GetShopStreet() { return Text(m_shop.get(), &IAGShop::GetStreet); }
CString CAGDataAccess::GetShopCity() { return Text(m_shop.get(), &IAGShop::GetCity); }
CString CAGDataAccess::GetShopState() { return Text(m_shop.get(), &IAGShop::GetState); }
CString CAGDataAccess::GetShopZipCode() { return Text(m_shop.get(), &IAGShop::GetZipCode); }
CString CAGDataAccess::GetShopPhone() { return Text(m_shop.get(), &IAGShop::GetPhone); }
CString CAGDataAccess::GetShopFax() { return Text(m_shop.get(), &IAGShop::GetFax); }
CString CAGDataAccess::GetShopLicense1() { return Text(m_shop.get(), &IAGShop::GetLicense1); }
CString CAGDataAccess::GetShopLicense2() { return Text(m_shop.get(), &IAGShop::GetLicense2); }
CString CAGDataAccess::GetShopSlogan() { return Text(m_shop.get(), &IAGShop::GetSlogan); }
CString CAGDataAccess::GetShopComment() { return Text(m_shop.get(), &IAGShop::GetComment); }
CString CAGDataAccess::GetShopManagerName() { return Text(m_shop.get(), &IAGShop::GetManagerName); }
CString CAGDataAccess::GetShopManagerTitle() { return Text(m_shop.get(), &IAGShop::GetManagerTitle); }

// These read from m_technicians, so they need OpenTechnicianSource first, and then
// GetFirstTechnicianId or GetNextTechnicianId to move through the list.
CString CAGDataAccess::GetTechnicianFirstName() { return Text(m_technicians.get(), &IAGTechnicianList::GetFirstName); }
CString CAGDataAccess::GetTechnicianLastName() { return Text(m_technicians.get(), &IAGTechnicianList::GetLastName); }
long CAGDataAccess::GetTechnicianKind() { return Number(m_technicians.get(), &IAGTechnicianList::GetKind); }
// clang-format on

DATE CAGDataAccess::GetScheduledDate() {
    return Date(&IAGRepairOrder::GetScheduledDate);
}

DATE CAGDataAccess::GetPromisedDate() {
    return Date(&IAGRepairOrder::GetPromisedDate);
}

CString CAGDataAccess::GetScheduledDateText() {
    return COleDateTime(GetScheduledDate()).Format("%m/%d/%Y %I:%M %p");
}

CString CAGDataAccess::GetPromisedDateText() {
    return COleDateTime(GetPromisedDate()).Format("%m/%d/%Y %I:%M %p");
}

// An order without a number of its own is shown by its handle: number 0 and handle 57 give "57".
// If both are 0, or there is no repair-order object, the text is "0", never empty.
CString CAGDataAccess::GetRONumberText() {
    long number = Number(m_repairOrder.get(), &IAGRepairOrder::GetRONumber);
    if (number == 0)
        number = Number(m_repairOrder.get(), &IAGRepairOrder::GetCurrentHandle);
    CString text;
    text.Format("%ld", number);
    return text;
}

long CAGDataAccess::GetFirstTechnicianId() {
    // Cleared first so that a call that throws leaves no earlier technician behind as the current
    // one.
    m_currentTechnician = 0;
    m_currentTechnician = Number(m_technicians.get(), &IAGTechnicianList::GetFirstId);
    return m_currentTechnician;
}

// Continues after GetFirstTechnicianId. A caller's loop stops at 0, which a failed call also
// returns.
long CAGDataAccess::GetNextTechnicianId() {
    m_currentTechnician = 0;
    m_currentTechnician = Number(m_technicians.get(), &IAGTechnicianList::GetNextId);
    return m_currentTechnician;
}

// The kind is remembered even without a server object. TRUE needs exactly S_OK: S_FALSE gives
// FALSE but is not reported as an error.
BOOL CAGDataAccess::SetSearchKind(long kind) {
    m_searchKind = kind;
    if (!m_repairOrder)
        return FALSE;
    const HRESULT hr = m_repairOrder->SetSearchKind(kind);
    return Succeeded(hr) && hr == S_OK;
}

// Makes no server call: the keys and directions wait here until RunSearch passes them to Query, so
// they must be set before it.
void CAGDataAccess::SetSearchSort(long key1, long ascending1, long key2, long ascending2) {
    m_sortKey1 = key1, m_ascending1 = ascending1, m_sortKey2 = key2, m_ascending2 = ascending2;
}

void CAGDataAccess::SetSearchVehicle(const CString& year, const CString& make, const CString& model,
                                     const CString& engine) {
    m_yearText = year, m_makeText = make, m_modelText = model, m_engineText = engine;
    if (!m_repairOrder)
        return;
    // Named variables keep all four strings alive until the call below has returned.
    const kvcom::unique_bstr y(kvcom::toWide(LPCSTR(year))), mk(kvcom::toWide(LPCSTR(make))),
        md(kvcom::toWide(LPCSTR(model))), e(kvcom::toWide(LPCSTR(engine)));
    // The result is ignored on purpose; Succeeded is called for its error reporting, as in the
    // other criterion setters.
    Succeeded(m_repairOrder->SetSearchVehicle(y.get(), mk.get(), md.get(), e.get()));
}

void CAGDataAccess::SetSearchRONumber(long number) {
    m_roNumberCriterion = number;
    if (m_repairOrder)
        Succeeded(m_repairOrder->SetSearchRONumber(number));
}

void CAGDataAccess::SetSearchNote(const CString& text) {
    m_noteText = text;
    // The temporary unique_bstr lives until the end of the full statement, so the pointer from
    // get() stays valid during the call.
    if (m_repairOrder)
        Succeeded(
            m_repairOrder->SetSearchNote(kvcom::unique_bstr(kvcom::toWide(LPCSTR(text))).get()));
}

void CAGDataAccess::SetSearchLicense(const CString& text) {
    m_licenseText = text;
    if (m_repairOrder)
        Succeeded(
            m_repairOrder->SetSearchLicense(kvcom::unique_bstr(kvcom::toWide(LPCSTR(text))).get()));
}

void CAGDataAccess::SetSearchDateRange(const COleDateTime& from, const COleDateTime& to) {
    m_dateFrom = from, m_dateTo = to;
    // Only the two DATE numbers reach the server; the valid or null status of a COleDateTime does
    // not travel with them.
    if (m_repairOrder)
        Succeeded(m_repairOrder->SetSearchDateRange(DATE(from), DATE(to)));
}

void CAGDataAccess::SetSearchId(long handle) {
    m_handleCriterion = handle;
    if (m_repairOrder)
        Succeeded(m_repairOrder->SetSearchId(handle));
}

void CAGDataAccess::SetSearchTechnician(long id) {
    m_technicianCriterion = id;
    if (m_repairOrder)
        Succeeded(m_repairOrder->SetSearchTechnician(id));
}

void CAGDataAccess::SetSearchStatus(long orderType) {
    m_statusCriterion = orderType;
    if (m_repairOrder)
        Succeeded(m_repairOrder->SetSearchStatus(orderType));
}

void CAGDataAccess::SetSearchText(const CString& text) {
    m_freeText = text;
    if (m_repairOrder)
        Succeeded(
            m_repairOrder->SetSearchText(kvcom::unique_bstr(kvcom::toWide(LPCSTR(text))).get()));
}

// Returns the handle of the first order found. 0 means no match or a failure, and only the failure
// is reported. The option goes to GetFirstRO, not to the query itself.
long CAGDataAccess::RunSearch(long option) {
    if (!m_repairOrder) {
        ReportComError(E_POINTER);
        return 0;
    }
    const HRESULT hr = m_repairOrder->Query(m_sortKey1, m_ascending1, m_sortKey2, m_ascending2);
    // S_FALSE is a success without a result, so the first order is not asked for.
    if (!Succeeded(hr) || hr != S_OK)
        return 0;
    long handle = 0;
    return Succeeded(m_repairOrder->GetFirstRO(option, &handle)) ? handle : 0;
}

long CAGDataAccess::GetNextROId() {
    if (!m_repairOrder) {
        ReportComError(E_POINTER);
        return 0;
    }
    // Starting at 0 makes a successful call that sets nothing read as the end of the results.
    long handle = 0;
    return Succeeded(m_repairOrder->GetNextRO(&handle)) ? handle : 0;
}

// A missing object gives FALSE without a report, unlike RunSearch and GetNextROId.
BOOL CAGDataAccess::SelectRO(long handle) {
    if (!m_repairOrder)
        return FALSE;
    const HRESULT hr = m_repairOrder->SelectRO(handle);
    if (!Succeeded(hr) || hr != S_OK)
        return FALSE;
    long current = 0;
    // The selection is read back: if 12 was asked for and the server still stands on 7, the result
    // is FALSE although both calls succeeded.
    return Succeeded(m_repairOrder->GetCurrentHandle(&current)) && current == handle;
}

// Runs the query, then walks the catalog's rows from its current one. The catalog object holds
// that position, so two lists cannot be read interleaved. A failure part way returns the rows
// already complete, and the error is reported or held.
template <class Query> CIdStringList CAGDataAccess::ReadList(Query query, bool models) {
    CIdStringList list;
    if (!m_catalog)
        return list;
    if (!Succeeded(query(m_catalog.get())))
        return list;
    for (;;) {
        long id = 0;
        // Id 0 marks the end of the rows, so an empty result gives an empty list.
        if (!Succeeded(m_catalog->GetId(&id)) || id == 0)
            return list;
        CIdStringItem item;
        if (!Succeeded(m_catalog->GetId(&item.id)))
            return list;
        // Only model rows carry a second number; for the other lists extra keeps its initial
        // value.
        if (models && !Succeeded(m_catalog->GetSecondNumber(&item.extra)))
            return list;
        kvcom::unique_bstr name;
        if (!Succeeded(m_catalog->GetName(name.put())))
            return list;
        item.text = AGText(name);
        item.text.TrimLeft();
        item.text.TrimRight();
        list.push_back(item);
        // S_FALSE passes as success here, so the end is recognised only by the id 0 read at the
        // top of the loop.
        if (!Succeeded(m_catalog->MoveNext()))
            return list;
    }
}

CIdStringList CAGDataAccess::GetYearList() {
    return ReadList([](IAGVehicleCatalog* c) { return c->QueryYears(); }, false);
}

CIdStringList CAGDataAccess::GetMakeList(long yearId) {
    return ReadList([=](IAGVehicleCatalog* c) { return c->QueryMakes(yearId); }, false);
}

// The only list read with models set to true, which fills extra for each item.
CIdStringList CAGDataAccess::GetModelList(long yearId, long makeId) {
    return ReadList([=](IAGVehicleCatalog* c) { return c->QueryModels(yearId, makeId); }, true);
}

CIdStringList CAGDataAccess::GetBodyStyleList(long yearId, long makeId, long modelId) {
    return ReadList(
        [=](IAGVehicleCatalog* c) { return c->QueryBodyStyles(yearId, makeId, modelId); }, false);
}

// Each list is narrowed by ids picked from the earlier ones: year, make, model, then body style.
CIdStringList CAGDataAccess::GetEngineList(long yearId, long makeId, long modelId,
                                           long bodyStyleId) {
    return ReadList(
        [=](IAGVehicleCatalog* c) { return c->QueryEngines(yearId, makeId, modelId, bodyStyleId); },
        false);
}

BOOL CAGDataAccess::UpdateROVehicle(long yearId, long makeId, long modelId, long bodyStyleId,
                                    long engineId, long odometerIn, long odometerOut,
                                    const CString& license, const CString& vin) {
    if (!m_repairOrder) {
        ReportComError(E_POINTER);
        return FALSE;
    }
    // One text serves all five name arguments; the vehicle is told apart by the ids beside them.
    // The strings must outlive the call, hence named variables.
    const kvcom::unique_bstr empty(L""), plate(kvcom::toWide(LPCSTR(license))),
        number(kvcom::toWide(LPCSTR(vin)));
    return Succeeded(m_repairOrder->UpdateVehicle(
        empty.get(), yearId, empty.get(), makeId, empty.get(), modelId, empty.get(), bodyStyleId,
        empty.get(), engineId, odometerIn, odometerOut, plate.get(), number.get()));
}
