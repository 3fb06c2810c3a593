// The Ashgrove file document over the LedgerPlus stand-in registered in the
// prefix: a hand-made type-3 file opens with "Body Style" and "Engine" in
// their places, its vehicle checked against the stand-in's catalogue (with
// the levels the check leaves out), Modify Vehicle keeps the document as it
// was unless a level other than the generic model changed, and a save keeps
// the file's type.
#include "shopmgmt/AGFileDocument.h"

#include "areas/shopmgmt_ids.h"
#include "dialogs/ModifyVehicleDlg.h"
#include "shell/KelvarinSettings.h"

#include "MessageBoxScript.h"
#include "PartnerEventFile.h"
#include "RegTestUtil.h"
#include "ServerRegistration.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using kvpartnerfile::Fields;
using kvpartnerfile::Vehicle;

const std::string kScenarioKey = "HKEY_CURRENT_USER\\Software\\KelvarinTest\\LedgerPlus";
const std::string kROClass = "HKEY_CLASSES_ROOT\\CLSID\\{E2817276-CEF8-4590-95B9-5FC66E74D8EA}";
const char kInvalid[] = "This file contains invalid vehicle data. Please reselect the vehicle.";
const char kNoPartner[] = "Unable to communicate with LedgerPlus.";

const std::string kCatalogue = "year 1 2004\n"
                               "make 1 10 Ford\n"
                               "model 1 10 100 0 Focus\n"
                               "body 1 10 100 200 Sedan\n"
                               "engine 1 10 100 200 300 2.0L\n";

const Vehicle kFocus{"2004", "Ford", "Focus", "Sedan", "2.0L", 1, 10, 100, 0, 200, 300};
const Fields kFourFields = {
    {"Year", "2004"}, {"Make", "Ford"}, {"Model", "Focus"}, {"Engine", "2.0L"}};

int CaptureServerMessage(LPCSTR, UINT) {
    return IDOK;
}

// The document with its dialog answered by the case.
class TestFileDocument : public CAGFileDocument {
public:
    std::function<INT_PTR(CModifyVehicleDlg&)> answer;

protected:
    INT_PTR RunModifyVehicleDialog(CModifyVehicleDlg& dialog) override {
        return answer ? answer(dialog) : IDCANCEL;
    }
};

class AGFileDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_server = std::make_unique<kvtest::ScopedServerRegistration>(LEDGERPLUS_STANDIN_PATH);
        ASSERT_TRUE(m_server->Registered());
        m_product = std::make_unique<kvtest::KeySnapshot>(
            "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin");
        m_key = std::make_unique<kvtest::KeySnapshot>(kScenarioKey);
        m_class = std::make_unique<kvtest::KeySnapshot>(kROClass);
        char temp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, temp);
        m_folder = std::string(temp) + "agfile-" + std::to_string(::GetCurrentProcessId()) + "\\";
        ::CreateDirectoryA(m_folder.c_str(), nullptr);
        m_log = m_folder + "calls.log";
        kvtest::WriteString(kScenarioKey, "Log", m_log);
        Scenario(kCatalogue);
        kvtest::ScriptedMessageBoxes::Get().Reset();
        GetAppSettings()->SetMessageHandler(CaptureServerMessage);
    }
    void TearDown() override {
        GetAppSettings()->SetMessageHandler(nullptr);
        m_class.reset();
        m_key.reset();
        m_product.reset();
        m_server.reset();
        kvtest::ScriptedMessageBoxes::Get().Reset();
    }
    // Each scenario its own file, so the stand-in loads it afresh.
    void Scenario(const std::string& text) {
        const std::string path = m_folder + "scenario-" + std::to_string(++m_count) + ".txt";
        std::ofstream(path, std::ios::binary) << text;
        kvtest::WriteString(kScenarioKey, "Scenario", path);
        ::DeleteFileA(m_log.c_str());
    }
    std::string File(const Vehicle& vehicle, const Fields& fields = kFourFields) {
        const std::string path = m_folder + "file-" + std::to_string(++m_count) + ".evn";
        EXPECT_TRUE(kvpartnerfile::WritePartnerFile(path, kEvnAshgroveFile, vehicle, fields));
        return path;
    }
    static std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (const auto& shown : kvtest::ScriptedMessageBoxes::Get().Shown())
            texts.push_back(shown.text);
        return texts;
    }
    static bool WasShown(const char* text) {
        for (const std::string& shown : Shown())
            if (shown == text)
                return true;
        return false;
    }
    static std::vector<std::string> VehicleCaptions(CAGFileDocument& doc) {
        std::vector<std::string> names;
        if (CROWInfo* vehicle = doc.FindSection(kROWVehicle))
            for (const auto& item : vehicle->Items)
                names.emplace_back(static_cast<LPCSTR>(item->Name));
        return names;
    }
    std::string Log() {
        std::ifstream in(m_log, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::unique_ptr<kvtest::ScopedServerRegistration> m_server;
    std::unique_ptr<kvtest::KeySnapshot> m_key, m_class, m_product;
    std::string m_folder, m_log;
    int m_count = 0;
};

// The catalogue check: a level is matched by id and text; a model or body
// style id of 0 leaves that level out, the engine is never looked at.
TEST_F(AGFileDocumentTest, TheStoredVehicleIsCheckedLevelByLevelAgainstTheCatalogue) {
    struct Case {
        const char* name;
        std::function<void(Vehicle&)> change;
        bool warned;
    } cases[] = {
        {"held", [](Vehicle&) {}, false},
        {"make text differs", [](Vehicle& v) { v.make = "Fjord"; }, true},
        {"year id differs", [](Vehicle& v) { v.yearId = 2; }, true},
        {"year text differs", [](Vehicle& v) { v.year = "2005"; }, true},
        {"model id unknown", [](Vehicle& v) { v.modelId = 999; }, true},
        {"model text differs", [](Vehicle& v) { v.model = "Fiesta"; }, true},
        {"model and body style id 0",
         [](Vehicle& v) {
             v.modelId = 0;
             v.model = "Anything";
             v.bodyStyleId = 0;
         },
         false},
        {"body style id 0", [](Vehicle& v) { v.bodyStyleId = 0, v.bodyStyle = "Coupe"; }, false},
        {"body style unknown", [](Vehicle& v) { v.bodyStyleId = 201; }, true},
        {"engine unknown", [](Vehicle& v) { v.engineId = 999, v.engine = "V12"; }, false},
        {"make id 0 with its text", [](Vehicle& v) { v.makeId = 0; }, true},
    };
    for (const Case& c : cases) {
        Vehicle vehicle = kFocus;
        c.change(vehicle);
        const std::string path = File(vehicle);
        kvtest::ScriptedMessageBoxes::Get().Reset();
        auto doc = std::make_unique<TestFileDocument>();
        EXPECT_TRUE(doc->OnOpenDocument(path.c_str())) << c.name;
        EXPECT_EQ(WasShown(kInvalid), c.warned) << c.name;
        EXPECT_FALSE(WasShown(kNoPartner)) << c.name;
        EXPECT_FALSE(doc->IsModified()) << c.name << ": the warning changes nothing";
        doc->OnCloseDocument();
        doc.release(); // the close deleted it
    }
}

// A file without a year opens without asking the partner anything.
TEST_F(AGFileDocumentTest, AFileWithoutAYearIsNotChecked) {
    Vehicle vehicle = kFocus;
    vehicle.year.clear();
    vehicle.make = "Nowhere";
    const std::string path = File(vehicle);
    Scenario(kCatalogue);
    auto doc = std::make_unique<TestFileDocument>();
    ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(Log().find("catalog "), std::string::npos) << Log();
}

// Without the partner the check says so and the file stays open unchanged.
TEST_F(AGFileDocumentTest, WithoutThePartnerTheCheckSaysItCannotCommunicate) {
    Scenario(kCatalogue + "fault ro 0 0 0x80004005\n");
    const std::string path = File(kFocus);
    auto doc = std::make_unique<TestFileDocument>();
    ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
    EXPECT_TRUE(WasShown(kNoPartner));
    EXPECT_FALSE(WasShown(kInvalid));
    EXPECT_STREQ(doc->GetServiceInfo().Make, "Ford");
}

// "Body Style" and "Engine" come to the fourth and fifth places of the
// file's Vehicle section; what stands there already stays.
TEST_F(AGFileDocumentTest, TheVehicleSectionGetsBodyStyleAndEngineInTheirPlaces) {
    struct Case {
        std::vector<std::string> stored, expected;
    } cases[] = {
        {{"Year", "Make", "Model", "Engine"}, {"Year", "Make", "Model", "Body Style", "Engine"}},
        {{"Year", "Make"}, {"Year", "Make", "Body Style", "Engine"}},
        {{"Year", "Make", "Model", "VIN", "License"},
         {"Year", "Make", "Model", "Body Style", "Engine", "VIN", "License"}},
        {{"Year", "Make", "Model", "Body Style", "Engine", "VIN"},
         {"Year", "Make", "Model", "Body Style", "Engine", "VIN"}},
    };
    for (const Case& c : cases) {
        Fields fields;
        for (const std::string& name : c.stored)
            fields.emplace_back(name, name == "Engine" ? "2.0L" : "");
        const std::string path = File(kFocus, fields);
        auto doc = std::make_unique<TestFileDocument>();
        ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
        EXPECT_EQ(VehicleCaptions(*doc), c.expected);
        // The stored engine keeps its value in its new place.
        if (c.stored.size() == 4 && c.stored[3] == "Engine")
            EXPECT_STREQ(doc->FindSection(kROWVehicle)->GetItemAt(4)->Description, "2.0L");
    }
}

// A save writes stored type 3, so the file opens with its template again;
// the plain service file keeps type 2.
TEST_F(AGFileDocumentTest, ASaveKeepsTheAshgroveType) {
    const std::string path = File(kFocus);
    auto doc = std::make_unique<TestFileDocument>();
    ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
    const std::string saved = m_folder + "saved.evn";
    ASSERT_TRUE(doc->OnSaveDocument(saved.c_str()));
    // The document lets the file go when it closes.
    doc->OnCloseDocument();
    doc.release();
    int type = 0;
    ASSERT_EQ(ReadEvnDocumentType(saved.c_str(), type), S_OK);
    EXPECT_EQ(type, kEvnAshgroveFile);

    auto plain = std::make_unique<CKvServiceFileDocument>();
    ASSERT_TRUE(plain->OnOpenDocument(path.c_str()));
    const std::string service = m_folder + "service.evn";
    ASSERT_TRUE(plain->OnSaveDocument(service.c_str()));
    plain->OnCloseDocument();
    plain.release();
    ASSERT_EQ(ReadEvnDocumentType(service.c_str(), type), S_OK);
    EXPECT_EQ(type, kEvnServiceFile);
}

// Modify Vehicle: only a change of year, make, model, body style or engine
// changes the document; the generic model alone does not.
TEST_F(AGFileDocumentTest, ModifyVehicleChangesTheDocumentOnlyForARealChange) {
    const std::string path = File(kFocus);
    auto doc = std::make_unique<TestFileDocument>();
    ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
    doc->GetServiceInfo().ServiceHistory = "viewer state";
    int shownIds[6] = {};
    doc->answer = [&](CModifyVehicleDlg& dialog) {
        shownIds[0] = dialog.m_nMakeId;
        shownIds[1] = dialog.m_nModelId;
        shownIds[2] = dialog.m_nModelSecondId;
        shownIds[3] = dialog.m_nBodyStyleId;
        shownIds[4] = dialog.m_nEngineId;
        shownIds[5] = dialog.GetYear() == "2004";
        dialog.m_nYearId = 1;
        dialog.m_nModelSecondId = 77;
        return IDOK;
    };
    EXPECT_FALSE(doc->OnModifyVehicle());
    EXPECT_EQ(std::vector<int>(shownIds, shownIds + 6), (std::vector<int>{10, 100, 0, 200, 300, 1}))
        << "the dialog starts from the stored vehicle";
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetServiceInfo().GenericModelId, 0);
    EXPECT_STREQ(doc->GetServiceInfo().ServiceHistory, "viewer state");

    doc->answer = [](CModifyVehicleDlg&) { return IDCANCEL; };
    EXPECT_FALSE(doc->OnModifyVehicle());
    EXPECT_FALSE(doc->IsModified());

    doc->answer = [](CModifyVehicleDlg& dialog) {
        dialog.SetYear("2004");
        dialog.m_nYearId = 1;
        dialog.m_nEngineId = 301;
        dialog.m_nModelSecondId = 5;
        return IDOK;
    };
    EXPECT_TRUE(doc->OnModifyVehicle());
    EXPECT_TRUE(doc->IsModified());
    const CServiceInfo& info = doc->GetServiceInfo();
    EXPECT_EQ(info.EngineId, 301);
    EXPECT_EQ(info.GenericModelId, 5) << "all six ids take the dialog's values";
    EXPECT_STREQ(info.ServiceHistory, "") << "the saved state was of the old vehicle";
    EXPECT_STREQ(doc->FindSection(kROWVehicle)->GetItemAt(0)->Description, "2004");

    // Without the partner nothing is asked and nothing changes.
    Scenario(kCatalogue + "fault ro 0 0 0x80004005\n");
    kvtest::ScriptedMessageBoxes::Get().Reset();
    bool asked = false;
    doc->answer = [&](CModifyVehicleDlg&) {
        asked = true;
        return IDOK;
    };
    EXPECT_FALSE(doc->OnModifyVehicle());
    EXPECT_FALSE(asked);
    EXPECT_TRUE(WasShown(kNoPartner));
}

} // namespace
