#include "LedgerObjects.h"

#include <algorithm>
#include <cwctype>

namespace kvledgerplus {

namespace {

bool SameText(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

bool Contains(const std::wstring& text, const std::wstring& part) {
    std::wstring t = text, p = part;
    std::transform(t.begin(), t.end(), t.begin(), std::towlower);
    std::transform(p.begin(), p.end(), p.begin(), std::towlower);
    return t.find(p) != std::wstring::npos;
}

std::wstring Text(BSTR text) {
    return text ? std::wstring(text) : std::wstring();
}

// The sort keys: 1 status, 2 customer last name, 3 promised date, 4 create
// date, 5 RO id; negative: a goes before b.
int Compare(const RepairOrder& a, const RepairOrder& b, long key) {
    switch (key) {
    case 1:
        return a.orderType < b.orderType ? -1 : a.orderType > b.orderType;
    case 2:
        return a.customer[1].compare(b.customer[1]);
    case 3:
        return a.promised < b.promised ? -1 : a.promised > b.promised;
    case 4:
        return a.scheduled < b.scheduled ? -1 : a.scheduled > b.scheduled;
    case 5:
        return a.handle < b.handle ? -1 : a.handle > b.handle;
    default:
        return 0;
    }
}

} // namespace

template <class Value, class Read>
HRESULT RepairOrderObject::Current(int slot, Value* out, Read read) {
    if (!out)
        return E_POINTER;
    *out = Value{};
    return Answer(Object::RepairOrder, slot, L"", [&](Scenario& s) -> HRESULT {
        if (const RepairOrder* ro = s.FindByHandle(m_current))
            return read(*ro, out);
        return S_OK;
    });
}

HRESULT RepairOrderObject::Customer(int slot, int field, BSTR* text) {
    return Current(slot, text, [field](const RepairOrder& ro, BSTR* out) {
        return PutText(out, ro.customer[field]);
    });
}

HRESULT RepairOrderObject::RoText(int slot, int field, BSTR* text) {
    return Current(slot, text, [field](const RepairOrder& ro, BSTR* out) {
        return PutText(out, ro.texts[field]);
    });
}

HRESULT RepairOrderObject::Vehicle(int slot, int field, BSTR* text) {
    return Current(slot, text, [field](const RepairOrder& ro, BSTR* out) {
        return PutText(out, ro.vehicle[field]);
    });
}

HRESULT RepairOrderObject::VehicleId(int slot, int field, long* id) {
    return Current(slot, id, [field](const RepairOrder& ro, long* out) {
        *out = ro.vehicleIds[field];
        return S_OK;
    });
}

STDMETHODIMP RepairOrderObject::Reset() {
    return Answer(Object::RepairOrder, 7, L"", [this](Scenario&) {
        m_kind = m_number = m_handle = m_technician = m_status = 0;
        m_year.clear(), m_make.clear(), m_model.clear(), m_engine.clear();
        m_note.clear(), m_license.clear(), m_text.clear();
        m_from = m_to = 0;
        m_results.clear();
        m_next = 0;
        return S_OK;
    });
}

STDMETHODIMP RepairOrderObject::SetSearchKind(long kind) {
    return Answer(Object::RepairOrder, 8, Number(kind), [this, kind](Scenario&) {
        m_kind = kind;
        // Kinds the server knows are accepted; any other is not.
        return kind == 1 || kind == 2 || kind == 3 || kind == 4 || kind == 6 ? S_OK : S_FALSE;
    });
}

bool RepairOrderObject::Matches(const RepairOrder& ro) const {
    switch (m_kind) {
    case 1:
        return m_status == 0 || ro.orderType == m_status;
    case 2:
        return std::find(ro.technicians.begin(), ro.technicians.end(), m_technician) !=
               ro.technicians.end();
    case 3:
        return ro.number == m_number;
    case 4:
        return ro.handle == m_handle;
    case 6: {
        if (m_status != 0 && ro.orderType != m_status)
            return false;
        if (m_number != 0 && ro.number != m_number)
            return false;
        const std::pair<const std::wstring*, const std::wstring*> vehicle[] = {
            {&m_year, &ro.vehicle[0]},
            {&m_make, &ro.vehicle[1]},
            {&m_model, &ro.vehicle[2]},
            {&m_engine, &ro.vehicle[3]}};
        for (const auto& [wanted, has] : vehicle)
            if (!wanted->empty() && !SameText(*wanted, *has))
                return false;
        if (!m_license.empty() && !Contains(ro.vehicle[6], m_license))
            return false;
        if (!m_note.empty() && !Contains(ro.note, m_note))
            return false;
        if (!m_text.empty() && !Contains(ro.customer[0], m_text) &&
            !Contains(ro.customer[1], m_text) && !Contains(ro.vehicle[7], m_text))
            return false;
        if (m_from != 0 && ro.scheduled < m_from)
            return false;
        if (m_to != 0 && ro.scheduled > m_to)
            return false;
        return true;
    }
    default:
        return false;
    }
}

STDMETHODIMP RepairOrderObject::Query(long key1, long ascending1, long key2, long ascending2) {
    const std::wstring args =
        Number(key1) + L"," + Number(ascending1) + L"," + Number(key2) + L"," + Number(ascending2);
    return Answer(Object::RepairOrder, 9, args, [&](Scenario& s) {
        std::vector<const RepairOrder*> found;
        for (const RepairOrder& ro : s.ros)
            if (Matches(ro))
                found.push_back(&ro);
        std::stable_sort(found.begin(), found.end(),
                         [&](const RepairOrder* a, const RepairOrder* b) {
                             int c = Compare(*a, *b, key1);
                             if (c != 0)
                                 return ascending1 ? c < 0 : c > 0;
                             c = Compare(*a, *b, key2);
                             return c != 0 && (ascending2 ? c < 0 : c > 0);
                         });
        m_results.clear();
        for (const RepairOrder* ro : found)
            m_results.push_back(ro->handle);
        m_next = 0;
        return m_results.empty() ? S_FALSE : S_OK;
    });
}

STDMETHODIMP RepairOrderObject::SetSearchVehicle(BSTR year, BSTR make, BSTR model, BSTR engine) {
    const std::wstring args =
        Quote(year) + L"," + Quote(make) + L"," + Quote(model) + L"," + Quote(engine);
    return Answer(Object::RepairOrder, 10, args, [&](Scenario&) {
        m_year = Text(year), m_make = Text(make), m_model = Text(model), m_engine = Text(engine);
        return S_OK;
    });
}

STDMETHODIMP RepairOrderObject::SetSearchRONumber(long number) {
    return Answer(Object::RepairOrder, 11, Number(number), [&](Scenario&) {
        m_number = number;
        return S_OK;
    });
}

STDMETHODIMP RepairOrderObject::SetSearchNote(BSTR text) {
    return Answer(Object::RepairOrder, 12, Quote(text), [&](Scenario&) {
        m_note = Text(text);
        return S_OK;
    });
}

STDMETHODIMP RepairOrderObject::SetSearchLicense(BSTR text) {
    return Answer(Object::RepairOrder, 13, Quote(text), [&](Scenario&) {
        m_license = Text(text);
        return S_OK;
    });
}

STDMETHODIMP RepairOrderObject::SetSearchDateRange(DATE from, DATE to) {
    const std::wstring args = std::to_wstring(from) + L"," + std::to_wstring(to);
    return Answer(Object::RepairOrder, 14, args, [&](Scenario&) {
        m_from = from, m_to = to;
        return S_OK;
    });
}

STDMETHODIMP RepairOrderObject::SetSearchId(long handle) {
    return Answer(Object::RepairOrder, 15, Number(handle), [&](Scenario&) {
        m_handle = handle;
        return S_OK;
    });
}

STDMETHODIMP RepairOrderObject::SetSearchTechnician(long id) {
    return Answer(Object::RepairOrder, 16, Number(id), [&](Scenario&) {
        m_technician = id;
        return S_OK;
    });
}

STDMETHODIMP RepairOrderObject::SetSearchStatus(long orderType) {
    return Answer(Object::RepairOrder, 17, Number(orderType), [&](Scenario&) {
        m_status = orderType;
        return S_OK;
    });
}

STDMETHODIMP RepairOrderObject::SetSearchText(BSTR text) {
    return Answer(Object::RepairOrder, 18, Quote(text), [&](Scenario&) {
        m_text = Text(text);
        return S_OK;
    });
}

// Walking the result positions the object on each RO it hands out, as the
// server does: the list columns are read from the RO the walk stands on,
// without a selection of their own.
void RepairOrderObject::Advance(long* handle) {
    if (m_next < m_results.size()) {
        *handle = m_results[m_next++];
        m_current = *handle;
    }
}

STDMETHODIMP RepairOrderObject::GetFirstRO(long option, long* handle) {
    if (!handle)
        return E_POINTER;
    *handle = 0;
    return Answer(Object::RepairOrder, 19, Number(option), [&](Scenario&) {
        m_next = 0;
        Advance(handle);
        return S_OK;
    });
}

STDMETHODIMP RepairOrderObject::GetNextRO(long* handle) {
    if (!handle)
        return E_POINTER;
    *handle = 0;
    return Answer(Object::RepairOrder, 20, L"", [&](Scenario&) {
        Advance(handle);
        return S_OK;
    });
}

STDMETHODIMP RepairOrderObject::SelectRO(long handle) {
    return Answer(Object::RepairOrder, 21, Number(handle), [&](Scenario& s) {
        if (!s.FindByHandle(handle))
            return S_FALSE;
        m_current = handle;
        return S_OK;
    });
}

STDMETHODIMP RepairOrderObject::GetOrderType(long* orderType) {
    return Current(23, orderType, [](const RepairOrder& ro, long* out) {
        *out = ro.orderType;
        return S_OK;
    });
}

STDMETHODIMP RepairOrderObject::GetCurrentHandle(long* handle) {
    return Current(34, handle, [](const RepairOrder& ro, long* out) {
        *out = ro.currentHandle >= 0 ? ro.currentHandle : ro.handle;
        return S_OK;
    });
}

STDMETHODIMP RepairOrderObject::GetScheduledDate(DATE* date) {
    return Current(39, date, [](const RepairOrder& ro, DATE* out) {
        *out = ro.scheduled;
        return S_OK;
    });
}

STDMETHODIMP RepairOrderObject::GetPromisedDate(DATE* date) {
    return Current(40, date, [](const RepairOrder& ro, DATE* out) {
        *out = ro.promised;
        return S_OK;
    });
}

STDMETHODIMP RepairOrderObject::GetRONumber(long* number) {
    return Current(41, number, [](const RepairOrder& ro, long* out) {
        *out = ro.number;
        return S_OK;
    });
}

STDMETHODIMP RepairOrderObject::GetOdometerIn(long* value) {
    return Current(50, value, [](const RepairOrder& ro, long* out) {
        *out = ro.odometerIn;
        return S_OK;
    });
}

STDMETHODIMP RepairOrderObject::GetOdometerOut(long* value) {
    return Current(60, value, [](const RepairOrder& ro, long* out) {
        *out = ro.odometerOut;
        return S_OK;
    });
}

STDMETHODIMP RepairOrderObject::UpdateVehicle(BSTR yearText, long yearId, BSTR makeText,
                                              long makeId, BSTR modelText, long modelId,
                                              BSTR bodyStyleText, long bodyStyleId, BSTR engineText,
                                              long engineId, long odometerIn, long odometerOut,
                                              BSTR license, BSTR vin) {
    const std::wstring args =
        Quote(yearText) + L"," + Number(yearId) + L"," + Quote(makeText) + L"," + Number(makeId) +
        L"," + Quote(modelText) + L"," + Number(modelId) + L"," + Quote(bodyStyleText) + L"," +
        Number(bodyStyleId) + L"," + Quote(engineText) + L"," + Number(engineId) + L"," +
        Number(odometerIn) + L"," + Number(odometerOut) + L"," + Quote(license) + L"," + Quote(vin);
    return Answer(Object::RepairOrder, 63, args, [&](Scenario& s) -> HRESULT {
        RepairOrder* ro = s.FindByHandle(m_current);
        if (!ro)
            return MAKE_HRESULT(SEVERITY_ERROR, FACILITY_ITF, LedgerInvalidParameters);
        ro->vehicleIds[1] = yearId, ro->vehicleIds[2] = makeId, ro->vehicleIds[3] = modelId;
        ro->vehicleIds[5] = bodyStyleId, ro->vehicleIds[6] = engineId;
        ro->odometerIn = odometerIn, ro->odometerOut = odometerOut;
        ro->vehicle[6] = Text(license), ro->vehicle[7] = Text(vin);
        return S_OK;
    });
}

} // namespace kvledgerplus
