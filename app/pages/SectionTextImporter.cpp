#include "SectionTextImporter.h"

#include <iterator>

const CString* CSectionTextImporter::GetSectionText(int type) const {
    return const_cast<CSectionTextImporter*>(this)->SectionText(type);
}

CString* CSectionTextImporter::SectionText(int type) {
    CString* const texts[] = {&m_vehicle,    &m_customer, &m_repairOrder, &m_symptoms, &m_shopInfo,
                              &m_technician, &m_roNotes,  &m_dezaveDire,  &m_techNotes};
    return type >= 0 && type < static_cast<int>(std::size(texts)) ? texts[type] : nullptr;
}

void CSectionTextImporter::ClearSectionTexts() {
    // The nine texts of section types 0 (vehicle) to 8 (tech notes).
    for (int type = 0; CString* text = SectionText(type); ++type)
        text->Empty();
}
