#include "CorvelROItemTree.h"

#include "../shell/TextFunctions.h"

namespace {
using TextGetter = CString (CCorvelDataAccess::*)() const;
using NumberGetter = long (CCorvelDataAccess::*)() const;

struct TextEntry {
    const char* caption;
    TextGetter getter; // null: always empty
};

struct NumberEntry {
    const char* caption;
    NumberGetter getter;
};

CString OdometerInText(const CCorvelDataAccess& a) {
    CString text;
    text.Format("%d", static_cast<int>(a.GetOdometerIn()));
    return text;
}

CString OdometerOutText(const CCorvelDataAccess& a) {
    CString text;
    text.Format("%d", static_cast<int>(a.GetOdometerOut()));
    return text;
}

const TextEntry kCustomer[] = {
    {"CustomerName", &CCorvelDataAccess::GetCustomerName},
    {"Last Name", &CCorvelDataAccess::GetCustomerLastName},
    {"First Name", &CCorvelDataAccess::GetCustomerFirstName},
    {"Street", &CCorvelDataAccess::GetCustomerStreet},
    {"City", &CCorvelDataAccess::GetCustomerCity},
    {"State", &CCorvelDataAccess::GetCustomerState},
    {"Zip Code", &CCorvelDataAccess::GetCustomerZipCode},
    {"Phone 1", &CCorvelDataAccess::GetCustomerPhone1},
    {"Phone 2", &CCorvelDataAccess::GetCustomerPhone2},
    {"Email Address", &CCorvelDataAccess::GetCustomerEmail},
};

const TextEntry kVehicle[] = {
    {"Year", &CCorvelDataAccess::GetVehicleYear},
    {"Make", &CCorvelDataAccess::GetVehicleMake},
    {"Model", &CCorvelDataAccess::GetVehicleModel},
    {"Engine", &CCorvelDataAccess::GetVehicleEngine},
    {"VehSubModel", &CCorvelDataAccess::GetVehicleSubModel},
    {"VehUnitNo", &CCorvelDataAccess::GetVehicleUnitNumber},
    {"License", &CCorvelDataAccess::GetVehicleLicense},
    {"VIN", &CCorvelDataAccess::GetVehicleVIN},
    {"Body Style", &CCorvelDataAccess::GetVehicleBodyStyle},
    {"VehYearMakeModel", &CCorvelDataAccess::GetVehicleYearMakeModel},
};

const NumberEntry kVehicleNumbers[] = {
    {"Odometer In", &CCorvelDataAccess::GetOdometerIn},
    {"Odometer Out", &CCorvelDataAccess::GetOdometerOut},
    {"VehCatalogId", &CCorvelDataAccess::GetVehicleCatalogId},
    {"VehYearId", &CCorvelDataAccess::GetVehicleYearId},
    {"VehMakeId", &CCorvelDataAccess::GetVehicleMakeId},
    {"VehModelId", &CCorvelDataAccess::GetVehicleModelId},
    {"VehGenericModelId", &CCorvelDataAccess::GetVehicleGenericModelId},
    {"VehBodyStyleId", &CCorvelDataAccess::GetVehicleBodyStyleId},
    {"VehEngineId", &CCorvelDataAccess::GetVehicleEngineId},
};

const TextEntry kShop[] = {
    {"ShopNumber", &CCorvelDataAccess::GetShopNumber},
    {"Shop Name", &CCorvelDataAccess::GetShopName},
    {"Street", &CCorvelDataAccess::GetShopStreet},
    {"City", &CCorvelDataAccess::GetShopCity},
    {"State", &CCorvelDataAccess::GetShopState},
    {"Zip Code", &CCorvelDataAccess::GetShopZipCode},
    {"Phone Number", &CCorvelDataAccess::GetShopPhone},
    {"FaxNumber", &CCorvelDataAccess::GetShopFax},
    {"License1", &CCorvelDataAccess::GetShopLicense1},
    {"License2", &CCorvelDataAccess::GetShopLicense2},
    {"Slogan", &CCorvelDataAccess::GetShopSlogan},
    {"Comment", &CCorvelDataAccess::GetShopComment},
    {"ManagerName", &CCorvelDataAccess::GetShopManagerName},
    {"ManagerTitle", &CCorvelDataAccess::GetShopManagerTitle},
};

const TextEntry kRODetail[] = {
    {"Approved", nullptr},
    {"Hat", &CCorvelDataAccess::GetROHat},
    {"Reference Number", &CCorvelDataAccess::GetROReferenceNumber},
    {"Writer", &CCorvelDataAccess::GetROWriter},
    {"Scheduled Date/Time", &CCorvelDataAccess::GetScheduledDateText},
    {"Promised Date/Time", &CCorvelDataAccess::GetPromisedDateText},
};

const TextEntry kROList[] = {
    {"RO Number", &CCorvelDataAccess::GetRONumberText},
    {"Labor Task", &CCorvelDataAccess::GetLaborTask},
    {"Hat", &CCorvelDataAccess::GetROHat},
    {"Reference Number", &CCorvelDataAccess::GetROReferenceNumber},
    {"Writer", &CCorvelDataAccess::GetROWriter},
    {"Scheduled Date/Time", &CCorvelDataAccess::GetScheduledDateText},
    {"Promised Date/Time", &CCorvelDataAccess::GetPromisedDateText},
};

template <size_t N>
void LookUp(const TextEntry (&table)[N], const CCorvelDataAccess* access, const CString& caption,
            CString* value) {
    if (!value)
        return;
    CString text;
    for (const TextEntry& entry : table)
        if (caption == entry.caption) {
            if (access && entry.getter)
                text = (access->*entry.getter)();
            break;
        }
    BlankNonPrintable(text);
    *value = text;
}

CString Cleaned(CString text) {
    BlankNonPrintable(text);
    return text;
}

} // namespace

CCorvelROItemTree::CCorvelROItemTree() : m_access(std::make_unique<CCorvelDataAccess>()) {}

CCorvelROItemTree::~CCorvelROItemTree() = default;

CIdStringList CCorvelROItemTree::GetYearList() {
    return m_access ? m_access->GetYearList() : CIdStringList();
}

CIdStringList CCorvelROItemTree::GetMakeList(long yearId) {
    return m_access ? m_access->GetMakeList(yearId) : CIdStringList();
}

CIdStringList CCorvelROItemTree::GetModelList(long yearId, long makeId) {
    return m_access ? m_access->GetModelList(yearId, makeId) : CIdStringList();
}

CIdStringList CCorvelROItemTree::GetBodyStyleList(long yearId, long makeId, long modelId) {
    return m_access ? m_access->GetBodyStyleList(yearId, makeId, modelId) : CIdStringList();
}

CIdStringList CCorvelROItemTree::GetEngineList(long yearId, long makeId, long modelId,
                                               long bodyStyleId) {
    return m_access ? m_access->GetEngineList(yearId, makeId, modelId, bodyStyleId)
                    : CIdStringList();
}

BOOL CCorvelROItemTree::StartTechnicianList() {
    if (m_access)
        m_access->GetFirstTechnicianId();
    return TRUE;
}

BOOL CCorvelROItemTree::ResetRepairOrder() {
    return m_access && m_access->OpenOrderQuery();
}

BOOL CCorvelROItemTree::OpenTechnicianSource() {
    return m_access && m_access->OpenTechnicianQuery();
}

BOOL CCorvelROItemTree::OpenShopSource() {
    return m_access && m_access->OpenShopDataQuery();
}

BOOL CCorvelROItemTree::IsAvailable() {
    return m_access && m_access->IsAvailable();
}

void CCorvelROItemTree::GetCustomerField(CString caption, CString* value) {
    LookUp(kCustomer, m_access.get(), caption, value);
}

void CCorvelROItemTree::GetVehicleField(CString caption, CString* value) {
    if (value && m_access && (caption == "Odometer In" || caption == "Odometer Out")) {
        *value = Cleaned(caption == "Odometer In" ? OdometerInText(*m_access)
                                                  : OdometerOutText(*m_access));
        return;
    }
    LookUp(kVehicle, m_access.get(), caption, value);
}

void CCorvelROItemTree::GetVehicleNumberField(CString caption, long* value) {
    if (!value)
        return;
    *value = 0;
    for (const NumberEntry& entry : kVehicleNumbers)
        if (caption == entry.caption) {
            if (m_access)
                *value = (m_access.get()->*entry.getter)();
            return;
        }
}

BOOL CCorvelROItemTree::TechnicianEntry(long id, long* idOut, CString* name) {
    if (idOut)
        *idOut = id;
    if (id == 0)
        return FALSE;
    if (!name || !m_access)
        return TRUE;
    if (m_access->GetTechnicianKind() != 3)
        return TRUE;
    CString first, last;
    m_access->GetTechnicianFirstName(first);
    m_access->GetTechnicianLastName(last);
    BlankNonPrintable(first);
    BlankNonPrintable(last);
    if (!first.IsEmpty() && !last.IsEmpty())
        *name = first + " " + last;
    else if (!first.IsEmpty())
        *name = first;
    else if (!last.IsEmpty())
        *name = last;
    else
        name->Format("%ld", id);
    return TRUE;
}

BOOL CCorvelROItemTree::GetFirstTechnician(long* id, CString* name) {
    if (name)
        name->Empty();
    return TechnicianEntry(m_access ? m_access->GetFirstTechnicianId() : 0, id, name);
}

BOOL CCorvelROItemTree::GetNextTechnician(long* id, CString* name) {
    if (name)
        name->Empty();
    return TechnicianEntry(m_access ? m_access->GetNextTechnicianId() : 0, id, name);
}

void CCorvelROItemTree::GetShopField(CString caption, CString* value) {
    LookUp(kShop, m_access.get(), caption, value);
}

long CCorvelROItemTree::FindTechnicianROs(long technicianNumber) {
    if (!m_access || !m_access->SetSearchKind(kSearchTechnician))
        return kNoRO;
    m_access->SetSearchTechnician(technicianNumber);
    return m_access->RunSearch(1);
}

long CCorvelROItemTree::FindOpenROs() {
    // No status here: the last one set since the order query was opened.
    if (!m_access || !m_access->SetSearchKind(kSearchOpen))
        return kNoRO;
    return m_access->RunSearch(1);
}

long CCorvelROItemTree::GetNextROId() {
    return m_access ? m_access->GetNextROId() : kNoRO;
}

BOOL CCorvelROItemTree::SelectRO(long handle) {
    return m_access && m_access->SelectRO(handle);
}

void CCorvelROItemTree::GetROField(CString caption, CString* value) {
    LookUp(kRODetail, m_access.get(), caption, value);
}

DATE CCorvelROItemTree::GetScheduledDate() {
    return m_access ? m_access->GetScheduledDate() : 0;
}

DATE CCorvelROItemTree::GetPromisedDate() {
    return m_access ? m_access->GetPromisedDate() : 0;
}

void CCorvelROItemTree::GetTechnicianField(CString caption, CString* value) {
    if (!value)
        return;
    CString text;
    if (m_access && caption == "First Name")
        m_access->GetTechnicianFirstName(text);
    else if (m_access && caption == "Last Name")
        m_access->GetTechnicianLastName(text);
    BlankNonPrintable(text);
    *value = text;
}

void CCorvelROItemTree::GetROListField(CString caption, CString* value) {
    LookUp(kROList, m_access.get(), caption, value);
}

void CCorvelROItemTree::SetSearchKind(long kind) {
    if (m_access)
        m_access->SetSearchKind(kind);
}

void CCorvelROItemTree::SetSearchSort(long key1, long ascending1, long key2, long ascending2) {
    if (m_access)
        m_access->SetSearchSort(key1, ascending1, key2, ascending2);
}

void CCorvelROItemTree::SetSearchVehicle(CString year, CString make, CString model,
                                         CString engine) {
    if (m_access)
        m_access->SetSearchVehicle(year, make, model, engine);
}

void CCorvelROItemTree::SetSearchRONumber(long number) {
    if (m_access)
        m_access->SetSearchRONumber(number);
}

void CCorvelROItemTree::SetSearchNote(CString text) {
    if (m_access)
        m_access->SetSearchNote(text);
}

void CCorvelROItemTree::SetSearchLicense(CString text) {
    if (m_access)
        m_access->SetSearchLicense(text);
}

void CCorvelROItemTree::SetSearchDateRange(DATE from, DATE to) {
    if (m_access)
        m_access->SetSearchDateRange(from, to);
}

void CCorvelROItemTree::SetSearchId(long handle) {
    if (m_access)
        m_access->SetSearchId(handle);
}

void CCorvelROItemTree::SetSearchTechnician(long number) {
    if (m_access)
        m_access->SetSearchTechnician(number);
}

void CCorvelROItemTree::SetSearchStatus(long orderType) {
    if (m_access)
        m_access->SetSearchStatus(orderType);
}

void CCorvelROItemTree::SetSearchText(CString text) {
    if (m_access)
        m_access->SetSearchText(text);
}

long CCorvelROItemTree::RunSearch(long option) {
    return m_access ? m_access->RunSearch(option) : kNoRO;
}

long CCorvelROItemTree::GetNextSearchResult() {
    return m_access ? m_access->GetNextROId() : kNoRO;
}

long CCorvelROItemTree::GetOrderType() {
    return m_access ? m_access->GetOrderType() : 0;
}

long CCorvelROItemTree::GetResultCount() {
    return m_access ? m_access->GetResultCount() : 0;
}
