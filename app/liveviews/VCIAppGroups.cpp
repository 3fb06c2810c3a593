#include "VCIAppGroups.h"

#include "areas/kelvarin_ids.h"

namespace {
constexpr const char* kKeys[CVCIAppGroups::kGroupCount] = {"VCIGLOBALOBDII", "VCIMODULESTATUS",
                                                           "VCIDOMESTIC", "VCIASIAN"};
constexpr UINT kCaptions[CVCIAppGroups::kGroupCount] = {
    IDS_VCI_GROUP_GLOBAL_OBD, IDS_VCI_GROUP_MODULE_STATUS, IDS_VCI_GROUP_DOMESTIC,
    IDS_VCI_GROUP_ASIAN};
} // namespace

CVCIAppGroups::CVCIAppGroups() {
    Reset();
}

void CVCIAppGroups::Reset() {
    for (int i = 0; i < kGroupCount; ++i) {
        m_groups[i].m_key = kKeys[i];
        m_groups[i].m_caption.LoadString(kCaptions[i]);
    }
    m_selection.LoadString(IDS_VCI_GROUP_NONE);
    for (int& word : m_state)
        word = 0;
}

bool CVCIAppGroups::IsEmpty() const {
    return m_state[0] == 0 && m_state[1] == 0 && m_state[2] == 0;
}

CVCIAppGroup* CVCIAppGroups::FindGroup(const CString& id) {
    for (CVCIAppGroup& group : m_groups)
        if (group.m_key.CompareNoCase(id) == 0)
            return &group;
    return nullptr;
}
