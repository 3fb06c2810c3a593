// The imaging kit driven as its callers drive it: found through its
// registered in-process server path, bound through its exports, loading and
// saving real files whose contents are checked with Windows' codecs.
#include "TestPictures.h"

#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"
#include "kvkits/ImagingKit.h"
#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace kitstest;
using kvcom::com_ptr;
using kvkits::IImagingKit;

namespace {

// Reads the key's default value (the null value name), where COM keeps the server's path. The size
// is in bytes, not characters. A missing key gives an empty string, which the suite set-up takes
// as "no library".
std::wstring registeredPath() {
    wchar_t value[MAX_PATH] = {};
    DWORD size = sizeof(value);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kvkits::kImagingKitServerKey, nullptr, RRF_RT_REG_SZ,
                     nullptr, value, &size) != ERROR_SUCCESS)
        return {};
    return value;
}

// Turns /a/b.dll into Z:\a\b.dll, for a system where drive Z: stands for the Unix root. Each char
// is widened on its own, which suits ASCII paths.
std::wstring windowsPath(const char* unixPath) {
    std::wstring out = L"Z:";
    for (const char* p = unixPath; *p; ++p)
        out += (*p == '/') ? L'\\' : wchar_t(*p);
    return out;
}

// Records every event the kit fires.
class EventSink : public IDispatch {
public:
    struct Event {
        DISPID id;
        std::vector<long> args;
    };
    std::vector<Event> events;
    // Starts at 1 for the test that holds the sink on its stack. Release never deletes, so the
    // count is purely something to check: back at 1 means the kit has let go.
    LONG refs = 1;
    // When false the sink still answers IUnknown but not the event interface, which lets a test
    // make the connection fail.
    bool answersEvents = true;

    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (IsEqualIID(iid, IID_IUnknown) ||
            (answersEvents && IsEqualIID(iid, kvkits::DIID_ImagingKitEvents))) {
            *out = static_cast<IDispatch*>(this);
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ULONG(InterlockedIncrement(&refs)); }
    STDMETHODIMP_(ULONG) Release() override { return ULONG(InterlockedDecrement(&refs)); }
    STDMETHODIMP GetTypeInfoCount(UINT* n) override { return *n = 0, S_OK; }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        Event e{id, {}};
        // COM passes arguments in reverse order, so walking from the last index down to 0 records
        // them in their declared order. The count is tested before it is lowered, so null params
        // or no arguments run the loop zero times. Each argument is read as a long.
        for (UINT i = params ? params->cArgs : 0; i-- > 0;)
            e.args.push_back(params->rgvarg[i].lVal);
        events.push_back(e);
        return S_OK;
    }
};

// The library, its two exports and the temp folder are shared by the whole suite, while each test
// gets an image object of its own, so pictures and settings do not carry over. That object is
// connected without a sink; tests that need events or a second picture connect another one.
class ImagingKit : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        std::wstring path = registeredPath();
        // A failure here is not reported at once: the library and export pointers stay null and
        // SetUp fails each test with a message.
        m_library = path.empty() ? nullptr : LoadLibraryW(path.c_str());
        if (m_library) {
            // The step through void* avoids the warning some compilers give for a cast between
            // unlike function types.
            m_connect = reinterpret_cast<kvkits::IX_ConnectEventsProc>(
                reinterpret_cast<void*>(GetProcAddress(m_library, "IX_ConnectEvents")));
            m_disconnect = reinterpret_cast<kvkits::IX_DisConnectEventsProc>(
                reinterpret_cast<void*>(GetProcAddress(m_library, "IX_DisConnectEvents")));
        }
        m_folder = tempFolder();
    }

    static void TearDownTestSuite() {
        // Leave no pictures behind in the prefix's temp folder.
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((m_folder + L"*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                // The search also returns "." and "..", which the directory test skips.
                // RemoveDirectoryW below works on an empty folder only, so the files must go
                // first.
                if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                    DeleteFileW((m_folder + found.cFileName).c_str());
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(m_folder.c_str());
    }

    void SetUp() override {
        ASSERT_NE(m_library, nullptr) << "kit not found through its registered path";
        ASSERT_NE(m_connect, nullptr);
        ASSERT_NE(m_disconnect, nullptr);
        ASSERT_EQ(m_connect(m_kit.put(), &m_cookie, nullptr, nullptr), S_OK);
        ASSERT_TRUE(m_kit);
    }

    // Checks two results apart: the HRESULT says the call itself worked and must be S_OK even for
    // a bad file, while the returned last error code tells how the load went.
    long loadFile(const std::wstring& path) {
        kvcom::Bstr name(path.c_str());
        EXPECT_EQ(m_kit->put_FileName(name.get()), S_OK);
        return lastError();
    }
    // Setting the name only stores the target; SaveImage does the work. An empty name is therefore
    // also expected to pass the setter and to show up in the code returned here.
    long saveFile(const std::wstring& path) {
        kvcom::Bstr name(path.c_str());
        EXPECT_EQ(m_kit->put_SaveFileName(name.get()), S_OK);
        EXPECT_EQ(m_kit->SaveImage(), S_OK);
        return lastError();
    }
    long lastError() {
        // Starts at a value that is neither 0 nor one of the ImagingKitError codes, so a getter
        // that leaves it untouched cannot pass for success.
        long code = 12345;
        EXPECT_EQ(m_kit->get_ImagError(&code), S_OK);
        return code;
    }
    // Returns void because ASSERT_ macros need that. A failed ASSERT_ leaves this helper only, and
    // the calling test goes on.
    void expectSize(long width, long height) {
        long w = 0, h = 0;
        ASSERT_EQ(m_kit->GetImageWidth(&w), S_OK);
        ASSERT_EQ(m_kit->GetImageHeight(&h), S_OK);
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
    }

    static HMODULE m_library;
    static kvkits::IX_ConnectEventsProc m_connect;
    static kvkits::IX_DisConnectEventsProc m_disconnect;
    static std::wstring m_folder;
    com_ptr<IImagingKit> m_kit;
    DWORD m_cookie = 0;
};

HMODULE ImagingKit::m_library = nullptr;
kvkits::IX_ConnectEventsProc ImagingKit::m_connect = nullptr;
kvkits::IX_DisConnectEventsProc ImagingKit::m_disconnect = nullptr;
std::wstring ImagingKit::m_folder;

// Checks that decoding worked and the size is right before any pixel is read, because Decoded::at
// does not check its range.
void expectPattern(const Decoded& image, int tolerance, const char* what) {
    ASSERT_EQ(image.hr, S_OK) << what;
    ASSERT_EQ(image.width, kWidth) << what;
    ASSERT_EQ(image.height, kHeight) << what;
    // The four corners, the centre and one point off both axes of symmetry. A flipped or mirrored
    // picture shows at the corners: (0, 22) wants 0, 242, 106, but a picture turned upside down
    // has 0, 0, 40 there. Swapped red and blue show as well: (36, 0) wants red 216 and blue 148.
    const UINT points[][2] = {{0, 0}, {36, 0}, {0, 22}, {36, 22}, {18, 11}, {5, 17}};
    for (const auto& p : points) {
        Rgb want = patternAt(p[0], p[1]), got = image.at(p[0], p[1]);
        EXPECT_LE(std::abs(want.r - got.r), tolerance) << what << " at " << p[0] << "," << p[1];
        EXPECT_LE(std::abs(want.g - got.g), tolerance) << what << " at " << p[0] << "," << p[1];
        EXPECT_LE(std::abs(want.b - got.b), tolerance) << what << " at " << p[0] << "," << p[1];
    }
}

struct Format {
    const char* name;
    const wchar_t* ext;
    const GUID* container;
    bool lossy;
};
const Format kFormats[] = {
    {"BMP", L".bmp", &GUID_ContainerFormatBmp, false},
    {"PNG", L".png", &GUID_ContainerFormatPng, false},
    {"TIFF", L".tif", &GUID_ContainerFormatTiff, false},
    {"JPEG", L".jpg", &GUID_ContainerFormatJpeg, true},
};
// The difference allowed per channel after one JPEG encoding. A load and save with JPEG on either
// side is allowed twice this, 48; lossless paths must match exactly.
constexpr int kJpegTolerance = 24;

} // namespace

TEST_F(ImagingKit, IsRegisteredAtTheBuiltLibrary) {
    // Guards against testing a stale library: the registered path must be the one this build
    // produced, given by KV_IMAGING_DLL. Case is ignored, as Windows does for paths.
    std::wstring path = registeredPath();
    EXPECT_EQ(_wcsicmp(path.c_str(), windowsPath(KV_IMAGING_DLL).c_str()), 0) << path;
    wchar_t loaded[MAX_PATH] = {};
    GetModuleFileNameW(m_library, loaded, MAX_PATH);
    EXPECT_EQ(_wcsicmp(PathFindFileNameW(loaded), kvkits::kImagingKitLibraryName), 0);
}

TEST_F(ImagingKit, WindowsCodecsRoundTripEveryFormat) {
    // What the kit relies on: the codecs here write and read all four formats.
    for (const Format& f : kFormats) {
        std::wstring path = m_folder + L"wic" + f.ext;
        ASSERT_EQ(writePattern(path, *f.container), S_OK) << f.name << " encoder";
        // The kit takes no part here, so a failure in this test points at the codecs or the test
        // helpers and explains failures in the tests below.
        expectPattern(decodeWithWic(path), f.lossy ? kJpegTolerance : 0, f.name);
    }
}

TEST_F(ImagingKit, LoadsEachFormatAndSavesEachFormat) {
    for (const Format& from : kFormats) {
        std::wstring source = m_folder + L"source" + from.ext;
        ASSERT_EQ(writePattern(source, *from.container), S_OK) << from.name;
        ASSERT_EQ(loadFile(source), 0) << from.name;
        expectSize(kWidth, kHeight);
        // The source is loaded once and saved four times, so a save must leave the loaded picture
        // fit for the next one.
        for (const Format& to : kFormats) {
            std::string what = std::string(from.name) + " -> " + to.name;
            // Both formats are in the name, for example out.bmp-.png.png, so each pair writes its
            // own file and a save that wrote nothing cannot be hidden by the file of an earlier
            // pair. The last extension picks the format; the save file type is not set here.
            std::wstring target = m_folder + L"out" + from.ext + L"-" + to.ext + to.ext;
            ASSERT_EQ(saveFile(target), 0) << what;
            int tolerance = (from.lossy || to.lossy) ? 2 * kJpegTolerance : 0;
            expectPattern(decodeWithWic(target), tolerance, what.c_str());
        }
    }
}

TEST_F(ImagingKit, LoadsABmpFileImageFromMemoryAndCopiesItAsADib) {
    std::vector<BYTE> bmp = patternBmpBytes();
    ASSERT_EQ(m_kit->LoadFromMemory(bmp.data(), long(bmp.size())), S_OK);
    ASSERT_EQ(lastError(), 0);
    expectSize(kWidth, kHeight);
    long type = 0;
    EXPECT_EQ(m_kit->get_SaveFileType(&type), S_OK);
    // Loading sets the save type from the format found, even when the bytes come from memory with
    // no extension to go by.
    EXPECT_EQ(type, kvkits::kSaveBmp);

    HGLOBAL dib = nullptr;
    ASSERT_EQ(m_kit->CopyDIB(&dib), S_OK);
    // Hand the DIB back: the same picture comes out of a PNG save.
    com_ptr<IImagingKit> other;
    DWORD cookie = 0;
    ASSERT_EQ(m_connect(other.put(), &cookie, nullptr, nullptr), S_OK);
    ASSERT_EQ(other->SetDIB(dib), S_OK);
    // The DIB is freed before the save, so the second object has to manage without the caller's
    // handle from here on.
    GlobalFree(dib);
    // Not 0 at first, so that a getter that writes nothing does not read as success.
    long code = -1;
    other->get_ImagError(&code);
    ASSERT_EQ(code, 0);
    std::wstring target = m_folder + L"fromdib.png";
    kvcom::Bstr name(target.c_str());
    other->put_SaveFileName(name.get());
    ASSERT_EQ(other->SaveImage(), S_OK);
    other->get_ImagError(&code);
    ASSERT_EQ(code, 0);
    expectPattern(decodeWithWic(target), 0, "DIB -> PNG");
}

// Palette pictures (1, 4 and 8 bits) load with their colours.
TEST_F(ImagingKit, LoadsPalettePicturesWithTheirColours) {
    for (WORD bits : {WORD(1), WORD(4), WORD(8)}) {
        const LONG width = 5, height = 3;
        const DWORD colours = 1u << bits;
        // Rows are padded to 32 bits: 5 pixels take 4 bytes at 1 or 4 bits each and 8 bytes at 8
        // bits.
        const DWORD row = ((width * bits + 31) / 32) * 4;
        std::vector<BYTE> bmp(14 + 40 + colours * 4 + row * height);
        // The pixels begin after the colour table: at byte 62 for 2 colours, 118 for 16 and 1078
        // for 256. With biClrUsed left 0 in the next header, a reader expects the full table of 2
        // to the power of the bit count.
        BITMAPFILEHEADER file{0x4D42, DWORD(bmp.size()), 0, 0, 14 + 40 + colours * 4};
        BITMAPINFOHEADER info{40, width, height, 1, bits, BI_RGB, 0, 0, 0, 0, 0};
        std::memcpy(bmp.data(), &file, 14);
        std::memcpy(bmp.data() + 14, &info, 40);
        RGBQUAD* table = reinterpret_cast<RGBQUAD*>(bmp.data() + 54);
        // RGBQUAD stores blue, green, red. The copied DIB has the same byte order, so the expected
        // triples below repeat these numbers as they stand.
        table[0] = RGBQUAD{10, 20, 30, 0};
        table[1] = RGBQUAD{200, 150, 100, 0};
        // Every pixel of the bottom row is colour 1, the rest colour 0.
        BYTE* pixels = bmp.data() + file.bfOffBits;
        for (LONG x = 0; x < width; ++x) {
            int bit = x * bits;
            // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 0 shifts by 4
            // and x = 1 by 0, giving 0x11 for two pixels of colour 1; at 1 bit the five pixels
            // give 0xF8. The first row in the file is the bottom one because the height is
            // positive.
            pixels[bit / 8] |= BYTE(1 << (8 - bits - bit % 8));
        }
        ASSERT_EQ(m_kit->LoadFromMemory(bmp.data(), long(bmp.size())), S_OK);
        ASSERT_EQ(lastError(), 0) << bits << " bits";
        expectSize(width, height);
        HGLOBAL dib = nullptr;
        ASSERT_EQ(m_kit->CopyDIB(&dib), S_OK);
        // The handle is movable memory, so it must be locked to get an address and unlocked before
        // it is freed.
        const BYTE* copy = static_cast<const BYTE*>(GlobalLock(dib));
        const BYTE* bottom = copy + 40; // 24-bit rows, bottom-up, no table
        // A 24-bit row of 5 pixels is 15 bytes padded to 16, so the top row, third in the file,
        // starts 32 bytes after the bottom one.
        const BYTE* top = bottom + 2 * (((width * 24 + 31) / 32) * 4);
        EXPECT_EQ((std::vector<int>{bottom[0], bottom[1], bottom[2]}),
                  (std::vector<int>{200, 150, 100}))
            << bits << " bits";
        // Bytes 12 to 14 are the last pixel of the top row, so a wrong stride or a palette index
        // unpacked wrongly along the row would show here.
        EXPECT_EQ((std::vector<int>{top[12], top[13], top[14]}), (std::vector<int>{10, 20, 30}))
            << bits << " bits";
        GlobalUnlock(dib);
        GlobalFree(dib);
    }
}

TEST_F(ImagingKit, SavesToMemoryInTheChosenType) {
    std::vector<BYTE> bmp = patternBmpBytes();
    ASSERT_EQ(m_kit->LoadFromMemory(bmp.data(), long(bmp.size())), S_OK);
    const long types[] = {kvkits::kSaveRecord, kvkits::kSaveTiff, kvkits::kSaveJpeg};
    for (long type : types) {
        ASSERT_EQ(m_kit->put_SaveToBuffer(1), S_OK);
        ASSERT_EQ(m_kit->put_SaveFileType(type), S_OK);
        ASSERT_EQ(m_kit->SaveImage(), S_OK);
        ASSERT_EQ(lastError(), 0) << type;
        HGLOBAL buffer = nullptr;
        ASSERT_EQ(m_kit->GetSaveBuffer(&buffer), S_OK);
        const BYTE* data = static_cast<const BYTE*>(GlobalLock(buffer));
        // Decoding copies the pixels out, so the buffer can be unlocked before they are compared.
        // GlobalSize may be more than the encoded length; the image still has to decode with such
        // spare bytes at its end.
        Decoded image = decodeWithWic(data, GlobalSize(buffer));
        GlobalUnlock(buffer);
        expectPattern(image, type == kvkits::kSaveJpeg ? kJpegTolerance : 0, "buffer");
        EXPECT_EQ(m_kit->FreeSaveBuffer(), S_OK);
        // A freed buffer must no longer be handed out. Freeing in each round also makes sure the
        // next round sees its own save.
        EXPECT_EQ(m_kit->GetSaveBuffer(&buffer), E_FAIL);
    }
}

TEST_F(ImagingKit, BadFilesGiveAnErrorCodeAndKeepThePicture) {
    std::vector<BYTE> bmp = patternBmpBytes();
    std::wstring png = m_folder + L"good.png";
    ASSERT_EQ(writePattern(png, GUID_ContainerFormatPng), S_OK);
    std::vector<BYTE> pngBytes = readBytes(png);
    // Makes sure that the cut at 60 bytes below really removes something.
    ASSERT_GT(pngBytes.size(), 80u);

    // The PNG signature and IHDR chunk take 33 bytes, so 60 bytes still hold a readable size but
    // not the whole picture. The BMP is cut at 40, inside its info header, which runs from byte 14
    // to 54.
    std::vector<BYTE> truncatedPng(pngBytes.begin(), pngBytes.begin() + 60);
    std::vector<BYTE> truncatedBmp(bmp.begin(), bmp.begin() + 40);
    std::vector<BYTE> hugeBmp = bmp; // header claims 60000 x 60000
    const LONG huge = 60000;
    // Offsets 18 and 22 are biWidth and biHeight: 14 bytes of file header plus the 4 of biSize. At
    // 60000 x 60000 the pixels would need 10.8 billion bytes, more than 32 bits can count.
    memcpy(&hugeBmp[18], &huge, 4);
    memcpy(&hugeBmp[22], &huge, 4);
    std::vector<BYTE> largeBmp = bmp; // 20000 x 20000 claimed, a few bytes held
    const LONG large = 20000;
    // Here the size does fit 32 bits, 1.2 billion bytes, so a check for overflow alone lets it
    // through; the load has to fail because the file holds just 2630 bytes.
    memcpy(&largeBmp[18], &large, 4);
    memcpy(&largeBmp[22], &large, 4);
    std::vector<BYTE> garbage(300, 0x5a);
    const struct {
        const wchar_t* name;
        std::vector<BYTE> bytes;
    } cases[] = {{L"truncated.png", truncatedPng}, {L"truncated.bmp", truncatedBmp},
                 {L"huge.bmp", hugeBmp},           {L"large.bmp", largeBmp},
                 {L"garbage.png", garbage},        {L"empty.jpg", {}}};
    for (const auto& c : cases) {
        // Loads the good picture again in each round, so that the size check after the bad load
        // speaks for this case alone.
        ASSERT_EQ(loadFile(png), 0);
        std::wstring path = m_folder + c.name;
        ASSERT_TRUE(writeBytes(path, c.bytes));
        long code = loadFile(path);
        EXPECT_NE(code, 0) << c.name;
        // Which of the three codes comes back depends on how far the decoder gets, so any of them
        // will do.
        EXPECT_TRUE(code == kvkits::kImagUnknownFileType || code == kvkits::kImagInvalidFormat ||
                    code == kvkits::kImagReadError)
            << c.name << " gave " << code;
        expectSize(kWidth, kHeight); // the earlier picture stays
        // The same bytes from memory fail the same way.
        ASSERT_EQ(m_kit->LoadFromMemory(c.bytes.data(), long(c.bytes.size())), S_OK);
        // The call above must return S_OK even for the empty case, where the size is 0 and the
        // pointer may be null; the failure shows in the code alone.
        EXPECT_NE(lastError(), 0) << c.name << " from memory";
    }
    EXPECT_EQ(loadFile(m_folder + L"missing.png"), kvkits::kImagCannotOpenFile);
    // Without its trailing backslash the path names the folder itself, which exists but cannot be
    // opened as a file.
    EXPECT_EQ(loadFile(m_folder.substr(0, m_folder.size() - 1)), kvkits::kImagCannotOpenFile);
    // The empty name releases the picture.
    EXPECT_EQ(loadFile(L""), 0);
    expectSize(0, 0);
}

TEST_F(ImagingKit, SaveErrors) {
    // A new object has no picture, and that is reported although the target path is usable.
    EXPECT_EQ(saveFile(m_folder + L"nothing.png"), kvkits::kImagNoImage);
    ASSERT_EQ(loadFile(m_folder + L"missing.bmp"), kvkits::kImagCannotOpenFile);
    std::vector<BYTE> bmp = patternBmpBytes();
    ASSERT_EQ(m_kit->LoadFromMemory(bmp.data(), long(bmp.size())), S_OK);
    EXPECT_EQ(saveFile(L""), kvkits::kImagInvalidFileName);
    EXPECT_EQ(saveFile(m_folder + L"no-such-folder\\x.png"), kvkits::kImagCannotOpenFile);
    // 77 is not among the save types and .xyz names no format, so nothing is left to choose an
    // encoder by.
    ASSERT_EQ(m_kit->put_SaveFileType(77), S_OK);
    EXPECT_EQ(saveFile(m_folder + L"odd.xyz"), kvkits::kImagNotSupported);
    // An unsupported save must not leave an empty file behind.
    EXPECT_EQ(GetFileAttributesW((m_folder + L"odd.xyz").c_str()), INVALID_FILE_ATTRIBUTES);
    // An unknown extension falls back to the save file type.
    ASSERT_EQ(m_kit->put_SaveFileType(kvkits::kSavePng), S_OK);
    ASSERT_EQ(saveFile(m_folder + L"typed.dat"), 0);
    expectPattern(decodeWithWic(m_folder + L"typed.dat"), 0, "typed.dat");
}

TEST_F(ImagingKit, FiresEventsOnConnectedSinksUntilDisconnected) {
    EventSink refuses;
    refuses.answersEvents = false;
    com_ptr<IImagingKit> none;
    DWORD cookie = 0;
    // The sink is refused before any object is handed out: the HRESULT carries the sink's answer
    // and the image pointer stays null.
    EXPECT_EQ(m_connect(none.put(), &cookie, &refuses, nullptr), E_NOINTERFACE);
    EXPECT_FALSE(none);

    // Declared before kit, so if an ASSERT_ ends the test early, kit goes out of scope while the
    // sink still exists.
    EventSink sink;
    com_ptr<IImagingKit> kit;
    LONG count = 0;
    ASSERT_EQ(m_connect(kit.put(), &cookie, &sink, &count), S_OK);
    EXPECT_NE(cookie, 0u);
    EXPECT_EQ(count, 2); // ours and the kit's

    HWND parent = CreateWindowExW(0, L"STATIC", L"host", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    ASSERT_EQ(kit->put_Visible(0), S_OK);
    ASSERT_EQ(kit->CreateControlWindow(parent, 5, 6, 120, 80), S_OK);
    HWND view = nullptr;
    ASSERT_EQ(kit->GetWindowHandle(&view), S_OK);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(GetParent(view), parent);
    EXPECT_FALSE(IsWindowVisible(view));

    // SendMessageW returns after the window has handled the message, so the events can be checked
    // at once without a message loop.
    SendMessageW(view, WM_RBUTTONUP, 0, MAKELPARAM(10, 20));
    SendMessageW(view, WM_KEYUP, VK_DELETE, 0);
    ASSERT_EQ(sink.events.size(), 2u);
    EXPECT_EQ(sink.events[0].id, kvkits::kDispidMouseUp);
    // The right button as 2, then 0, then the position 10, 20 taken from the message.
    EXPECT_EQ(sink.events[0].args, (std::vector<long>{2, 0, 10, 20}));
    EXPECT_EQ(sink.events[1].id, kvkits::kDispidKeyUp);
    EXPECT_EQ(sink.events[1].args, (std::vector<long>{VK_DELETE, 0}));

    EXPECT_EQ(m_disconnect(kit.get(), cookie), S_OK);
    // The kit has given back the one reference it took, so the later click must reach nobody and
    // the event count stays at 2.
    EXPECT_EQ(sink.refs, 1);
    SendMessageW(view, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(sink.events.size(), 2u);
    // A cookie that no longer names a connection is answered with S_FALSE, not an error.
    EXPECT_EQ(m_disconnect(kit.get(), cookie), S_FALSE);

    kit.reset(); // takes its window with it
    // Must be checked before the parent is destroyed, since that would destroy the child window
    // too and prove nothing about the kit.
    EXPECT_FALSE(IsWindow(view));
    DestroyWindow(parent);
}

TEST_F(ImagingKit, PrintsIntoTheTwipsRectangle) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(m_kit->PrintToDC(dc), E_FAIL); // nothing loaded yet
    std::vector<BYTE> bmp = patternBmpBytes();
    ASSERT_EQ(m_kit->LoadFromMemory(bmp.data(), long(bmp.size())), S_OK);
    long twips = 0;
    ASSERT_EQ(m_kit->get_ImageWidthTwips(&twips), S_OK);
    // One pixel at 96 per inch is 1440 / 96 = 15 twips, so the width is 37 * 15 = 555.
    EXPECT_EQ(twips, long(kWidth) * 15);

    BITMAPINFO info{};
    // The negative height makes the bitmap top-down, so row y starts at y * 200 * 4 with no
    // turning over. Rows of 32-bit pixels need no padding.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 200, -200, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP target = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(target, nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    // White all over, so that any pixel printed outside the rectangle can be told from the
    // background.
    memset(bits, 0xff, 200 * 200 * 4);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSX);
    const int left = 10, top = 20; // in pixels; one picture pixel to one device pixel
    // Pixels become twips at the device's own resolution. At 96 dpi the left edge is 150, the top
    // 300 and the size 555 x 345, which comes back as exactly 37 x 23 pixels.
    ASSERT_EQ(m_kit->put_PrintLeft(left * 1440 / dpi), S_OK);
    ASSERT_EQ(m_kit->put_PrintTop(top * 1440 / dpi), S_OK);
    ASSERT_EQ(m_kit->put_PrintWidth(long(kWidth) * 1440 / dpi), S_OK);
    ASSERT_EQ(m_kit->put_PrintHeight(long(kHeight) * 1440 / dpi), S_OK);
    EXPECT_EQ(m_kit->PrintToDC(dc), S_OK);
    // GDI may batch its drawing, so it has to be flushed before the bitmap's memory is read
    // directly.
    GdiFlush();
    auto pixel = [&](int x, int y) {
        const BYTE* p = static_cast<const BYTE*>(bits) + (size_t(y) * 200 + x) * 4;
        return Rgb{p[2], p[1], p[0]};
    };
    const int points[][2] = {{0, 0}, {18, 11}, {36, 22}};
    for (const auto& p : points) {
        Rgb want = patternAt(p[0], p[1]), got = pixel(left + p[0], top + p[1]);
        EXPECT_LE(std::abs(want.r - got.r), 2) << p[0] << "," << p[1];
        EXPECT_LE(std::abs(want.g - got.g), 2) << p[0] << "," << p[1];
        EXPECT_LE(std::abs(want.b - got.b), 2) << p[0] << "," << p[1];
    }
    // The picture is 37 pixels wide, so 40 to the right of its left edge is just outside.
    Rgb outside = pixel(left + 40, top + 5); // untouched
    EXPECT_EQ(outside.r + outside.g + outside.b, 3 * 255);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
}

namespace {

// A plain BMP file image of width x height whose four quadrants are red,
// green, blue and white (left to right, top to bottom).
std::vector<BYTE> quadrantBmp(LONG width, LONG height) {
    // Rounds up to 4 bytes: a width of 5 would give 16. For 800, 80 and 40, the widths used below,
    // width * 3 is already a multiple of 4.
    const DWORD row = DWORD(width * 3 + 3) & ~3u;
    std::vector<BYTE> bmp(14 + 40 + size_t(row) * height);
    BITMAPFILEHEADER file{0x4D42, DWORD(bmp.size()), 0, 0, 14 + 40};
    BITMAPINFOHEADER info{40, width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    std::memcpy(bmp.data(), &file, 14);
    std::memcpy(bmp.data() + 14, &info, 40);
    for (LONG y = 0; y < height; ++y) { // bottom-up rows
        BYTE* p = bmp.data() + 54 + size_t(height - 1 - y) * row;
        for (LONG x = 0; x < width; ++x, p += 3) {
            // The middle column and row belong to the right and bottom halves: at width 800, x =
            // 399 is still left and x = 400 is right.
            const bool right = x >= width / 2, bottom = y >= height / 2;
            const COLORREF c = !bottom ? (right ? RGB(0, 255, 0) : RGB(255, 0, 0))
                                       : (right ? RGB(255, 255, 255) : RGB(0, 0, 255));
            p[0] = GetBValue(c);
            p[1] = GetGValue(c);
            p[2] = GetRValue(c);
        }
    }
    return bmp;
}

} // namespace

TEST_F(ImagingKit, ZoomAndViewSizeFollowEachOther) {
    std::vector<BYTE> bmp = quadrantBmp(800, 600);
    ASSERT_EQ(m_kit->LoadFromMemory(bmp.data(), long(bmp.size())), S_OK);
    ASSERT_EQ(lastError(), 0);
    long twips[2] = {};
    ASSERT_EQ(m_kit->get_ImageWidthTwips(&twips[0]), S_OK);
    ASSERT_EQ(m_kit->get_ImageHeightTwips(&twips[1]), S_OK);
    // 800 and 600 pixels at 15 twips each.
    EXPECT_EQ(twips[0], 12000);
    EXPECT_EQ(twips[1], 9000);
    // The cases run in order on one object and each builds on the one before. A width of 400 gives
    // zoom 400 / 800 = 0.5 and so height 300; a height of 1800 gives 1800 / 600 = 3. The refused
    // values after it must leave that zoom of 3 and its 2400 x 1800 view untouched, so reordering
    // the rows changes what they expect.
    struct Case {
        const char* set; // "zoom", "width" or "height"
        double value;
        HRESULT hr;
        double zoom;
        long width, height;
    } cases[] = {
        {"zoom", 2.0, S_OK, 2.0, 1600, 1200},         {"zoom", 0.25, S_OK, 0.25, 200, 150},
        {"width", 400, S_OK, 0.5, 400, 300},          {"height", 1800, S_OK, 3.0, 2400, 1800},
        {"zoom", 0.0, E_INVALIDARG, 3.0, 2400, 1800}, {"zoom", -1.0, E_INVALIDARG, 3.0, 2400, 1800},
        {"width", 0, E_INVALIDARG, 3.0, 2400, 1800},  {"zoom", 1.0, S_OK, 1.0, 800, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.set) + " " + std::to_string(c.value));
        const std::string set = c.set;
        HRESULT hr = set == "zoom"    ? m_kit->put_ZoomFactor(c.value)
                     : set == "width" ? m_kit->put_ViewWidth(long(c.value))
                                      : m_kit->put_ViewHeight(long(c.value));
        EXPECT_EQ(hr, c.hr);
        double zoom = 0;
        long width = 0, height = 0;
        ASSERT_EQ(m_kit->get_ZoomFactor(&zoom), S_OK);
        ASSERT_EQ(m_kit->get_ViewWidth(&width), S_OK);
        ASSERT_EQ(m_kit->get_ViewHeight(&height), S_OK);
        EXPECT_DOUBLE_EQ(zoom, c.zoom);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
    // Without a picture the view cannot be sized.
    kvcom::Bstr empty(L"");
    ASSERT_EQ(m_kit->put_FileName(empty.get()), S_OK);
    // 100 is a valid width, so the answer differs from the E_INVALIDARG of a bad value: with no
    // picture there is no size to work out a zoom from.
    EXPECT_EQ(m_kit->put_ViewWidth(100), E_FAIL);
}

TEST_F(ImagingKit, DrawsThePictureAtItsZoomFromTheTopLeft) {
    std::vector<BYTE> bmp = quadrantBmp(800, 600);
    ASSERT_EQ(m_kit->LoadFromMemory(bmp.data(), long(bmp.size())), S_OK);
    HWND parent = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"zoom", WS_POPUP | WS_VISIBLE, 0, 0,
                                  900, 700, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    // At 900 x 700 the window is smaller than the 1600 x 1200 view at zoom 2 and larger than the
    // 400 x 300 view at 0.5, so the cases meet both a clipped picture and bare background.
    ASSERT_EQ(m_kit->CreateControlWindow(parent, 0, 0, 900, 700), S_OK);
    ASSERT_EQ(m_kit->put_ScrollBars(0), S_OK);
    // Any value but kAutoSizeFitWindow (4) will do; with 4 the picture would be fitted to the
    // window and the zoom below would have no effect on it.
    ASSERT_EQ(m_kit->put_AutoSize(5), S_OK);
    ASSERT_EQ(m_kit->put_BorderType(3), S_OK);
    for (long i = 0; i < 3; ++i) {
        long value = -1;
        ASSERT_EQ(m_kit->get_DisplaySetting(i, &value), S_OK);
        // The indexes follow the order of the setters: scroll bars, auto size, border type.
        const long expected[] = {0, 5, 3};
        EXPECT_EQ(value, expected[i]) << i;
    }
    HWND view = nullptr;
    ASSERT_EQ(m_kit->GetWindowHandle(&view), S_OK);
    // A window point divided by the zoom is the picture point: 790 / 2 = 395 is left of the split
    // at 400, 810 / 2 = 405 right of it. The points keep at least 5 picture pixels from a split,
    // so smoothing along the edges cannot disturb the exact colour comparison.
    struct Case {
        double zoom;
        int x, y;
        COLORREF expected;
    } cases[] = {
        {2.0, 100, 100, RGB(255, 0, 0)},     // picture (50, 50): top-left quadrant
        {2.0, 790, 100, RGB(255, 0, 0)},     // picture (395, 50)
        {2.0, 810, 100, RGB(0, 255, 0)},     // picture (405, 50): the right half
        {2.0, 100, 590, RGB(255, 0, 0)},     // picture (50, 295)
        {2.0, 100, 610, RGB(0, 0, 255)},     // picture (50, 305): the bottom half
        {0.5, 100, 100, RGB(255, 0, 0)},     // picture (200, 200)
        {0.5, 300, 100, RGB(0, 255, 0)},     // picture (600, 200)
        {0.5, 300, 250, RGB(255, 255, 255)}, // picture (600, 500)
        {0.5, 100, 250, RGB(0, 0, 255)},
        {0.5, 500, 500, GetSysColor(COLOR_WINDOW)}, // outside the 400 x 300 view
    };
    for (const Case& c : cases) {
        ASSERT_EQ(m_kit->put_ZoomFactor(c.zoom), S_OK);
        kvtest::Capture shot = kvtest::CaptureWindow(view);
        if (c.zoom == 2.0 && c.x == 100 && c.y == 100)
            kvtest::SaveCapture(shot, "imagingkit-zoom-200");
        EXPECT_EQ(shot.At(c.x, c.y), c.expected) << c.zoom << " at " << c.x << "," << c.y;
    }
    DestroyWindow(parent);
}

TEST_F(ImagingKit, SavesABitmapFileToMemoryAndKeepsTheJpegTypeWithSetting6) {
    std::vector<BYTE> bmp = quadrantBmp(40, 30);
    ASSERT_EQ(m_kit->LoadFromMemory(bmp.data(), long(bmp.size())), S_OK);
    // Stays on for the rest of the test, so the JPEG save further down goes to memory too, without
    // a file name.
    ASSERT_EQ(m_kit->put_SaveToBuffer(1), S_OK);
    ASSERT_EQ(m_kit->put_SaveFileType(kvkits::kSaveBmp), S_OK);
    ASSERT_EQ(m_kit->SaveImage(), S_OK);
    ASSERT_EQ(lastError(), 0);
    HGLOBAL buffer = nullptr;
    long size = 0;
    ASSERT_EQ(m_kit->GetSaveBuffer(&buffer), S_OK);
    ASSERT_EQ(m_kit->GetSaveBufferSize(&size), S_OK);
    // More than the two BMP headers, 14 + 40 bytes, so the file header can be read from the
    // buffer.
    ASSERT_GT(size, 54);
    {
        const BYTE* data = static_cast<const BYTE*>(GlobalLock(buffer));
        BITMAPFILEHEADER file;
        std::memcpy(&file, data, sizeof(file));
        EXPECT_EQ(file.bfType, 0x4D42);
        // The header's own length must match the reported byte count; the allocated size of the
        // buffer could be larger and is not used here.
        EXPECT_EQ(long(file.bfSize), size);
        Decoded image = decodeWithWic(data, size_t(size));
        GlobalUnlock(buffer);
        EXPECT_EQ(image.width, 40u);
        EXPECT_EQ(image.height, 30u);
    }
    ASSERT_EQ(m_kit->FreeSaveBuffer(), S_OK);

    // A JPEG load sets the save type to 8; setting 6 keeps it through a save.
    std::wstring jpeg = m_folder + L"setting6.jpg";
    ASSERT_EQ(writePattern(jpeg, GUID_ContainerFormatJpeg), S_OK);
    ASSERT_EQ(loadFile(jpeg), 0);
    long type = 0, setting = 0;
    ASSERT_EQ(m_kit->get_SaveFileType(&type), S_OK);
    EXPECT_EQ(type, kvkits::kSaveJpeg);
    ASSERT_EQ(m_kit->put_SaveSetting(kvkits::kSaveSettingKeepFormat), S_OK);
    ASSERT_EQ(m_kit->SaveImage(), S_OK);
    ASSERT_EQ(lastError(), 0);
    // The type is read again after the save, to show that neither the setting nor the save has
    // changed it.
    ASSERT_EQ(m_kit->get_SaveFileType(&type), S_OK);
    ASSERT_EQ(m_kit->get_SaveSetting(&setting), S_OK);
    EXPECT_EQ(type, kvkits::kSaveJpeg);
    EXPECT_EQ(setting, kvkits::kSaveSettingKeepFormat);
    ASSERT_EQ(m_kit->GetSaveBuffer(&buffer), S_OK);
    const BYTE* data = static_cast<const BYTE*>(GlobalLock(buffer));
    // A JPEG stream begins with the marker FF D8, so this checks the bytes written and not just
    // the type reported.
    EXPECT_EQ((std::vector<int>{data[0], data[1]}), (std::vector<int>{0xFF, 0xD8}));
    GlobalUnlock(buffer);
    m_kit->FreeSaveBuffer();
}

TEST_F(ImagingKit, PrintsIntoAnEnhancedMetafileAtThePrintRectangle) {
    std::vector<BYTE> bmp = quadrantBmp(80, 60);
    ASSERT_EQ(m_kit->LoadFromMemory(bmp.data(), long(bmp.size())), S_OK);
    // With no reference DC the metafile takes its resolution from the display, and with no file
    // name it is kept in memory.
    HDC record = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(record, nullptr);
    const int dpi = GetDeviceCaps(record, LOGPIXELSX);
    // 100, 50 pixels from the corner, 160 x 120 pixels large.
    ASSERT_EQ(m_kit->put_PrintLeft(100 * 1440 / dpi), S_OK);
    ASSERT_EQ(m_kit->put_PrintTop(50 * 1440 / dpi), S_OK);
    ASSERT_EQ(m_kit->put_PrintWidth(160 * 1440 / dpi), S_OK);
    ASSERT_EQ(m_kit->put_PrintHeight(120 * 1440 / dpi), S_OK);
    EXPECT_EQ(m_kit->PrintToDC(record), S_OK);
    // Closing ends the recording and uses up the DC, so record must not be touched or deleted
    // afterwards.
    HENHMETAFILE emf = CloseEnhMetaFile(record);
    ASSERT_NE(emf, nullptr);
    // Read back: played into a white 300 x 200 bitmap at its own frame.
    ENHMETAHEADER header{};
    ASSERT_GT(GetEnhMetaFileHeader(emf, sizeof(header), &header), 0u);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 300, -200, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP target = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, target);
    memset(bits, 0xff, 300 * 200 * 4);
    // rclBounds includes its last pixel, hence the + 1: bounds from 100 to 259 make a frame 160
    // wide. Playing into this same rectangle puts the picture back at the place and size it was
    // recorded at.
    const RECT frame{header.rclBounds.left, header.rclBounds.top, header.rclBounds.right + 1,
                     header.rclBounds.bottom + 1};
    EXPECT_EQ(frame.left, 100);
    EXPECT_EQ(frame.top, 50);
    EXPECT_EQ(frame.right - frame.left, 160);
    EXPECT_EQ(frame.bottom - frame.top, 120);
    ASSERT_TRUE(PlayEnhMetaFile(dc, emf, &frame));
    GdiFlush();
    auto pixel = [&](int x, int y) {
        const BYTE* p = static_cast<const BYTE*>(bits) + (size_t(y) * 300 + x) * 4;
        return RGB(p[2], p[1], p[0]);
    };
    // The picture covers 100 to 259 across and 50 to 169 down, with its quadrants meeting at (180,
    // 110). The three points lie well inside the red, green and blue ones; the white one is not
    // probed, as it would look like the background.
    EXPECT_EQ(pixel(110, 60), RGB(255, 0, 0));
    EXPECT_EQ(pixel(250, 60), RGB(0, 255, 0));
    EXPECT_EQ(pixel(110, 160), RGB(0, 0, 255));
    EXPECT_EQ(pixel(50, 20), RGB(255, 255, 255)); // outside the print rectangle
    SelectObject(dc, old);
    DeleteObject(target);
    DeleteDC(dc);
    DeleteEnhMetaFile(emf);
}
