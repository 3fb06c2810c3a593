// The repair-order viewer's row names and the shop information, machine-wide
// below the product key.
#include "KelvarinSettings.h"

#include "NumberedValues.h"
#include "ROBrowserSettings.h"
#include "RegistryKey.h"
#include "SettingsNames.h"
#include "SettingsServices.h"
#include "ShopSettingsNames.h"
#include "areas/style_ids.h"

#include <iterator>

namespace {

// Resource ids of the captions used while the registry holds no count for a section; their order
// here is the order of the rows.
const UINT kVehicleDefaults[] = {
    IDS_KV_FIELD_YEAR, IDS_KV_FIELD_MAKE,    IDS_KV_FIELD_MODEL,       IDS_KV_FIELD_ENGINE,
    IDS_KV_FIELD_VIN,  IDS_KV_FIELD_LICENSE, IDS_KV_FIELD_ODOMETER_IN, IDS_KV_FIELD_WRITTEN_BY};
const UINT kROInfoDefaults[] = {IDS_KV_FIELD_RO_NUMBER, IDS_KV_FIELD_HAT,
                                IDS_KV_FIELD_PROMISED,  IDS_KV_FIELD_SCHEDULED,
                                IDS_KV_FIELD_WRITER,    IDS_KV_FIELD_REFERENCE_NUMBER};
const UINT kCustomerDefaults[] = {
    IDS_KV_FIELD_LAST_NAME,  IDS_KV_FIELD_FIRST_NAME, IDS_KV_FIELD_STREET,
    IDS_KV_FIELD_CITY,       IDS_KV_FIELD_STATE,      IDS_KV_FIELD_ZIP_CODE,
    IDS_KV_FIELD_HOME_PHONE, IDS_KV_FIELD_WORK_PHONE, IDS_KV_FIELD_EMAIL_ADDRESS};
const UINT kNotesDefaults[] = {IDS_KV_FIELD_NOTE_1, IDS_KV_FIELD_NOTE_2, IDS_KV_FIELD_NOTE_3};
const UINT kShopInfoDefaults[] = {IDS_KV_FIELD_SHOP_NAME, IDS_KV_FIELD_STREET,
                                  IDS_KV_FIELD_CITY,      IDS_KV_FIELD_STATE,
                                  IDS_KV_FIELD_ZIP_CODE,  IDS_KV_FIELD_PHONE_NUMBER};
constexpr int kSymptomRows = 6;

// Tells a missing count from a stored zero through present, since both return 0.
// GetROBrowserShopInfo falls back to its defaults for the first and gives empty lists for the
// second.
DWORD ReadCount(CRegistryKey& key, bool& present) {
    DWORD count = 0;
    present = key.QueryDWORD(kvreg::kCount, count) != FALSE;
    return present ? count : 0;
}

} // namespace

BOOL GetDefaultSymptomFields(CStringArray& names) {
    names.RemoveAll();
    for (int n = 1; n <= kSymptomRows; ++n) {
        CString name;
        name.FormatMessage(IDS_KV_FIELD_SYMPTOM_N, n);
        names.Add(name);
    }
    return TRUE;
}

// Only the count decides: a key without one counts as no list, while a stored count of 0 is a
// list, so GetFieldList does not go back to the defaults for it.
BOOL CKelvarinSettings::HasFieldList(LPCSTR subKey) const {
    CRegistryKey key;
    DWORD count = 0;
    return key.Open(MachineKey(subKey), nullptr, KEY_READ) && key.QueryDWORD(kvreg::kCount, count);
}

// With a count of 5 and names stored under 1, 2, 4 and 7, names gets those of 1, 2 and 4. FALSE
// means names is empty, whether the key, the count or all the names are missing.
BOOL CKelvarinSettings::ReadFieldList(LPCSTR subKey, CStringArray& names) const {
    names.RemoveAll();
    CRegistryKey key;
    if (!key.Open(MachineKey(subKey), nullptr, KEY_READ))
        return FALSE;
    bool present = false;
    const DWORD count = ReadCount(key, present);
    // A name that is missing is skipped; the others keep their order.
    for (DWORD n : FindNumberedValues(key, kvshop::kName, count)) {
        CString name;
        if (key.QueryString(NumberedValueName(kvshop::kName, n), name))
            names.Add(name);
    }
    return !names.IsEmpty();
}

// The count goes first, and if it cannot be stored the names already there are left alone. An
// empty list stores a count of 0, after which GetFieldList gives FALSE and no rows, not the
// defaults.
void CKelvarinSettings::WriteFieldList(LPCSTR subKey, const CStringArray& names) const {
    CRegistryKey key;
    if (!key.Create(MachineKey(subKey)))
        return;
    // Names of an earlier, longer list stay behind "Count" and are ignored.
    if (!key.SetDWORD(kvreg::kCount, static_cast<DWORD>(names.GetSize())))
        return;
    for (INT_PTR i = 0; i < names.GetSize(); ++i)
        key.SetString(NumberedValueName(kvshop::kName, static_cast<DWORD>(i + 1)), names[i]);
}

// The choice is all or nothing: a stored list is never filled up from the defaults, even if some
// or all of its names are missing, and only a stored list can give FALSE.
BOOL CKelvarinSettings::GetFieldList(LPCSTR subKey, const UINT* defaults, size_t defaultCount,
                                     CStringArray& names) const {
    if (HasFieldList(subKey))
        return ReadFieldList(subKey, names);
    names.RemoveAll();
    for (size_t i = 0; i < defaultCount; ++i)
        names.Add(LoadShellString(defaults[i]));
    return TRUE;
}

BOOL CKelvarinSettings::GetROBrowserVehicleFields(CStringArray& names) const {
    return GetFieldList(kvshop::kVehicleFields, kVehicleDefaults, std::size(kVehicleDefaults),
                        names);
}

void CKelvarinSettings::SetROBrowserVehicleFields(const CStringArray& names) const {
    WriteFieldList(kvshop::kVehicleFields, names);
}

BOOL CKelvarinSettings::GetROBrowserROInfoFields(CStringArray& names) const {
    return GetFieldList(kvshop::kROInfoFields, kROInfoDefaults, std::size(kROInfoDefaults), names);
}

void CKelvarinSettings::SetROBrowserROInfoFields(const CStringArray& names) const {
    WriteFieldList(kvshop::kROInfoFields, names);
}

BOOL CKelvarinSettings::GetROBrowserCustomerFields(CStringArray& names) const {
    return GetFieldList(kvshop::kCustomerFields, kCustomerDefaults, std::size(kCustomerDefaults),
                        names);
}

void CKelvarinSettings::SetROBrowserCustomerFields(const CStringArray& names) const {
    WriteFieldList(kvshop::kCustomerFields, names);
}

void CKelvarinSettings::SetROBrowserSymptomsFields(const CStringArray& names) const {
    WriteFieldList(kvshop::kSymptomsFields, names);
}

BOOL CKelvarinSettings::GetROBrowserNotesFields(CStringArray& names) const {
    return GetFieldList(kvshop::kNotesFields, kNotesDefaults, std::size(kNotesDefaults), names);
}

void CKelvarinSettings::SetROBrowserNotesFields(const CStringArray& names) const {
    WriteFieldList(kvshop::kNotesFields, names);
}

// names and values are parallel: entry i of one belongs to entry i of the other, so rows are added
// to or left out of both together.
BOOL CKelvarinSettings::GetROBrowserShopInfo(CStringArray& names, CStringArray& values) const {
    names.RemoveAll();
    values.RemoveAll();
    // The partner systems store these two with the shop; they are not
    // printed as shop information.
    const CString email = LoadShellString(IDS_KV_FIELD_EMAIL_ADDRESS);
    const CString webSite = LoadShellString(IDS_KV_FIELD_WEB_SITE);
    CRegistryKey key;
    bool present = false;
    DWORD count = 0;
    if (key.Open(MachineKey(kvshop::kShopInfo), nullptr, KEY_READ))
        count = ReadCount(key, present);
    // Still false when the key did not open or has no count. A stored count of 0 passes on to the
    // loop and gives two empty lists, with TRUE as well.
    if (!present) {
        for (UINT id : kShopInfoDefaults) {
            names.Add(LoadShellString(id));
            values.Add("");
        }
        return TRUE;
    }
    for (DWORD n : FindNumberedValues(key, kvshop::kName, count)) {
        CString name;
        CString value;
        // Both halves must be readable; a name added without its value would shift the later
        // values against their names.
        if (!key.QueryString(NumberedValueName(kvshop::kName, n), name) ||
            !key.QueryString(NumberedValueName(kvshop::kValue, n), value))
            continue;
        if (name == email || name == webSite)
            continue;
        names.Add(name);
        values.Add(value);
    }
    return TRUE;
}

void CKelvarinSettings::SetROBrowserShopInfo(const CStringArray& names,
                                             const CStringArray& values) const {
    // Refused before the key is created, so a mismatch leaves the stored information as it was;
    // the loop below indexes values by the size of names.
    if (names.GetSize() != values.GetSize())
        return;
    CRegistryKey key;
    if (!key.Create(MachineKey(kvshop::kShopInfo)))
        return;
    // Written before the rows. With fewer rows than before, the old ones beyond the new count stay
    // in the key, and GetROBrowserShopInfo passes over them.
    if (!key.SetDWORD(kvreg::kCount, static_cast<DWORD>(names.GetSize())))
        return;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        const DWORD n = static_cast<DWORD>(i + 1);
        key.SetString(NumberedValueName(kvshop::kName, n), names[i]);
        key.SetString(NumberedValueName(kvshop::kValue, n), values[i]);
    }
}
