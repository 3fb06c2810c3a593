// A partner's event file made by hand through the program's own writer: the
// nine sections with a Vehicle section of the given captions and values,
// the stored document type and the ServiceInfo vehicle.
#pragma once

#include "documents/EventStorage.h"

#include <string>
#include <utility>
#include <vector>

namespace kvpartnerfile {

// The caption texts and their ids are independent: nothing here checks that they agree, and an id
// not given stays 0. WritePartnerFile puts this only into the service information, never into the
// Vehicle section.
struct Vehicle {
    std::string year, make, model, bodyStyle, engine;
    int yearId = 0, makeId = 0, modelId = 0, genericModelId = 0, bodyStyleId = 0, engineId = 0;
};

// WritePartnerFile leaves the history out, so the files it writes carry an empty ServiceHistory.
inline CServiceInfo ServiceInfoOf(const Vehicle& v, const std::string& history = "") {
    CServiceInfo info;
    info.ServiceHistory = history.c_str();
    info.Year = v.year.c_str();
    info.Make = v.make.c_str();
    info.Model = v.model.c_str();
    info.BodyStyle = v.bodyStyle.c_str();
    info.Engine = v.engine.c_str();
    info.YearId = v.yearId;
    info.MakeId = v.makeId;
    info.ModelId = v.modelId;
    info.GenericModelId = v.genericModelId;
    info.BodyStyleId = v.bodyStyleId;
    info.EngineId = v.engineId;
    return info;
}

// The Vehicle section's items: caption and value.
using Fields = std::vector<std::pair<std::string, std::string>>;

// Writes the file; false when the writer refused.
inline bool WritePartnerFile(const std::string& path, int docType, const Vehicle& vehicle,
                             const Fields& vehicleFields, const std::string& roNumber = "7001") {
    CROWInfoArray sections;
    // The array's order is the order of the sections in the file. The last two types match no
    // branch below, so they are stored as sections without items.
    const int types[] = {kROWRepairOrder, kROWVehicle,  kROWSymptoms,   kROWRONotes,  kROWCustomer,
                         kROWTechnician,  kROWShopInfo, kROWDezaveDire, kROWTechNotes};
    for (int type : types) {
        std::unique_ptr<CROWInfo> section;
        // The Vehicle section needs the extended class; the other eight types use the plain one.
        if (type == kROWVehicle)
            section = std::make_unique<CROWInfoEx>();
        else
            section = std::make_unique<CROWInfo>();
        section->Type = type;
        // The lambda holds the section by reference, so it must run before the section is moved
        // into the list at the end of the pass.
        auto add = [&](const std::string& name, const std::string& value) {
            auto item = std::make_unique<CROWItem>();
            item->Name = name.c_str();
            item->Description = value.c_str();
            section->AppendItem(std::move(item));
        };
        // The pairs are added in the order given and repeated captions are kept. An empty list
        // gives a Vehicle section with no items.
        if (type == kROWVehicle)
            for (const auto& [name, value] : vehicleFields)
                add(name, value);
        else if (type == kROWRepairOrder)
            add("RO Number", roNumber);
        else if (type == kROWRONotes)
            add("Note", "Brakes checked");
        else if (type == kROWSymptoms)
            add("Symptom", "Grinding noise");
        else if (type == kROWCustomer)
            add("Name", "Ann Fox");
        else if (type == kROWTechnician)
            add("Last Name", "Miller");
        else if (type == kROWShopInfo)
            add("Shop Name", "Demo Garage");
        sections.push_back(std::move(section));
    }
    CEventStorage storage;
    // Save works on this scratch storage, so a failure ends here, before the path is used.
    if (!storage.CreateScratchStorage())
        return false;
    CRecordItemList records;
    CDocumentPersistence layout;
    // Kept as a named local because Save takes its address.
    const CServiceInfo info = ServiceInfoOf(vehicle);
    return storage.Save(path.c_str(), records, sections, layout, docType, &info);
}

} // namespace kvpartnerfile
