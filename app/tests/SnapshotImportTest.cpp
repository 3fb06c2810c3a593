// Snapshot files of the hand-held tester made here byte by byte, with their
// definition files in a par-file folder of the test's own: the whole IDataSet
// trace the live-data double records for one import, the four layouts, the
// sample times, a value that lies past the frame as stored, the view choice,
// and every damaged snapshot and definition file, each of which keeps no
// control and (for the definitions) says why.
#include "LinkControllerDouble.h"
#include "MessageBoxScript.h"
#include "SnapshotFixtures.h"
#include "SnapshotTrace.h"

#include "liveviews/DataImporter.h"
#include "liveviews/SnapshotImporter.h"
#include "resource.h"

#include "ContractSim.h"
#include "kvcom/Bstr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace snaptest;

namespace {

constexpr char kSettingsKey[] = "Software\\Darnovel\\Kelvarin\\Settings";
constexpr char kParFolderValue[] = "Scan Tool Par Files Directory";

std::string TempFolder() {
    char base[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, base);
    std::string folder =
        std::string(base) + "kv-snapshot-" + std::to_string(::GetCurrentProcessId());
    ::CreateDirectoryA(folder.c_str(), nullptr);
    return folder + "\\";
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The parameters of the trace case.
std::string TraceParFile() {
    return ParFile(
        {ParLine("0", "B", "Vehicle_Speed", "0", "0.5", "%5.1f", "0", "100", "km/h"),
         ParLine("1", "E", "Gear-Pos"), ParLine("2", "K", "Door_Changed", "0", "1", "%d", "0", "1"),
         ParLine("3", "0", "Brake", "0", "1", "%d", "0", "1"),
         ParLine("4", "W", "Coolant", "0", "1", "%d", "-40", "200", "$C"),
         ParLine("9", "e", "Mode"), ParLine("150", "B", "Far"), ParLine("8", "B", "Empty")});
}

std::string TraceEnmFile() {
    return "3 ENUMS\r\n1 3 Third\r\n1 1 First\r\n9 1 Low\r\n";
}

Snapshot TraceSnapshot() {
    Snapshot s;
    s.total = 33;
    s.count = 10;
    Frame f0, f1, f2;
    f0.bytes = {{2, 10}, {3, 3}, {4, 7}, {5, 0x01}, {6, 0xFF}, {7, 0xFE}, {11, 3}, {10, 0xFF}};
    f1.bytes = {{2, 0xFF}, {3, 5}, {4, 7}, {5, 0x00}, {6, 0x00}, {7, 0x10}, {11, 1}, {10, 0xFF}};
    f2.bytes = {{2, 20}, {3, 1}, {4, 9}, {5, 0x02}, {6, 0xFF}, {7, 0xFF}, {11, 3}, {10, 0xFF}};
    s.frames = {f0, f1, f2};
    return s;
}

std::string Narrow(BSTR text) {
    if (!text)
        return {};
    int size = ::WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(::SysStringLen(text)),
                                     nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text, static_cast<int>(::SysStringLen(text)), &out[0], size,
                          nullptr, nullptr);
    return out;
}

// The data-set and diagnostic-info calls the double logged, in order.
std::vector<std::string> DataSetTrace(IUnknown* control) {
    std::vector<std::string> trace;
    kvcom::com_ptr<IContractScript> script;
    if (!control || FAILED(control->QueryInterface(IID_IContractScript, script.put_void())))
        return trace;
    LONG count = 0;
    script->get_LogCount(&count);
    for (LONG i = 0; i < count; ++i) {
        BSTR name = nullptr;
        if (FAILED(script->get_LogName(i, &name)))
            continue;
        std::string text = Narrow(name);
        ::SysFreeString(name);
        if (text.rfind("IDataSet::", 0) == 0 || text.rfind("IDiagnosticInfo::", 0) == 0)
            trace.push_back(text);
    }
    return trace;
}

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines)
        out += line + "\n";
    return out;
}

std::string Format1(UINT id, const char* argument) {
    CString text;
    text.FormatMessage(id, argument);
    return static_cast<LPCSTR>(text);
}

class SnapshotImport : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        HKEY key = nullptr;
        DWORD size = sizeof(s_previous);
        s_hadPrevious = ::RegGetValueA(HKEY_LOCAL_MACHINE, kSettingsKey, kParFolderValue,
                                       RRF_RT_REG_SZ, nullptr, s_previous, &size) == ERROR_SUCCESS;
        if (::RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE,
                              nullptr, &key, nullptr) == ERROR_SUCCESS) {
            // Without the closing backslash: the importer adds it.
            std::string folder = ParFolder().substr(0, ParFolder().size() - 1);
            ::RegSetValueExA(key, kParFolderValue, 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(folder.c_str()),
                             static_cast<DWORD>(folder.size() + 1));
            ::RegCloseKey(key);
        }
    }
    static void TearDownTestSuite() {
        HKEY key = nullptr;
        if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSettingsKey, 0, KEY_SET_VALUE, &key) !=
            ERROR_SUCCESS)
            return;
        if (s_hadPrevious)
            ::RegSetValueExA(key, kParFolderValue, 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(s_previous),
                             static_cast<DWORD>(strlen(s_previous) + 1));
        else
            ::RegDeleteValueA(key, kParFolderValue);
        ::RegCloseKey(key);
    }
    static std::string ParFolder() {
        static const std::string folder = [] {
            std::string f = TempFolder() + "par\\";
            ::CreateDirectoryA(f.c_str(), nullptr);
            return f;
        }();
        return folder;
    }
    void SetUp() override {
        // The importer fills the double, whose log is the trace compared.
        m_linkDouble = std::make_unique<kvtestdouble::LinkControllerDoubleInProcess>();
        ASSERT_EQ(S_OK, m_linkDouble->status());
        ASSERT_TRUE(m_parent.CreateEx(0, "STATIC", "snapshot host", WS_OVERLAPPED, 0, 0, 200, 200,
                                      nullptr, nullptr));
        for (const char* name : {"1a.par", "1a.enm"})
            ::DeleteFileA((ParFolder() + name).c_str());
        kvtest::ScriptedMessageBoxes::Get().Reset();
    }
    void TearDown() override {
        m_importer.reset();
        m_parent.DestroyWindow();
        m_linkDouble.reset();
    }
    void WriteDefinitions(const std::string& par, const std::string& enm = TraceEnmFile()) {
        WriteBytes(ParFolder() + "1a.par", par);
        WriteBytes(ParFolder() + "1a.enm", enm);
    }
    // The snapshot importer the data importer selects for the file.
    CSnapshotImporter* Select(const Snapshot& snapshot, const char* name = "case.snp") {
        const std::string path = TempFolder() + name;
        WriteBytes(path, snapshot.Bytes());
        m_importer = std::make_unique<CDataImporter>(&m_parent);
        auto* chosen =
            dynamic_cast<CSnapshotImporter*>(m_importer->SelectImporter(path.c_str(), "snp"));
        EXPECT_EQ(m_importer->GetKind(), CDataImporter::KindSnapshot);
        return chosen;
    }
    // The trace of a successful import, empty when it failed.
    std::vector<std::string> ImportTrace(const Snapshot& snapshot) {
        CSnapshotImporter* importer = Select(snapshot);
        if (!importer || !importer->IsValid() || !importer->Import()) {
            ADD_FAILURE() << "the import failed";
            return {};
        }
        return DataSetTrace(importer->GetControl(0));
    }
    // No control is kept: none listed, no hidden control window left.
    void ExpectNoControl(CSnapshotImporter* importer) {
        EXPECT_EQ(importer->GetControl(0), nullptr);
        EXPECT_EQ(::GetDlgItem(m_parent.m_hWnd, IDC_SNAPSHOT_CONTROL), nullptr);
    }
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (const auto& m : kvtest::ScriptedMessageBoxes::Get().Shown())
            texts.push_back(m.text);
        return texts;
    }

    CWnd m_parent;
    std::unique_ptr<CDataImporter> m_importer;
    std::unique_ptr<kvtestdouble::LinkControllerDoubleInProcess> m_linkDouble;
    static char s_previous[MAX_PATH];
    static bool s_hadPrevious;
};

char SnapshotImport::s_previous[MAX_PATH] = {};
bool SnapshotImport::s_hadPrevious = false;

TEST_F(SnapshotImport, TheWholeDataSetTraceOfAnImport) {
    WriteDefinitions(TraceParFile());
    CSnapshotImporter* importer = Select(TraceSnapshot());
    ASSERT_NE(importer, nullptr);
    ASSERT_TRUE(importer->IsValid());
    ASSERT_TRUE(importer->Import());
    IUnknown* control = importer->GetControl(0);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(Shown().empty());
    // The hidden control under the parent, by the live-data control's id.
    HWND window = ::GetDlgItem(m_parent.m_hWnd, IDC_SNAPSHOT_CONTROL);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(::IsWindowVisible(window));
    const std::vector<std::string> trace = DataSetTrace(control);
    kvcom::com_ptr<IDiagnosticInfo> info;
    ASSERT_HRESULT_SUCCEEDED(control->QueryInterface(IID_IDiagnosticInfo, info.put_void()));
    LONG type = -1;
    ASSERT_HRESULT_SUCCEEDED(info->GetRecordDataType(&type));
    EXPECT_EQ(type, 0) << "a snapshot uploaded from a tester";
    BSTR note = nullptr;
    ASSERT_HRESULT_SUCCEEDED(info->GedAdaze(&note));
    EXPECT_EQ(Narrow(note), "Stalls hot");
    ::SysFreeString(note);

    const std::vector<std::string> expected = ExpectedTraceOfTraceSnapshot();
    EXPECT_EQ(Join(trace), Join(expected));
    // The definitions as read: the enumeration runs linked to their parameters.
    const auto& parameters = importer->GetParameters();
    ASSERT_EQ(parameters.size(), 8u);
    EXPECT_EQ(parameters[1].EnumStart, 0u);
    EXPECT_EQ(parameters[1].EnumCount, 2u);
    EXPECT_EQ(parameters[5].EnumStart, 2u);
    EXPECT_EQ(parameters[5].EnumCount, 1u);
    EXPECT_EQ(parameters[0].Decimals, 1);
    EXPECT_FALSE(parameters[6].Used) << "beyond every frame's data length";
    EXPECT_FALSE(parameters[7].Used) << "0xFF in every frame";
}

TEST_F(SnapshotImport, EnumerationRunsAreLinkedToTheirParameters) {
    // Entries of parameter 7 at indexes 4 to 6, of parameter 9 at 7 and 8.
    WriteDefinitions(
        ParFile({ParLine("7", "E", "Seven"), ParLine("9", "E", "Nine"), ParLine("5", "E", "Five")}),
        "9 ENUMS\r\n5 0 a\r\n5 1 b\r\n5 2 c\r\n8 0 stray\r\n7 0 d\r\n7 1 e\r\n"
        "7 2 f\r\n9 0 g\r\n9 1 h\r\n");
    Snapshot s;
    s.frames = EmptyFrames(3);
    CSnapshotImporter* importer = Select(s);
    ASSERT_NE(importer, nullptr);
    ASSERT_TRUE(importer->ReadSnapshotFile());
    EXPECT_EQ(importer->ReadDefinitionFiles(), 0);
    const auto& p = importer->GetParameters();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].EnumStart, 4u);
    EXPECT_EQ(p[0].EnumCount, 3u);
    EXPECT_EQ(p[1].EnumStart, 7u);
    EXPECT_EQ(p[1].EnumCount, 2u);
    EXPECT_EQ(p[2].EnumStart, 0u);
    EXPECT_EQ(p[2].EnumCount, 3u);
    EXPECT_EQ(importer->GetParFileName(), CString("1a.par")) << "set 26, lower case";
    EXPECT_EQ(importer->GetEnmFileName(), CString("1a.enm"));
}

TEST_F(SnapshotImport, TheFourLayoutsOpenWithTheirHeaders) {
    WriteDefinitions(ParFile({ParLine("0", "B", "Speed")}));
    struct Case {
        uint32_t magic;
        const char* vehicle;
        const char* customer;
        const char* symptoms;
        const char* model; // FormatVehicleDescription
    } cases[] = {
        {CSnapshotImporter::MagicPlain, "", "", "", ""},
        {CSnapshotImporter::MagicShort, "20 Ford F150 4WD V", "Ann Smith", "Stalls hot",
         "F150 V 4WD"},
        {CSnapshotImporter::MagicShortWide, "20 Ford F150 4WD V", "Ann Smith", "Stalls hot",
         "F150 V 4WD"},
        {CSnapshotImporter::MagicLong, "2004 Ford F150 4WD V", "Ann Smith", "Stalls hot",
         "F150 V 4WD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.magic);
        Snapshot s;
        s.magic = c.magic;
        s.frames = EmptyFrames(3);
        s.frames[1].bytes = {{2, 42}};
        CSnapshotImporter* importer = Select(s);
        ASSERT_NE(importer, nullptr);
        ASSERT_TRUE(importer->IsValid());
        EXPECT_EQ(std::string(importer->GetVehicleText()), c.vehicle);
        EXPECT_EQ(std::string(importer->GetCustomerText()), c.customer);
        EXPECT_EQ(std::string(importer->GetSymptomsText()), c.symptoms);
        EXPECT_EQ(std::string(importer->GetRepairOrderText()), "");
        CString model;
        FormatVehicleDescription(*importer, model);
        EXPECT_EQ(std::string(model), c.model);
        ASSERT_TRUE(importer->Import());
        const std::string trace = Join(DataSetTrace(importer->GetControl(0)));
        EXPECT_NE(trace.find("IDataSet::AddSampleValue 1 0 42 \"-\""), std::string::npos) << trace;
    }
}

TEST_F(SnapshotImport, SampleTimesFollowTheRecordedTiming) {
    WriteDefinitions(ParFile({ParLine("0", "B", "Speed")}));
    struct Case {
        uint32_t magic;
        int total, count;
        const char* valid;
        std::vector<int> times;
    } cases[] = {
        {CSnapshotImporter::MagicPlain, 0, 0, "0", {0, 200, 400}},
        {CSnapshotImporter::MagicLong, 0, 0, "0", {0, 200, 400}},
        {CSnapshotImporter::MagicLong, 33, 10, "1", {0, 330, 660}},
        {CSnapshotImporter::MagicLong, 50, 25, "1", {0, 200, 400}},
        {CSnapshotImporter::MagicLong, 10, 10, "0", {0, 200, 400}},   // T too small
        {CSnapshotImporter::MagicLong, 5001, 10, "0", {0, 200, 400}}, // T too large
        {CSnapshotImporter::MagicLong, 100, 0, "0", {0, 200, 400}},   // N = 0
        {CSnapshotImporter::MagicLong, 5000, 1, "1", {0, 500000, 1000000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.magic) + " T=" + std::to_string(c.total) +
                     " N=" + std::to_string(c.count));
        Snapshot s;
        s.magic = c.magic;
        s.total = c.total;
        s.count = c.count;
        s.frames = EmptyFrames(3);
        std::vector<int> times;
        std::string valid;
        for (const std::string& line : ImportTrace(s)) {
            int time = 0;
            if (sscanf(line.c_str(), "IDataSet::AddSnapshotSample %d", &time) == 1)
                times.push_back(time);
            if (line.rfind("IDataSet::put_SampleTimesValid ", 0) == 0)
                valid = line.substr(line.size() - 1);
        }
        EXPECT_EQ(times, c.times);
        EXPECT_EQ(valid, c.valid);
    }
    // 25 frames around the trigger: index 24, 200 ms apart.
    Snapshot s;
    s.first = -24;
    s.last = 0;
    s.frames = EmptyFrames(25);
    const std::string trace = Join(ImportTrace(s));
    EXPECT_NE(trace.find("IDataSet::put_TriggerSampleIndex 24\n"), std::string::npos);
    EXPECT_NE(trace.find("IDataSet::AddSnapshotSample 4800 "), std::string::npos);
}

TEST_F(SnapshotImport, AValueCountsOnlyInsideTheFrameAsStored) {
    // Data length 171 (byte 1 = 255) is longer than either stored frame.
    WriteDefinitions(ParFile({ParLine("117", "B", "Last_Byte"), ParLine("118", "B", "Past_Byte"),
                              ParLine("117", "L", "Split_Word"), ParLine("152", "B", "Wide_Last"),
                              ParLine("153", "W", "Wide_Past")}));
    struct Case {
        uint32_t magic;
        std::vector<bool> used;
    } cases[] = {
        {CSnapshotImporter::MagicShort, {true, false, false, false, false}},
        {CSnapshotImporter::MagicShortWide, {true, true, true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.magic);
        Snapshot s;
        s.magic = c.magic;
        s.frames = EmptyFrames(3);
        for (Frame& f : s.frames)
            f.length = 171;
        ASSERT_FALSE(ImportTrace(s).empty());
        std::vector<bool> used;
        for (const ParameterDefinition& p :
             dynamic_cast<CSnapshotImporter*>(m_importer->GetSelectedImporter())->GetParameters())
            used.push_back(p.Used);
        EXPECT_EQ(used, c.used);
    }
}

TEST_F(SnapshotImport, CustomViewsCycleUntilTheCustomDataIsFull) {
    std::vector<std::string> lines;
    for (int n = 0; n < 10; ++n)
        lines.push_back(ParLine(std::to_string(n), "B", "P" + std::to_string(n)));
    WriteDefinitions(ParFile(lines));
    Snapshot s;
    s.frames = EmptyFrames(3);
    std::vector<std::string> custom;
    for (const std::string& line : ImportTrace(s))
        if (line.rfind("IDataSet::AddCustomViewParameter ", 0) == 0)
            custom.push_back(line.substr(33));
    EXPECT_EQ(custom, (std::vector<std::string>{"2 0", "5 1", "3 2", "6 3", "2 4", "5 5"}));
}

TEST_F(SnapshotImport, EnumerationIndexesPastTheTableAreSkipped) {
    // Parameter 0 counts 60000 entries more than the table has; parameter 1
    // starts past its end.
    WriteDefinitions(ParFile({"0 E Gear Gear 0 60000 On Off 0 1 %d 0 10 -\r\n",
                              "1 E Mode Mode 5000 10 On Off 0 1 %d 0 10 -\r\n"}),
                     "1 ENUMS\r\n0 3 Third\r\n");
    Snapshot s;
    s.frames = EmptyFrames(3);
    s.frames[0].bytes = {{2, 3}, {3, 3}};
    s.frames[1].bytes = {{2, 4}, {3, 3}};
    std::vector<std::string> values;
    for (const std::string& line : ImportTrace(s))
        if (line.rfind("IDataSet::AddSampleValue ", 0) == 0)
            values.push_back(line.substr(25));
    ASSERT_GE(values.size(), 4u);
    EXPECT_EQ(values[0], "0 0 3 \"Third\"");
    EXPECT_EQ(values[1], "0 0 3 \"  3.00\"");
    EXPECT_EQ(values[2], "1 0 4 \"  4.00\"");
    EXPECT_EQ(values[3], "1 0 3 \"  3.00\"");
}

// Stands in for the live-data control in this process only: each control it
// makes is the contract double with one call scripted to fail, or none at all.
class FailingLinkControllerFactory : public IClassFactory {
public:
    FailingLinkControllerFactory(const wchar_t* failing, HRESULT hr)
        : m_failing(failing ? failing : L""), m_hr(hr) {
        m_ok =
            SUCCEEDED(::CoRegisterClassObject(CLSID_KelvarinLinkController, this,
                                              CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_cookie));
    }
    ~FailingLinkControllerFactory() {
        if (m_ok)
            ::CoRevokeClassObject(m_cookie);
    }
    FailingLinkControllerFactory(const FailingLinkControllerFactory&) = delete;
    FailingLinkControllerFactory& operator=(const FailingLinkControllerFactory&) = delete;
    bool Registered() const { return m_ok; }

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (iid == IID_IUnknown || iid == IID_IClassFactory) {
            *out = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; } // lives on the test's stack
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        *out = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        if (m_failing.empty())
            return REGDB_E_CLASSNOTREG; // no live-data control on this computer
        kvcom::com_ptr<IContractScript> script;
        HRESULT hr = ::CoCreateInstance(CLSID_ContractControl, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IContractScript, script.put_void());
        if (FAILED(hr))
            return hr;
        kvcom::unique_bstr name(m_failing.c_str());
        hr = script->FailCall(name.get(), m_hr);
        return FAILED(hr) ? hr : script->QueryInterface(iid, out);
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }

private:
    std::wstring m_failing;
    HRESULT m_hr;
    DWORD m_cookie = 0;
    bool m_ok = false;
};

TEST_F(SnapshotImport, AControlThatFailsIsReportedAndNotKept) {
    m_linkDouble.reset(); // each case's factory stands in instead
    WriteDefinitions(ParFile({ParLine("0", "B", "Speed")}));
    const std::string noControl = Format1(IDS_SNAPSHOT_NO_CONTROL, "");
    CString callFailed;
    callFailed.Format(IDS_COMPONENT_CALL_FAILED, 0x80004005ul);
    struct Case {
        const wchar_t* failing; // null: the control cannot be made
        std::string message;
    } cases[] = {
        {nullptr, noControl},
        {L"IDiagnosticInfo::SetRecordDataType", noControl},
        {L"IDiagnosticInfo::SedAdaze", noControl},
        {L"IDataSet::Initialize", static_cast<LPCSTR>(callFailed)},
        {L"IDataSet::AddSampleValue", static_cast<LPCSTR>(callFailed)},
        {L"IDataSet::Complete", static_cast<LPCSTR>(callFailed)},
    };
    ASSERT_EQ(noControl, "Could not create control for Pax1 import.  Contact technical support.");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing ? std::string(c.failing, c.failing + wcslen(c.failing)) : "none");
        FailingLinkControllerFactory factory(c.failing, E_FAIL);
        ASSERT_TRUE(factory.Registered());
        kvtest::ScriptedMessageBoxes::Get().Reset();
        Snapshot s;
        s.frames = EmptyFrames(3);
        CSnapshotImporter* importer = Select(s);
        ASSERT_NE(importer, nullptr);
        ASSERT_TRUE(importer->IsValid());
        EXPECT_FALSE(importer->Import());
        ExpectNoControl(importer);
        const auto shown = kvtest::ScriptedMessageBoxes::Get().Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.message);
        EXPECT_EQ(shown[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    }
}

TEST(SnapshotFormats, DecimalsKindsAndDisplayTexts) {
    EXPECT_EQ(CSnapshotImporter::ParseFormatDecimals("%5.1f"), 1);
    EXPECT_EQ(CSnapshotImporter::ParseFormatDecimals("%6.3F"), 3);
    EXPECT_EQ(CSnapshotImporter::ParseFormatDecimals("%d"), 0);
    EXPECT_EQ(CSnapshotImporter::ParseFormatDecimals("%5.1x"), 0);
    EXPECT_EQ(CSnapshotImporter::ParseFormatDecimals("%5.f"), 0);
    EXPECT_EQ(CSnapshotImporter::ParseFormatDecimals("%5.a1f"), 0);
    const char letters[] = "BSWLFTNE0246KDX";
    for (int i = 0; letters[i]; ++i) {
        EXPECT_EQ(CSnapshotImporter::ParseParameterKind(letters[i]), i);
        EXPECT_EQ(CSnapshotImporter::ParseParameterKind(static_cast<char>(tolower(letters[i]))), i);
    }
    EXPECT_EQ(CSnapshotImporter::ParseParameterKind('q'), -1);
    EXPECT_EQ(CSnapshotImporter::ParseParameterKind('1'), -1);
    EXPECT_EQ(std::string(CSnapshotImporter::DecodeDefinitionText("Air_Fuel-Ratio", true)),
              "Air Fuel/Ratio");
    EXPECT_EQ(std::string(CSnapshotImporter::DecodeDefinitionText("A-B", false)), "A-B");
    EXPECT_EQ(std::string(CSnapshotImporter::DecodeDefinitionText("$C", false)), "\xB0"
                                                                                 "C")
        << "the degree sign of the ANSI code page, whatever the OEM one";
    CString duration;
    CSnapshotImporter::SetDurationText(duration, 3 * 3600 + 7 * 60 + 5);
    EXPECT_EQ(std::string(duration), " 3:07:05");
}

TEST_F(SnapshotImport, DamagedSnapshotsOpenNothing) {
    WriteDefinitions(ParFile({ParLine("0", "B", "Speed")}));
    struct Case {
        const char* name;
        Snapshot snapshot;
    };
    std::vector<Case> cases;
    auto add = [&](const char* name, auto change) {
        Snapshot s;
        s.frames = EmptyFrames(3);
        change(s);
        cases.push_back({name, s});
    };
    add("another magic", [](Snapshot& s) { s.magic = 0xDEADBEEEu; });
    add("shorter than its header", [](Snapshot& s) {
        s.frames.clear();
        s.dropBytes = 327 + 9 - 100;
    });
    add("shorter than its frames", [](Snapshot& s) { s.dropBytes = 1; });
    add("frames 1..5", [](Snapshot& s) {
        s.first = 1;
        s.last = 5;
        s.frames = EmptyFrames(5);
    });
    add("frames -5..-1", [](Snapshot& s) {
        s.first = -5;
        s.last = -1;
        s.frames = EmptyFrames(5);
    });
    add("frames -500..499", [](Snapshot& s) {
        s.first = -500;
        s.last = 499;
        s.frames = EmptyFrames(1000);
    });
    add("last before first", [](Snapshot& s) {
        s.first = 2;
        s.last = -2;
        s.frames.clear();
    });
    add("short plain layout", [](Snapshot& s) {
        s.magic = CSnapshotImporter::MagicPlain;
        s.dropBytes = 120;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSnapshotImporter* importer = Select(c.snapshot);
        ASSERT_NE(importer, nullptr);
        EXPECT_FALSE(importer->IsValid());
        EXPECT_EQ(std::string(importer->GetVehicleText()), "");
        EXPECT_EQ(std::string(importer->GetCustomerText()), "");
        EXPECT_FALSE(importer->Import());
        ExpectNoControl(importer);
    }
    EXPECT_TRUE(Shown().empty()) << "a damaged snapshot says nothing itself";

    // The trigger range that is allowed: 11 frames from -10 to 0.
    Snapshot s;
    s.first = -10;
    s.last = 0;
    s.frames = EmptyFrames(11);
    CSnapshotImporter* importer = Select(s);
    ASSERT_TRUE(importer->IsValid());
    EXPECT_EQ(importer->GetFrameCount(), 11);
}

TEST_F(SnapshotImport, DamagedDefinitionsAreReportedAndKeepNoControl) {
    const std::string good = ParLine("0", "E", "Gear");
    const std::string longToken(260, 'x');
    const std::string longestToken(259, 'x');
    const std::string enmGood = "1 ENUMS\r\n0 1 First\r\n";
    const std::string notInstalled = Format1(IDS_SNAPSHOT_PAR_NOT_INSTALLED, "1a.par");
    const std::string readError = Format1(IDS_SNAPSHOT_PAR_READ_ERROR, "1a.par");
    const std::string badFormat = Format1(IDS_SNAPSHOT_PAR_BAD_FORMAT, "1a.par");
    const std::string enmNotInstalled = Format1(IDS_SNAPSHOT_PAR_NOT_INSTALLED, "1a.enm");
    const std::string enmReadError = Format1(IDS_SNAPSHOT_PAR_READ_ERROR, "1a.enm");
    const std::string enmBadFormat = Format1(IDS_SNAPSHOT_PAR_BAD_FORMAT, "1a.enm");
    ASSERT_EQ(badFormat, "'Par File' 1a.par is not correctly formatted.");
    ASSERT_EQ(notInstalled, "'Par File' 1a.par for this snapshot is not installed.  Contact "
                            "technical support for updated Par File(s).");
    struct Case {
        const char* name;
        const char* par; // null: no par file
        const char* enm; // null: no enm file
        std::string message;
    };
    const std::string thirteen = "0 B Speed Speed 0 0 On Off 0 1 %d 0 10\r\n";
    const std::string fifteen = "0 B Speed Speed 0 0 On Off 0 1 %d 0 10 km/h extra\r\n";
    std::vector<std::pair<Case, std::pair<std::string, std::string>>> cases;
    auto add = [&](const char* name, const std::string* par, const std::string* enm,
                   const std::string& message) {
        cases.push_back({{name, par ? "" : nullptr, enm ? "" : nullptr, message},
                         {par ? *par : "", enm ? *enm : ""}});
    };
    const std::string parGood = ParFile({good});
    const std::string par13 = ParFile({thirteen});
    const std::string par15 = ParFile({fifteen});
    const std::string parQ = ParFile({ParLine("0", "q", "Speed")});
    const std::string parKindWord = ParFile({ParLine("0", "BB", "Speed")});
    const std::string parLong = ParFile({ParLine("0", "B", longToken)});
    const std::string parCount0 = "0 PARAMS\r\n" + good;
    const std::string parCount1000 = "1000 PARAMS\r\n" + good;
    const std::string parFewerLines = "2 PARAMS\r\n" + good;
    const std::string parOneToken = "1\r\n" + good;
    const std::string parEmpty;
    const std::string parNumber = ParFile({ParLine("0x", "B", "Speed")});
    const std::string parWide = ParFile({ParLine("65536", "B", "Speed")});
    const std::string parReal = ParFile({ParLine("0", "B", "Speed", "zero")});
    const std::string parSign = ParFile({ParLine("-1", "B", "Speed")});
    const std::string parBadEnd = ParFile({ParLine("0", "B", "Speed", "0", "1.5x")});
    const std::string enmCount0 = "0 ENUMS\r\n0 1 First\r\n";
    const std::string enmCount1000 = "1000 ENUMS\r\n0 1 First\r\n";
    const std::string enmTwo = "1 ENUMS\r\n0 1\r\n";
    const std::string enmFour = "1 ENUMS\r\n0 1 First extra\r\n";
    const std::string enmLong = "1 ENUMS\r\n0 1 " + longToken + "\r\n";
    const std::string enmValue = "1 ENUMS\r\n0 one First\r\n";
    const std::string enmFewer = "2 ENUMS\r\n0 1 First\r\n";
    add("no par file", nullptr, &enmGood, notInstalled);
    add("no enm file", &parGood, nullptr, enmNotInstalled);
    add("a par line of 13 tokens", &par13, &enmGood, readError);
    add("a par line of 15 tokens", &par15, &enmGood, badFormat);
    add("the kind letter q", &parQ, &enmGood, badFormat);
    add("a kind of two letters", &parKindWord, &enmGood, badFormat);
    add("a par token over 259 characters", &parLong, &enmGood, readError);
    add("a par count of 0", &parCount0, &enmGood, badFormat);
    add("a par count of 1000", &parCount1000, &enmGood, badFormat);
    add("fewer par lines than counted", &parFewerLines, &enmGood, readError);
    add("a par first line of one token", &parOneToken, &enmGood, readError);
    add("an empty par file", &parEmpty, &enmGood, readError);
    add("a parameter number with a letter", &parNumber, &enmGood, badFormat);
    add("a parameter number past 16 bits", &parWide, &enmGood, badFormat);
    add("a negative parameter number", &parSign, &enmGood, badFormat);
    add("an offset that is no number", &parReal, &enmGood, badFormat);
    add("a scale with a trailing letter", &parBadEnd, &enmGood, badFormat);
    add("an enm count of 0", &parGood, &enmCount0, enmBadFormat);
    add("an enm count of 1000", &parGood, &enmCount1000, enmBadFormat);
    add("an enm line of 2 tokens", &parGood, &enmTwo, enmReadError);
    add("an enm line of 4 tokens", &parGood, &enmFour, enmBadFormat);
    add("an enm token over 259 characters", &parGood, &enmLong, enmReadError);
    add("an enm value that is no number", &parGood, &enmValue, enmBadFormat);
    add("fewer enm lines than counted", &parGood, &enmFewer, enmReadError);
    for (const auto& entry : cases) {
        const Case& c = entry.first;
        SCOPED_TRACE(c.name);
        ::DeleteFileA((ParFolder() + "1a.par").c_str());
        ::DeleteFileA((ParFolder() + "1a.enm").c_str());
        if (c.par)
            WriteBytes(ParFolder() + "1a.par", entry.second.first);
        if (c.enm)
            WriteBytes(ParFolder() + "1a.enm", entry.second.second);
        kvtest::ScriptedMessageBoxes::Get().Reset();
        Snapshot s;
        s.frames = EmptyFrames(3);
        CSnapshotImporter* importer = Select(s);
        ASSERT_NE(importer, nullptr);
        ASSERT_TRUE(importer->IsValid());
        EXPECT_FALSE(importer->Import());
        ExpectNoControl(importer);
        EXPECT_TRUE(importer->GetParameters().empty()) << "the tables are freed";
        const auto shown = kvtest::ScriptedMessageBoxes::Get().Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.message);
        EXPECT_EQ(shown[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONERROR));
    }

    // The longest token read is 259 characters.
    WriteDefinitions(ParFile({ParLine("0", "B", longestToken)}));
    kvtest::ScriptedMessageBoxes::Get().Reset();
    Snapshot s;
    s.frames = EmptyFrames(3);
    CSnapshotImporter* importer = Select(s);
    ASSERT_TRUE(importer->Import());
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(importer->GetParameters()[0].Label.GetLength(), 259);
}

} // namespace
