#include "AGROItemTree.h"

#include "shell/TextFunctions.h"

#include <cstring>
#include <functional>

namespace {

using TextGetter = CString (CAGDataAccess::*)();

struct TextCaption {
    const char* caption;
    TextGetter value; // null: always empty
};

// The first entry equal to the caption (exact, case-sensitive) decides; a
// caption in no entry gives an empty text. The text is cleaned.
template <size_t N>
void LookUp(const TextCaption (&table)[N], CAGDataAccess* access, const CString& caption,
            CString* value) {
    CString text;
    for (const TextCaption& entry : table) {
        if (std::strcmp(entry.caption, caption) != 0)
            continue;
        if (entry.value && access)
            text = (access->*entry.value)();
        break;
    }
    BlankNonPrintable(text);
    *value = text;
}

const TextCaption kCustomer[] = {
    {"CustomerName", &CAGDataAccess::GetCustomerName},
    {"Last Name", &CAGDataAccess::GetCustomerLastName},
    {"First Name", &CAGDataAccess::GetCustomerFirstName},
    {"Street", &CAGDataAccess::GetCustomerStreet},
    {"City", &CAGDataAccess::GetCustomerCity},
    {"State", &CAGDataAccess::GetCustomerState},
    {"Zip Code", &CAGDataAccess::GetCustomerZipCode},
    {"Phone 1", &CAGDataAccess::GetCustomerPhone1},
    {"Phone 2", &CAGDataAccess::GetCustomerPhone2},
    {"Email Address", &CAGDataAccess::GetCustomerEmail},
};

const TextCaption kShop[] = {
    {"ShopNumber", &CAGDataAccess::GetShopNumber},
    {"Shop Name", &CAGDataAccess::GetShopName},
    {"Street", &CAGDataAccess::GetShopStreet},
    {"City", &CAGDataAccess::GetShopCity},
    {"State", &CAGDataAccess::GetShopState},
    {"Zip Code", &CAGDataAccess::GetShopZipCode},
    {"Phone Number", &CAGDataAccess::GetShopPhone},
    {"FaxNumber", &CAGDataAccess::GetShopFax},
    {"License1", &CAGDataAccess::GetShopLicense1},
    {"License2", &CAGDataAccess::GetShopLicense2},
    {"Slogan", &CAGDataAccess::GetShopSlogan},
    {"Comment", &CAGDataAccess::GetShopComment},
    {"ManagerName", &CAGDataAccess::GetShopManagerName},
    {"ManagerTitle", &CAGDataAccess::GetShopManagerTitle},
};

const TextCaption kTechnician[] = {
    {"First Name", &CAGDataAccess::GetTechnicianFirstName},
    {"Last Name", &CAGDataAccess::GetTechnicianLastName},
    {"User ID", nullptr},
};

const TextCaption kRODetail[] = {
    {"Approved", nullptr},
    {"Hat", &CAGDataAccess::GetROHat},
    {"Reference Number", &CAGDataAccess::GetROReferenceNumber},
    {"Writer", &CAGDataAccess::GetROWriter},
    {"Scheduled Date/Time", &CAGDataAccess::GetScheduledDateText},
    {"Promised Date/Time", &CAGDataAccess::GetPromisedDateText},
};

const TextCaption kROList[] = {
    {"RO Number", &CAGDataAccess::GetRONumberText},
    {"Labor Task", &CAGDataAccess::GetLaborTask},
    {"Hat", &CAGDataAccess::GetROHat},
    {"Reference Number", &CAGDataAccess::GetROReferenceNumber},
    {"Writer", &CAGDataAccess::GetROWriter},
    {"Scheduled Date/Time", &CAGDataAccess::GetScheduledDateText},
    {"Promised Date/Time", &CAGDataAccess::GetPromisedDateText},
};

using NumberGetter = long (CAGDataAccess::*)();

struct NumberCaption {
    const char* caption;
    NumberGetter value;
};

const NumberCaption kVehicleNumbers[] = {
    {"Odometer In", &CAGDataAccess::GetOdometerIn},
    {"Odometer Out", &CAGDataAccess::GetOdometerOut},
    {"VehCatalogId", &CAGDataAccess::GetVehicleCatalogId},
    {"VehYearId", &CAGDataAccess::GetVehicleYearId},
    {"VehMakeId", &CAGDataAccess::GetVehicleMakeId},
    {"VehModelId", &CAGDataAccess::GetVehicleModelId},
    {"VehGenericModelId", &CAGDataAccess::GetVehicleGenericModelId},
    {"VehBodyStyleId", &CAGDataAccess::GetVehicleBodyStyleId},
    {"VehEngineId", &CAGDataAccess::GetVehicleEngineId},
};

CString OdometerIn(CAGDataAccess* access) {
    CString text;
    text.Format("%d", static_cast<int>(access->GetOdometerIn()));
    return text;
}

CString OdometerOut(CAGDataAccess* access) {
    CString text;
    text.Format("%d", static_cast<int>(access->GetOdometerOut()));
    return text;
}

} // namespace

CAGROItemTree::CAGROItemTree(bool holdErrors)
    : m_access(std::make_unique<CAGDataAccess>(holdErrors)) {}

CAGROItemTree::~CAGROItemTree() = default;

CIdStringList CAGROItemTree::GetYearList() {
    return m_access->GetYearList();
}

CIdStringList CAGROItemTree::GetMakeList(long yearId) {
    return m_access->GetMakeList(yearId);
}

CIdStringList CAGROItemTree::GetModelList(long yearId, long makeId) {
    return m_access->GetModelList(yearId, makeId);
}

CIdStringList CAGROItemTree::GetBodyStyleList(long yearId, long makeId, long modelId) {
    return m_access->GetBodyStyleList(yearId, makeId, modelId);
}

CIdStringList CAGROItemTree::GetEngineList(long yearId, long makeId, long modelId,
                                           long bodyStyleId) {
    return m_access->GetEngineList(yearId, makeId, modelId, bodyStyleId);
}

BOOL CAGROItemTree::StartTechnicianList() {
    m_access->GetFirstTechnicianId();
    return TRUE;
}

BOOL CAGROItemTree::ResetRepairOrder() {
    return m_access ? m_access->ResetRepairOrder() : FALSE;
}

BOOL CAGROItemTree::OpenTechnicianSource() {
    return m_access ? m_access->OpenTechnicianSource() : FALSE;
}

BOOL CAGROItemTree::OpenShopSource() {
    return m_access ? m_access->OpenShopSource() : FALSE;
}

BOOL CAGROItemTree::IsAvailable() {
    return m_access ? m_access->IsAvailable() : FALSE;
}

BOOL CAGROItemTree::UpdateROVehicle(long yearId, long makeId, long modelId, long bodyStyleId,
                                    long engineId, long odometerIn, long odometerOut,
                                    CString license, CString vin) {
    return m_access->UpdateROVehicle(yearId, makeId, modelId, bodyStyleId, engineId, odometerIn,
                                     odometerOut, license, vin);
}

void CAGROItemTree::GetCustomerField(CString caption, CString* value) {
    LookUp(kCustomer, m_access.get(), caption, value);
}

void CAGROItemTree::GetVehicleField(CString caption, CString* value) {
    static const struct {
        const char* caption;
        std::function<CString(CAGDataAccess*)> value;
    } table[] = {
        {"Year", [](CAGDataAccess* a) { return a->GetVehicleYear(); }},
        {"Make", [](CAGDataAccess* a) { return a->GetVehicleMake(); }},
        {"Model", [](CAGDataAccess* a) { return a->GetVehicleModel(); }},
        {"Engine", [](CAGDataAccess* a) { return a->GetVehicleEngine(); }},
        {"VehSubModel", [](CAGDataAccess* a) { return a->GetVehicleSubModel(); }},
        {"VehUnitNo", [](CAGDataAccess* a) { return a->GetVehicleUnitNumber(); }},
        {"License", [](CAGDataAccess* a) { return a->GetVehicleLicense(); }},
        {"VIN", [](CAGDataAccess* a) { return a->GetVehicleVIN(); }},
        {"Body Style", [](CAGDataAccess* a) { return a->GetVehicleBodyStyle(); }},
        {"VehYearMakeModel", [](CAGDataAccess* a) { return a->GetVehicleYearMakeModel(); }},
        {"Odometer In", OdometerIn},
        {"Odometer Out", OdometerOut},
    };
    CString text;
    for (const auto& entry : table)
        if (std::strcmp(entry.caption, caption) == 0) {
            text = entry.value(m_access.get());
            break;
        }
    BlankNonPrintable(text);
    *value = text;
}

void CAGROItemTree::GetVehicleNumberField(CString caption, long* value) {
    long number = 0;
    for (const NumberCaption& entry : kVehicleNumbers)
        if (std::strcmp(entry.caption, caption) == 0) {
            number = (m_access.get()->*entry.value)();
            break;
        }
    *value = number;
}

BOOL CAGROItemTree::TechnicianEntry(long id, long* outId, CString* name) {
    name->Empty();
    *outId = id;
    if (id == 0)
        return FALSE;
    if (m_access->GetTechnicianKind() != LedgerTechnicianKind)
        return TRUE; // not a technician: callers skip entries without a name
    CString first = m_access->GetTechnicianFirstName();
    CString last = m_access->GetTechnicianLastName();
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

BOOL CAGROItemTree::GetFirstTechnician(long* id, CString* name) {
    name->Empty();
    return TechnicianEntry(m_access->GetFirstTechnicianId(), id, name);
}

BOOL CAGROItemTree::GetNextTechnician(long* id, CString* name) {
    name->Empty();
    return TechnicianEntry(m_access->GetNextTechnicianId(), id, name);
}

void CAGROItemTree::GetShopField(CString caption, CString* value) {
    LookUp(kShop, m_access.get(), caption, value);
}

long CAGROItemTree::FindTechnicianROs(long technicianId) {
    if (!m_access->SetSearchKind(LedgerSearchTechnician))
        return 0;
    m_access->SetSearchTechnician(technicianId);
    m_access->SetSearchSort(0, 0, 0, 0);
    return m_access->RunSearch(1);
}

long CAGROItemTree::FindOpenROs() {
    if (!m_access->SetSearchKind(LedgerSearchOpen))
        return 0;
    m_access->SetSearchStatus(LedgerRepairOrder);
    m_access->SetSearchSort(0, 0, 0, 0);
    return m_access->RunSearch(1);
}

long CAGROItemTree::GetNextROId() {
    return m_access->GetNextROId();
}

BOOL CAGROItemTree::SelectRO(long handle) {
    return m_access->SelectRO(handle);
}

void CAGROItemTree::GetROField(CString caption, CString* value) {
    LookUp(kRODetail, m_access.get(), caption, value);
}

DATE CAGROItemTree::GetScheduledDate() {
    return m_access->GetScheduledDate();
}

DATE CAGROItemTree::GetPromisedDate() {
    return m_access->GetPromisedDate();
}

void CAGROItemTree::GetTechnicianField(CString caption, CString* value) {
    LookUp(kTechnician, m_access.get(), caption, value);
}

void CAGROItemTree::GetROListField(CString caption, CString* value) {
    LookUp(kROList, m_access.get(), caption, value);
}

void CAGROItemTree::SetSearchKind(long kind) {
    m_access->SetSearchKind(kind);
}

void CAGROItemTree::SetSearchSort(long key1, long ascending1, long key2, long ascending2) {
    m_access->SetSearchSort(key1, ascending1, key2, ascending2);
}

void CAGROItemTree::SetSearchVehicle(CString year, CString make, CString model, CString engine) {
    m_access->SetSearchVehicle(year, make, model, engine);
}

void CAGROItemTree::SetSearchRONumber(long number) {
    m_access->SetSearchRONumber(number);
}

void CAGROItemTree::SetSearchNote(CString text) {
    m_access->SetSearchNote(text);
}

void CAGROItemTree::SetSearchLicense(CString text) {
    m_access->SetSearchLicense(text);
}

void CAGROItemTree::SetSearchDateRange(DATE from, DATE to) {
    m_access->SetSearchDateRange(COleDateTime(from), COleDateTime(to));
}

void CAGROItemTree::SetSearchId(long handle) {
    m_access->SetSearchId(handle);
}

void CAGROItemTree::SetSearchTechnician(long id) {
    m_access->SetSearchTechnician(id);
}

void CAGROItemTree::SetSearchStatus(long orderType) {
    m_access->SetSearchStatus(orderType);
}

void CAGROItemTree::SetSearchText(CString text) {
    m_access->SetSearchText(text);
}

long CAGROItemTree::RunSearch(long option) {
    return m_access->RunSearch(option);
}

long CAGROItemTree::GetNextSearchResult() {
    return m_access->GetNextROId();
}

long CAGROItemTree::GetOrderType() {
    return m_access->GetOrderType();
}
