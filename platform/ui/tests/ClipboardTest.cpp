// The OLE clipboard through COleDataSource and COleDataObject: bitmaps, text
// and registered formats round-trip, and the data source's ownership rules.
#include "kvui/COleDataObject.h"
#include "kvui/COleDataSource.h"
#include "kvui/CSharedFile.h"

#include <gtest/gtest.h>

#include <ole2.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

namespace {

// OLE clipboard calls need OLE initialised on the calling thread. Clearing the clipboard before
// OleUninitialize lets it release a test's data source while OLE is still running.
class Clipboard : public ::testing::Test {
protected:
    // SUCCEEDED also accepts S_FALSE, which means that OLE was already initialised on this thread
    // and still calls for a matching OleUninitialize.
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr))); }
    void TearDown() override {
        ::OleSetClipboard(nullptr);
        ::OleUninitialize();
    }
};

// A global block holding text and its zero, as the program's shared memory file makes it.
HGLOBAL TextBlock(const std::string& text) {
    CSharedFile file(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, 4096);
    // The extra byte writes the terminating zero, which readers of CF_TEXT rely on to find the
    // end.
    file.Write(text.c_str(), static_cast<UINT>(text.size() + 1));
    // Detach takes the block away from the file object, so it survives the local's destruction and
    // belongs to the caller.
    return file.Detach();
}

// Copies up to the first zero while the block is locked. The handle must not be null, and it is
// not freed here, because some callers own it and in one case the clipboard does.
std::string ReadText(HGLOBAL h) {
    std::string s(static_cast<const char*>(::GlobalLock(h)));
    ::GlobalUnlock(h);
    return s;
}

// A source is destroyed through its reference count, so the destructor is where a test can see it
// happen. The counter must outlive the source, and it is atomic because one test destroys its
// source on another thread.
struct CountedSource : COleDataSource {
    explicit CountedSource(std::atomic<int>* deleted) : m_deleted(deleted) {}
    ~CountedSource() override { ++*m_deleted; }
    std::atomic<int>* m_deleted;
};

TEST_F(Clipboard, BitmapTextAndCsvRoundTrip) {
    const CLIPFORMAT csv = static_cast<CLIPFORMAT>(::RegisterClipboardFormat("Csv"));
    HDC screen = ::GetDC(nullptr);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 8, 8);
    HDC mem = ::CreateCompatibleDC(screen);
    // The former bitmap is kept so that it can be selected back before bmp is handed over: a
    // bitmap can be selected into only one device context at a time.
    HGDIOBJ old = ::SelectObject(mem, bmp);
    RECT r{0, 0, 8, 8};
    HBRUSH green = ::CreateSolidBrush(RGB(0, 255, 0));
    ::FillRect(mem, &r, green);
    ::DeleteObject(green);
    ::SelectObject(mem, old);

    auto* source = new COleDataSource;
    STGMEDIUM medium{};
    medium.tymed = TYMED_GDI;
    medium.hBitmap = bmp;
    FORMATETC fe{CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
    // The handles pass to the source here and in the two calls below; the test frees none of them
    // afterwards.
    source->CacheData(CF_BITMAP, &medium, &fe);
    source->CacheGlobalData(CF_TEXT, TextBlock("plain text"));
    source->CacheGlobalData(csv, TextBlock("a,b\r\n1,2\r\n"));
    ASSERT_TRUE(source->SetClipboard());
    EXPECT_EQ(source, COleDataSource::GetClipboardOwner());

    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    EXPECT_TRUE(data.IsDataAvailable(CF_BITMAP));
    EXPECT_TRUE(data.IsDataAvailable(CF_TEXT));
    EXPECT_TRUE(data.IsDataAvailable(csv));
    EXPECT_FALSE(data.IsDataAvailable(static_cast<CLIPFORMAT>(::RegisterClipboardFormat("Tsv"))));

    // The returned block is the caller's to free, unlike the handle read straight from the
    // clipboard further down.
    HGLOBAL text = data.GetGlobalData(CF_TEXT);
    ASSERT_NE(nullptr, text);
    EXPECT_EQ("plain text", ReadText(text));
    ::GlobalFree(text);
    HGLOBAL table = data.GetGlobalData(csv);
    ASSERT_NE(nullptr, table);
    EXPECT_EQ("a,b\r\n1,2\r\n", ReadText(table));
    ::GlobalFree(table);

    STGMEDIUM got{};
    ASSERT_TRUE(data.GetData(CF_BITMAP, &got, &fe));
    ASSERT_EQ(static_cast<DWORD>(TYMED_GDI), got.tymed);
    EXPECT_NE(bmp, got.hBitmap) << "callers get their own copy";
    old = ::SelectObject(mem, got.hBitmap);
    // The pixel lies inside the filled 8 by 8 area, so green proves that the image was copied and
    // not just a handle of the right type.
    EXPECT_EQ(RGB(0, 255, 0), ::GetPixel(mem, 3, 3));
    ::SelectObject(mem, old);
    ::ReleaseStgMedium(&got);
    data.Release();

    // The formats stay readable for every program after the source is flushed.
    COleDataSource::FlushClipboard();
    // Flushing makes the clipboard keep the data itself and drop the source, so there is no owner
    // left to report.
    EXPECT_EQ(nullptr, COleDataSource::GetClipboardOwner());
    ASSERT_TRUE(::OpenClipboard(nullptr));
    // Reading through the plain Windows call shows that the data no longer depends on the source
    // object. This handle belongs to the clipboard: do not free it, and use it only until
    // CloseClipboard.
    HANDLE flat = ::GetClipboardData(CF_TEXT);
    ASSERT_NE(nullptr, flat);
    EXPECT_EQ("plain text", ReadText(flat));
    EXPECT_TRUE(::IsClipboardFormatAvailable(csv));
    EXPECT_TRUE(::IsClipboardFormatAvailable(CF_BITMAP));
    ::CloseClipboard();
    ::DeleteDC(mem);
    ::ReleaseDC(nullptr, screen);
}

TEST_F(Clipboard, MetafileAndTheProgramsOwnFormatsRoundTrip) {
    const CLIPFORMAT tsv = static_cast<CLIPFORMAT>(::RegisterClipboardFormat("Tsv"));
    const CLIPFORMAT ro = static_cast<CLIPFORMAT>(::RegisterClipboardFormat("DNV_ROVIEWER"));
    HDC rec = ::CreateEnhMetaFile(nullptr, nullptr, nullptr, nullptr);
    ::Rectangle(rec, 0, 0, 50, 40);
    // Closing ends the recording and consumes the device context; only the metafile handle is
    // usable from here on.
    HENHMETAFILE emf = ::CloseEnhMetaFile(rec);
    auto* source = new COleDataSource;
    STGMEDIUM medium{};
    medium.tymed = TYMED_ENHMF;
    medium.hEnhMetaFile = emf;
    // No FORMATETC is given, so the source has to register the entry in a way that the explicit
    // TYMED_ENHMF request below still matches.
    source->CacheData(CF_ENHMETAFILE, &medium);
    source->CacheGlobalData(tsv, TextBlock("a\tb\r\n"));
    source->CacheGlobalData(ro, TextBlock("RO-1234"));
    ASSERT_TRUE(source->SetClipboard());

    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    STGMEDIUM got{};
    FORMATETC fe{CF_ENHMETAFILE, nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF};
    ASSERT_TRUE(data.GetData(CF_ENHMETAFILE, &got, &fe));
    ENHMETAHEADER header{};
    ASSERT_TRUE(::GetEnhMetaFileHeader(got.hEnhMetaFile, sizeof header, &header));
    // Every enhanced metafile has a header and an end record, so more than two means that drawing
    // records survived too.
    EXPECT_GT(header.nRecords, 2u);
    ::ReleaseStgMedium(&got);
    HGLOBAL t = data.GetGlobalData(tsv);
    ASSERT_NE(nullptr, t);
    EXPECT_EQ("a\tb\r\n", ReadText(t));
    ::GlobalFree(t);
    HGLOBAL r = data.GetGlobalData(ro);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ("RO-1234", ReadText(r));
    ::GlobalFree(r);
}

TEST_F(Clipboard, UnicodeTextFromTheSystemClipboardReadsBack) {
    const wchar_t text[] = L"Kelvarin \x00e9";
    // sizeof counts bytes including the terminating zero: 11 characters, or 22 bytes with the
    // two-byte wchar_t of Windows.
    HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE, sizeof text);
    std::memcpy(::GlobalLock(h), text, sizeof text);
    ::GlobalUnlock(h);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    // Once this succeeds the system owns the block, so the test does not free h.
    ASSERT_NE(nullptr, ::SetClipboardData(CF_UNICODETEXT, h));
    ::CloseClipboard();

    // No data source is involved here, so the object has to read data placed by plain Windows
    // calls. It attaches only after CloseClipboard, since OLE must be able to open the clipboard
    // itself.
    COleDataObject data;
    ASSERT_TRUE(data.AttachClipboard());
    ASSERT_TRUE(data.IsDataAvailable(CF_UNICODETEXT));
    HGLOBAL got = data.GetGlobalData(CF_UNICODETEXT);
    ASSERT_NE(nullptr, got);
    EXPECT_STREQ(text, static_cast<const wchar_t*>(::GlobalLock(got)));
    ::GlobalUnlock(got);
    ::GlobalFree(got);
}

TEST_F(Clipboard, ClipboardOwnsTheSourceUntilReplaced) {
    std::atomic<int> deleted{0};
    auto* source = new CountedSource(&deleted);
    source->CacheGlobalData(CF_TEXT, TextBlock("owned"));
    // The clipboard takes over the creator's reference, so the test does not release the source. A
    // count of 0 afterwards shows that it is still alive.
    ASSERT_TRUE(source->SetClipboard());
    EXPECT_EQ(0, deleted.load());
    ::OleSetClipboard(nullptr);
    EXPECT_EQ(1, deleted.load()) << "released by the clipboard";
}

TEST_F(Clipboard, FailedSetClipboardDeletesTheSource) {
    std::atomic<int> deleted{0};
    BOOL result = TRUE;
    // A thread without OLE cannot reach the clipboard.
    std::thread([&] {
        // OLE is initialised per thread, and the fixture did so only for the test's own thread, so
        // SetClipboard fails here. A failed call destroys the source as well, so the caller must
        // not touch or release it afterwards.
        auto* source = new CountedSource(&deleted);
        source->CacheGlobalData(CF_TEXT, TextBlock("lost"));
        result = source->SetClipboard();
    }).join();
    // The join before this line makes it valid to read the plain BOOL written by the other thread.
    EXPECT_FALSE(result);
    EXPECT_EQ(1, deleted.load());
}

TEST_F(Clipboard, DataSourceAnswersFormatQueriesExactly) {
    auto* source = new COleDataSource;
    source->CacheGlobalData(CF_TEXT, TextBlock("x"));
    IDataObject* obj = source->GetDataObject();
    FORMATETC text{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    EXPECT_EQ(S_OK, obj->QueryGetData(&text));
    // This request and the next each change one field of the text request that succeeded, so the
    // distinct error codes show which field was refused.
    FORMATETC wrongMedium{CF_TEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
    EXPECT_EQ(DV_E_TYMED, obj->QueryGetData(&wrongMedium));
    FORMATETC wrongAspect{CF_TEXT, nullptr, DVASPECT_ICON, -1, TYMED_HGLOBAL};
    EXPECT_EQ(DV_E_DVASPECT, obj->QueryGetData(&wrongAspect));
    FORMATETC missing{CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
    EXPECT_EQ(DV_E_FORMATETC, obj->QueryGetData(&missing));
    EXPECT_EQ(E_POINTER, obj->GetData(&text, nullptr));

    IEnumFORMATETC* formats = nullptr;
    ASSERT_EQ(S_OK, obj->EnumFormatEtc(DATADIR_GET, &formats));
    FORMATETC f{};
    ULONG n = 0;
    EXPECT_EQ(S_OK, formats->Next(1, &f, &n));
    EXPECT_EQ(CF_TEXT, f.cfFormat);
    // Only one format was cached, so a second request for one element finds the end of the list
    // and returns S_FALSE.
    EXPECT_EQ(S_FALSE, formats->Next(1, &f, &n));
    formats->Release();
    // The interface pointer carries its own reference besides the creator's. This source never
    // goes to the clipboard, so nobody else gives up either one.
    obj->Release();
    source->Release(); // the creator's reference
}

} // namespace
