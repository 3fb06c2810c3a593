/*
 * Runs the record save and load functions against a real COM stream held in global memory. A
 * record is written, the stream is wound back, and the load builds a new record through the config
 * factory. The refused loads check the result code, the untouched target and the error text left
 * for the caller.
 */
#include "obdcore/ComRecordStream.h"

#include "obdshared/ComHelpers.h"

#include "StreamTestUtil.h"
#include "TestConfig.h"

using namespace obdcontrol;

namespace {

// Owns one stream reference and releases it at scope exit, which also covers an ASSERT that leaves
// the test early.
struct StreamHolder {
    IStream* p = nullptr;
    ~StreamHolder() {
        if (p) {
            p->Release();
        }
    }
};

// Saving or writing leaves the position at the end, so a load without this step would find no
// bytes.
void Rewind(IStream* s) {
    LARGE_INTEGER zero{};
    ASSERT_EQ(s->Seek(zero, STREAM_SEEK_SET, nullptr), S_OK);
}

std::unique_ptr<CSnaplistConfigBase> MakeConfig() {
    return std::make_unique<TestConfig>();
}

TEST(ComRecordStream, SaveAndLoadThroughAnIStream) {
    StreamHolder s;
    // TRUE ties the memory block to the stream, so the last Release frees both.
    ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s.p), S_OK);
    CObdRecord r;
    r.viewKind = kViewVehicleInformation;
    r.ecuList.Add(0x7E8, 2, 1, L"ECM");
    r.vinText = L"VIN";
    ASSERT_EQ(SaveObdRecord(s.p, r), S_OK);
    Rewind(s.p);
    std::unique_ptr<CObdRecord> loaded;
    ASSERT_EQ(LoadObdRecord(s.p, MakeConfig, loaded), S_OK);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->vinText, L"VIN");
    EXPECT_EQ(loaded->ecuList.Find(0x7E8)->description, L"ECM");
}

TEST(ComRecordStream, RefusedLoadsSetTheirTexts) {
    const struct {
        Bytes bytes;
        const wchar_t* text;
    } cases[] = {
        {{0x0E, 0x0D, 0xF5, 0x0B, 0x09, 0x04}, // 200609038, language 1033, then nothing
         L"ObdControl: General failure (E_FAIL)"},
        {{0x12, 0x11, 0xF5, 0x0B, 0x09, 0x04}, // 200610066: newer than written
         L"The current software version is not compatible with the saved Ruveru DUD AZ data."},
        {{0xD2, 0x10, 0xF5, 0x0B, 0x07, 0x04}, // 200610002, language 1031
         L"The current software version is not compatible with the saved Ruveru DUD AZ data."},
    };
    for (const auto& c : cases) {
        StreamHolder s;
        ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s.p), S_OK);
        ASSERT_EQ(s.p->Write(c.bytes.data(), static_cast<ULONG>(c.bytes.size()), nullptr), S_OK);
        Rewind(s.p);
        auto kept = std::make_unique<CObdRecord>();
        // The raw address is noted so that a replaced record would show, even one with equal
        // contents.
        CObdRecord* before = kept.get();
        EXPECT_EQ(LoadObdRecord(s.p, MakeConfig, kept), E_FAIL);
        EXPECT_EQ(kept.get(), before); // the caller's record stays
        CWString text;
        EXPECT_TRUE(GetErrorInfoText(text));
        EXPECT_EQ(text, c.text);
    }
    std::unique_ptr<CObdRecord> none;
    EXPECT_EQ(LoadObdRecord(nullptr, MakeConfig, none), E_POINTER);
}

} // namespace
