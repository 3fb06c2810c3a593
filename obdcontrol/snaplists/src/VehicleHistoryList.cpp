/*
 * Keeps a bounded list of past vehicles and turns it into menu entries. The list owns the items it
 * is given, and the lookups hand out raw pointers into it. AppendMenuItems asks MenuText for the
 * text at each index, and MenuText scans the whole list before it picks columns, so one entry's
 * text depends on the others. GetFirst and GetNext share one cursor, so two walks cannot be
 * interleaved.
 */
#include "obdsnaplists/VehicleHistoryList.h"

#include "obdsnaplists/MessageDialogIds.h"

#include "obdshared/ComHelpers.h"

namespace obdcontrol {

namespace {

constexpr std::size_t kVinWidth = 17;
constexpr std::size_t kMaxText = 47;
// A DATE counts days, so 0.01 is about 14 minutes past the zero date; a stamp at or below it
// counts as no time at all.
constexpr DATE kNoTimeStamp = 0.01;

// Inserts by command, the item's own id as the reference; a menu without
// that item takes it at its end.
void InsertItem(HMENU menu, MENUITEMINFOW& item) {
    if (!::InsertMenuItemW(menu, item.wID, FALSE, &item))
        ::InsertMenuItemW(menu, static_cast<UINT>(::GetMenuItemCount(menu)), TRUE, &item);
}

} // namespace

// A null item, or one offered to a full list, is dropped without notice and destroyed with the
// parameter. MenuText relies on there being no nulls when it dereferences the elements.
void CVehicleHistoryList::Add(std::unique_ptr<CVehicleHistoryItem> item) {
    if (item && m_items.size() < kCapacity)
        m_items.push_back(std::move(item));
}

CVehicleHistoryItem* CVehicleHistoryList::GetItem(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= m_items.size())
        return nullptr;
    return m_items[static_cast<std::size_t>(index)].get();
}

CVehicleHistoryItem* CVehicleHistoryList::GetFirst() {
    m_cursor = 0;
    return GetNext();
}

CVehicleHistoryItem* CVehicleHistoryList::GetNext() {
    if (m_cursor >= m_items.size())
        return nullptr;
    return m_items[m_cursor++].get();
}

CWString CVehicleHistoryList::MenuText(int index) const {
    const CVehicleHistoryItem* entry = GetItem(index);
    if (!entry)
        return CWString();
    // The columns are chosen for the list as a whole. If one entry has a vehicle description, an
    // entry with just a customer shows neither its customer nor its date.
    bool anyVin = false, anyVehicle = false, anyCustomer = false, anyDate = false;
    for (const auto& e : m_items) {
        anyVin = anyVin || !e->vin.empty();
        anyVehicle = anyVehicle || !e->vehicleDescription.empty();
        anyCustomer = anyCustomer || !e->customerDescription.empty();
        anyDate = anyDate || e->timeStamp > kNoTimeStamp;
    }
    std::wstring text;
    auto append = [&text](const std::wstring& piece) {
        if (piece.empty())
            return;
        if (!text.empty())
            text += L"  ";
        text += piece;
    };
    // Padding lines up the next column: a 5-character VIN gets 12 spaces. With the two-space gap
    // that column starts after 19 characters, which leaves 28 of the 47 for it.
    if (anyVin && !entry->vin.empty())
        text = (entry->vin + std::wstring(kVinWidth, L' ')).substr(0, kVinWidth);
    if (anyVehicle) {
        append(entry->vehicleDescription);
    } else if (anyCustomer) {
        append(entry->customerDescription);
    } else if (anyDate && entry->timeStamp > kNoTimeStamp) {
        CWString date;
        if (FormatVariantDate(entry->timeStamp, date))
            append(date);
    }
    if (text.size() > kMaxText)
        text.resize(kMaxText);
    return CWString(text);
}

void CVehicleHistoryList::AppendMenuItems(BOOL addHeader, BOOL enableHeader, HMENU* menu) const {
    if (!menu || !*menu)
        return;
    if (addHeader) {
        CWString header(IDS_MOST_RECENT_VEHICLE);
        MENUITEMINFOW item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_STATE | MIIM_ID | MIIM_TYPE;
        item.fType = MFT_STRING;
        item.fState = enableHeader ? MFS_ENABLED : (MFS_DISABLED | MFS_GRAYED);
        item.wID = ID_MOST_RECENT_VEHICLE;
        item.dwTypeData = header.data();
        InsertItem(*menu, item);
    }
    UINT command = ID_RECENT_VEHICLE_FIRST;
    for (int k = 0; k < Count(); ++k) {
        const CWString text = MenuText(k);
        if (text.empty())
            continue;
        wchar_t buffer[260] = {};
        int copied = 0;
        text.CopyToBuffer(buffer, 260, &copied);
        MENUITEMINFOW item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_CHECKMARKS | MIIM_TYPE | MIIM_DATA;
        item.fType = MFT_STRING;
        item.fState = MFS_ENABLED;
        // The command advances just for entries that have text, while the item data keeps the list
        // index. If entry 1 is blank, entry 2 gets the first command plus 1 but carries 2.
        item.wID = command++;
        item.dwItemData = static_cast<ULONG_PTR>(k);
        item.dwTypeData = buffer;
        InsertItem(*menu, item);
    }
}

} // namespace obdcontrol
