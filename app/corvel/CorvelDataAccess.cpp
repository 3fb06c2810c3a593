#include "CorvelDataAccess.h"

#include "CorvelOrder.h"
#include "CorvelShopData.h"
#include "CorvelTechnician.h"
#include "CorvelVehicData.h"

namespace {
const char kDateFormat[] = "%m/%d/%Y %I:%M %p";

CString DateText(const COleDateTime& date) {
    return date.GetStatus() == COleDateTime::valid ? date.Format(kDateFormat) : CString();
}

COleDateTime ValidDate(DATE value) {
    COleDateTime date(value);
    date.SetStatus(COleDateTime::valid);
    return date;
}
} // namespace

CCorvelDataAccess::CCorvelDataAccess()
    : m_orders(std::make_unique<CCorvelDB_IOrder>()),
      m_technicians(std::make_unique<CCorvelDB_ITechnician>()),
      m_shop(std::make_unique<CCorvelDB_IShopData>()),
      m_vehicles(std::make_unique<CCorvelDB_IVehicData>()) {
    // Available only when the database answered: otherwise every view would
    // open on empty lists instead of saying it cannot reach the partner.
    const bool orders = m_orders->Open() == 0;
    if (orders) {
        m_shop->Initialize();
        m_vehicles->Open();
        m_technicians->Open();
    }
    m_available = orders;
}

CCorvelDataAccess::~CCorvelDataAccess() {
    m_orders.reset();
    m_technicians.reset();
    m_shop.reset();
    m_vehicles.reset();
}

BOOL CCorvelDataAccess::OpenOrderQuery() {
    if (!m_orders)
        m_orders = std::make_unique<CCorvelDB_IOrder>();
    return m_orders->Open() == 0;
}

BOOL CCorvelDataAccess::OpenTechnicianQuery() {
    if (!m_technicians)
        m_technicians = std::make_unique<CCorvelDB_ITechnician>();
    // A list read without a connection would be empty and replace every user.
    return m_technicians->Open() == 0;
}

BOOL CCorvelDataAccess::OpenShopDataQuery() {
    if (!m_shop)
        m_shop = std::make_unique<CCorvelDB_IShopData>();
    return m_shop->Initialize() == 0;
}

const CCorvelOrderRecord* CCorvelDataAccess::Order() const {
    return m_orders ? &m_orders->Current() : nullptr;
}

const CCorvelShopRecord* CCorvelDataAccess::Shop() const {
    return m_shop ? &m_shop->Record() : nullptr;
}

CString CCorvelDataAccess::GetCustomerName() const {
    return OrderValue(&CCorvelOrderRecord::customerName, CString());
}

CString CCorvelDataAccess::GetCustomerLastName() const {
    return OrderValue(&CCorvelOrderRecord::lastName, CString());
}

CString CCorvelDataAccess::GetCustomerFirstName() const {
    return OrderValue(&CCorvelOrderRecord::firstName, CString());
}

CString CCorvelDataAccess::GetCustomerStreet() const {
    return OrderValue(&CCorvelOrderRecord::street, CString());
}

CString CCorvelDataAccess::GetCustomerCity() const {
    return OrderValue(&CCorvelOrderRecord::city, CString());
}

CString CCorvelDataAccess::GetCustomerState() const {
    return OrderValue(&CCorvelOrderRecord::state, CString());
}

CString CCorvelDataAccess::GetCustomerZipCode() const {
    return OrderValue(&CCorvelOrderRecord::zipCode, CString());
}

CString CCorvelDataAccess::GetCustomerPhone1() const {
    return OrderValue(&CCorvelOrderRecord::phone1, CString());
}

CString CCorvelDataAccess::GetCustomerPhone2() const {
    return OrderValue(&CCorvelOrderRecord::phone2, CString());
}

CString CCorvelDataAccess::GetCustomerEmail() const {
    return OrderValue(&CCorvelOrderRecord::email, CString());
}

CString CCorvelDataAccess::GetVehicleYear() const {
    return OrderValue(&CCorvelOrderRecord::year, CString());
}

CString CCorvelDataAccess::GetVehicleMake() const {
    return OrderValue(&CCorvelOrderRecord::make, CString());
}

CString CCorvelDataAccess::GetVehicleModel() const {
    return OrderValue(&CCorvelOrderRecord::model, CString());
}

CString CCorvelDataAccess::GetVehicleEngine() const {
    return OrderValue(&CCorvelOrderRecord::engine, CString());
}

CString CCorvelDataAccess::GetVehicleSubModel() const {
    return OrderValue(&CCorvelOrderRecord::subModel, CString());
}

CString CCorvelDataAccess::GetVehicleUnitNumber() const {
    return OrderValue(&CCorvelOrderRecord::unitNumber, CString());
}

CString CCorvelDataAccess::GetVehicleLicense() const {
    return OrderValue(&CCorvelOrderRecord::license, CString());
}

CString CCorvelDataAccess::GetVehicleVIN() const {
    return OrderValue(&CCorvelOrderRecord::vin, CString());
}

CString CCorvelDataAccess::GetVehicleBodyStyle() const {
    return OrderValue(&CCorvelOrderRecord::bodyStyle, CString());
}

CString CCorvelDataAccess::GetVehicleYearMakeModel() const {
    return OrderValue(&CCorvelOrderRecord::yearMakeModel, CString());
}

CString CCorvelDataAccess::GetROWriter() const {
    return OrderValue(&CCorvelOrderRecord::writer, CString());
}

long CCorvelDataAccess::GetOdometerIn() const {
    return OrderValue(&CCorvelOrderRecord::odometerIn, 0L);
}

long CCorvelDataAccess::GetOdometerOut() const {
    return OrderValue(&CCorvelOrderRecord::odometerOut, 0L);
}

long CCorvelDataAccess::GetVehicleCatalogId() const {
    return OrderValue(&CCorvelOrderRecord::catalogId, 0L);
}

long CCorvelDataAccess::GetVehicleYearId() const {
    return OrderValue(&CCorvelOrderRecord::yearId, 0L);
}

long CCorvelDataAccess::GetVehicleMakeId() const {
    return OrderValue(&CCorvelOrderRecord::makeId, 0L);
}

long CCorvelDataAccess::GetVehicleModelId() const {
    return OrderValue(&CCorvelOrderRecord::modelId, 0L);
}

long CCorvelDataAccess::GetVehicleGenericModelId() const {
    return OrderValue(&CCorvelOrderRecord::genericModelId, 0L);
}

long CCorvelDataAccess::GetVehicleBodyStyleId() const {
    return OrderValue(&CCorvelOrderRecord::bodyStyleId, 0L);
}

long CCorvelDataAccess::GetVehicleEngineId() const {
    return OrderValue(&CCorvelOrderRecord::engineId, 0L);
}

long CCorvelDataAccess::GetOrderType() const {
    return OrderValue(&CCorvelOrderRecord::status, 0L);
}

CString CCorvelDataAccess::GetShopNumber() const {
    return Shop() ? Shop()->shopNumber : CString();
}

CString CCorvelDataAccess::GetShopName() const {
    return Shop() ? Shop()->shopName : CString();
}

CString CCorvelDataAccess::GetShopStreet() const {
    return Shop() ? Shop()->street : CString();
}

CString CCorvelDataAccess::GetShopCity() const {
    return Shop() ? Shop()->city : CString();
}

CString CCorvelDataAccess::GetShopState() const {
    return Shop() ? Shop()->state : CString();
}

CString CCorvelDataAccess::GetShopZipCode() const {
    return Shop() ? Shop()->zipCode : CString();
}

CString CCorvelDataAccess::GetShopPhone() const {
    return Shop() ? Shop()->phoneNumber : CString();
}

CString CCorvelDataAccess::GetShopFax() const {
    return Shop() ? Shop()->faxNumber : CString();
}

CString CCorvelDataAccess::GetShopLicense1() const {
    return Shop() ? Shop()->license1 : CString();
}

CString CCorvelDataAccess::GetShopLicense2() const {
    return Shop() ? Shop()->license2 : CString();
}

CString CCorvelDataAccess::GetShopSlogan() const {
    return Shop() ? Shop()->slogan : CString();
}

CString CCorvelDataAccess::GetShopComment() const {
    return Shop() ? Shop()->comment : CString();
}

CString CCorvelDataAccess::GetShopManagerName() const {
    return Shop() ? Shop()->managerName : CString();
}

CString CCorvelDataAccess::GetShopManagerTitle() const {
    return Shop() ? Shop()->managerTitle : CString();
}

CString CCorvelDataAccess::GetROHat() const {
    // One character: the low byte of the spare number (a NUL the item
    // tree's cleaning blanks away).
    CString text;
    if (Order())
        text += static_cast<char>(Order()->spare1 & 0xFF);
    return text;
}

CString CCorvelDataAccess::GetROReferenceNumber() const {
    CString text;
    if (Order())
        text += static_cast<char>(Order()->spare2 & 0xFF);
    return text;
}

CString CCorvelDataAccess::GetScheduledDateText() const {
    return Order() ? DateText(Order()->created) : CString();
}

CString CCorvelDataAccess::GetPromisedDateText() const {
    return Order() ? DateText(Order()->promised) : CString();
}

DATE CCorvelDataAccess::GetScheduledDate() const {
    return Order() && Order()->created.GetStatus() == COleDateTime::valid
               ? static_cast<DATE>(Order()->created)
               : 0;
}

DATE CCorvelDataAccess::GetPromisedDate() const {
    return Order() && Order()->promised.GetStatus() == COleDateTime::valid
               ? static_cast<DATE>(Order()->promised)
               : 0;
}

CString CCorvelDataAccess::GetRONumberText() const {
    CString text;
    if (Order())
        text.Format("%ld", Order()->roNumber != 0 ? Order()->roNumber : Order()->handle);
    return text;
}

long CCorvelDataAccess::GetFirstTechnicianId() {
    m_technicianId = 0;
    if (m_technicians)
        m_technicianId = m_technicians->GetFirst();
    return m_technicianId;
}

long CCorvelDataAccess::GetNextTechnicianId() {
    m_technicianId = 0;
    if (m_technicians)
        m_technicianId = m_technicians->GetNext();
    return m_technicianId;
}

void CCorvelDataAccess::GetTechnicianFirstName(CString& name) const {
    name = m_technicians ? m_technicians->Current().name : CString();
}

void CCorvelDataAccess::GetTechnicianLastName(CString& name) const {
    name = m_technicians ? m_technicians->Current().secondName : CString();
}

int CCorvelDataAccess::GetTechnicianKind() const {
    return m_technicians ? static_cast<int>(m_technicians->Current().kind) : 0;
}

BOOL CCorvelDataAccess::SetSearchKind(long kind) {
    m_searchKind = kind;
    return m_orders && m_orders->SetSearchType(kind) == 0;
}

void CCorvelDataAccess::SetSearchSort(long key1, long ascending1, long key2, long ascending2) {
    m_sortKey1 = key1;
    m_sortAscending1 = ascending1;
    m_sortKey2 = key2;
    m_sortAscending2 = ascending2;
}

void CCorvelDataAccess::SetSearchVehicle(const CString& year, const CString& make,
                                         const CString& model, const CString& engine) {
    m_searchYear = year;
    m_searchMake = make;
    m_searchModel = model;
    m_searchEngine = engine;
    if (m_orders)
        m_orders->SetVehicle(year, make, model, engine);
}

void CCorvelDataAccess::SetSearchRONumber(long number) {
    m_searchRONumber = number;
    if (m_orders)
        m_orders->SetOrderNumber(number);
}

void CCorvelDataAccess::SetSearchNote(const CString& text) {
    m_searchNote = text;
    if (m_orders)
        m_orders->SetSymptom(text);
}

void CCorvelDataAccess::SetSearchLicense(const CString& text) {
    m_searchLicense = text;
    if (m_orders)
        m_orders->SetLicense(text);
}

void CCorvelDataAccess::SetSearchDateRange(DATE from, DATE to) {
    m_searchFrom = from;
    m_searchTo = to;
    if (m_orders)
        m_orders->SetDateRange(ValidDate(from), ValidDate(to));
}

void CCorvelDataAccess::SetSearchId(long handle) {
    m_searchId = handle;
    if (m_orders)
        m_orders->SetOrderHandle(handle);
}

void CCorvelDataAccess::SetSearchTechnician(long number) {
    m_searchTechnician = number;
    if (m_orders)
        m_orders->SetTechnician(number);
}

void CCorvelDataAccess::SetSearchStatus(long orderType) {
    m_searchStatus = orderType;
    if (m_orders)
        m_orders->SetStatus(orderType);
}

void CCorvelDataAccess::SetSearchText(const CString& text) {
    m_searchText = text;
    if (m_orders)
        m_orders->SetSearchText(text);
}

long CCorvelDataAccess::RunSearch(long) {
    if (!m_orders ||
        m_orders->SetSortOrder(m_sortKey1, m_sortAscending1, m_sortKey2, m_sortAscending2) != 0)
        return 0;
    return m_orders->Search();
}

long CCorvelDataAccess::GetNextROId() {
    return m_orders ? m_orders->GetNext() : 0;
}

BOOL CCorvelDataAccess::SelectRO(long handle) {
    return m_orders && m_orders->GetByHandle(handle) == 0 && m_orders->Current().handle == handle;
}

long CCorvelDataAccess::GetResultCount() const {
    return m_orders ? m_orders->GetCount() : 0;
}

CIdStringList CCorvelDataAccess::ReadCatalogue(int, bool) {
    CIdStringList list;
    if (!m_vehicles)
        return list;
    while (m_vehicles->Current().code != 0) {
        CIdStringItem item;
        item.id = m_vehicles->Current().code;
        item.text = m_vehicles->Current().text;
        item.text.Trim();
        // The catalogue has no second number for models.
        item.extra = 0;
        list.push_back(item);
        m_vehicles->GetNext();
    }
    return list;
}

CIdStringList CCorvelDataAccess::GetYearList() {
    return m_vehicles ? ReadCatalogue(m_vehicles->GetFirstYear(), false) : CIdStringList();
}

CIdStringList CCorvelDataAccess::GetMakeList(long yearId) {
    return m_vehicles ? ReadCatalogue(m_vehicles->GetFirstMake(yearId), false) : CIdStringList();
}

CIdStringList CCorvelDataAccess::GetModelList(long yearId, long makeId) {
    return m_vehicles ? ReadCatalogue(m_vehicles->GetFirstModel(yearId, makeId), true)
                      : CIdStringList();
}

CIdStringList CCorvelDataAccess::GetBodyStyleList(long yearId, long makeId, long modelId) {
    return m_vehicles ? ReadCatalogue(m_vehicles->GetFirstBodyStyle(yearId, makeId, modelId), false)
                      : CIdStringList();
}

CIdStringList CCorvelDataAccess::GetEngineList(long yearId, long makeId, long modelId,
                                               long bodyStyleId) {
    return m_vehicles ? ReadCatalogue(
                            m_vehicles->GetFirstEngine(yearId, makeId, modelId, bodyStyleId), false)
                      : CIdStringList();
}
