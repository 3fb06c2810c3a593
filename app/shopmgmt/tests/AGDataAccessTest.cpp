// The Ashgrove data access, item tree and RO line items against the
// LedgerPlus stand-in registered in the prefix, each case with a scenario of
// its own; the stand-in's call log shows what reached the partner.
#include "shell/KelvarinSettings.h"
#include "shopmgmt/AGDataAccess.h"
#include "shopmgmt/AGROBrowserView.h"
#include "shopmgmt/AGROItemTree.h"
#include "shopmgmt/AGROLineItems.h"
#include "shopmgmt/AGROSections.h"
#include "shopmgmt/ROSearchWorker.h"
#include "areas/shopmgmt_ids.h"
#include "shopmgmt/AGServerError.h"

#include "RegTestUtil.h"
#include "ServerRegistration.h"

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kScenarioKey = "HKEY_CURRENT_USER\\Software\\KelvarinTest\\LedgerPlus";
// The class key behind the RO object. One case deletes it and another points it at a different
// DLL, so SetUp snapshots it as well.
const std::string kROClass = "HKEY_CLASSES_ROOT\\CLSID\\{E2817276-CEF8-4590-95B9-5FC66E74D8EA}";

// Global because the message handler is a plain function with no context argument. SetUp empties
// it, and a case that expects a second round of messages clears it in between.
std::vector<std::string> g_messages;
// Stands in for the message box: it records the text and answers IDOK at once, so no case waits
// for a user. Installed in SetUp and removed in TearDown.
int CaptureMessage(LPCSTR text, UINT) {
    g_messages.emplace_back(text);
    return IDOK;
}

// Turns an absolute Unix path into one the registry can name, on the drive where a Wine prefix
// shows the Unix root: "/opt/x.dll" becomes "Z:\opt\x.dll". The argument is taken by value and
// changed in place.
std::string WindowsPath(std::string path) {
    for (char& c : path)
        if (c == '/')
            c = '\\';
    // No separator is added, so the path has to begin with a slash of its own.
    return "Z:" + path;
}

// GetTempPathA ends its answer with a backslash, so the name is appended directly. If the call
// fails, the zeroed buffer leaves the bare name, relative to the current folder.
std::string TempPath(const char* name) {
    char folder[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + name;
}

// The default scenario, with edge cases the expectations count on: tabs and stray blanks to be
// cleaned, a year with id 0 ahead of a further year, an RO numbered 0, one of order type 4, and RO
// 4, which reports 99 as its current handle. Changing a row or its blanks changes results in
// several cases.
const char kShop[] = R"(
shop Number = 77
shop Name = 	Demo Garage 
shop Phone = 555-0100
technician 7 3 Pat|Miller
technician 8 3 |Chan
technician 9 3 Lee|
technician 10 3 |
technician 11 2 Robin|Desk
year 1 2004
year 2 2008
year 0 Hidden
year 3 2010
make 1 10   Ford  
model 1 10 100 5 F-150
model 1 10 101 6 Ranger
body 1 10 100 200 Pickup
engine 1 10 100 200 300 V8
ro 1 5001 2
  customer = John Smith|Smith|John|1 Oak	St|Springfield|IL|62701|555-1|555-2|j@x
  vehicle = 2004|Ford|F-150|V8|XL|U-12|ABC123|1FT000001|Pickup|2004 Ford F-150
  vehicleids = 5000 1 10 100 4 200 300
  odometer = 0 81210
  texts = 12|PO-77|Dana
  scheduled = 2024-03-05 14:30
  promised = 2024-03-06 08:05
  technicians = 7
  line = 0|Brake pads|2|BP-100|P|12.5|1234.5678|0|4|1||||0|0
  line = 1|Replace pads|0||L|120|0|1.5|0|0|7 8||||0
  line = 5||||||||||||Customer waits|3|1
ro 2 0 2
  technicians = 8
ro 3 5003 4
  technicians = 7
ro 4 5004 2
  currenthandle = 99
history 1 5001^03/05/2024^81200^0^Brake pads
history 1 4990^11/02/2023^76000^1^Oil change
)";

class AGFixture : public ::testing::Test {
protected:
    // The order matters: COM before any server object, the registration before the snapshot of the
    // class key, and the snapshot of the scenario key before its values are written.
    void SetUp() override {
        ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // Registered anew for each case and held for its whole length. The ASSERT below ends SetUp
        // on failure; the test body is then skipped, while TearDown still runs and finds the later
        // pointers null.
        m_server = std::make_unique<kvtest::ScopedServerRegistration>(LEDGERPLUS_STANDIN_PATH);
        ASSERT_TRUE(m_server->Registered());
        // The program's own keys (imported technicians among them) are put
        // back after the case: a later program start in this slot would
        // find the partner's users otherwise.
        m_product = std::make_unique<kvtest::KeySnapshot>(
            "HKEY_LOCAL_MACHINE\\Software\\Darnovel\\Kelvarin");
        // Taken before Log and Scenario are written, so what it holds is the key's state from
        // before the case.
        m_key = std::make_unique<kvtest::KeySnapshot>(kScenarioKey);
        m_class = std::make_unique<kvtest::KeySnapshot>(kROClass);
        GetAppSettings()->SetMessageHandler(CaptureMessage);
        g_messages.clear();
        // Has to be set before the first Scenario call, which deletes the log under this name.
        m_log = TempPath("ledgerplus-test.log");
        kvtest::WriteString(kScenarioKey, "Log", m_log);
        Scenario(kShop);
    }
    // Undoes SetUp backwards: the class key goes back to its registered state, then the scenario
    // key, and the registration is dropped last. The product key's snapshot is not reset here; it
    // goes with the fixture object, after TearDown has returned.
    void TearDown() override {
        GetAppSettings()->SetMessageHandler(nullptr);
        m_class.reset();
        m_key.reset();
        m_server.reset();
        ::DeleteFileA(m_log.c_str());
        ::CoUninitialize();
    }

    // Each scenario its own file, so the stand-in loads it afresh.
    void Scenario(const std::string& text) {
        // The count starts at 0 in each fixture object, so a case's default scenario is
        // ledgerplus-1.txt and its next one ledgerplus-2.txt. The following case begins at 1 again
        // and overwrites the file.
        const std::string path =
            TempPath(("ledgerplus-" + std::to_string(++m_count) + ".txt").c_str());
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the registry names it. Binary mode keeps the line ends as they are in the text.
        std::ofstream(path, std::ios::binary) << text;
        kvtest::WriteString(kScenarioKey, "Scenario", path);
        // Calls logged under the previous scenario would otherwise mix with those of the new one.
        ClearLog();
    }
    // Deleting a log that does not exist merely fails, and the result is ignored. An absent log
    // reads as no lines in Log().
    void ClearLog() { ::DeleteFileA(m_log.c_str()); }
    // The log lines of one object ("ro", "detail", ...).
    std::vector<std::string> Log(const std::string& object) {
        // Keeps the lines that start with the object's name and a blank, and cuts that prefix off:
        // for "ro", the line "ro 8 1" gives "8 1". What remains is the slot number of the method
        // called, then its arguments.
        std::vector<std::string> lines;
        std::ifstream in(m_log);
        for (std::string line; std::getline(in, line);) {
            // The log may end its lines with CR LF; a CR left in place would make every comparison
            // fail.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            // Searching backwards from position 0 can match at the start alone, which makes this a
            // prefix test. The added blank keeps "ro" from matching a longer object name.
            if (line.rfind(object + " ", 0) == 0)
                lines.push_back(line.substr(object.size() + 1));
        }
        return lines;
    }

    std::unique_ptr<kvtest::ScopedServerRegistration> m_server;
    std::unique_ptr<kvtest::KeySnapshot> m_key, m_class, m_product;
    std::string m_log;
    // Scenario files written by this case so far; the number in the next file's name.
    int m_count = 0;
};

using AGDataAccessTest = AGFixture;

// --- the interfaces' slots, as the stand-in's type library holds them

TEST_F(AGDataAccessTest, EveryMethodSitsAtItsSlotWithItsArgumentTypes) {
    kvcom::com_ptr<IDispatch> object;
    // The object serves just as a way to the type library, which describes all the interfaces
    // listed below, not the detail object's alone.
    ASSERT_EQ(CreateAGServerObject(CLSID_AGRODetail, IID_IDispatch, object.put_void()), S_OK);
    kvcom::com_ptr<ITypeInfo> info;
    ASSERT_EQ(object->GetTypeInfo(0, 0, info.put()), S_OK);
    kvcom::com_ptr<ITypeLib> library;
    UINT index = 0;
    ASSERT_EQ(info->GetContainingTypeLib(library.put(), &index), S_OK);
    // Slots count from 0 over the whole virtual table: three of IUnknown and four of IDispatch
    // come first, so an interface's own methods start at 7. An output argument appears as VT_PTR
    // whatever it points to. The log entries in the other cases use the same slot numbers.
    const struct {
        const IID* iid;
        const wchar_t* method;
        int slot;
        std::vector<VARTYPE> params;
    } cases[] = {
        {&IID_IAGRepairOrder, L"Reset", 7, {}},
        {&IID_IAGRepairOrder, L"SetSearchKind", 8, {VT_I4}},
        {&IID_IAGRepairOrder, L"Query", 9, {VT_I4, VT_I4, VT_I4, VT_I4}},
        {&IID_IAGRepairOrder, L"SetSearchVehicle", 10, {VT_BSTR, VT_BSTR, VT_BSTR, VT_BSTR}},
        {&IID_IAGRepairOrder, L"SetSearchDateRange", 14, {VT_DATE, VT_DATE}},
        {&IID_IAGRepairOrder, L"SetSearchText", 18, {VT_BSTR}},
        {&IID_IAGRepairOrder, L"GetFirstRO", 19, {VT_I4, VT_PTR}},
        {&IID_IAGRepairOrder, L"GetNextRO", 20, {VT_PTR}},
        {&IID_IAGRepairOrder, L"SelectRO", 21, {VT_I4}},
        {&IID_IAGRepairOrder, L"GetOrderType", 23, {VT_PTR}},
        {&IID_IAGRepairOrder, L"GetCustomerName", 24, {VT_PTR}},
        {&IID_IAGRepairOrder, L"GetCustomerEmail", 33, {VT_PTR}},
        {&IID_IAGRepairOrder, L"GetCurrentHandle", 34, {VT_PTR}},
        {&IID_IAGRepairOrder, L"GetHat", 36, {VT_PTR}},
        {&IID_IAGRepairOrder, L"GetPromisedDate", 40, {VT_PTR}},
        {&IID_IAGRepairOrder, L"GetRONumber", 41, {VT_PTR}},
        {&IID_IAGRepairOrder, L"GetVehicleYear", 43, {VT_PTR}},
        {&IID_IAGRepairOrder, L"GetOdometerIn", 50, {VT_PTR}},
        {&IID_IAGRepairOrder, L"GetVehicleVIN", 51, {VT_PTR}},
        {&IID_IAGRepairOrder, L"GetVehicleCatalogId", 52, {VT_PTR}},
        {&IID_IAGRepairOrder, L"GetVehicleBodyStyle", 53, {VT_PTR}},
        {&IID_IAGRepairOrder, L"GetVehicleYearMakeModel", 54, {VT_PTR}},
        {&IID_IAGRepairOrder, L"GetVehicleYearId", 55, {VT_PTR}},
        {&IID_IAGRepairOrder, L"GetVehicleGenericModelId", 59, {VT_PTR}},
        {&IID_IAGRepairOrder, L"GetOdometerOut", 60, {VT_PTR}},
        {&IID_IAGRepairOrder, L"GetVehicleEngineId", 61, {VT_PTR}},
        {&IID_IAGRepairOrder,
         L"UpdateVehicle",
         63,
         {VT_BSTR, VT_I4, VT_BSTR, VT_I4, VT_BSTR, VT_I4, VT_BSTR, VT_I4, VT_BSTR, VT_I4, VT_I4,
          VT_I4, VT_BSTR, VT_BSTR}},
        {&IID_IAGRepairOrder, L"GetVehicleBodyStyleId", 64, {VT_PTR}},
        {&IID_IAGTechnicianList, L"Load", 7, {}},
        {&IID_IAGTechnicianList, L"GetFirstId", 8, {VT_PTR}},
        {&IID_IAGTechnicianList, L"GetNextId", 9, {VT_PTR}},
        {&IID_IAGTechnicianList, L"GetFirstName", 11, {VT_PTR}},
        {&IID_IAGTechnicianList, L"GetLastName", 12, {VT_PTR}},
        {&IID_IAGTechnicianList, L"GetKind", 13, {VT_PTR}},
        {&IID_IAGShop, L"Load", 7, {}},
        {&IID_IAGShop, L"GetNumber", 8, {VT_PTR}},
        {&IID_IAGShop, L"GetManagerTitle", 21, {VT_PTR}},
        {&IID_IAGVehicleCatalog, L"QueryYears", 7, {}},
        {&IID_IAGVehicleCatalog, L"GetName", 8, {VT_PTR}},
        {&IID_IAGVehicleCatalog, L"GetId", 9, {VT_PTR}},
        {&IID_IAGVehicleCatalog, L"MoveNext", 10, {}},
        {&IID_IAGVehicleCatalog, L"QueryMakes", 11, {VT_I4}},
        {&IID_IAGVehicleCatalog, L"QueryModels", 12, {VT_I4, VT_I4}},
        {&IID_IAGVehicleCatalog, L"QueryEngines", 13, {VT_I4, VT_I4, VT_I4, VT_I4}},
        {&IID_IAGVehicleCatalog, L"GetSecondNumber", 14, {VT_PTR}},
        {&IID_IAGVehicleCatalog, L"QueryBodyStyles", 15, {VT_I4, VT_I4, VT_I4}},
        {&IID_IAGRODetail, L"Open", 7, {VT_I4, VT_PTR}},
        {&IID_IAGRODetail, L"MoveNext", 8, {VT_PTR}},
        {&IID_IAGRODetail, L"SendTechnicianNote", 9, {VT_BSTR, VT_BSTR, VT_BSTR}},
        {&IID_IAGRODetail, L"GetDescription", 10, {VT_PTR}},
        {&IID_IAGRODetail, L"GetQuantity", 11, {VT_PTR}},
        {&IID_IAGRODetail, L"GetTechnicianId1", 12, {VT_PTR}},
        {&IID_IAGRODetail, L"GetTechnicianId6", 17, {VT_PTR}},
        {&IID_IAGRODetail, L"GetSalePrice", 18, {VT_PTR}},
        {&IID_IAGRODetail, L"GetLineType", 20, {VT_PTR}},
        {&IID_IAGRODetail, L"GetOtherAmount", 23, {VT_PTR}},
        {&IID_IAGRODetail, L"GetNoteText", 27, {VT_PTR}},
        {&IID_IAGRODetail, L"WriteNote", 28, {VT_I4, VT_BSTR, VT_I4}},
        {&IID_IAGRODetail, L"GetFirstHistoryRecord", 29, {VT_I4, VT_PTR}},
        {&IID_IAGRODetail, L"GetNextHistoryRecord", 30, {VT_PTR}},
        {&IID_IAGRODetail, L"GetNoteId", 31, {VT_PTR}},
        {&IID_IAGRODetail, L"GetPrintFlag", 32, {VT_PTR}},
    };
    for (const auto& c : cases) {
        // Names the method in a failure's output. Copying the wide characters one by one is enough
        // because the names are plain ASCII.
        SCOPED_TRACE(testing::Message() << std::string(c.method, c.method + wcslen(c.method)));
        kvcom::com_ptr<ITypeInfo> type;
        ASSERT_EQ(library->GetTypeInfoOfGuid(*c.iid, type.put()), S_OK);
        TYPEATTR* attr = nullptr;
        ASSERT_EQ(type->GetTypeAttr(&attr), S_OK);
        // For a dual interface the library answers with the dispatch half. Its description has to
        // be swapped for the other half before the slots can be compared.
        if (attr->typekind == TKIND_DISPATCH) {
            // The virtual-table half of the dual interface.
            HREFTYPE vtable = 0;
            // Index -1 is the type library's way of asking a dual interface for its partner
            // description.
            ASSERT_EQ(type->GetRefTypeOfImplType(static_cast<UINT>(-1), &vtable), S_OK);
            kvcom::com_ptr<ITypeInfo> interfaceInfo;
            ASSERT_EQ(type->GetRefTypeInfo(vtable, interfaceInfo.put()), S_OK);
            // The attributes belong to the type info they came from, so they are released before
            // type is replaced and then read anew from the new one.
            type->ReleaseTypeAttr(attr);
            type = std::move(interfaceInfo);
            ASSERT_EQ(type->GetTypeAttr(&attr), S_OK);
        }
        ASSERT_EQ(attr->typekind, TKIND_INTERFACE);
        bool found = false;
        // Functions are found by name, not position, so a method in the wrong place fails on its
        // slot while a missing one fails on found.
        for (UINT i = 0; i < attr->cFuncs && !found; ++i) {
            FUNCDESC* desc = nullptr;
            ASSERT_EQ(type->GetFuncDesc(i, &desc), S_OK);
            BSTR name = nullptr;
            type->GetDocumentation(desc->memid, &name, nullptr, nullptr, nullptr);
            if (name && wcscmp(name, c.method) == 0) {
                found = true;
                // oVft is a byte offset into the virtual table. With four-byte pointers Query
                // stands at offset 36, and 36 / 4 gives slot 9.
                EXPECT_EQ(desc->oVft / static_cast<int>(sizeof(void*)), c.slot);
                std::vector<VARTYPE> params;
                for (SHORT p = 0; p < desc->cParams; ++p)
                    params.push_back(desc->lprgelemdescParam[p].tdesc.vt);
                // Comparing whole vectors checks the number of arguments and their order along
                // with the types.
                EXPECT_EQ(params, c.params);
            }
            ::SysFreeString(name);
            // Each description from GetFuncDesc must go back to the type info that gave it, also
            // when the name did not match.
            type->ReleaseFuncDesc(desc);
        }
        type->ReleaseTypeAttr(attr);
        EXPECT_TRUE(found);
    }
}

// --- searches and technicians

TEST_F(AGDataAccessTest, OpenROsAreSearchedAsRepairOrdersUnsortedAndWalkedToTheEnd) {
    CAGROItemTree tree;
    ASSERT_TRUE(tree.IsAvailable());
    // Drops whatever the construction logged, so the expected list starts with the search itself.
    ClearLog();
    std::vector<long> handles;
    for (long h = tree.FindOpenROs(); h != 0; h = tree.GetNextROId())
        handles.push_back(h);
    // RO 3 is left out because its order type is 4. RO 2 stays although its number is 0, since the
    // walk goes by handle and ends at handle 0.
    EXPECT_EQ(handles, (std::vector<long>{1, 2, 4}));
    // Search kind 1 and order type 2 are set before the query in slot 9. GetFirstRO then yields
    // handle 1, and three GetNextRO calls yield 2, 4 and the 0 that ends the loop.
    const std::vector<std::string> expected = {"8 1", "17 2", "9 0,0,0,0", "19 1",
                                               "20",  "20",   "20"};
    EXPECT_EQ(Log("ro"), expected);
    EXPECT_TRUE(g_messages.empty());
}

// Technician 7 is on ROs 1 and 3, and both are found although their order types are 2 and 4: this
// search sets no order type.
TEST_F(AGDataAccessTest, TechnicianROsAreSearchedByKindTwoAndTheTechnician) {
    CAGROItemTree tree;
    ClearLog();
    std::vector<long> handles;
    for (long h = tree.FindTechnicianROs(7); h != 0; h = tree.GetNextROId())
        handles.push_back(h);
    EXPECT_EQ(handles, (std::vector<long>{1, 3}));
    const std::vector<std::string> log = Log("ro");
    // Must stay an ASSERT, because the slice below would run past the end of a shorter log.
    ASSERT_GE(log.size(), 4u);
    // Compares the setup of the search alone; the steps of the walk that follow are left out.
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 4),
              (std::vector<std::string>{"8 2", "16 7", "9 0,0,0,0", "19 1"}));
}

// The browse list reads its columns from the RO the walk stands on, without
// selecting it: each handle of a walk is the RO the field reads answer for.
TEST_F(AGDataAccessTest, AWalkStandsOnEachROItHandsOut) {
    struct Case {
        const char* name;
        long technician;                                // 0: the open ROs
        std::vector<std::pair<long, std::string>> rows; // order type, RO Number
    };
    // The second open RO has number 0, so its row shows handle 2 as text. A walk that stood on the
    // wrong RO would repeat or shift the numbers.
    const Case cases[] = {
        {"open ROs", 0, {{2, "5001"}, {2, "2"}, {2, "5004"}}},
        {"technician 7", 7, {{2, "5001"}, {4, "5003"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAGROItemTree tree;
        std::vector<std::pair<long, std::string>> rows;
        for (long h = c.technician ? tree.FindTechnicianROs(c.technician) : tree.FindOpenROs();
             h != 0; h = tree.GetNextROId()) {
            CString number;
            // Read straight after the step, with no SelectRO in between. Selecting here would hide
            // a walk that had not moved to the RO it returned.
            tree.GetROListField("RO Number", &number);
            rows.emplace_back(tree.GetOrderType(), LPCSTR(number));
        }
        EXPECT_EQ(rows, c.rows);
    }
    EXPECT_TRUE(g_messages.empty());
}

// Walks technicians as the tree does, through GetFirstTechnician and GetNextTechnician, which
// report the end by FALSE and an id of 0.
TEST_F(AGDataAccessTest, TechniciansReadByNameOrTheirIdAndOthersWithoutAName) {
    CAGROItemTree tree;
    ASSERT_TRUE(tree.OpenTechnicianSource());
    std::vector<std::pair<long, std::string>> seen;
    // A start value no technician has, so that the final check for 0 proves the last call wrote
    // the id.
    long id = -1;
    CString name;
    for (BOOL more = tree.GetFirstTechnician(&id, &name); more;
         more = tree.GetNextTechnician(&id, &name))
        seen.emplace_back(id, LPCSTR(name));
    // A missing first or last name leaves no stray blank. Technician 10 has neither and is shown
    // by id, while 11, whose kind is 2 instead of 3, keeps its place in the list with an empty
    // name.
    const std::vector<std::pair<long, std::string>> expected = {
        {7, "Pat Miller"}, {8, "Chan"}, {9, "Lee"}, {10, "10"}, {11, ""}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(g_messages.empty());
}

// Pins the exact sequence of catalogue calls, so reordering or saving a call in the list readers
// fails here even when the lists come out right.
TEST_F(AGDataAccessTest, CatalogueListsFollowTheEntryCallOrderAndEndAtIdZero) {
    CAGDataAccess access;
    ClearLog();
    const CIdStringList years = access.GetYearList();
    ASSERT_EQ(years.size(), 2u) << "the entry with id 0 ends the list";
    EXPECT_EQ(years[1].id, 2);
    EXPECT_EQ(std::string(years[1].text), "2008");
    // Slot 7 queries the years. Each entry then has its id read twice, its name read in slot 8 and
    // the cursor moved by slot 10. The closing single 9 is the read of id 0 that ends the list,
    // which is why year 3 never appears.
    EXPECT_EQ(Log("catalog"),
              (std::vector<std::string>{"7", "9", "9", "8", "10", "9", "9", "8", "10", "9"}));
    ClearLog();
    const CIdStringList models = access.GetModelList(1, 10);
    ASSERT_EQ(models.size(), 2u);
    EXPECT_EQ(models[0].id, 100);
    // The third number of a model row, 5 for the F-150. Models are read with one more call per
    // entry, slot 14, between the id and the name.
    EXPECT_EQ(models[0].extra, 5);
    EXPECT_EQ(std::string(models[1].text), "Ranger");
    EXPECT_EQ(Log("catalog"), (std::vector<std::string>{"12 1,10", "9", "9", "14", "8", "10", "9",
                                                        "9", "14", "8", "10", "9"}));
    const CIdStringList makes = access.GetMakeList(1);
    ASSERT_EQ(makes.size(), 1u);
    EXPECT_EQ(std::string(makes[0].text), "Ford") << "the name is trimmed";
    EXPECT_EQ(access.GetBodyStyleList(1, 10, 100).size(), 1u);
    // Each list takes the ids of all the levels above it: year 1, make 10, model 100 and body
    // style 200 lead to engine 300.
    ASSERT_EQ(access.GetEngineList(1, 10, 100, 200).size(), 1u);
    EXPECT_EQ(access.GetEngineList(1, 10, 100, 200)[0].id, 300);
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(AGDataAccessTest, SelectROIsTrueOnlyWhenFoundAndTheCurrentHandleIsTheSame) {
    CAGDataAccess access;
    // Handle 1 is found and reports itself. Handle 4 is found but reports 99 as current, and 42
    // does not exist; both of these answer FALSE.
    const struct {
        long handle;
        BOOL selected;
    } cases[] = {{1, TRUE}, {4, FALSE}, {42, FALSE}};
    for (const auto& c : cases)
        EXPECT_EQ(access.SelectRO(c.handle), c.selected) << c.handle;
    EXPECT_TRUE(g_messages.empty());
    // A selection that fails is an ordinary answer, not a server error, and leaves the access
    // available.
    EXPECT_TRUE(access.IsAvailable());
}

TEST_F(AGDataAccessTest, ShopSourceAnsweringFalseIsFalseWithoutAMessage) {
    // A fault line names the object, the slot, which call is hit and the result to return. Here
    // the first Load of the shop answers S_FALSE and the second goes through.
    Scenario(std::string(kShop) + "fault shop 7 1 S_FALSE\n");
    CAGROItemTree tree;
    EXPECT_FALSE(tree.OpenShopSource());
    EXPECT_TRUE(g_messages.empty());
    EXPECT_TRUE(tree.OpenShopSource()) << "the object is kept and loaded again";
    CString value;
    tree.GetShopField("Shop Name", &value);
    EXPECT_EQ(std::string(value), "Demo Garage");
    EXPECT_EQ(Log("shop").front(), "0");
}

// --- captions

TEST_F(AGDataAccessTest, CaptionsAreLookedUpExactlyAndTheirTextsCleaned) {
    CAGROItemTree tree;
    // The lookups below read from what is current: the selected RO, the loaded shop and the first
    // technician of the started list. Without these four steps there would be nothing to read.
    ASSERT_TRUE(tree.SelectRO(1));
    ASSERT_TRUE(tree.OpenShopSource());
    ASSERT_TRUE(tree.OpenTechnicianSource());
    tree.StartTechnicianList();
    using Lookup = void (CAGROItemTree::*)(CString, CString*);
    // Pairs each lookup with a caption and its text. Case counts, so "zip code" finds nothing
    // where "Zip Code" does. The tab in the street becomes a blank, dates turn to a twelve-hour
    // clock (14:30 to 02:30 PM), and "RO Number" is answered by the list lookup but not by
    // GetROField.
    const struct {
        Lookup lookup;
        const char* caption;
        const char* expected;
    } cases[] = {
        {&CAGROItemTree::GetCustomerField, "CustomerName", "John Smith"},
        {&CAGROItemTree::GetCustomerField, "Street", "1 Oak St"},
        {&CAGROItemTree::GetCustomerField, "Zip Code", "62701"},
        {&CAGROItemTree::GetCustomerField, "zip code", ""},
        {&CAGROItemTree::GetCustomerField, "Email Address", "j@x"},
        {&CAGROItemTree::GetCustomerField, "Nothing", ""},
        {&CAGROItemTree::GetVehicleField, "VIN", "1FT000001"},
        {&CAGROItemTree::GetVehicleField, "VehUnitNo", "U-12"},
        {&CAGROItemTree::GetVehicleField, "Odometer In", "0"},
        {&CAGROItemTree::GetVehicleField, "Odometer Out", "81210"},
        {&CAGROItemTree::GetVehicleField, "VehYearId", ""},
        {&CAGROItemTree::GetShopField, "ShopNumber", "77"},
        {&CAGROItemTree::GetShopField, "Shop Name", "Demo Garage"},
        {&CAGROItemTree::GetShopField, "Phone Number", "555-0100"},
        {&CAGROItemTree::GetShopField, "Phone 1", ""},
        {&CAGROItemTree::GetTechnicianField, "First Name", "Pat"},
        {&CAGROItemTree::GetTechnicianField, "User ID", ""},
        {&CAGROItemTree::GetROField, "RO Number", ""},
        {&CAGROItemTree::GetROField, "Hat", "12"},
        {&CAGROItemTree::GetROField, "Approved", ""},
        {&CAGROItemTree::GetROField, "Scheduled Date/Time", "03/05/2024 02:30 PM"},
        {&CAGROItemTree::GetROField, "Promised Date/Time", "03/06/2024 08:05 AM"},
        {&CAGROItemTree::GetROListField, "RO Number", "5001"},
        {&CAGROItemTree::GetROListField, "Writer", "Dana"},
        {&CAGROItemTree::GetROListField, "Labor Task", ""},
        {&CAGROItemTree::GetROListField, "Approved", ""},
    };
    for (const auto& c : cases) {
        // A lookup must write its result even when the caption is unknown; one that left the
        // string alone would show "untouched" instead of the expected empty text.
        CString value = "untouched";
        (tree.*c.lookup)(c.caption, &value);
        EXPECT_EQ(std::string(value), c.expected) << c.caption;
    }
    // The numeric lookup knows the id captions that the text lookup leaves empty, such as
    // VehYearId. A caption in the wrong case, or one with text behind it such as VIN, gives 0.
    const struct {
        const char* caption;
        long expected;
    } numbers[] = {{"Odometer In", 0},
                   {"Odometer Out", 81210},
                   {"VehCatalogId", 5000},
                   {"VehYearId", 1},
                   {"VehMakeId", 10},
                   {"VehModelId", 100},
                   {"VehGenericModelId", 4},
                   {"VehBodyStyleId", 200},
                   {"VehEngineId", 300},
                   {"vehyearid", 0},
                   {"VIN", 0}};
    for (const auto& n : numbers) {
        // Not 0, because 0 is an expected answer and has to be written by the lookup.
        long value = -1;
        tree.GetVehicleNumberField(n.caption, &value);
        EXPECT_EQ(value, n.expected) << n.caption;
    }
    EXPECT_EQ(tree.GetOrderType(), 2);
    // An RO whose number is 0 is listed by its handle.
    ASSERT_TRUE(tree.SelectRO(2));
    CString number;
    tree.GetROListField("RO Number", &number);
    EXPECT_EQ(std::string(number), "2");
    EXPECT_TRUE(g_messages.empty());
}

// --- failures

TEST_F(AGDataAccessTest, EveryServerFailureIsShownByItsTextAndLeavesTheAccessUnavailable) {
    // Five results of the partner's own have a text each, and so does an unregistered class. Any
    // other failure falls back to the general text with the code in hexadecimal, as 80004005
    // shows.
    const struct {
        const char* hr;
        std::string message;
    } cases[] = {
        {"0x80041001", "Error:  LedgerControls not properly initialized."},
        {"0x80041002", "Error:  LedgerControls initialization failed."},
        {"0x80041003", "Error:  LedgerControls memory allocation failed."},
        {"0x80041004", "Error:  LedgerControls database connection failed."},
        {"0x80041005", "Error:  LedgerControls invalid parameters detected."},
        {"0x80004005", "COM Exception occurred - result code = 80004005\n"},
        {"0x80040154", "Error:  The class is not registered.\nMake sure the LedgerControls.DLL "
                       "is installed and registered."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hr);
        // Hits the first call of slot 25, the customer's last name, so creation and SelectRO still
        // succeed. The scenario is written before the access is built, because the new object is
        // what loads it.
        Scenario(std::string(kShop) + "fault ro 25 1 " + c.hr + "\n");
        g_messages.clear();
        CAGDataAccess access;
        ASSERT_TRUE(access.IsAvailable());
        ASSERT_TRUE(access.SelectRO(1));
        EXPECT_EQ(std::string(access.GetCustomerLastName()), "");
        // Comparing the whole vector also proves that the failure was reported once.
        EXPECT_EQ(g_messages, std::vector<std::string>{c.message});
        EXPECT_FALSE(access.IsAvailable());
        // The fault covers one call, so the next read succeeds. The access still counts as
        // unavailable: one failure settles that for the object's lifetime, and a later success
        // does not undo it.
        EXPECT_EQ(std::string(access.GetCustomerLastName()), "Smith") << "only the first call";
        EXPECT_FALSE(access.IsAvailable()) << "never available again";
    }
}

TEST_F(AGDataAccessTest, NoRegisteredClassIsReportedOnceThenPointerFailuresOnTheROCalls) {
    // Has to come before the access is constructed, since the objects are created there. TearDown
    // puts the key back from its snapshot.
    kvtest::DeleteTree(kROClass);
    CAGDataAccess access;
    EXPECT_EQ(g_messages,
              std::vector<std::string>{"Error:  The class is not registered.\nMake sure the "
                                       "LedgerControls.DLL is installed and registered."});
    EXPECT_FALSE(access.IsAvailable());
    g_messages.clear();
    EXPECT_EQ(std::string(access.GetCustomerName()), "");
    EXPECT_EQ(access.GetOdometerIn(), 0);
    EXPECT_FALSE(access.SelectRO(1));
    EXPECT_TRUE(g_messages.empty()) << "getters answer their defaults silently";
    // 80004003 is E_POINTER, the result these calls report when there is no RO object to call.
    const std::string pointer = "COM Exception occurred - result code = 80004003\n";
    EXPECT_FALSE(access.ResetRepairOrder());
    EXPECT_EQ(access.RunSearch(1), 0);
    EXPECT_EQ(access.GetNextROId(), 0);
    EXPECT_FALSE(access.UpdateROVehicle(1, 2, 3, 4, 5, 6, 7, "L", "V"));
    // Four calls, four messages: reset, search, next RO and vehicle update each report the missing
    // object, unlike the getters and SelectRO above.
    EXPECT_EQ(g_messages, std::vector<std::string>(4, pointer));
    // The failed creation ended the construction: no catalogue either.
    g_messages.clear();
    EXPECT_TRUE(access.GetYearList().empty());
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(AGDataAccessTest, AnROObjectWithoutItsInterfaceLeavesTheAccessUnavailable) {
    // The class stays registered, but its server is now another DLL. In contrast to a missing
    // class, this leaves the access unavailable without a message.
    kvtest::WriteString(kROClass + "\\InprocServer32", "", WindowsPath(LEDGERPLUS_BROKEN_PATH));
    // Matches the single-threaded apartment entered in SetUp, so the object is made directly on
    // this thread without a proxy.
    kvtest::WriteString(kROClass + "\\InprocServer32", "ThreadingModel", "Apartment");
    CAGROItemTree tree;
    EXPECT_FALSE(tree.IsAvailable());
    EXPECT_TRUE(g_messages.empty());
    EXPECT_EQ(tree.FindOpenROs(), 0);
}

// A failure code from the load is reported and ends availability, where S_FALSE from the shop's
// load was a silent FALSE.
TEST_F(AGDataAccessTest, ARefusedCreationOfTheSourcesIsReportedAndFalse) {
    Scenario(std::string(kShop) + "fault technicians 7 0 0x80041004\n");
    CAGDataAccess access;
    EXPECT_FALSE(access.OpenTechnicianSource());
    EXPECT_EQ(g_messages,
              std::vector<std::string>{"Error:  LedgerControls database connection failed."});
    EXPECT_FALSE(access.IsAvailable());
}

// --- write-back

TEST_F(AGDataAccessTest, TheVehicleWriteBackSendsItsFourteenArgumentsInOrder) {
    CAGROItemTree tree;
    ASSERT_TRUE(tree.SelectRO(1));
    ClearLog();
    // Nine values go in and fourteen arguments go out. Each of the five ids is preceded by a name
    // sent empty, then come the two odometer readings, the plate and the VIN.
    EXPECT_TRUE(tree.UpdateROVehicle(2, 11, 110, 210, 310, 45000, 45100, "XYZ 9", "2HG0002"));
    EXPECT_EQ(Log("ro"),
              std::vector<std::string>{
                  R"(63 "",2,"",11,"",110,"",210,"",310,45000,45100,"XYZ 9","2HG0002")"});
    long value = 0;
    // Reads the engine id back through the server, so 310 in place of the scenario's 300 shows
    // that the update took effect.
    tree.GetVehicleNumberField("VehEngineId", &value);
    EXPECT_EQ(value, 310) << "the stand-in keeps what was written";
}

// --- lines

using AGROLineItemsTest = AGFixture;

// Walks the three lines of RO 1, one each of types 0, 1 and 5, and checks on each the fields its
// type uses. Open and MoveNext answer nonzero while a line is current and 0 past the last.
TEST_F(AGROLineItemsTest, TheLinesOfAnROAreReadByTypeToTheEnd) {
    CAGROLineItems lines;
    BOOL noError = FALSE;
    // Open takes the RO's number, 5001, not its handle 1; the history calls further down take the
    // handle.
    ASSERT_NE(lines.Open(5001, &noError), 0);
    EXPECT_TRUE(noError);
    EXPECT_EQ(lines.GetLineType(), 0);
    EXPECT_EQ(std::string(lines.GetDescription()), "Brake pads");
    EXPECT_FLOAT_EQ(lines.GetQuantity(), 2.0f);
    EXPECT_EQ(std::string(lines.GetPartNumber()), "BP-100");
    EXPECT_EQ(std::string(lines.GetLineCode()), "P");
    EXPECT_EQ(lines.GetCoreFlag(), 1);
    EXPECT_FLOAT_EQ(lines.GetInventory(), 4.0f);
    ASSERT_NE(lines.MoveNext(), 0);
    EXPECT_EQ(lines.GetLineType(), 1);
    EXPECT_FLOAT_EQ(lines.GetLaborHours(), 1.5f);
    EXPECT_EQ(lines.GetTechnicianId1(), 7);
    EXPECT_EQ(lines.GetTechnicianId2(), 8);
    // The line names technicians 7 and 8, and a place not filled reads as id 0.
    EXPECT_EQ(lines.GetTechnicianId3(), 0);
    EXPECT_EQ(std::string(lines.GetSalePrice()), "120.00");
    ASSERT_NE(lines.MoveNext(), 0);
    EXPECT_EQ(lines.GetLineType(), 5);
    EXPECT_EQ(std::string(lines.GetNoteText()), "Customer waits");
    EXPECT_EQ(lines.GetNoteId(), 3);
    EXPECT_EQ(lines.GetPrintFlag(), 1);
    EXPECT_EQ(lines.MoveNext(), 0);
    EXPECT_TRUE(g_messages.empty());
    // An order the server does not have: 0 without a message, no error.
    EXPECT_EQ(lines.Open(777, &noError), 0);
    // An unknown order and an empty one both give 0 from Open. The flag is what tells them from a
    // failure, so it has to be TRUE here.
    EXPECT_TRUE(noError);
    EXPECT_TRUE(g_messages.empty());
}

// German writes a comma as its decimal sign, so formatting that followed a locale would give
// "12,50".
TEST_F(AGROLineItemsTest, AmountsAreWrittenWithTwoDecimalsWhateverTheLocale) {
    const LCID thread = ::GetThreadLocale();
    // Copied to a string because the text setlocale returns may be overwritten by the next call.
    const std::string crt = std::setlocale(LC_ALL, nullptr);
    ::SetThreadLocale(MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT));
    // The C runtime keeps a locale of its own beside the thread's, and formatting could follow
    // either, so both are switched.
    std::setlocale(LC_ALL, "German_Germany.1252");
    CAGROLineItems lines;
    ASSERT_NE(lines.Open(5001), 0);
    // Both amounts are formatted while the German locales are in force; the checks wait until the
    // former ones are back.
    const std::string sale = LPCSTR(lines.GetSalePrice());
    const std::string other = LPCSTR(lines.GetOtherAmount());
    ::SetThreadLocale(thread);
    std::setlocale(LC_ALL, crt.c_str());
    EXPECT_EQ(sale, "12.50");
    EXPECT_EQ(other, "1234.57");
    // Units are ten-thousandths, the scale of the CURRENCY type. 49 is 0.0049 and rounds to 0.00,
    // 50 is 0.0050 and rounds up to 0.01, and -49 rounds to zero without keeping a minus sign.
    const struct {
        int64_t units;
        const char* text;
    } amounts[] = {{0, "0.00"},         {49, "0.00"},  {50, "0.01"},
                   {-125000, "-12.50"}, {-49, "0.00"}, {123456789012345, "12345678901.23"}};
    for (const auto& a : amounts)
        EXPECT_EQ(std::string(FormatCurrencyAmount(a.units)), a.text) << a.units;
}

TEST_F(AGROLineItemsTest, NotesAndTechnicianNotesReachThePartnerAsWritten) {
    CAGROLineItems lines;
    ASSERT_NE(lines.Open(5001), 0);
    ClearLog();
    // Id 0 adds a note. An existing id with an empty text, as in the next call with note 3,
    // deletes that note.
    EXPECT_TRUE(lines.WriteNote(0, "New note", 1));
    EXPECT_TRUE(lines.WriteNote(3, "", 0));
    lines.SendTechnicianNote("Pat Miller", "Lee Chan", "Car is ready");
    EXPECT_EQ(Log("detail"),
              (std::vector<std::string>{R"(28 0,"New note",1)", R"(28 3,"",0)",
                                        R"(9 "Pat Miller","Lee Chan","Car is ready")"}));
    EXPECT_TRUE(g_messages.empty());
    // The deleted note is gone: writing it again is refused by the server.
    EXPECT_FALSE(lines.WriteNote(3, "Changed", 1));
    EXPECT_EQ(g_messages,
              std::vector<std::string>{
                  "Changes to a service note could not be applied to the LedgerPlus database. "
                  "The most likely cause is that the note was deleted in LedgerPlus. Refresh the "
                  "view, and then retry the save operation."});
    g_messages.clear();
    // Now the write itself fails with one of the partner's error codes, so the message is that
    // code's text and not the one about a deleted note.
    Scenario(std::string(kShop) + "fault detail 28 0 0x80041004\n");
    CAGROLineItems refused;
    ASSERT_NE(refused.Open(5001), 0);
    EXPECT_FALSE(refused.WriteNote(0, "x", 0));
    EXPECT_EQ(g_messages,
              std::vector<std::string>{"Error:  LedgerControls database connection failed."});
}

TEST_F(AGROLineItemsTest, HistoryRecordsAreReadUntilAnEmptyText) {
    CAGROLineItems lines;
    std::vector<std::string> records;
    CString text;
    // The two endings are separate: FALSE means the server failed, while an empty text with TRUE
    // means there are no more records. A loop has to test both.
    for (BOOL ok = lines.GetFirstHistoryRecord(1, &text); ok && !text.IsEmpty();
         ok = lines.GetNextHistoryRecord(&text))
        records.emplace_back(LPCSTR(text));
    EXPECT_EQ(records, (std::vector<std::string>{"5001^03/05/2024^81200^0^Brake pads",
                                                 "4990^11/02/2023^76000^1^Oil change"}));
    Scenario(std::string(kShop) + "fault detail 30 1 0x80004005\n");
    CAGROLineItems failing;
    ASSERT_TRUE(failing.GetFirstHistoryRecord(1, &text));
    EXPECT_FALSE(failing.GetNextHistoryRecord(&text));
    // The string still held the first record, so a failed read must clear it; otherwise the caller
    // could take the old record for a new one.
    EXPECT_TRUE(text.IsEmpty());
}

TEST_F(AGROLineItemsTest, WithoutAServerObjectEveryCallAnswersItsDefaultSilently) {
    // Makes the creation of the detail object fail, so each call below runs with no server object
    // behind it.
    Scenario(std::string(kShop) + "fault detail 0 0 0x80040154\n");
    CAGROLineItems lines;
    EXPECT_EQ(g_messages.size(), 1u) << "the creation is reported once";
    g_messages.clear();
    BOOL noError = FALSE;
    EXPECT_EQ(lines.Open(5001, &noError), 0);
    EXPECT_TRUE(noError);
    EXPECT_EQ(lines.MoveNext(), 0);
    EXPECT_EQ(std::string(lines.GetDescription()), "");
    EXPECT_EQ(std::string(lines.GetSalePrice()), "");
    EXPECT_FLOAT_EQ(lines.GetLaborHours(), 0.0f);
    EXPECT_FALSE(lines.WriteNote(0, "x", 0));
    CString text = "x";
    // Having no object counts as having no history: the call answers TRUE with an empty text,
    // which ends a loop like the one in the case above at once. WriteNote answers FALSE instead,
    // since nothing was saved.
    EXPECT_TRUE(lines.GetFirstHistoryRecord(1, &text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_TRUE(lines.GetNextHistoryRecord(&text));
    EXPECT_TRUE(g_messages.empty());
    // Adding the slot to the object name narrows the search to WriteNote calls; none may have
    // reached the log.
    EXPECT_TRUE(Log("detail 28").empty());
}

// --- the RO sections built from lines, and the RO search

const char kNotedRO[] = R"(
ro 21 6001 3
  line = 5||||||||||||	First  note |11|1
  line = 1||||||||||||Not a note|12|1
  line = 5|||||||||||| 	 |13|1
  line = 5||||||||||||Second note|14|0
  line = 0|||||||||||Pads worn|A line's note|15|0
  line = 9|||||||||||Grinding noise||0|0
)";

// Reduces a section to its name and text pairs, so one comparison covers the number of items,
// their order and their contents.
std::vector<std::pair<std::string, std::string>> Items(const CROWInfo& section) {
    std::vector<std::pair<std::string, std::string>> items;
    for (const auto& item : section.Items)
        items.emplace_back(LPCSTR(item->Name), LPCSTR(item->Description));
    return items;
}

using AGROSectionsTest = AGFixture;

// Notes come from the note lines only, cleaned, numbered without gaps
// where an empty note is skipped; symptoms from every line that has one.
// A second fill of the same RO changes nothing; no RO empties the section.
TEST_F(AGROSectionsTest, NotesAndSymptomsAreNumberedFromTheirLines) {
    // Replaces the default scenario, so RO 21 is the one order the server has here.
    Scenario(kNotedRO);
    CROWInfo notes;
    notes.Type = kROWRONotes;
    BOOL changed = FALSE;
    FillAGNotesSection(notes, 21, &changed);
    // Outer blanks and the tab are trimmed while the double blank inside "First  note" stays. The
    // blank note with id 13 uses up no number, so the next one is Note 2, and the note on the line
    // of type 1 is ignored.
    const std::vector<std::pair<std::string, std::string>> expectedNotes = {
        {"Note 1", "First  note"}, {"Note 2", "Second note"}};
    EXPECT_EQ(Items(notes), expectedNotes);
    EXPECT_TRUE(changed);
    ASSERT_EQ(notes.Items.size(), 2u);
    // The section holds its items by their base type. Notes must be of the printable kind, or
    // their id and print flag would be lost.
    auto* first = dynamic_cast<CROWPrintableNoteItem*>(notes.Items.front().get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->NoteID, 11);
    EXPECT_TRUE(first->PrintOnRepairOrder);
    // The flag is still TRUE from the first fill, so FALSE here shows that a fill without a
    // difference writes the flag too.
    FillAGNotesSection(notes, 21, &changed);
    EXPECT_FALSE(changed);
    FillAGNotesSection(notes, 0, &changed);
    EXPECT_TRUE(notes.Items.empty());
    EXPECT_TRUE(changed);

    CROWInfo symptoms;
    symptoms.Type = kROWSymptoms;
    FillAGSymptomsSection(symptoms, 21, &changed);
    // The symptoms come from lines of types 0 and 9, so the line type plays no part. The note text
    // on the first of them is not taken up.
    const std::vector<std::pair<std::string, std::string>> expectedSymptoms = {
        {"Symptom 1", "Pads worn"}, {"Symptom 2", "Grinding noise"}};
    EXPECT_EQ(Items(symptoms), expectedSymptoms);
    EXPECT_TRUE(changed);
    FillAGSymptomsSection(symptoms, 21, &changed);
    EXPECT_FALSE(changed);
    EXPECT_TRUE(g_messages.empty());
}

// The calls of a search: a status only with an order type, the vehicle
// only with a year, make or engine (never the body style), the date range
// only with a from date.
TEST_F(AGROSectionsTest, ASearchAsksOnlyForItsCriteria) {
    Scenario(std::string(kShop) + std::string(kNotedRO));
    CAGROItemTree tree;
    struct Case {
        const char* name;
        CROSearchCriteria criteria;
        std::vector<std::string> calls;
    };
    // Model, body style and end date are filled in, yet none of them may appear among the logged
    // calls, as no year, make, engine or from date goes with them.
    CROSearchCriteria modelOnly;
    modelOnly.m_nSearchType = 6;
    modelOnly.m_strVehicleModel = "F-150";
    modelOnly.m_strBodyStyle = "Pickup";
    modelOnly.m_strEndDate = "1/1/2025";
    CROSearchCriteria status;
    status.m_nSearchType = 3;
    status.m_nOrderType = 4;
    status.m_nInvoiceNumber = 5003;
    // Each list starts with the reset in slot 7, which keeps the criteria of one search out of the
    // next on the same tree. The order type goes out before the search kind, and invoice number
    // 5003 through slot 11.
    const Case cases[] = {
        {"model only", modelOnly, {"7", "8 6", "9 4,1,0,0", "19 0"}},
        {"order type", status, {"7", "17 4", "8 3", "11 5003", "9 4,1,0,0", "19 0"}},
    };
    for (const Case& c : cases) {
        ClearLog();
        std::vector<long> found;
        CROSearchWorker::RunSearch(tree, c.criteria, [&](long id) {
            found.push_back(id);
            return true;
        });
        std::vector<std::string> calls;
        // Leaves out the entries starting with 0 and the GetNextRO steps, so the comparison does
        // not depend on how many orders a search finds.
        for (const std::string& line : Log("ro"))
            if (line.rfind("0", 0) != 0 && line != "20")
                calls.push_back(line);
        EXPECT_EQ(calls, c.calls) << c.name;
    }
}

// A search on its own thread reaches the form only by posted messages: the
// results in order, then the end with the failure the server reported,
// which nobody showed on the worker's thread.
TEST_F(AGROSectionsTest, TheWorkerPostsItsResultsAndHoldsTheServersFailure) {
    // Fails the second GetNextRO call, so the walk breaks off after handles 2 and 3 and never
    // reaches 4.
    Scenario(std::string(kShop) + "fault ro 20 2 0x80041004\n");
    // A message-only window: never shown, it just gives the worker a target for its posted
    // messages.
    HWND window =
        ::CreateWindowExA(0, "STATIC", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    CROSearchCriteria all;
    all.m_nSearchType = 6;
    all.m_strEndDate = "1/1/2030";
    // The worker gets a function that makes the tree, not a finished tree, which lets the COM
    // objects be created in the apartment of the thread that uses them. The final 7 comes back as
    // lParam with each message.
    auto worker = std::make_unique<CROSearchWorker>(
        window, all, [] { return std::make_unique<CAGROItemTree>(true); }, 7);
    ASSERT_TRUE(worker->StartSearch());
    std::vector<long> results;
    HRESULT failure = S_OK;
    bool done = false;
    const DWORD start = ::GetTickCount();
    // Gives up after 20 seconds so that a worker which never finishes fails the case and does not
    // hang it. The unsigned subtraction stays right when the tick count wraps.
    while (!done && ::GetTickCount() - start < 20000) {
        MSG msg;
        // With no message waiting, the loop sleeps until input arrives or 100 ms pass, then checks
        // the time limit again.
        if (!::PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
            continue;
        }
        EXPECT_EQ(msg.lParam, 7);
        if (msg.message == WM_KV_ROSEARCH_RESULT)
            results.push_back(static_cast<long>(msg.wParam));
        else if (msg.message == WM_KV_ROSEARCH_DONE) {
            // The end message carries the result code in wParam, the same place where a result
            // message carries the RO's handle.
            failure = static_cast<HRESULT>(msg.wParam);
            done = true;
        }
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(results, (std::vector<long>{2, 3}));
    EXPECT_EQ(failure, static_cast<HRESULT>(0x80041004));
    // The failure travels in the end message alone; a text captured here would mean that it had
    // also been shown from the worker's thread.
    EXPECT_TRUE(g_messages.empty()) << g_messages.front();
    // Ends the worker before its target window is destroyed, so nothing is posted to a window that
    // is gone.
    CROSearchWorker::StopAndRelease(std::move(worker), 2000);
    ::DestroyWindow(window);
}

// A document's section refreshed from the browser's tree: the first fill
// of a customer section changes it, a second with the same values does not,
// and a changed name on the server does.
TEST_F(AGROSectionsTest, ARefreshedSectionReportsOnlyRealChanges) {
    const std::string customer = "ro 31 7001 3\n"
                                 "  customer = Ann Fox|Fox|Ann||Springfield|||||\n";
    Scenario(customer);
    CROWInfo section;
    section.Type = kROWCustomer;
    // The item names are the captions looked up in the tree. The refresh fills in the text of
    // existing items, so the section has to be set up with them first.
    for (const char* name : {"Last Name", "First Name", "City"}) {
        auto item = std::make_unique<CROWItem>();
        item->Name = name;
        // The section takes over ownership; item is empty after the move.
        section.AppendItem(std::move(item));
    }
    BOOL changed = FALSE;
    {
        // The inner block ends this view, and its server objects with it, before the scenario is
        // replaced below.
        CAGROBrowserView view;
        ASSERT_TRUE(view.SelectRO(31));
        view.RefreshROSection(section, &changed);
        EXPECT_TRUE(changed);
        // The flag goes in as TRUE, so the FALSE checked next was written by the refresh.
        view.RefreshROSection(section, &changed);
        EXPECT_FALSE(changed);
    }
    EXPECT_EQ(Items(section),
              (std::vector<std::pair<std::string, std::string>>{
                  {"Last Name", "Fox"}, {"First Name", "Ann"}, {"City", "Springfield"}}));
    // The same handle and number with another last name. The section still holds Fox, so there is
    // a real difference to find.
    Scenario("ro 31 7001 3\n  customer = Ann Wolf|Wolf|Ann||Springfield|||||\n");
    CAGROBrowserView again;
    ASSERT_TRUE(again.SelectRO(31));
    // The flag is FALSE from the second refresh, so the TRUE below can come from this call alone.
    again.RefreshROSection(section, &changed);
    EXPECT_TRUE(changed);
    EXPECT_STREQ(section.Items.front()->Description, "Wolf");
    EXPECT_TRUE(g_messages.empty());
}

} // namespace
