// The partner's repair-order browser state, below the partner's own prefix of
// the product key: frame placement, list view columns, parts-and-labor
// columns and the last search.
#include "KelvarinSettings.h"

#include "NumberedValues.h"
#include "RegistryKey.h"
#include "SettingsNames.h"
#include "ShopSettingsNames.h"

#include <algorithm>
#include <iterator>

namespace {

// One width per column, used when no column state is stored; there are nine entries, so at most
// nine sort order slots are filled along with them.
const int kDefaultColumnWidths[] = {53, 90, 153, 60, 37, 119, 119, 71, 70};

CString ReadText(CRegistryKey& key, LPCSTR name) {
    CString text;
    if (!key.QueryString(name, text))
        text.Empty();
    return text;
}

// The cast undoes the one in SetROSearchCriteria: -1 is stored as 4294967295 and comes back as -1.
// A missing value reads as 0, the same as a stored 0.
int ReadNumber(CRegistryKey& key, LPCSTR name) {
    DWORD value = 0;
    return key.QueryDWORD(name, value) ? static_cast<int>(value) : 0;
}

} // namespace

void CKelvarinSettings::GetShopWindowPlacement(CString& placement) const {
    ReadMachineString(m_strShopKey, kvreg::kROBrowserState, placement);
}

BOOL CKelvarinSettings::SetShopWindowPlacement(LPCSTR placement) const {
    return WriteMachineString(m_strShopKey, kvreg::kROBrowserState, placement);
}

// Three outcomes, all TRUE: without the key or its count, the default widths and sort order 1;
// with a count of 0, no widths and sortOrders untouched; otherwise what is stored. sortColumn is
// -1 unless one was read.
BOOL CKelvarinSettings::GetListViewColumnState(CList<int, int>& widths, int* sortOrders,
                                               int sortOrderSlots, int& sortColumn) const {
    sortColumn = -1;
    widths.RemoveAll();
    // A null array counts as one without slots, so no later step writes through it.
    if (!sortOrders)
        sortOrderSlots = 0;
    CRegistryKey key;
    DWORD count = 0;
    if (!key.Open(MachineKey(m_strListViewInfoKey), nullptr, KEY_ALL_ACCESS) ||
        !key.QueryDWORD(kvreg::kCount, count)) {
        for (size_t i = 0; i < std::size(kDefaultColumnWidths); ++i) {
            widths.AddTail(kDefaultColumnWidths[i]);
            if (static_cast<int>(i) < sortOrderSlots)
                sortOrders[i] = 1;
        }
        return TRUE;
    }
    if (count == 0)
        return TRUE;
    // Widths and sort orders are looked up separately because either may have gaps. Widths at 1
    // and 3 with orders at 2 and 3 give columns 1, 2 and 3, each once.
    std::vector<DWORD> columns = FindNumberedValues(key, kvshop::kWidth, count);
    std::vector<DWORD> sorted = FindNumberedValues(key, kvshop::kSortOrder, count);
    columns.insert(columns.end(), sorted.begin(), sorted.end());
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    for (DWORD n : columns) {
        DWORD value = 0;
        if (key.QueryDWORD(NumberedValueName(kvshop::kWidth, n), value))
            widths.AddTail(static_cast<int>(value));
        // Only the slots the caller's array has; a missing order leaves its
        // slot as it was.
        if (n <= static_cast<DWORD>(std::max(sortOrderSlots, 0)) &&
            key.QueryDWORD(NumberedValueName(kvshop::kSortOrder, n), value))
            sortOrders[n - 1] = static_cast<int>(value);
    }
    // Read as a signed number, so that a stored 4294967295 gives back the -1 that
    // SetListViewColumnState was passed.
    LONG column = -1;
    sortColumn = key.QueryDWORD(kvshop::kSortColumn, column) ? static_cast<int>(column) : -1;
    return TRUE;
}

void CKelvarinSettings::SetListViewColumnState(const CList<int, int>& widths, const int* sortOrders,
                                               int sortOrderSlots, int sortColumn) const {
    // Nothing is written for an empty list, not even sortColumn, so the earlier state stays.
    if (widths.IsEmpty())
        return;
    if (!sortOrders)
        sortOrderSlots = 0;
    CRegistryKey key;
    if (!key.Create(MachineKey(m_strListViewInfoKey)))
        return;
    if (key.SetDWORD(kvreg::kCount, static_cast<DWORD>(widths.GetCount()))) {
        DWORD n = 1;
        for (POSITION pos = widths.GetHeadPosition(); pos; ++n) {
            key.SetDWORD(NumberedValueName(kvshop::kWidth, n),
                         static_cast<DWORD>(widths.GetNext(pos)));
            // The clamp comes before the cast: a slot count of -1 would otherwise turn into
            // 4294967295 and let every n index sortOrders. With 3 slots and 5 widths, only orders
            // 1 to 3 are stored.
            if (n <= static_cast<DWORD>(std::max(sortOrderSlots, 0)))
                key.SetDWORD(NumberedValueName(kvshop::kSortOrder, n),
                             static_cast<DWORD>(sortOrders[n - 1]));
        }
    }
    key.SetDWORD(kvshop::kSortColumn, static_cast<DWORD>(sortColumn));
}

// Unlike GetListViewColumnState there are no defaults here: FALSE with an empty list leaves the
// widths to the caller.
BOOL CKelvarinSettings::GetListViewColumnWidths(CList<int, int>& widths) const {
    widths.RemoveAll();
    CRegistryKey key;
    DWORD count = 0;
    if (!key.Open(MachineKey(m_strPartsLaborKey), nullptr, KEY_ALL_ACCESS) ||
        !key.QueryDWORD(kvreg::kCount, count) || count == 0)
        return FALSE;
    // Ends at the first gap: with a count of 5 and widths at 1, 2 and 4, the list gets two. This
    // also keeps a count far above the stored widths from being walked to its end.
    for (DWORD n = 1; n <= count; ++n) {
        DWORD width = 0;
        if (!key.QueryDWORD(NumberedValueName(kvshop::kWidth, n), width))
            break;
        widths.AddTail(static_cast<int>(width));
    }
    return TRUE;
}

void CKelvarinSettings::SetListViewColumnWidths(const CList<int, int>& widths) const {
    if (widths.IsEmpty())
        return;
    CRegistryKey key;
    if (!key.Create(MachineKey(m_strPartsLaborKey)))
        return;
    // Without the new count the widths are not touched, so the old count and the old widths still
    // go together.
    if (!key.SetDWORD(kvreg::kCount, static_cast<DWORD>(widths.GetCount())))
        return;
    DWORD n = 1;
    for (POSITION pos = widths.GetHeadPosition(); pos; ++n)
        key.SetDWORD(NumberedValueName(kvshop::kWidth, n), static_cast<DWORD>(widths.GetNext(pos)));
}

// criteria keeps the caller's values when the key does not open. Once it is open, each field read
// here is overwritten, with empty text or 0 where the value is missing.
void CKelvarinSettings::GetROSearchCriteria(CROSearchCriteria& criteria) const {
    CRegistryKey key;
    if (!key.Open(MachineKey(m_strShopSearchKey), nullptr, KEY_ALL_ACCESS))
        return;
    criteria.m_nInvoiceNumber = ReadNumber(key, kvshop::kInvoiceNumber);
    criteria.m_strVehicleYear = ReadText(key, kvshop::kVehicleYear);
    criteria.m_strVehicleMake = ReadText(key, kvshop::kVehicleMake);
    criteria.m_strVehicleModel = ReadText(key, kvshop::kVehicleModel);
    criteria.m_strBodyStyle = ReadText(key, kvshop::kVehicleBodyStyle);
    criteria.m_strEngine = ReadText(key, kvshop::kVehicleEngine);
    criteria.m_strLicense = ReadText(key, kvshop::kLicense);
    criteria.m_strSymptom = ReadText(key, kvshop::kSymptom);
    criteria.m_strStartDate = ReadText(key, kvshop::kStartDate);
    criteria.m_strEndDate = ReadText(key, kvshop::kEndDate);
    criteria.m_nSearchType = ReadNumber(key, kvshop::kSearchType);
    criteria.m_nOrderType = ReadNumber(key, kvshop::kOrderType);
    // The technician of the last search is not restored.
}

void CKelvarinSettings::SetROSearchCriteria(const CROSearchCriteria& criteria) const {
    CRegistryKey key;
    if (!key.Create(MachineKey(m_strShopSearchKey)))
        return;
    key.SetDWORD(kvshop::kInvoiceNumber, static_cast<DWORD>(criteria.m_nInvoiceNumber));
    key.SetString(kvshop::kVehicleYear, criteria.m_strVehicleYear);
    key.SetString(kvshop::kVehicleMake, criteria.m_strVehicleMake);
    key.SetString(kvshop::kVehicleModel, criteria.m_strVehicleModel);
    key.SetString(kvshop::kVehicleBodyStyle, criteria.m_strBodyStyle);
    key.SetString(kvshop::kVehicleEngine, criteria.m_strEngine);
    key.SetString(kvshop::kLicense, criteria.m_strLicense);
    key.SetString(kvshop::kSymptom, criteria.m_strSymptom);
    key.SetString(kvshop::kStartDate, criteria.m_strStartDate);
    key.SetString(kvshop::kEndDate, criteria.m_strEndDate);
    key.SetDWORD(kvshop::kSearchType, static_cast<DWORD>(criteria.m_nSearchType));
    key.SetDWORD(kvshop::kOrderType, static_cast<DWORD>(criteria.m_nOrderType));
    // Stored only; GetROSearchCriteria leaves m_nTechId as the caller had it.
    key.SetDWORD(kvshop::kTechId, static_cast<DWORD>(criteria.m_nTechId));
}
