// Values and texts of a vehicle health record taken on the real chain
// (simulator, QM8800Comm, Vehilink, the control) and read back from the
// saved record: each value is in the unit its label names, at typical and
// edge bytes, and the record keeps the texts of its DDPs.
#include "ChainFixture.h"

#include "HealthConfig.h"

#include "obdcore/ComRecordStream.h"
#include "obdcore/ValueTexts.h"

#include "kvcom/Variant.h"

#include <cstdio>

using namespace obdcontrol;

using namespace obdtest;

namespace {

constexpr ULONG kEcm = 0x7E8;
constexpr ULONG kTcm = 0x7E9;

std::unique_ptr<CObdRecord> ReadRecord(IStream* stream) {
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    std::unique_ptr<CObdRecord> record;
    const HRESULT hr = LoadObdRecord(
        stream, [] { return std::unique_ptr<CSnaplistConfigBase>(new CSnaplistConfig); }, record);
    EXPECT_EQ(Hr{S_OK}, Hr{hr});
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    return record;
}

struct Shown {
    bool found = false;
    double value = 0;
    std::wstring text, unit;
};

// What the record shows for one DDP of one ECU in a frame of the given kind.
Shown ShownValue(const CObdDataSet& set, std::int32_t kind, ULONG ecu, std::int32_t ddp) {
    Shown out;
    auto info = set.ddpInfoMap.find(ddp);
    if (info == set.ddpInfoMap.end())
        return out;
    const CResultFrame* frame = set.GetFrameOfKind(kind);
    const auto* values =
        frame ? dynamic_cast<const CCurrentDataSet*>(frame->FindEcuEntry(ecu)) : nullptr;
    std::uint32_t raw = 0;
    CWString text, unit;
    FormatItemValueText(ddp, values, *info->second, out.found, raw, &text, out.value);
    info->second->GetUnitText(unit);
    out.text = text;
    out.unit = unit;
    return out;
}

class ChainValues : public Chain {
protected:
    void SetUp() override {
        Chain::SetUp();
        UseScenario("values-can.txt");
    }
    // Vehicle health retrieved and saved; the record as the stream holds it.
    std::unique_ptr<CObdRecord> HealthRecord(kvcom::com_ptr<IStream>& stream) {
        Connect();
        if (HasFatalFailure())
            return nullptr;
        EXPECT_TRUE(RetrieveHealth()) << SeenSummary();
        kvcom::com_ptr<IPersistStreamInit> persist;
        EXPECT_EQ(Hr{S_OK}, Hr{control.query(persist)});
        EXPECT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, stream.put())});
        if (!persist || !stream)
            return nullptr;
        EXPECT_EQ(Hr{S_OK}, Hr{persist->Save(stream.get(), TRUE)});
        return ReadRecord(stream.get());
    }
};

// The freeze frames hold MAP, MAF, absolute EVAP vapour pressure and
// catalyst temperature of both ECUs: typical readings with the default
// scalings on the engine ECU, the edge bytes with the transmission ECU's own
// maxima ($4F, $50) on the other. Each value is in the unit it is shown with.
TEST_F(ChainValues, ValuesAreInTheUnitsTheirLabelsName) {
    kvcom::com_ptr<IStream> stream;
    std::unique_ptr<CObdRecord> record = HealthRecord(stream);
    ASSERT_TRUE(record);
    const CObdDataSet& set = record->healthDataSet.dataSet;
    const struct {
        ULONG ecu;
        std::int32_t ddp;
        double value; // in the unit below
        double within;
        const wchar_t *text, *unit;
    } cases[] = {
        {kEcm, 28, 194.0, 0.01, L"194", L"\u00B0F"},           // 90 C
        {kEcm, 38, 101 * 0.1450377, 0.01, L"14.6", L"PSI"},    // 101 kPa
        {kEcm, 43, 4 * 0.1322774, 0.0002, L"0.5", L"lb/min"},  // 4 g/s
        {kEcm, 110, 680.0, 0.05, L"680.0", L"\u00B0F"},        // 360 C
        {kEcm, 156, 100 * 0.1450377, 0.001, L"14.50", L"PSI"}, // 100 kPa
        {kTcm, 28, -40.0, 0.01, L"-40", L"\u00B0F"},
        {kTcm, 38, 300 * 0.1450377, 0.01, L"43.5", L"PSI"},     // 300 kPa, its own maximum
        {kTcm, 43, 100 * 0.1322774, 0.001, L"13.2", L"lb/min"}, // 100 g/s, its own maximum
        {kTcm, 110, 11756.3, 0.05, L"11756.3", L"\u00B0F"},     // 6513.5 C
        {kTcm, 156, 327.675 * 0.1450377, 0.001, L"47.53", L"PSI"},
    };
    for (const auto& c : cases) {
        const Shown s = ShownValue(set, kKindFreezeFrame, c.ecu, c.ddp);
        EXPECT_TRUE(s.found) << std::hex << c.ecu << std::dec << " DDP " << c.ddp;
        EXPECT_NEAR(s.value, c.value, c.within)
            << std::hex << c.ecu << std::dec << " DDP " << c.ddp;
        EXPECT_EQ(s.text, c.text) << std::hex << c.ecu << std::dec << " DDP " << c.ddp;
        EXPECT_EQ(s.unit, c.unit) << std::hex << c.ecu << std::dec << " DDP " << c.ddp;
    }
}

// The saved record, and the same record loaded back into the control and
// saved again, keep the on/off texts of the DDP table: MIL ON for the engine
// ECU, OFF for the other; a value the transmission ECU does not give is not
// in its frame.
TEST_F(ChainValues, SavedRecordsKeepTheirTexts) {
    kvcom::com_ptr<IStream> first;
    std::unique_ptr<CObdRecord> saved = HealthRecord(first);
    ASSERT_TRUE(saved);
    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Load(first.get())});
    kvcom::com_ptr<IStream> second;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, second.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(second.get(), TRUE)});
    std::unique_ptr<CObdRecord> reloaded = ReadRecord(second.get());
    ASSERT_TRUE(reloaded);

    for (const CObdRecord* record : {saved.get(), reloaded.get()}) {
        const CObdDataSet& set = record->healthDataSet.dataSet;
        auto mil = set.ddpInfoMap.find(1);
        ASSERT_NE(mil, set.ddpInfoMap.end());
        const auto* texts = dynamic_cast<const CBooleanDdpInfo*>(mil->second.get());
        ASSERT_NE(texts, nullptr);
        EXPECT_EQ(texts->onText, L"ON");
        EXPECT_EQ(texts->offText, L"OFF");
        EXPECT_EQ(ShownValue(set, kKindCurrentData, kEcm, 1).text, L"ON");
        EXPECT_EQ(ShownValue(set, kKindCurrentData, kTcm, 1).text, L"OFF");
        // Misfire monitoring ready: the transmission ECU has no such
        // monitor; time since engine start: only the engine ECU gives it.
        // (The texts the control shows for these are its own, below.)
        EXPECT_EQ(ShownValue(set, kKindCurrentData, kTcm, 5).value, 0);
        EXPECT_FALSE(ShownValue(set, kKindCurrentData, kTcm, 66).found);
        EXPECT_EQ(ShownValue(set, kKindCurrentData, kEcm, 66).text, L"1200");
    }
}

// The texts as the control itself shows them: no test of this executable
// loads the shared value texts, so "N/A" can only come from the control's own.
class ChainValueTexts : public Chain {
protected:
    void SetUp() override {
        Chain::SetUp();
        UseScenario("values-can.txt");
    }
    // The shown view's text export (3: tab-separated, as shown).
    std::wstring ExportText() {
        kvcom::com_ptr<IDiagnosticExport> exporter;
        if (FAILED(control.query(exporter)))
            return L"";
        kvcom::unique_variant text;
        if (FAILED(exporter->Export(3, text.put())) || text.get()->vt != VT_BSTR)
            return L"";
        return std::wstring(text.get()->bstrVal, ::SysStringLen(text.get()->bstrVal));
    }
};

// A monitor an ECU does not support reads "N/A" in the health view: the
// engine ECU has no heated catalyst, the transmission ECU no monitor at all.
TEST_F(ChainValueTexts, TheHealthViewShowsTheControlsOwnNotApplicableText) {
    ASSERT_TRUE(NotApplicableText().empty()) << "the test must not hold the texts itself";
    ASSERT_TRUE(NoValueText().empty()) << "the test must not hold the texts itself";
    Connect();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(RetrieveHealth()) << SeenSummary();
    // The second ECU's rows follow once the view has taken its values.
    std::wstring text;
    EXPECT_TRUE(PumpUntil(
        [&] {
            text = ExportText();
            return text.find(L"Misfire Mon Rdy\tN/A") != std::wstring::npos;
        },
        20000));
    size_t count = 0;
    for (size_t at = text.find(L"Htd Cat Mon Rdy\tN/A"); at != std::wstring::npos;
         at = text.find(L"Htd Cat Mon Rdy\tN/A", at + 1))
        ++count;
    EXPECT_EQ(count, 2u) << "one row per ECU";
    EXPECT_NE(text.find(L"Misfire Mon Rdy\tYES"), std::wstring::npos) << "the engine ECU";
}

// A value the ECU lists but never gives is saved without one: the record
// loaded back shows the control's own "<No Value>" in its row, beside the
// control's "N/A" of the monitors the ECU does not support.
TEST_F(ChainValueTexts, ASavedRecordShowsTheControlsOwnNoValueText) {
    ASSERT_TRUE(NoValueText().empty()) << "the test must not hold the texts itself";
    UseScenario("values-can-runtime-never-answered.txt");
    Connect();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(RetrieveHealth()) << SeenSummary();
    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(persist)});
    kvcom::com_ptr<IStream> stream;
    ASSERT_EQ(Hr{S_OK}, Hr{::CreateStreamOnHGlobal(nullptr, TRUE, stream.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Save(stream.get(), TRUE)});
    LARGE_INTEGER zero{};
    ASSERT_EQ(Hr{S_OK}, Hr{stream->Seek(zero, STREAM_SEEK_SET, nullptr)});
    ASSERT_EQ(Hr{S_OK}, Hr{persist->Load(stream.get())});
    std::wstring text;
    EXPECT_TRUE(PumpUntil(
        [&] {
            text = ExportText();
            return text.find(L"Misfire Mon Rdy\tN/A") != std::wstring::npos;
        },
        20000));
    std::string narrow;
    for (wchar_t c : text)
        narrow += c < 128 ? static_cast<char>(c) : '?';
    // The engine ECU's time since start, then the transmission ECU's row.
    const size_t engine = text.find(L"\tRun Time\t1200\t");
    ASSERT_NE(engine, std::wstring::npos) << narrow;
    EXPECT_NE(text.find(L"\tRun Time\t<No Value>\t", engine), std::wstring::npos) << narrow;
}

} // namespace
