// The image viewer double reopening a screen capture's record stream (the
// layout the tester screen and engine analyzer controls write): the header
// fields are the record's, a picture comes back as its export, and a short or
// damaged stream is refused and changes nothing.
#include "ContractTestSupport.h"

#include "capture/CaptureRecordReader.h"

#include "kvcom/Bstr.h"
#include "WicCodec.h"

#include <ocidl.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using kvcom::com_ptr;
using kvcontractsimtest::Hr;
using Bytes = std::vector<std::uint8_t>;

// Appends the value's own bytes, little-endian on Windows. The type fixes the field's width, so
// callers name it for literals: 1033 as a 16-bit value gives 09 04.
template <class T> void Put(Bytes& out, T value) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

// A null text is a bare count of 0, while an empty one would be count 2 and its terminator. "idle
// at 800 rpm" has 15 characters, so its count is (15 + 1) * 2 = 32.
void PutText(Bytes& out, const wchar_t* text) {
    if (!text) {
        Put<std::uint32_t>(out, 0);
        return;
    }
    const std::uint32_t count = static_cast<std::uint32_t>((wcslen(text) + 1) * 2);
    Put(out, count);
    const auto* p = reinterpret_cast<const std::uint8_t*>(text);
    out.insert(out.end(), p, p + count);
}

// A capture record as the controls write it; aux null is the engine
// analyzer's 32-bit 0 in that place.
Bytes Record(const Bytes& image, const wchar_t* aux = nullptr) {
    Bytes r;
    Put<std::uint32_t>(r, 1);
    Put<std::uint16_t>(r, 1033);
    PutText(r, L"KvImageViewer.ImageViewerCtrl");
    PutText(r, L"idle at 800 rpm");
    Put<double>(r, 45000.5);
    PutText(r, L"Live Screen Capture");
    PutText(r, L"Karst Diagnostic Equipment");
    PutText(r, L"Karst N6 NVH Analyzer");
    PutText(r, aux);
    Put<float>(r, 1.0f);
    Put<std::uint32_t>(r, 1);
    // Without an image there is no count of 0 either: the 1 is followed at once by the closing 0.
    if (!image.empty()) {
        Put(r, static_cast<std::uint32_t>(image.size()));
        r.insert(r.end(), image.begin(), image.end());
    }
    Put<std::uint32_t>(r, 0);
    return r;
}

// A 4 x 2 PNG, left half black and right half white, through the kit's codecs.
Bytes SmallPng() {
    kvkits::Picture picture;
    picture.width = 4;
    picture.height = 2;
    // Zero bytes are black; the loops below set just x = 2 and 3 to white, in both rows.
    picture.bits.assign(picture.stride() * 2, 0);
    for (UINT y = 0; y < 2; ++y)
        for (UINT x = 2; x < 4; ++x)
            for (int c = 0; c < 3; ++c)
                picture.bits[y * picture.stride() + x * 3 + c] = 255;
    HGLOBAL memory = nullptr;
    SIZE_T size = 0;
    if (kvkits::encodeToMemory(picture, kvkits::saveTypeForPath(L"x.png"), &memory, &size) != 0)
        return {};
    // The copy is made before the block is freed and takes its length from size, since GlobalSize
    // may report more than was asked for.
    const auto* data = static_cast<const std::uint8_t*>(::GlobalLock(memory));
    Bytes bytes(data, data + size);
    ::GlobalUnlock(memory);
    ::GlobalFree(memory);
    return bytes;
}

com_ptr<IStream> StreamOf(const Bytes& bytes) {
    com_ptr<IStream> stream;
    EXPECT_EQ(S_OK, ::CreateStreamOnHGlobal(nullptr, TRUE, stream.put()));
    ULONG written = 0;
    stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    LARGE_INTEGER zero{};
    // Writing leaves the position at the end, where Load would find nothing to read.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    return stream;
}

// The member pointer lets one helper serve the text getters. "<missing>" keeps a null BSTR apart
// from an empty one in a failed comparison.
std::wstring TextOf(IDiagnosticResult* result,
                    HRESULT (STDMETHODCALLTYPE IDiagnosticResult::*get)(BSTR*)) {
    kvcom::unique_bstr text;
    (result->*get)(text.put());
    return text.get() ? std::wstring(text.get()) : std::wstring(L"<missing>");
}

TEST(ContractCapture, TheViewerReadsTheHeaderAndShowsTheImageBlock) {
    kvcontractsimtest::ComScope com;
    kvcontractsimtest::ViewerDoubleScope viewerDouble;
    ASSERT_TRUE(viewerDouble.registered());
    const Bytes png = SmallPng();
    ASSERT_FALSE(png.empty());
    // The null and the given auxiliary text move the fields after it to different offsets, so a
    // reader has to follow the counts to reach the image.
    for (const wchar_t* aux : {static_cast<const wchar_t*>(nullptr), L"rpm 800"}) {
        SCOPED_TRACE(aux ? "with an auxiliary text" : "without one");
        com_ptr<IPersistStreamInit> viewer;
        ASSERT_EQ(Hr{S_OK}, Hr{viewer.create_instance(L"KvImageViewer.ImageViewerCtrl")});
        ASSERT_EQ(Hr{S_OK}, Hr{viewer->Load(StreamOf(Record(png, aux)).get())});
        com_ptr<IDiagnosticResult> result;
        ASSERT_EQ(Hr{S_OK}, Hr{viewer->QueryInterface(IID_IDiagnosticResult, result.put_void())});
        EXPECT_EQ(TextOf(result.get(), &IDiagnosticResult::GetRecordType), L"Live Screen Capture");
        EXPECT_EQ(TextOf(result.get(), &IDiagnosticResult::GetEquipmentMfg),
                  L"Karst Diagnostic Equipment");
        EXPECT_EQ(TextOf(result.get(), &IDiagnosticResult::GetEquipmentID),
                  L"Karst N6 NVH Analyzer");
        EXPECT_EQ(TextOf(result.get(), &IDiagnosticResult::GetDescription), L"idle at 800 rpm");
        DATE stamp = 0;
        EXPECT_EQ(Hr{S_OK}, Hr{result->GetTimeStamp(&stamp)});
        // 45000.5 is exact in binary, so plain equality holds.
        EXPECT_EQ(stamp, 45000.5);
        com_ptr<IDiagnosticExport> exporter;
        ASSERT_EQ(Hr{S_OK}, Hr{viewer->QueryInterface(IID_IDiagnosticExport, exporter.put_void())});
        VARIANT dib;
        ::VariantInit(&dib);
        ASSERT_EQ(Hr{S_OK}, Hr{exporter->Export(1, &dib)});
        ASSERT_EQ(dib.vt, VT_I4);
        // The 32-bit value carries a global memory handle, which the test owns and frees after
        // looking at it.
        HGLOBAL memory = reinterpret_cast<HGLOBAL>(static_cast<INT_PTR>(dib.lVal));
        const auto* header = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(memory));
        ASSERT_TRUE(header);
        EXPECT_EQ(header->biWidth, 4);
        EXPECT_EQ(header->biHeight, 2);
        // The checks take three bytes a pixel and no colour table, so the pixels follow the header
        // and byte 9 is the blue of x = 3. Both rows are alike, so it does not matter whether the
        // bottom row comes first.
        const auto* row = reinterpret_cast<const std::uint8_t*>(header + 1);
        EXPECT_EQ(row[0], 0) << "left black";
        EXPECT_EQ(row[3 * 3], 255) << "right white";
        ::GlobalUnlock(memory);
        ::GlobalFree(memory);
    }
}

TEST(ContractCapture, AShortOrDamagedRecordIsRefusedAndChangesNothing) {
    kvcontractsimtest::ComScope com;
    kvcontractsimtest::ViewerDoubleScope viewerDouble;
    ASSERT_TRUE(viewerDouble.registered());
    const Bytes png = SmallPng();
    const Bytes good = Record(png);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    // Loses the closing 0 and the last 6 bytes of the image, so the block's count exceeds what is
    // left.
    cases.push_back({"cut in the image block", Bytes(good.begin(), good.end() - 10)});
    cases.push_back({"without the closing 0", Bytes(good.begin(), good.end() - 4)});
    Bytes odd = good;
    // Offset 6 follows the 4-byte version and the 2-byte language. The ProgID has 29 characters,
    // so its count is 60 and fits this low byte.
    odd[6] = 59; // the ProgID's byte count made odd
    cases.push_back({"a text of an odd count", odd});
    Bytes scale = Record({});
    // The float's place: after the header texts.
    const std::size_t floatAt = scale.size() - 12;
    // Without an image the record ends in the float, 1 and 0, 12 bytes. 1.0f is 00 00 80 3F in
    // memory; 40 as the last byte makes it 00 00 80 40.
    scale[floatAt + 3] = 0x40; // 4.0
    cases.push_back({"another float than 1.0", scale});
    // The layout is intact here, so the refusal has to come from decoding the picture.
    Bytes picture = Record(Bytes{'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    cases.push_back({"an image the codecs cannot read", picture});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        com_ptr<IPersistStreamInit> viewer;
        ASSERT_EQ(Hr{S_OK}, Hr{viewer.create_instance(L"KvImageViewer.ImageViewerCtrl")});
        com_ptr<IContractScript> script;
        ASSERT_EQ(Hr{S_OK}, Hr{viewer->QueryInterface(IID_IContractScript, script.put_void())});
        // A value none of the records contains, so a header taken over before the failure would
        // show.
        ASSERT_EQ(Hr{S_OK}, Hr{script->put_RecordType(kvcom::unique_bstr(L"before").get())});
        EXPECT_TRUE(FAILED(viewer->Load(StreamOf(c.bytes).get())));
        com_ptr<IDiagnosticResult> result;
        ASSERT_EQ(Hr{S_OK}, Hr{viewer->QueryInterface(IID_IDiagnosticResult, result.put_void())});
        EXPECT_EQ(TextOf(result.get(), &IDiagnosticResult::GetRecordType), L"before");
        com_ptr<IDiagnosticExport> exporter;
        ASSERT_EQ(Hr{S_OK}, Hr{viewer->QueryInterface(IID_IDiagnosticExport, exporter.put_void())});
        VARIANT dib;
        ::VariantInit(&dib);
        EXPECT_TRUE(FAILED(exporter->Export(1, &dib))) << "no picture";
    }
}

TEST(ContractCapture, OnlyTheLayoutsHeadMakesARecordACapture) {
    const Bytes good = Record({});
    EXPECT_TRUE(kvcontractsim::LooksLikeCaptureRecord(good.data(), good.size()));
    EXPECT_TRUE(kvcontractsim::ReadCaptureRecord(good.data(), good.size()).has_value());
    Bytes other = good;
    other[4] = 0x0A; // language 1034
    EXPECT_FALSE(kvcontractsim::LooksLikeCaptureRecord(other.data(), other.size()));
    // The head takes 6 bytes, so a size of 5 must be refused even though the bytes behind it
    // match.
    EXPECT_FALSE(kvcontractsim::LooksLikeCaptureRecord(good.data(), 5));
}

} // namespace
