#include "ROWInfo.h"

#include "areas/kelvarin_ids.h"

CROWInfo& CROWInfo::operator=(const CROWInfo& other) {
    if (this == &other)
        return *this;
    RemoveAllItems();
    Type = other.Type;
    for (const auto& item : other.Items)
        Items.push_back(std::make_unique<CROWItem>(*item));
    Section = other.Section;
    ExpandedState = other.ExpandedState;
    Editable = other.Editable;
    HasContextMenu = other.HasContextMenu;
    return *this;
}

CString CROWInfo::GetCaption() const {
    static constexpr UINT kCaptions[] = {
        IDS_SECTION_VEHICLE,  IDS_SECTION_CUSTOMER,   IDS_SECTION_REPAIR_ORDER,
        IDS_SECTION_SYMPTOMS, IDS_SECTION_SHOP_INFO,  IDS_SECTION_TECHNICIAN,
        IDS_SECTION_RO_NOTES, IDS_SECTION_DEZAVEDIRE, IDS_SECTION_TECH_NOTES};
    CString caption;
    if (Type >= 0 && Type < static_cast<int>(std::size(kCaptions)))
        caption.LoadString(kCaptions[Type]);
    return caption;
}

void CROWInfo::RemoveAllItems() {
    while (!Items.empty())
        Items.pop_front();
}

CROWItem* CROWInfo::GetItemAt(int position) const {
    if (position < 0)
        return nullptr;
    for (const auto& item : Items)
        if (position-- == 0)
            return item.get();
    return nullptr;
}

CROWItem& CROWInfo::AppendItem(std::unique_ptr<CROWItem> item) {
    Items.push_back(std::move(item));
    return *Items.back();
}
