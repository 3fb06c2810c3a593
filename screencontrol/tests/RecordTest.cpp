// The capture record of the hosted control: its header, its record stream in
// a stream of a real compound file (reopened by the image viewer's ProgID),
// printing and export, before any screen and with a screen from the screen
// sender on the tests' tester line.
#include "ScreenControlHost.h"
#include "ScreenSender.h"

#include "kvcom/Bstr.h"
#include "kvkits/ImagingKit.h"
#include "kvtesting/ClassObjectRegistration.h"
#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>

#include <ole2.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using testersim::Picture;
using wbitstest::HostedScreen;

// The two ports are the two ends of the tester line: the control opens this one and the sender
// writes to the other, so they must differ and be joined.
constexpr short kLinkPort = 25;
constexpr int kSenderPort = 26;
constexpr HRESULT kInvalidDc = static_cast<HRESULT>(0x80040404);
constexpr HRESULT kInvalidPage = static_cast<HRESULT>(0x80040405);
constexpr HRESULT kInvalidPosition = static_cast<HRESULT>(0x80040406);

// The result stays null when the object lacks the interface; the HRESULT is dropped, so callers
// must test the pointer, as SetUp does.
template <class I> kvcom::com_ptr<I> As(IUnknown* unknown) {
    kvcom::com_ptr<I> result;
    unknown->QueryInterface(__uuidof(I), result.put_void());
    return result;
}

// A stream of a compound file in memory, as the host's event file holds it.
struct RecordFile {
    // Each layer is built on the one before: memory, then the compound file, then its stream. TRUE
    // ties the memory's life to the byte array, so nothing has to be freed by hand.
    RecordFile() {
        EXPECT_HRESULT_SUCCEEDED(::CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put()));
        EXPECT_HRESULT_SUCCEEDED(::StgCreateDocfileOnILockBytes(
            bytes.get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, storage.put()));
        // Compound files open their inner streams only with exclusive sharing, so that flag can't
        // be dropped here.
        EXPECT_HRESULT_SUCCEEDED(storage->CreateStream(
            L"Record", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, stream.put()));
    }
    // Saving and reading share one seek pointer. After Save it stands behind the last byte
    // written, so this must come before any read of the record.
    void Rewind() {
        LARGE_INTEGER zero{};
        stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    }
    // Copies raw bytes into the value, so T must be a plain fixed-size type. A short read fails
    // the test but still returns, with the unread bytes zero.
    template <class T> T Read() {
        T value{};
        ULONG got = 0;
        EXPECT_HRESULT_SUCCEEDED(stream->Read(&value, sizeof value, &got));
        EXPECT_EQ(got, sizeof value);
        return value;
    }
    std::vector<std::uint8_t> ReadBytes(std::uint32_t n) {
        std::vector<std::uint8_t> data(n);
        ULONG got = 0;
        // For n of 0 the read is skipped, because an empty vector may have no address to give. The
        // count check then compares 0 with 0.
        if (n) {
            EXPECT_HRESULT_SUCCEEDED(stream->Read(data.data(), n, &got));
        }
        EXPECT_EQ(got, n);
        return data;
    }
    // A text: nullopt for count 0; the count must hold the terminator.
    std::optional<std::wstring> ReadText() {
        // The count is in bytes, not characters, and includes the terminator. "idle" is stored as
        // count 10: five 16-bit units are read and the last is popped, leaving four characters.
        const auto count = Read<std::uint32_t>();
        if (count == 0)
            return std::nullopt;
        EXPECT_EQ(count % 2, 0u);
        const auto data = ReadBytes(count);
        std::wstring text(count / 2, L'\0');
        std::memcpy(text.data(), data.data(), count);
        EXPECT_EQ(text.back(), L'\0') << "the terminator is counted";
        text.pop_back();
        return text;
    }
    // Judges by the byte count, not the HRESULT. It uses up a byte when one is left, so call it
    // only as the last step on a stream.
    bool AtEnd() {
        std::uint8_t extra = 0;
        ULONG got = 0;
        stream->Read(&extra, 1, &got);
        return got == 0;
    }
    // Members are destroyed in reverse order, so the stream goes before its storage and the
    // storage before the bytes under it.
    kvcom::com_ptr<ILockBytes> bytes;
    kvcom::com_ptr<IStorage> storage;
    kvcom::com_ptr<IStream> stream;
};

// The optional texts keep two cases apart: nullopt is a missing text (count 0), an empty string is
// a text that holds only its terminator (count 2).
struct Header {
    std::optional<std::wstring> notes;
    // Starts at a value no test expects, so a time that was never read can't pass for the 0.0 of a
    // record without a capture.
    double time = -1;
    std::optional<std::wstring> type, maker, equipment, aux;
};

// Reads the fields up to the 32-bit 1 before the image block.
Header ReadHeader(RecordFile& file) {
    // The reads must follow the stream's order exactly, since each one moves the pointer and a
    // wrong size would shift every later field. On return the stream stands at the image block's
    // byte count, or at the end if saving stopped after the header.
    Header h;
    EXPECT_EQ(file.Read<std::uint32_t>(), 1u);
    EXPECT_EQ(file.Read<std::uint16_t>(), 1033u);
    // The record carries the viewer's ProgID, while the control's own GetProgID answers with a
    // different one. That is what lets a host reopen the record with the viewer.
    EXPECT_EQ(file.ReadText(), std::wstring(L"KvImageViewer.ImageViewerCtrl"));
    h.notes = file.ReadText();
    h.time = file.Read<double>();
    h.type = file.ReadText();
    h.maker = file.ReadText();
    h.equipment = file.ReadText();
    h.aux = file.ReadText();
    EXPECT_EQ(file.Read<float>(), 1.0f);
    EXPECT_EQ(file.Read<std::uint32_t>(), 1u);
    return h;
}

// The conversion works in whole seconds, so two calls within the same second give the same value.
DATE LocalNow() {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    DATE date = 0;
    ::SystemTimeToVariantTime(&now, &date);
    return date;
}

// A DATE counts days, so a minute is 1/1440. It is the tolerance for comparing a capture time with
// the clock.
constexpr double kMinute = 1.0 / (24 * 60);

// A packed DIB's pixel (0 dark, 1 light) of any depth up to 24 bits.
int DibPixel(const std::uint8_t* dib, int x, int y) {
    // The header is copied out, so the bytes may start at any alignment.
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib, sizeof h);
    const int height = h.biHeight > 0 ? h.biHeight : -h.biHeight;
    // A positive height means the bottom row is stored first. With height 360, y 0 is stored row
    // 359; with a negative height the rows are already top down.
    const int row = h.biHeight > 0 ? height - 1 - y : y;
    // Rows are padded to 32 bits. A width of 320 gives 40 bytes at 1 bit per pixel and 960 bytes
    // at 24 bits.
    const std::size_t stride = ((static_cast<std::size_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
    // A used-colour count of 0 means the full table, 2 entries at 1 bit. With a 40-byte header the
    // pixels then start at 40 + 2 * 4 = 48.
    const std::size_t colors =
        h.biBitCount <= 8 ? (h.biClrUsed ? h.biClrUsed : (1u << h.biBitCount)) : 0;
    const auto* table = reinterpret_cast<const RGBQUAD*>(dib + h.biSize);
    const std::uint8_t* bits = dib + h.biSize + colors * sizeof(RGBQUAD) + stride * row;
    int grey = 0;
    if (h.biBitCount == 1) {
        // The leftmost pixel is the highest bit: x 10 is in byte 1, shifted right by 5. Going
        // through the colour table makes the answer independent of which index is the dark one.
        const RGBQUAD c = table[(bits[x / 8] >> (7 - x % 8)) & 1];
        grey = c.rgbRed + c.rgbGreen + c.rgbBlue;
    } else if (h.biBitCount == 24) {
        grey = bits[x * 3] + bits[x * 3 + 1] + bits[x * 3 + 2];
    } else if (h.biBitCount == 32) {
        grey = bits[x * 4] + bits[x * 4 + 1] + bits[x * 4 + 2];
    }
    // The three channels are summed, so white is 765 and black 0; anything above 384 counts as
    // light. This lets pictures of different depths be compared.
    return grey > 3 * 128 ? 1 : 0;
}

// Hosts one control per test and holds the interfaces the tests call on it. They are all views of
// the same object, so what one sets another can report.
class ScreenRecord : public ::testing::Test {
protected:
    void SetUp() override {
        // COM must be up before the hosted control is created, and TearDown must balance this
        // call.
        ASSERT_HRESULT_SUCCEEDED(::OleInitialize(nullptr));
        screen = std::make_unique<HostedScreen>();
        ASSERT_TRUE(screen->ok());
        result = As<IDiagnosticResult>(screen->control.get());
        info = As<IDiagnosticInfo>(screen->control.get());
        print = As<IDiagnosticPrint>(screen->control.get());
        exporter = As<IDiagnosticExport>(screen->control.get());
        persist = As<IPersistStreamInit>(screen->control.get());
        // The As helper reports nothing itself, so a missing interface is caught here, before a
        // test calls through a null pointer.
        ASSERT_TRUE(result && info && print && exporter && persist);
    }
    void TearDown() override {
        // The interface pointers go before the host, and everything goes before COM is shut down.
        // Members would otherwise live until after TearDown and release their objects too late.
        result.reset();
        info.reset();
        print.reset();
        exporter.reset();
        persist.reset();
        screen.reset();
        ::OleUninitialize();
    }

    // Connects a type on the tester line and shows one sent screen.
    void ShowSentScreen(long type, Picture which) {
        // An ASSERT in a helper leaves only the helper. Tests must wrap the call in
        // ASSERT_NO_FATAL_FAILURE, or they would go on without a screen.
        ASSERT_TRUE(sender.start(kSenderPort)) << "the tester line's far end";
        // A borrowed pointer: the host keeps the control alive.
        IDnvWBitsCtrl2* c = screen->control.get();
        ASSERT_HRESULT_SUCCEEDED(c->put_TesterType(static_cast<DNV_WBITS_TESTER_TYPE>(type)));
        ASSERT_HRESULT_SUCCEEDED(c->put_COMPort(kLinkPort));
        // This type is started through a command of the control, the others through Activate. Both
        // ways are followed by the same status event.
        if (type == DNV_WBITS_TESTER_TYPE_NVH_N6)
            screen->Command(129);
        else
            ASSERT_HRESULT_SUCCEEDED(c->Activate());
        // Events arrive while messages are pumped, so a plain sleep would not do. The frame is
        // sent only once the control has reported status 2.
        ASSERT_TRUE(kvtest::PumpUntil(
            [&] { return screen->events.Count(wbitstest::kStatusEvent, 2) >= 1; }));
        // The frame is built for the same type that was set on the control, from that type's own
        // version of the picture.
        ASSERT_TRUE(sender.write(testersim::screenFrame(type, testersim::picture(type, which))));
        ASSERT_TRUE(kvtest::PumpUntil(
            [&] { return screen->events.Count(wbitstest::kDataValidEvent, VARIANT_TRUE) >= 1; }));
    }

    std::vector<long> Formats() {
        VARIANT v;
        ::VariantInit(&v);
        EXPECT_HRESULT_SUCCEEDED(exporter->GetExportFormats(&v));
        EXPECT_EQ(v.vt, VT_ARRAY | VT_I4);
        std::vector<long> list;
        if (v.vt == (VT_ARRAY | VT_I4)) {
            // These starting bounds describe an empty array, so the loop runs zero times if the
            // bounds can't be read.
            LONG lo = 0, hi = -1;
            ::SafeArrayGetLBound(v.parray, 1, &lo);
            ::SafeArrayGetUBound(v.parray, 1, &hi);
            for (LONG i = lo; i <= hi; ++i) {
                LONG value = 0;
                ::SafeArrayGetElement(v.parray, &i, &value);
                list.push_back(value);
            }
        }
        ::VariantClear(&v);
        return list;
    }

    // The exported DIB, copied.
    std::vector<std::uint8_t> ExportedDib() {
        // The caller gets a copy because the control's buffer is only good until the next export
        // call, and the tests compare against this picture after exporting again.
        VARIANT v;
        ::VariantInit(&v);
        EXPECT_HRESULT_SUCCEEDED(exporter->Export(1, &v));
        EXPECT_EQ(v.vt, VT_I4);
        if (v.vt != VT_I4 || !v.lVal)
            return {};
        // The 32-bit value is used directly as the address of the DIB. It is not a handle to lock,
        // unlike the one the viewer returns further down.
        const auto* dib = reinterpret_cast<const std::uint8_t*>(static_cast<INT_PTR>(v.lVal));
        BITMAPINFOHEADER h;
        std::memcpy(&h, dib, sizeof h);
        const std::size_t stride =
            ((static_cast<std::size_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
        // Header, colour table and padded rows. A 320 x 360 picture at 1 bit takes 40 + 8 + 40 *
        // 360 = 14448 bytes.
        const std::size_t size =
            h.biSize + (h.biBitCount <= 8 ? (1u << h.biBitCount) : 0) * sizeof(RGBQUAD) +
            stride * static_cast<std::size_t>(h.biHeight > 0 ? h.biHeight : -h.biHeight);
        return std::vector<std::uint8_t>(dib, dib + size);
    }

    // Passes the device context as the 32-bit handle the interface takes, and the rectangle as
    // four separate coordinates. Coordinates down the page are negative, so a usual area has its
    // bottom below its top in value.
    HRESULT Print(HDC dc, long page, bool full, RECT area, short& more, long& reached) {
        return print->PrintPage(static_cast<OLE_HANDLE>(reinterpret_cast<UINT_PTR>(dc)), page,
                                full ? VARIANT_TRUE : VARIANT_FALSE, area.left, area.top,
                                area.right, area.bottom, &more, &reached);
    }

    testersim::ScreenSender sender;
    std::unique_ptr<HostedScreen> screen;
    kvcom::com_ptr<IDiagnosticResult> result;
    kvcom::com_ptr<IDiagnosticInfo> info;
    kvcom::com_ptr<IDiagnosticPrint> print;
    kvcom::com_ptr<IDiagnosticExport> exporter;
    kvcom::com_ptr<IPersistStreamInit> persist;
};

TEST_F(ScreenRecord, TheHeaderNamesTheControlAndTheEquipmentOfItsTesterType) {
    // Takes the getter as a member pointer so one helper serves them all. A null BSTR becomes
    // nullopt, which keeps "no text" apart from an empty one.
    auto get = [&](HRESULT (STDMETHODCALLTYPE IDiagnosticResult::*m)(BSTR*)) {
        kvcom::unique_bstr value;
        const HRESULT hr = (result.get()->*m)(value.put());
        EXPECT_HRESULT_SUCCEEDED(hr);
        return value.get() ? std::optional<std::wstring>(value.get()) : std::nullopt;
    };
    EXPECT_EQ(get(&IDiagnosticResult::GetProgID), std::wstring(L"DnvWBits.DnvWBitsCtrl"));
    EXPECT_EQ(get(&IDiagnosticResult::GetRecordType), std::wstring(L"Live Screen Capture"));
    EXPECT_EQ(get(&IDiagnosticResult::GetEquipmentMfg),
              std::wstring(L"Karst Diagnostic Equipment"));
    EXPECT_EQ(get(&IDiagnosticResult::GetEquipmentID), std::nullopt) << "none before a type";
    const struct {
        DNV_WBITS_TESTER_TYPE type;
        const wchar_t* name;
    } names[] = {{DNV_WBITS_TESTER_TYPE_FENNICK, L"Karst S2 Fennick Multi-Function Tester"},
                 {DNV_WBITS_TESTER_TYPE_GASANALYZER, L"Karst G7 Gas Analyzer"},
                 {DNV_WBITS_TESTER_TYPE_NVH_N6, L"Karst N6 NVH Analyzer"}};
    for (const auto& n : names) {
        // The name follows the type at once, with no connection made, and the same control can
        // change type repeatedly.
        ASSERT_HRESULT_SUCCEEDED(screen->control->put_TesterType(n.type));
        EXPECT_EQ(get(&IDiagnosticResult::GetEquipmentID), std::wstring(n.name));
    }
    kvcom::unique_bstr reserved;
    EXPECT_EQ(result->GetReserved(reserved.put()), E_NOTIMPL);
    EXPECT_EQ(result->GetProgID(nullptr), E_POINTER);
    EXPECT_EQ(result->GetTimeStamp(nullptr), E_POINTER);

    long dataType = 0;
    EXPECT_EQ(info->GetRecordDataType(&dataType), S_OK);
    EXPECT_EQ(dataType, 8);
    EXPECT_EQ(info->SetRecordDataType(3), E_NOTIMPL);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    RecordFile file;
    EXPECT_EQ(persist->Load(file.stream.get()), E_NOTIMPL);
    kvcom::unique_bstr note(L"Front left wheel");
    // The note goes in through one interface and comes back through another as the description.
    ASSERT_EQ(info->SedAdaze(note.get()), S_OK);
    EXPECT_EQ(get(&IDiagnosticResult::GetDescription), std::wstring(L"Front left wheel"));

    // Before any capture: the local time of the first question, kept.
    DATE first = 0, second = 0;
    ASSERT_EQ(result->GetTimeStamp(&first), S_OK);
    EXPECT_NEAR(first, LocalNow(), kMinute) << "local, as a capture time is";
    // Waits longer than the one-second step of the time, so a control that asked the clock again
    // would give a different second answer. 86400 is the seconds in a day.
    kvtest::PumpUntil([&] { return LocalNow() - first > 1.5 / 86400; }, 5000);
    ASSERT_EQ(result->GetTimeStamp(&second), S_OK);
    EXPECT_EQ(first, second);
}

TEST_F(ScreenRecord, BeforeAnyScreenNothingExportsAndSavingStopsAfterTheHeader) {
    // A list holding only 0 stands for nothing to export; once a screen is shown the list holds 1
    // instead.
    EXPECT_EQ(Formats(), (std::vector<long>{0}));
    VARIANT data;
    ::VariantInit(&data);
    // Format 1 is known but has no picture yet, format 2 is refused as an argument. The two
    // failures must stay distinct.
    EXPECT_EQ(exporter->Export(1, &data), E_FAIL);
    EXPECT_EQ(exporter->Export(2, &data), E_INVALIDARG);
    EXPECT_EQ(exporter->GetExportFormats(nullptr), E_POINTER);

    // The host began the control with InitNew: its texts are missing.
    RecordFile file;
    // Save writes the header before it finds there is no image, so the call fails and yet the
    // stream holds a complete header to read back.
    EXPECT_EQ(persist->Save(file.stream.get(), TRUE), E_FAIL) << "the view shows no image";
    file.Rewind();
    const Header h = ReadHeader(file);
    EXPECT_EQ(h.notes, std::nullopt);
    EXPECT_EQ(h.time, 0.0) << "no capture time was set";
    EXPECT_EQ(h.type, std::wstring(L"Live Screen Capture"));
    EXPECT_EQ(h.maker, std::wstring(L"Karst Diagnostic Equipment"));
    EXPECT_EQ(h.equipment, std::nullopt) << "count 0 before a type";
    EXPECT_EQ(h.aux, std::nullopt);
    EXPECT_TRUE(file.AtEnd());

    // An empty note is a count of 2 and the terminator, right after the ProgID.
    kvcom::unique_bstr empty(L"");
    ASSERT_EQ(info->SedAdaze(empty.get()), S_OK);
    ASSERT_HRESULT_SUCCEEDED(screen->control->put_TesterType(DNV_WBITS_TESTER_TYPE_NVH_N6));
    RecordFile again;
    EXPECT_EQ(persist->Save(again.stream.get(), TRUE), E_FAIL);
    again.Rewind();
    // The first 6 bytes are the 32-bit and 16-bit numbers. The ProgID takes 64: a 4-byte count and
    // 30 units of 2 bytes, terminator included. The note therefore starts at offset 70 and fills
    // the last 6.
    std::uint8_t head[6 + 64 + 6];
    ULONG got = 0;
    ASSERT_HRESULT_SUCCEEDED(again.stream->Read(head, sizeof head, &got));
    ASSERT_EQ(got, sizeof head);
    const std::uint8_t emptyText[] = {2, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(head + 70, emptyText, 6), 0);
    again.Rewind();
    const Header typed = ReadHeader(again);
    EXPECT_EQ(typed.notes, std::wstring());
    EXPECT_EQ(typed.equipment, std::wstring(L"Karst N6 NVH Analyzer"));

    // InitNew makes the texts missing again.
    ASSERT_EQ(persist->InitNew(), S_OK);
    RecordFile cleared;
    // The save result doesn't matter here; only the header that it leaves in the stream is
    // examined.
    persist->Save(cleared.stream.get(), TRUE);
    cleared.Rewind();
    const Header none = ReadHeader(cleared);
    EXPECT_EQ(none.notes, std::nullopt);
    EXPECT_EQ(none.equipment, std::nullopt);
}

TEST_F(ScreenRecord, PrintingRefusesBadDevicesPagesAndRectanglesWithTheirTexts) {
    HDC screenDc = ::GetDC(nullptr);
    // This device is a valid one, used where the page or the rectangle is the thing to be refused.
    HDC memory = ::CreateCompatibleDC(screenDc);
    HDC metafile = ::CreateMetaFileW(nullptr);
    ASSERT_TRUE(memory && metafile);
    // The two vertical cases both have a bottom nearer to zero than the top, 100 to 50 and -100 to
    // -50, so the check must hold for either sign. The last case has a good vertical range and
    // only its sides swapped.
    const struct {
        const char* what;
        HDC dc;
        long page;
        RECT area;
        HRESULT hr;
        const wchar_t* text;
    } cases[] = {
        {"an old-style metafile",
         metafile,
         0,
         {0, 0, 1000, 1000},
         kInvalidDc,
         L"Print failed - invalid device context"},
        {"no device",
         nullptr,
         0,
         {0, 0, 1000, 1000},
         kInvalidDc,
         L"Print failed - invalid device context"},
        {"page -1",
         memory,
         -1,
         {0, 0, 1000, 1000},
         kInvalidPage,
         L"Print failed - invalid page number"},
        {"top 100, bottom 50",
         memory,
         0,
         {0, 100, 1000, 50},
         kInvalidPosition,
         L"Print failed - invalid print coordinates"},
        {"top -100, bottom -50",
         memory,
         0,
         {0, -100, 1000, -50},
         kInvalidPosition,
         L"Print failed - invalid print coordinates"},
        {"right before left",
         memory,
         0,
         {100, 0, 50, -1000},
         kInvalidPosition,
         L"Print failed - invalid print coordinates"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts at a value the control must overwrite, which proves that a refused call still
        // sets its outputs: no further page, and the position left at the area's top.
        short more = 7;
        long reached = 0;
        ::SetErrorInfo(0, nullptr);
        EXPECT_EQ(Print(c.dc, c.page, true, c.area, more, reached), c.hr);
        EXPECT_EQ(more, 0);
        EXPECT_EQ(reached, c.area.top);
        kvcom::com_ptr<IErrorInfo> error;
        // The thread's error object was cleared before the call, so finding one here shows that
        // this very call set it. Reading it also removes it.
        ASSERT_EQ(::GetErrorInfo(0, error.put()), S_OK);
        kvcom::unique_bstr text, source;
        GUID guid{};
        error->GetDescription(text.put());
        error->GetSource(source.put());
        error->GetGUID(&guid);
        EXPECT_STREQ(text.get(), c.text);
        EXPECT_TRUE(!source.get() || !*source.get()) << "a description only";
        EXPECT_TRUE(IsEqualGUID(guid, GUID_NULL));
    }
    // Nothing to print yet: a plain failure.
    short more = 0;
    long reached = 0;
    // Every argument is good this time, so the failure can come only from the missing picture.
    EXPECT_EQ(Print(memory, 0, true, RECT{0, 0, 1000, -1000}, more, reached), E_FAIL);
    ::DeleteMetaFile(::CloseMetaFile(metafile));
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screenDc);
}

TEST_F(ScreenRecord, ASentScreenGetsItsBannerAndPrintsExportsAndSavesAsShown) {
    ASSERT_NO_FATAL_FAILURE(ShowSentScreen(DNV_WBITS_TESTER_TYPE_FENNICK, Picture::TopLeftDot));

    // The 160 x 160 screen stretched to 320 x 320 above the 40-pixel banner.
    EXPECT_EQ(Formats(), (std::vector<long>{1}));
    // This copy is the reference for the rest of the test: the saved block and the viewer's
    // picture are both compared with it.
    const std::vector<std::uint8_t> dib = ExportedDib();
    ASSERT_FALSE(dib.empty());
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib.data(), sizeof h);
    EXPECT_EQ(h.biWidth, 320);
    EXPECT_EQ(h.biHeight, 360);
    EXPECT_EQ(h.biBitCount, 1);
    EXPECT_EQ(DibPixel(dib.data(), 0, 0), 0);
    EXPECT_EQ(DibPixel(dib.data(), 1, 1), 0) << "the dot, doubled";
    // The doubled dot covers columns 0 and 1, so column 2 is the first light one. Row 319 is the
    // last row of the screen before the banner.
    EXPECT_EQ(DibPixel(dib.data(), 2, 0), 1);
    EXPECT_EQ(DibPixel(dib.data(), 319, 319), 1);
    bool bannerInk = false;
    // Searches the middle of the banner, which fills rows 320 to 359, and stays off its edges so
    // that a border line can't count as text. One dark pixel is enough.
    for (int y = 322; y < 358 && !bannerInk; ++y)
        for (int x = 100; x < 220 && !bannerInk; ++x)
            bannerInk = DibPixel(dib.data(), x, y) == 0;
    EXPECT_TRUE(bannerInk) << "the capture time and the device's caption";

    // The capture time is local and is the record's.
    DATE stamp = 0;
    ASSERT_EQ(result->GetTimeStamp(&stamp), S_OK);
    EXPECT_NEAR(stamp, LocalNow(), kMinute);

    // Printing: upside down from top 0, then a low area.
    HDC screenDc = ::GetDC(nullptr);
    // A metafile without a file name is kept in memory and gives printing a device without a
    // printer. It takes its resolution from the screen.
    HDC emf = ::CreateEnhMetaFileW(screenDc, nullptr, nullptr, nullptr);
    ASSERT_TRUE(emf);
    short more = 0;
    long reached = 0;
    ASSERT_EQ(Print(emf, 0, false, RECT{0, 0, 10000, -14400}, more, reached), S_OK);
    EXPECT_EQ(more, 0);
    const int ppiY = ::GetDeviceCaps(screenDc, LOGPIXELSY);
    // Positions are in 1/1440 inch. At 96 pixels per inch the 360 rows take 360 * 1440 / 96 =
    // 5400, so the print ends at -5400.
    EXPECT_EQ(reached, -(360L * 1440 / ppiY));
    // An area 1000 high can't hold the picture at its own size and shrinking is not asked for. The
    // call succeeds, asks for another page and leaves the position at the top.
    ASSERT_EQ(Print(emf, 0, false, RECT{0, 0, 10000, -1000}, more, reached), S_OK);
    EXPECT_EQ(more, 1) << "the host prints it on a new page";
    EXPECT_EQ(reached, 0);
    more = 0;
    // The same picture with the fit flag set is scaled down instead. At 96 pixels per inch 5400
    // shrinks to 1800, a third, so the width goes from 4800 to 1600 and stays inside the area.
    ASSERT_EQ(Print(emf, 0, true, RECT{0, 0, 10000, -1800}, more, reached), S_OK);
    EXPECT_EQ(more, 0);
    EXPECT_EQ(reached, -1800) << "shrunk to the area, proportions kept";
    ::DeleteEnhMetaFile(::CloseEnhMetaFile(emf));
    ::ReleaseDC(nullptr, screenDc);

    // The record stream: header, the image block, the end.
    kvcom::unique_bstr note(L"idle at 800 rpm");
    // The note is set after the capture and must still reach the record, since the header is put
    // together when saving.
    ASSERT_EQ(info->SedAdaze(note.get()), S_OK);
    RecordFile file;
    ASSERT_EQ(persist->Save(file.stream.get(), TRUE), S_OK);
    file.Rewind();
    const Header head = ReadHeader(file);
    EXPECT_EQ(head.notes, std::wstring(L"idle at 800 rpm"));
    // Compared exactly, not within a tolerance: the record must hold the very value that
    // GetTimeStamp gives.
    EXPECT_EQ(head.time, stamp);
    EXPECT_EQ(head.equipment, std::wstring(L"Karst S2 Fennick Multi-Function Tester"));
    const auto count = file.Read<std::uint32_t>();
    ASSERT_GT(count, 8u);
    const std::vector<std::uint8_t> image = file.ReadBytes(count);
    // A 32-bit 0 follows the image block and closes the record.
    EXPECT_EQ(file.Read<std::uint32_t>(), 0u);
    EXPECT_TRUE(file.AtEnd());
    // The block is the saved file and nothing after it: it ends with its last chunk.
    const std::uint8_t iend[] = {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    // Checked first, because the comparison below counts back from the end of the block.
    ASSERT_GE(image.size(), sizeof iend);
    EXPECT_EQ(std::memcmp(image.data() + image.size() - sizeof iend, iend, sizeof iend), 0)
        << "no bytes past the saved image";

    // The image block, read back by the imaging kit, is the shown picture.
    kvcom::com_ptr<kvkits::IImagingKit> kit;
    ASSERT_HRESULT_SUCCEEDED(::CoCreateInstance(kvkits::CLSID_ImagingKit, nullptr,
                                                CLSCTX_INPROC_SERVER, __uuidof(kvkits::IImagingKit),
                                                kit.put_void()));
    ASSERT_HRESULT_SUCCEEDED(kit->LoadFromMemory(image.data(), static_cast<long>(image.size())));
    // Starts nonzero, so the check passes only if the kit has really written 0.
    long error = -1;
    kit->get_ImagError(&error);
    ASSERT_EQ(error, 0);
    HGLOBAL copy = nullptr;
    // The kit hands over a global memory handle: it must be locked to be read, then unlocked and
    // freed by the test.
    ASSERT_HRESULT_SUCCEEDED(kit->CopyDIB(&copy));
    const auto* back = static_cast<const std::uint8_t*>(::GlobalLock(copy));
    ASSERT_TRUE(back);
    BITMAPINFOHEADER bh;
    std::memcpy(&bh, back, sizeof bh);
    EXPECT_EQ(bh.biWidth, 320);
    // The row order may differ from the exported picture's, so only the size is compared; DibPixel
    // sorts out the order.
    EXPECT_EQ(std::abs(bh.biHeight), 360);
    // Counts the differences over all pixels, so a wrong picture gives one failure with a number
    // instead of thousands. Comparing dark and light lets the depth differ as well.
    int differ = 0;
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 320; ++x)
            differ += DibPixel(back, x, y) != DibPixel(dib.data(), x, y);
    EXPECT_EQ(differ, 0);
    ::GlobalUnlock(copy);
    ::GlobalFree(copy);

    // The host reopens the record with the image viewer's ProgID: it reads
    // the header and shows the picture (the viewer's double, made here in the
    // real control's place, shows what the stream holds).
    CLSID viewerId{};
    ASSERT_EQ(::CLSIDFromProgID(L"KvImageViewer.ImageViewerCtrl", &viewerId), S_OK);
    // Must come before the viewer is created and stay in scope while it is, so that creation by
    // ProgID finds the double.
    kvtest::ClassObjectRegistration viewerDouble(KV_CONTRACTSIM_DLL, viewerId);
    ASSERT_TRUE(viewerDouble.registered());
    kvcom::com_ptr<IPersistStreamInit> viewer;
    ASSERT_EQ(viewer.create_instance(L"KvImageViewer.ImageViewerCtrl"), S_OK);
    // The checks above read the stream to its end, so the viewer would find nothing without this.
    file.Rewind();
    ASSERT_EQ(viewer->Load(file.stream.get()), S_OK);
    auto viewerResult = As<IDiagnosticResult>(viewer.get());
    ASSERT_TRUE(viewerResult);
    kvcom::unique_bstr text;
    ASSERT_EQ(viewerResult->GetRecordType(text.put()), S_OK);
    EXPECT_STREQ(text.get(), L"Live Screen Capture");
    ASSERT_EQ(viewerResult->GetDescription(text.put()), S_OK);
    EXPECT_STREQ(text.get(), L"idle at 800 rpm");
    ASSERT_EQ(viewerResult->GetEquipmentID(text.put()), S_OK);
    EXPECT_STREQ(text.get(), L"Karst S2 Fennick Multi-Function Tester");
    DATE reopened = 0;
    ASSERT_EQ(viewerResult->GetTimeStamp(&reopened), S_OK);
    EXPECT_EQ(reopened, stamp);
    VARIANT shown;
    ::VariantInit(&shown);
    ASSERT_EQ(As<IDiagnosticExport>(viewer.get())->Export(1, &shown), S_OK);
    ASSERT_EQ(shown.vt, VT_I4);
    // The viewer's value is a global memory handle, so it is locked here and freed by the test,
    // whereas the control's own export is read at its address.
    HGLOBAL shownDib = reinterpret_cast<HGLOBAL>(static_cast<INT_PTR>(shown.lVal));
    const auto* picture = static_cast<const std::uint8_t*>(::GlobalLock(shownDib));
    ASSERT_TRUE(picture);
    std::memcpy(&bh, picture, sizeof bh);
    EXPECT_EQ(bh.biWidth, 320);
    EXPECT_EQ(std::abs(bh.biHeight), 360);
    differ = 0;
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 320; ++x)
            differ += DibPixel(picture, x, y) != DibPixel(dib.data(), x, y);
    EXPECT_EQ(differ, 0) << "the viewer shows the captured screen";
    ::GlobalUnlock(shownDib);
    ::GlobalFree(shownDib);

    // The export buffer stays until the next export call.
    VARIANT first, second;
    ::VariantInit(&first);
    ::VariantInit(&second);
    ASSERT_EQ(exporter->Export(1, &first), S_OK);
    BITMAPINFOHEADER kept;
    // Read straight from the returned address after the call is over, which works only if the
    // control still keeps the buffer.
    std::memcpy(&kept, reinterpret_cast<const void*>(static_cast<INT_PTR>(first.lVal)),
                sizeof kept);
    EXPECT_EQ(kept.biBitCount, 1);
    EXPECT_EQ(exporter->EndExport(), S_OK);
}

// This type's screen is already 320 pixels wide, so it is shown at its own size: 240 rows and the
// 40 of the banner make 280.
TEST_F(ScreenRecord, AType1ScreenIsNotStretchedAboveItsBanner) {
    ASSERT_NO_FATAL_FAILURE(ShowSentScreen(DNV_WBITS_TESTER_TYPE_GASANALYZER, Picture::TopLeftDot));
    const std::vector<std::uint8_t> dib = ExportedDib();
    ASSERT_FALSE(dib.empty());
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib.data(), sizeof h);
    EXPECT_EQ(h.biWidth, 320);
    EXPECT_EQ(h.biHeight, 280);
    EXPECT_EQ(DibPixel(dib.data(), 0, 0), 0);
    // The neighbours to the right and below are both light, so the dot has not grown in either
    // direction.
    EXPECT_EQ(DibPixel(dib.data(), 1, 0), 1) << "one device pixel, one shown pixel";
    EXPECT_EQ(DibPixel(dib.data(), 0, 1), 1);
}

} // namespace
