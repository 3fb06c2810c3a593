// What each service's results put in the scanned ECUs, read from a stand-in
// data server without the control: the ECU list, the VIN, the readiness
// monitors, the support values with the ECUs' scalings, and the calibration
// ids and verification numbers.
#include "ControlTexts.h"
#include "FakeDataServer.h"
#include "ServiceResults.h"

#include "kvcom/Bstr.h"
#include "obdcore/EcuList.h"
#include "obdcore/EcuRecord.h"
#include "obdcore/ObdDataSet.h"
#include "obdcore/ReadinessTables.h"
#include "obdcore/SnaplistConfigBase.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

using namespace obdcontrol;
using namespace obdtest;

namespace {

// Records the scalings the reader hands to the data server.
class ScalingServer : public FakeDataServer {
public:
    // Keyed by ECU and DDP, so a second factor for the same pair replaces the first and the size
    // counts distinct pairs.
    std::map<std::pair<ULONG, LONG>, double> scalings;
    // A failure code here is returned before the out parameter is touched. With S_OK the base
    // class gives the list.
    HRESULT listRefusal = S_OK;
    STDMETHODIMP GetECUList(SAFEARRAY** items) override {
        return FAILED(listRefusal) ? listRefusal : FakeDataServer::GetECUList(items);
    }
    STDMETHODIMP SetDDPScaleFactor(ULONG ecu, LONG ddp, double perBit) override {
        scalings[{ecu, ddp}] = perBit;
        return S_OK;
    }
};

// The least the results reader needs: two ECU lists and a server. The server pointer holds no
// reference, and a test may set it to null to try the reader without one.
class Source : public IServiceResultsSource {
public:
    IJ1979Data* DataServer() const override { return server; }
    CEcuList& EcuList() override { return ecus; }
    CEcuList& SavedEcuList() override { return saved; }

    IJ1979Data* server = nullptr;
    CEcuList ecus, saved;
};

class TestConfig : public CSnaplistConfigBase {
public:
    void Serialize(CByteStream&, bool, std::uint32_t) override {}
};

// Makes the byte array of a server's answer, with lower bound 0. SafeArrayPutElement copies each
// element, so the vector may go away afterwards; the array itself belongs to whoever receives it.
// The cast is there because the call takes a non-const pointer, though it just reads through it.
SAFEARRAY* Bytes(const std::vector<BYTE>& bytes) {
    SAFEARRAY* a = ::SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    for (LONG i = 0; i < static_cast<LONG>(bytes.size()); ++i)
        ::SafeArrayPutElement(a, &i, const_cast<BYTE*>(&bytes[i]));
    return a;
}

// Paired state and value arrays: a state of 0 marks a value not read.
HRESULT Values(const std::vector<std::pair<bool, LONG>>& pairs, SAFEARRAY** states,
               SAFEARRAY** values) {
    // One count sizes both arrays, since a value and its state are matched by index: {true, 2}
    // becomes VARIANT_TRUE in one and a VT_I4 of 2 in the other.
    const ULONG n = static_cast<ULONG>(pairs.size());
    *states = ::SafeArrayCreateVector(VT_BOOL, 0, n);
    *values = ::SafeArrayCreateVector(VT_VARIANT, 0, n);
    for (LONG i = 0; i < static_cast<LONG>(n); ++i) {
        // VARIANT_TRUE is -1 and not 1, so the bool is translated rather than cast.
        VARIANT_BOOL state = pairs[i].first ? VARIANT_TRUE : VARIANT_FALSE;
        ::SafeArrayPutElement(*states, &i, &state);
        // The array takes a copy. A VT_I4 owns nothing, so the local needs no VariantClear.
        VARIANT v;
        ::VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = pairs[i].second;
        ::SafeArrayPutElement(*values, &i, &v);
    }
    // Lets a test's valuesOf function return this call directly as the server's answer.
    return S_OK;
}

// A test sets what the server answers, runs one read, and then looks at the ECU records in source,
// where the reader puts its results.
class ServiceResults : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(texts.Loaded());
        fake = new ScalingServer;
        source.server = fake;
    }
    // The members are destroyed after this call, so the pointer is cleared first and no member is
    // left with a released server.
    void TearDown() override {
        source.server = nullptr;
        fake->Release();
    }
    // Returns the record in the list itself and not a copy: what a test sets in it the reader
    // sees, and what the reader stores shows through the reference. It must not be used after the
    // list is cleared.
    CEcuRecord& AddEcu(ULONG id, std::vector<std::int32_t> ddps = {}) {
        source.ecus.Add(id, 2, 1, CWString(L"ECU"));
        CEcuRecord* ecu = source.ecus.Find(id);
        ecu->supportedDdps = std::move(ddps);
        return *ecu;
    }

    ControlTexts texts{KV_OBDCONTROL_DLL};
    ScalingServer* fake = nullptr;
    Source source;
    // Declared after source, which it is built from, so source outlives it.
    CServiceResults results{source};
};

// Reading replaces the list instead of adding to it: one old ECU and three scanned ones leave a
// count of three.
TEST_F(ServiceResults, TheScannedEcusEnterTheListAndItsSavedCopyAllIncluded) {
    fake->ecus = {0x7E8, 0x7E9, 0x7EA};
    AddEcu(0x7E0); // of an earlier scan: gone after this one
    ASSERT_EQ(results.ReadEcuList(), S_OK);
    ASSERT_EQ(source.ecus.Count(), 3u);
    EXPECT_EQ(source.ecus.Find(0x7E0), nullptr);
    for (ULONG id : {0x7E8u, 0x7E9u, 0x7EAu}) {
        const CEcuRecord* ecu = source.ecus.Find(id);
        // Asserted, because the checks that follow dereference the record.
        ASSERT_NE(ecu, nullptr) << std::hex << id;
        EXPECT_EQ(ecu->includedInViews, 1);
        EXPECT_EQ(ecu->description, CWString(L"Engine"));
        EXPECT_NE(source.saved.Find(id), nullptr);
    }
}

// Three causes keep three codes: a refusal is passed on unchanged, an empty list is E_FAIL, and a
// missing server is OBD_E_ABNORMAL_STATE.
TEST_F(ServiceResults, AnEcuListTheDataServerRefusesOrCannotGiveFailsTheRead) {
    fake->listRefusal = E_ACCESSDENIED;
    EXPECT_EQ(results.ReadEcuList(), E_ACCESSDENIED);
    fake->listRefusal = S_OK;
    fake->ecus.clear();
    // An empty list is no list of ECUs.
    EXPECT_EQ(results.ReadEcuList(), E_FAIL);
    // Loses no reference: TearDown releases the server through fake.
    source.server = nullptr;
    EXPECT_EQ(results.ReadEcuList(), OBD_E_ABNORMAL_STATE);
}

// Seventeen characters are taken from the front of an answer. A longer one is cut, a shorter one
// is passed over and the next ECU's is used.
TEST_F(ServiceResults, TheVinIsTheFirstEcusSeventeenCharactersWithUnprintablesAsStars) {
    struct Case {
        const char* name;
        std::vector<BYTE> first, second;
        const wchar_t* vin;
        // What the first ECU's own record holds. It is empty when that ECU's answer was too short,
        // even though the read found a VIN at the second.
        const wchar_t* firstEcuVin;
    };
    const std::vector<BYTE> vin1 = {'1', 'G', '1', 'J', 'C', '5', '4', '4', '4',
                                    'R', '7', '2', '5', '2', '3', '6', '7'};
    std::vector<BYTE> control = vin1;
    // One byte below the printable range and one above it, the latter in the last place, so both
    // ends of the range and the end of the VIN are covered.
    control[3] = 0x01;
    control[16] = 0x7F;
    std::vector<BYTE> longer = vin1;
    longer.push_back('X');
    // Sixteen characters, one too few.
    const std::vector<BYTE> shortOne(vin1.begin(), vin1.end() - 1);
    const Case cases[] = {
        {"plain", vin1, {}, L"1G1JC5444R7252367", L"1G1JC5444R7252367"},
        {"control characters", control, {}, L"1G1*C5444R725236*", L"1G1*C5444R725236*"},
        {"longer answer", longer, {}, L"1G1JC5444R7252367", L"1G1JC5444R7252367"},
        {"short answer skipped", shortOne, vin1, L"1G1JC5444R7252367", L""},
        {"none", {}, {}, L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source.ecus.Clear();
        AddEcu(0x7E8);
        AddEcu(0x7E9);
        fake->infoOf = [&](ULONG ecu, LONG type, SAFEARRAY** bytes) {
            EXPECT_EQ(type, 0);
            // No answer is S_OK with a null array, not a failure, so the read succeeds with an
            // empty VIN.
            const std::vector<BYTE>& answer = ecu == 0x7E8 ? c.first : c.second;
            *bytes = answer.empty() ? nullptr : Bytes(answer);
            return S_OK;
        };
        // Starts with a text, so the row without answers shows that the read empties its argument.
        CWString vin(L"old");
        EXPECT_EQ(results.ReadVin(vin), S_OK);
        EXPECT_EQ(vin, CWString(c.vin));
        EXPECT_EQ(source.ecus.Find(0x7E8)->vin, CWString(c.firstEcuVin));
    }
}

// A failing call differs from an answer with nothing in it: its code comes back from the read when
// no VIN was found.
TEST_F(ServiceResults, AVinNoEcuCouldGiveReportsTheLastFailure) {
    AddEcu(0x7E8);
    fake->infoOf = [](ULONG, LONG, SAFEARRAY**) { return E_ACCESSDENIED; };
    CWString vin;
    EXPECT_EQ(results.ReadVin(vin), E_ACCESSDENIED);
    EXPECT_TRUE(vin.empty());
}

// The ECUs are taken together: one has the misfire monitor's supported DDP, the other its ready
// DDP, and both are asked although neither ECU has the pair.
TEST_F(ServiceResults, TheReadinessRequestAsksOnlyWhatSomeEcuHasOfTheMonitorsItSupports) {
    const std::int32_t misfireSupported = GetMonitorSupportedDdp(0);
    const std::int32_t misfireReady = GetMonitorReadyDdp(0);
    const std::int32_t fuelReady = GetMonitorReadyDdp(1);
    // The fuel system's ready DDP without its supported one asks nothing.
    AddEcu(0x7E8, {misfireSupported, fuelReady});
    AddEcu(0x7E9, {misfireReady});
    EXPECT_EQ(results.PlanReadiness(), (std::vector<std::int32_t>{misfireSupported, misfireReady}));
    // The plan is kept for the read that follows, and planning again gives the same list.
    EXPECT_EQ(results.RequestedDdps(), results.PlanReadiness());
    EXPECT_EQ(results.PlanRecheck(), std::vector<std::int32_t>{0});
}

// The bits read in opposite senses. Values 1, 0, 1 give supported and ready but not complete; 0,
// 1, 0 give complete alone, so completeness is noted even for a monitor that is not supported.
TEST_F(ServiceResults, ReadinessValuesMarkMonitorsSupportedOnABitAndReadyOrCompleteOnNone) {
    const std::int32_t supported = GetMonitorSupportedDdp(0);
    const std::int32_t ready = GetMonitorReadyDdp(0);
    const std::int32_t complete = GetMonitorCompletedDdp(0);
    CEcuRecord& ecu = AddEcu(0x7E8, {supported, ready, complete});
    // Left over from an earlier read. The first row expects {0} without the 5, so a read replaces
    // the list.
    ecu.monitorsReady = {5};
    // The plan must come before the read: the values carry no DDP numbers and are matched to the
    // plan by position, here supported, ready, complete.
    ASSERT_EQ(results.PlanReadiness().size(), 3u);
    struct Case {
        const char* name;
        std::vector<std::pair<bool, LONG>> values;
        std::vector<std::int32_t> supported, ready, complete;
    };
    const Case cases[] = {
        {"supported, ready, not complete", {{true, 1}, {true, 0}, {true, 1}}, {0}, {0}, {}},
        {"not supported", {{true, 0}, {true, 1}, {true, 0}}, {}, {}, {0}},
        {"values not read", {{false, 1}, {false, 0}, {false, 0}}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake->valuesOf = [&](ULONG, SAFEARRAY** s, SAFEARRAY** v) {
            return Values(c.values, s, v);
        };
        ASSERT_EQ(results.ReadReadiness(), S_OK);
        // In the last row the states are false, so the zeros there must not count as ready or
        // complete.
        EXPECT_EQ(ecu.supportedMonitors, c.supported);
        EXPECT_EQ(ecu.monitorsReady, c.ready);
        EXPECT_EQ(ecu.monitorsCompleteThisCycle, c.complete);
        // AddEcu fills the scanned list alone, so a record found here was put in the saved list by
        // the read.
        EXPECT_EQ(source.saved.Find(0x7E8)->monitorsReady, c.ready);
    }
}

// Two DDPs are planned and one pair comes back. With the counts apart the positions mean nothing,
// so the read fails instead of using the part that came.
TEST_F(ServiceResults, ReadinessValuesThatDoNotPairWithTheRequestFailTheRead) {
    AddEcu(0x7E8, {GetMonitorSupportedDdp(0), GetMonitorReadyDdp(0)});
    ASSERT_EQ(results.PlanReadiness().size(), 2u);
    fake->valuesOf = [](ULONG, SAFEARRAY** s, SAFEARRAY** v) { return Values({{true, 1}}, s, v); };
    EXPECT_EQ(results.ReadReadiness(), E_FAIL);
    fake->valuesOf = [](ULONG, SAFEARRAY**, SAFEARRAY**) { return E_ACCESSDENIED; };
    EXPECT_EQ(results.ReadReadiness(), E_ACCESSDENIED);
}

TEST_F(ServiceResults, SupportValuesAskTheMonitorsTheOxygenMapOfTheLayoutAndTheScalings) {
    TestConfig config;
    CObdDataSet set;
    struct Case {
        const char* name;
        bool monitors;
        std::uint8_t layout;
        std::vector<std::int32_t> ecuDdps;
        // A 149 in the ECU's list brings in 150 to 152 as well, though the ECU does not list them;
        // 153 is asked on its own account.
        std::vector<std::int32_t> asked;
    };
    // The configuration names monitor 0 alone, yet the supported DDPs of all monitors are
    // expected: a list that is not empty turns on the whole set.
    std::vector<std::int32_t> allMonitors;
    for (int m = 0; m < kReadinessMonitorCount; ++m)
        allMonitors.push_back(GetMonitorSupportedDdp(m));
    std::vector<std::int32_t> monitorsAndMap = allMonitors;
    // The oxygen sensor map comes after the monitors. Layout 19 asks DDP 46, layout 29 asks 64.
    monitorsAndMap.push_back(46);
    const Case cases[] = {
        {"nothing", false, 0, {}, {}},
        {"monitors, two banks", true, 19, {}, monitorsAndMap},
        {"four banks", false, 29, {}, {64}},
        {"scalings", false, 0, {149, 153}, {149, 150, 151, 152, 153}},
        {"air flow scaling only", false, 0, {153}, {153}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source.ecus.Clear();
        AddEcu(0x7E8, c.ecuDdps);
        config.monitors = c.monitors ? std::vector<std::int32_t>{0} : std::vector<std::int32_t>{};
        set.o2Layout = c.layout;
        EXPECT_EQ(results.PlanSupportValues(set, config), c.asked);
    }
}

TEST_F(ServiceResults, TheEcusOwnScalingsAreKeptAndADefaultTakesTheirPlaceForZero) {
    TestConfig config;
    CObdDataSet set;
    CEcuRecord& ecu = AddEcu(0x7E8, {149, 153});
    ASSERT_EQ(results.PlanSupportValues(set, config).size(), 5u);
    fake->valuesOf = [](ULONG, SAFEARRAY** s, SAFEARRAY** v) {
        // In plan order, 149 to 153. The second is read but zero, the fifth carries a 9 that must
        // be ignored because its state is false.
        return Values({{true, 2}, {true, 0}, {true, 128}, {true, 51}, {false, 9}}, s, v);
    };
    ASSERT_EQ(results.ReadSupportValues(&set, config), S_OK);
    EXPECT_DOUBLE_EQ(ecu.equivalenceRatioScale, 2 / 65535.0);
    // A factor of zero would turn the sensor's values into zero, so the default is used.
    EXPECT_DOUBLE_EQ(ecu.o2VoltageScale, 0.000122);
    EXPECT_DOUBLE_EQ(ecu.o2CurrentScale, 128 / 32768.0);
    // 51 * 10 / 255 comes to 2.
    EXPECT_DOUBLE_EQ(ecu.mapScale, 51 * 10.0 / 255.0);
    // Not read: the default stays.
    EXPECT_DOUBLE_EQ(ecu.mafScale, 0.01);

    // Passes the factors held in the records on to the server, DDP by DDP. Several DDPs share one
    // factor: 70 and 138 both get the equivalence ratio scale.
    results.ApplyScaleFactors();
    EXPECT_DOUBLE_EQ((fake->scalings[{0x7E8, 70}]), 2 / 65535.0);
    EXPECT_DOUBLE_EQ((fake->scalings[{0x7E8, 138}]), 2 / 65535.0);
    EXPECT_DOUBLE_EQ((fake->scalings[{0x7E8, 102}]), 128 / 32768.0);
    // Thirty-five distinct pairs. The lookups above would insert a missing key, but with 0.0,
    // which their own comparison would then report.
    EXPECT_EQ(fake->scalings.size(), 8u + 8u + 1u + 8u + 8u + 2u);
}

TEST_F(ServiceResults, TheOxygenSensorMapJoinsTheDataSetsSelection) {
    TestConfig config;
    CObdDataSet set;
    set.o2Layout = 19;
    CEcuRecord& first = AddEcu(0x7E8);
    CEcuRecord& second = AddEcu(0x7E9);
    // With no monitors and no scalings the map is the whole plan, so one pair per ECU is the right
    // count.
    ASSERT_EQ(results.PlanSupportValues(set, config), std::vector<std::int32_t>{46});
    fake->valuesOf = [](ULONG ecu, SAFEARRAY** s, SAFEARRAY** v) {
        return Values({{true, ecu == 0x7E8 ? 0x03 : 0x30}}, s, v);
    };
    ASSERT_EQ(results.ReadSupportValues(&set, config), S_OK);
    EXPECT_EQ(first.o2SensorMap, 0x03);
    EXPECT_EQ(second.o2SensorMap, 0x30);
    // The ECUs keep their own maps and the data set gets the bits of both: 0x03 | 0x30 = 0x33.
    EXPECT_EQ(set.o2Selection, 0x33);
}

// The same bytes serve both reads, cut into sixteens for ids and fours for verification numbers.
// 35 bytes give 2 ids and 8 numbers, with 3 bytes dropped each time.
TEST_F(ServiceResults, CalibrationAnswersAreCutIntoWholePiecesPerEcu) {
    struct Case {
        const char* name;
        std::size_t bytes;
        std::size_t ids, cvns;
    };
    const Case cases[] = {
        {"nothing", 0, 0, 0},
        {"one of each", 16, 1, 4},
        {"a short last piece dropped", 35, 2, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        source.ecus.Clear();
        CEcuRecord& ecu = AddEcu(0x7E8);
        // Old entries that must go: the row without an answer expects no ids at all.
        ecu.calibrationIds.resize(5);
        std::vector<BYTE> answer;
        for (std::size_t i = 0; i < c.bytes; ++i)
            answer.push_back(static_cast<BYTE>('A' + i % 26));
        fake->infoOf = [&](ULONG, LONG, SAFEARRAY** bytes) {
            *bytes = answer.empty() ? nullptr : Bytes(answer);
            return S_OK;
        };
        ASSERT_EQ(results.ReadCalibrationIds(), S_OK);
        ASSERT_EQ(results.ReadCalibrationVerificationNumbers(), S_OK);
        EXPECT_EQ(ecu.calibrationIds.size(), c.ids);
        EXPECT_EQ(ecu.cvns.size(), c.cvns);
        // Guards the index 1 below, which the shorter rows do not have.
        if (c.ids > 1) {
            // Byte 16 of the answer opens the second id. In the next check byte 4 + 3 = 7 closes
            // the second number, so the bytes keep the answer's order.
            EXPECT_EQ(ecu.calibrationIds[1][0], 'A' + 16);
            EXPECT_EQ(ecu.cvns[1][3], 'A' + 7);
        }
    }
}

// Here a refusal comes out as E_FAIL and not as the server's own code, unlike in the VIN and
// readiness reads.
TEST_F(ServiceResults, ACalibrationAnswerTheDataServerRefusesOrOfTheWrongTypeFailsTheRead) {
    AddEcu(0x7E8);
    // Refuses type 1, which the ids are asked with. The verification numbers get S_OK without an
    // array, and that counts as success.
    fake->infoOf = [](ULONG, LONG type, SAFEARRAY**) { return type == 1 ? E_ACCESSDENIED : S_OK; };
    EXPECT_EQ(results.ReadCalibrationIds(), E_FAIL);
    EXPECT_EQ(results.ReadCalibrationVerificationNumbers(), S_OK);
    // The call succeeds, but an array of strings holds no bytes to cut, so the element type is
    // checked as well as the result code.
    fake->infoOf = [](ULONG, LONG, SAFEARRAY** bytes) {
        *bytes = ::SafeArrayCreateVector(VT_BSTR, 0, 1);
        return S_OK;
    };
    EXPECT_EQ(results.ReadCalibrationVerificationNumbers(), E_FAIL);
}

} // namespace
