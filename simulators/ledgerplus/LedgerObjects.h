// The stand-in's five objects. Each answers its interface's slots from the
// shared scenario (LedgerScenario.h), logs every call and returns the
// scenario's injected result where one is set for that slot and call.
#pragma once

#include "LedgerPlus.h"
#include "LedgerScenario.h"
#include "kvcom/ComObject.h"
#include "kvcom/Dual.h"

#include <string>
#include <utility>
#include <vector>

namespace kvledgerplus {

// Runs one call: logs it, answers an injected result, else work(scenario).
template <class Work> HRESULT Answer(Object object, int slot, const std::wstring& args, Work work) {
    Ledger& ledger = Ledger::Instance();
    std::lock_guard<std::recursive_mutex> hold(ledger.Lock());
    if (std::optional<HRESULT> injected = ledger.Call(object, slot, args))
        return *injected;
    return work(ledger.Data());
}

// The class factories' creator: the scenario is read again, and slot 0 of a
// fault line refuses the creation.
template <class T> HRESULT CreateObject(Object object, REFIID iid, void** out) {
    if (!out)
        return E_POINTER;
    *out = nullptr;
    Ledger::Instance().Refresh();
    const HRESULT hr = Answer(object, 0, L"", [](Scenario&) { return S_OK; });
    if (hr != S_OK)
        return FAILED(hr) ? hr : E_FAIL;
    return T::CreateInstance(iid, out);
}

inline HRESULT PutText(BSTR* out, const std::wstring& text) {
    *out = ::SysAllocString(text.c_str());
    return *out || text.empty() ? S_OK : E_OUTOFMEMORY;
}

class RepairOrderObject : public kvcom::ComObject<RepairOrderObject, kvcom::Dual<IAGRepairOrder>> {
public:
    static HRESULT CreateScripted(REFIID iid, void** out) {
        return CreateObject<RepairOrderObject>(Object::RepairOrder, iid, out);
    }

    STDMETHODIMP Reset() override;
    STDMETHODIMP SetSearchKind(long kind) override;
    STDMETHODIMP Query(long key1, long ascending1, long key2, long ascending2) override;
    STDMETHODIMP SetSearchVehicle(BSTR year, BSTR make, BSTR model, BSTR engine) override;
    STDMETHODIMP SetSearchRONumber(long number) override;
    STDMETHODIMP SetSearchNote(BSTR text) override;
    STDMETHODIMP SetSearchLicense(BSTR text) override;
    STDMETHODIMP SetSearchDateRange(DATE from, DATE to) override;
    STDMETHODIMP SetSearchId(long handle) override;
    STDMETHODIMP SetSearchTechnician(long id) override;
    STDMETHODIMP SetSearchStatus(long orderType) override;
    STDMETHODIMP SetSearchText(BSTR text) override;
    STDMETHODIMP GetFirstRO(long option, long* handle) override;
    STDMETHODIMP GetNextRO(long* handle) override;
    STDMETHODIMP SelectRO(long handle) override;
    STDMETHODIMP Unused22() override { return E_NOTIMPL; }
    STDMETHODIMP GetOrderType(long* orderType) override;
    STDMETHODIMP GetCustomerName(BSTR* text) override { return Customer(24, 0, text); }
    STDMETHODIMP GetCustomerLastName(BSTR* text) override { return Customer(25, 1, text); }
    STDMETHODIMP GetCustomerFirstName(BSTR* text) override { return Customer(26, 2, text); }
    STDMETHODIMP GetCustomerStreet(BSTR* text) override { return Customer(27, 3, text); }
    STDMETHODIMP GetCustomerCity(BSTR* text) override { return Customer(28, 4, text); }
    STDMETHODIMP GetCustomerState(BSTR* text) override { return Customer(29, 5, text); }
    STDMETHODIMP GetCustomerZipCode(BSTR* text) override { return Customer(30, 6, text); }
    STDMETHODIMP GetCustomerPhone1(BSTR* text) override { return Customer(31, 7, text); }
    STDMETHODIMP GetCustomerPhone2(BSTR* text) override { return Customer(32, 8, text); }
    STDMETHODIMP GetCustomerEmail(BSTR* text) override { return Customer(33, 9, text); }
    STDMETHODIMP GetCurrentHandle(long* handle) override;
    STDMETHODIMP Unused35() override { return E_NOTIMPL; }
    STDMETHODIMP GetHat(BSTR* text) override { return RoText(36, 0, text); }
    STDMETHODIMP GetReferenceNumber(BSTR* text) override { return RoText(37, 1, text); }
    STDMETHODIMP GetWriter(BSTR* text) override { return RoText(38, 2, text); }
    STDMETHODIMP GetScheduledDate(DATE* date) override;
    STDMETHODIMP GetPromisedDate(DATE* date) override;
    STDMETHODIMP GetRONumber(long* number) override;
    STDMETHODIMP Unused42() override { return E_NOTIMPL; }
    STDMETHODIMP GetVehicleYear(BSTR* text) override { return Vehicle(43, 0, text); }
    STDMETHODIMP GetVehicleMake(BSTR* text) override { return Vehicle(44, 1, text); }
    STDMETHODIMP GetVehicleModel(BSTR* text) override { return Vehicle(45, 2, text); }
    STDMETHODIMP GetVehicleEngine(BSTR* text) override { return Vehicle(46, 3, text); }
    STDMETHODIMP GetVehicleSubModel(BSTR* text) override { return Vehicle(47, 4, text); }
    STDMETHODIMP GetVehicleUnitNumber(BSTR* text) override { return Vehicle(48, 5, text); }
    STDMETHODIMP GetVehicleLicense(BSTR* text) override { return Vehicle(49, 6, text); }
    STDMETHODIMP GetOdometerIn(long* value) override;
    STDMETHODIMP GetVehicleVIN(BSTR* text) override { return Vehicle(51, 7, text); }
    STDMETHODIMP GetVehicleCatalogId(long* id) override { return VehicleId(52, 0, id); }
    STDMETHODIMP GetVehicleBodyStyle(BSTR* text) override { return Vehicle(53, 8, text); }
    STDMETHODIMP GetVehicleYearMakeModel(BSTR* text) override { return Vehicle(54, 9, text); }
    STDMETHODIMP GetVehicleYearId(long* id) override { return VehicleId(55, 1, id); }
    STDMETHODIMP GetVehicleMakeId(long* id) override { return VehicleId(56, 2, id); }
    STDMETHODIMP GetVehicleModelId(long* id) override { return VehicleId(57, 3, id); }
    STDMETHODIMP Unused58() override { return E_NOTIMPL; }
    STDMETHODIMP GetVehicleGenericModelId(long* id) override { return VehicleId(59, 4, id); }
    STDMETHODIMP GetOdometerOut(long* value) override;
    STDMETHODIMP GetVehicleEngineId(long* id) override { return VehicleId(61, 6, id); }
    STDMETHODIMP Unused62() override { return E_NOTIMPL; }
    STDMETHODIMP UpdateVehicle(BSTR yearText, long yearId, BSTR makeText, long makeId,
                               BSTR modelText, long modelId, BSTR bodyStyleText, long bodyStyleId,
                               BSTR engineText, long engineId, long odometerIn, long odometerOut,
                               BSTR license, BSTR vin) override;
    STDMETHODIMP GetVehicleBodyStyleId(long* id) override { return VehicleId(64, 5, id); }

private:
    HRESULT Customer(int slot, int field, BSTR* text);
    HRESULT RoText(int slot, int field, BSTR* text);
    HRESULT Vehicle(int slot, int field, BSTR* text);
    HRESULT VehicleId(int slot, int field, long* id);
    template <class Value, class Read> HRESULT Current(int slot, Value* out, Read read);
    bool Matches(const RepairOrder& ro) const;
    void Advance(long* handle);

    long m_kind = 0, m_number = 0, m_handle = 0, m_technician = 0, m_status = 0;
    std::wstring m_year, m_make, m_model, m_engine, m_note, m_license, m_text;
    DATE m_from = 0, m_to = 0;
    std::vector<long> m_results;
    size_t m_next = 0;
    long m_current = 0;
};

// The RO class of a broken installation: it is created but answers none of
// the partner's interfaces.
class BrokenRepairOrderObject : public kvcom::ComObject<BrokenRepairOrderObject, IPersist> {
public:
    static HRESULT CreateScripted(REFIID iid, void** out) {
        return CreateObject<BrokenRepairOrderObject>(Object::RepairOrder, iid, out);
    }
    STDMETHODIMP GetClassID(CLSID* clsid) override {
        if (!clsid)
            return E_POINTER;
        *clsid = CLSID_AGRepairOrder;
        return S_OK;
    }
};

class TechnicianListObject
    : public kvcom::ComObject<TechnicianListObject, kvcom::Dual<IAGTechnicianList>> {
public:
    static HRESULT CreateScripted(REFIID iid, void** out) {
        return CreateObject<TechnicianListObject>(Object::Technicians, iid, out);
    }
    STDMETHODIMP Load() override;
    STDMETHODIMP GetFirstId(long* id) override;
    STDMETHODIMP GetNextId(long* id) override;
    STDMETHODIMP Unused10() override { return E_NOTIMPL; }
    STDMETHODIMP GetFirstName(BSTR* text) override;
    STDMETHODIMP GetLastName(BSTR* text) override;
    STDMETHODIMP GetKind(long* kind) override;

private:
    HRESULT Position(int slot, long* id);
    size_t m_at = 0;
};

class ShopObject : public kvcom::ComObject<ShopObject, kvcom::Dual<IAGShop>> {
public:
    static HRESULT CreateScripted(REFIID iid, void** out) {
        return CreateObject<ShopObject>(Object::Shop, iid, out);
    }
    STDMETHODIMP Load() override;
    STDMETHODIMP GetNumber(BSTR* t) override { return Field(8, L"Number", t); }
    STDMETHODIMP GetName(BSTR* t) override { return Field(9, L"Name", t); }
    STDMETHODIMP GetStreet(BSTR* t) override { return Field(10, L"Street", t); }
    STDMETHODIMP GetCity(BSTR* t) override { return Field(11, L"City", t); }
    STDMETHODIMP GetState(BSTR* t) override { return Field(12, L"State", t); }
    STDMETHODIMP GetZipCode(BSTR* t) override { return Field(13, L"ZipCode", t); }
    STDMETHODIMP GetPhone(BSTR* t) override { return Field(14, L"Phone", t); }
    STDMETHODIMP GetFax(BSTR* t) override { return Field(15, L"Fax", t); }
    STDMETHODIMP GetLicense1(BSTR* t) override { return Field(16, L"License1", t); }
    STDMETHODIMP GetLicense2(BSTR* t) override { return Field(17, L"License2", t); }
    STDMETHODIMP GetSlogan(BSTR* t) override { return Field(18, L"Slogan", t); }
    STDMETHODIMP GetComment(BSTR* t) override { return Field(19, L"Comment", t); }
    STDMETHODIMP GetManagerName(BSTR* t) override { return Field(20, L"ManagerName", t); }
    STDMETHODIMP GetManagerTitle(BSTR* t) override { return Field(21, L"ManagerTitle", t); }

private:
    HRESULT Field(int slot, const wchar_t* name, BSTR* text);
};

class VehicleCatalogObject
    : public kvcom::ComObject<VehicleCatalogObject, kvcom::Dual<IAGVehicleCatalog>> {
public:
    static HRESULT CreateScripted(REFIID iid, void** out) {
        return CreateObject<VehicleCatalogObject>(Object::Catalog, iid, out);
    }
    STDMETHODIMP QueryYears() override;
    STDMETHODIMP GetName(BSTR* text) override;
    STDMETHODIMP GetId(long* id) override;
    STDMETHODIMP MoveNext() override;
    STDMETHODIMP QueryMakes(long yearId) override;
    STDMETHODIMP QueryModels(long yearId, long makeId) override;
    STDMETHODIMP QueryEngines(long yearId, long makeId, long modelId, long bodyStyleId) override;
    STDMETHODIMP GetSecondNumber(long* value) override;
    STDMETHODIMP QueryBodyStyles(long yearId, long makeId, long modelId) override;

private:
    HRESULT Select(int slot, int list, std::vector<long> parents);
    const CatalogEntry* Entry(Scenario& scenario) const;
    std::vector<CatalogEntry> m_entries;
    size_t m_at = 0;
};

class RODetailObject : public kvcom::ComObject<RODetailObject, kvcom::Dual<IAGRODetail>> {
public:
    static HRESULT CreateScripted(REFIID iid, void** out) {
        return CreateObject<RODetailObject>(Object::Detail, iid, out);
    }
    STDMETHODIMP Open(long roNumber, long* found) override;
    STDMETHODIMP MoveNext(long* more) override;
    STDMETHODIMP SendTechnicianNote(BSTR sender, BSTR recipient, BSTR message) override;
    STDMETHODIMP GetDescription(BSTR* text) override;
    STDMETHODIMP GetQuantity(float* value) override;
    STDMETHODIMP GetTechnicianId1(long* id) override { return Technician(12, 0, id); }
    STDMETHODIMP GetTechnicianId2(long* id) override { return Technician(13, 1, id); }
    STDMETHODIMP GetTechnicianId3(long* id) override { return Technician(14, 2, id); }
    STDMETHODIMP GetTechnicianId4(long* id) override { return Technician(15, 3, id); }
    STDMETHODIMP GetTechnicianId5(long* id) override { return Technician(16, 4, id); }
    STDMETHODIMP GetTechnicianId6(long* id) override { return Technician(17, 5, id); }
    STDMETHODIMP GetSalePrice(CY* amount) override;
    STDMETHODIMP GetPartNumber(BSTR* text) override;
    STDMETHODIMP GetLineType(long* type) override;
    STDMETHODIMP GetLineCode(BSTR* text) override;
    STDMETHODIMP GetCoreFlag(long* flag) override;
    STDMETHODIMP GetOtherAmount(CY* amount) override;
    STDMETHODIMP GetLaborHours(float* value) override;
    STDMETHODIMP GetInventory(float* value) override;
    STDMETHODIMP GetSymptom(BSTR* text) override;
    STDMETHODIMP GetNoteText(BSTR* text) override;
    STDMETHODIMP WriteNote(long noteId, BSTR text, long printFlag) override;
    STDMETHODIMP GetFirstHistoryRecord(long roId, BSTR* text) override;
    STDMETHODIMP GetNextHistoryRecord(BSTR* text) override;
    STDMETHODIMP GetNoteId(long* id) override;
    STDMETHODIMP GetPrintFlag(long* flag) override;

private:
    HRESULT Technician(int slot, int index, long* id);
    template <class Value, class Read> HRESULT OnLine(int slot, Value* out, Read read);
    Line* CurrentLine(Scenario& scenario);

    long m_ro = 0; // handle of the open RO
    size_t m_line = 0;
    std::vector<std::wstring> m_history;
    size_t m_record = 0;
};

} // namespace kvledgerplus
