// The technician list, shop and vehicle catalogue objects of the stand-in.
#include "LedgerObjects.h"

namespace kvledgerplus {

STDMETHODIMP TechnicianListObject::Load() {
    return Answer(Object::Technicians, 7, L"", [this](Scenario&) {
        m_at = 0;
        return S_OK;
    });
}

HRESULT TechnicianListObject::Position(int slot, long* id) {
    if (!id)
        return E_POINTER;
    *id = 0;
    return Answer(Object::Technicians, slot, L"", [&](Scenario& s) {
        if (slot == 8)
            m_at = 0;
        else if (m_at < s.technicians.size())
            ++m_at;
        if (m_at < s.technicians.size())
            *id = s.technicians[m_at].id;
        return S_OK;
    });
}

STDMETHODIMP TechnicianListObject::GetFirstId(long* id) {
    return Position(8, id);
}

STDMETHODIMP TechnicianListObject::GetNextId(long* id) {
    return Position(9, id);
}

STDMETHODIMP TechnicianListObject::GetFirstName(BSTR* text) {
    if (!text)
        return E_POINTER;
    *text = nullptr;
    return Answer(Object::Technicians, 11, L"", [&](Scenario& s) {
        return m_at < s.technicians.size() ? PutText(text, s.technicians[m_at].first) : S_OK;
    });
}

STDMETHODIMP TechnicianListObject::GetLastName(BSTR* text) {
    if (!text)
        return E_POINTER;
    *text = nullptr;
    return Answer(Object::Technicians, 12, L"", [&](Scenario& s) {
        return m_at < s.technicians.size() ? PutText(text, s.technicians[m_at].last) : S_OK;
    });
}

STDMETHODIMP TechnicianListObject::GetKind(long* kind) {
    if (!kind)
        return E_POINTER;
    *kind = 0;
    return Answer(Object::Technicians, 13, L"", [&](Scenario& s) {
        if (m_at < s.technicians.size())
            *kind = s.technicians[m_at].kind;
        return S_OK;
    });
}

STDMETHODIMP ShopObject::Load() {
    return Answer(Object::Shop, 7, L"", [](Scenario&) { return S_OK; });
}

HRESULT ShopObject::Field(int slot, const wchar_t* name, BSTR* text) {
    if (!text)
        return E_POINTER;
    *text = nullptr;
    return Answer(Object::Shop, slot, L"", [&](Scenario& s) {
        auto found = s.shop.find(name);
        return found == s.shop.end() ? S_OK : PutText(text, found->second);
    });
}

HRESULT VehicleCatalogObject::Select(int slot, int list, std::vector<long> parents) {
    std::wstring args;
    for (long id : parents)
        args += (args.empty() ? L"" : L",") + Number(id);
    return Answer(Object::Catalog, slot, args, [&](Scenario& s) {
        m_entries.clear();
        m_at = 0;
        for (const CatalogEntry& entry : s.catalog[list])
            if (entry.parents == parents)
                m_entries.push_back(entry);
        return S_OK;
    });
}

const CatalogEntry* VehicleCatalogObject::Entry(Scenario&) const {
    return m_at < m_entries.size() ? &m_entries[m_at] : nullptr;
}

STDMETHODIMP VehicleCatalogObject::QueryYears() {
    return Select(7, 0, {});
}

STDMETHODIMP VehicleCatalogObject::QueryMakes(long yearId) {
    return Select(11, 1, {yearId});
}

STDMETHODIMP VehicleCatalogObject::QueryModels(long yearId, long makeId) {
    return Select(12, 2, {yearId, makeId});
}

STDMETHODIMP VehicleCatalogObject::QueryBodyStyles(long yearId, long makeId, long modelId) {
    return Select(15, 3, {yearId, makeId, modelId});
}

STDMETHODIMP VehicleCatalogObject::QueryEngines(long yearId, long makeId, long modelId,
                                                long bodyStyleId) {
    return Select(13, 4, {yearId, makeId, modelId, bodyStyleId});
}

STDMETHODIMP VehicleCatalogObject::GetName(BSTR* text) {
    if (!text)
        return E_POINTER;
    *text = nullptr;
    return Answer(Object::Catalog, 8, L"", [&](Scenario& s) {
        const CatalogEntry* entry = Entry(s);
        return entry ? PutText(text, entry->name) : S_OK;
    });
}

STDMETHODIMP VehicleCatalogObject::GetId(long* id) {
    if (!id)
        return E_POINTER;
    *id = 0;
    return Answer(Object::Catalog, 9, L"", [&](Scenario& s) {
        if (const CatalogEntry* entry = Entry(s))
            *id = entry->id;
        return S_OK;
    });
}

STDMETHODIMP VehicleCatalogObject::GetSecondNumber(long* value) {
    if (!value)
        return E_POINTER;
    *value = 0;
    return Answer(Object::Catalog, 14, L"", [&](Scenario& s) {
        if (const CatalogEntry* entry = Entry(s))
            *value = entry->second;
        return S_OK;
    });
}

STDMETHODIMP VehicleCatalogObject::MoveNext() {
    return Answer(Object::Catalog, 10, L"", [&](Scenario&) {
        if (m_at < m_entries.size())
            ++m_at;
        return S_OK;
    });
}

} // namespace kvledgerplus
