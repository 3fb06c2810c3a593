// Pictures into and out of the viewer: page printing for the host into
// enhanced metafiles in both mapping directions, the quick print's page,
// bitmaps from the clipboard, export formats and image files without a
// window.
#include "HostedViewer.h"

#include "ClipboardBitmap.h"
#include "QuickPrint.h"

#include "kvkits/KitHolder.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace viewertest;

namespace {

// Where the kit drew the picture in a metafile: its destination rectangle
// in device units, or nothing.
struct Drawn {
    // Counts the picture records found; dest keeps the last one, so a test that needs one exact
    // place also checks for a count of 1.
    int count = 0;
    RECT dest{};
};

// Called by EnumEnhMetaFile for each record, with the Drawn to fill passed through the LPARAM. A
// stretched picture can be recorded as either of two record types, so both are taken.
int CALLBACK CollectDrawing(HDC, HANDLETABLE*, const ENHMETARECORD* record, int, LPARAM data) {
    auto* drawn = reinterpret_cast<Drawn*>(data);
    if (record->iType == EMR_STRETCHDIBITS) {
        const auto* r = reinterpret_cast<const EMRSTRETCHDIBITS*>(record);
        // The record holds a corner and extents. Adding them gives the far edges, so right minus
        // left returns the recorded width.
        drawn->dest = RECT{r->xDest, r->yDest, r->xDest + r->cxDest, r->yDest + r->cyDest};
        ++drawn->count;
    } else if (record->iType == EMR_STRETCHBLT) {
        const auto* r = reinterpret_cast<const EMRSTRETCHBLT*>(record);
        drawn->dest = RECT{r->xDest, r->yDest, r->xDest + r->cxDest, r->yDest + r->cyDest};
        ++drawn->count;
    }
    // Zero would end the enumeration at the first record, which is the metafile header.
    return 1;
}

// Closing ends the recording and uses up the DC, so this comes after the last drawing call. If
// closing fails, the result has a count of 0, like a page with nothing on it.
Drawn ReadBack(HDC recording) {
    HENHMETAFILE file = ::CloseEnhMetaFile(recording);
    Drawn drawn;
    if (!file)
        return drawn;
    ::EnumEnhMetaFile(nullptr, file, &CollectDrawing, &drawn, nullptr);
    ::DeleteEnhMetaFile(file);
    return drawn;
}

class ViewerPrinting : public HostedViewer {
protected:
    // Gives an empty pointer when the query fails; the caller checks it or the first call through
    // it.
    kvcom::com_ptr<IDiagnosticPrint> Printer() {
        kvcom::com_ptr<IDiagnosticPrint> print;
        control.query(print);
        return print;
    }
};

TEST_F(ViewerPrinting, PrintsThePageAtItsZoomScaledToTheRectangleInEitherDirection) {
    ASSERT_EQ(Hr{S_OK}, Hr{LoadPicture(800, 600)});
    kvcom::com_ptr<IDiagnosticPrint> print = Printer();
    ASSERT_TRUE(print);
    // The expected sizes are in twips and agree with a scale cut to a whole percent. At 15 twips a
    // pixel, 800 by 600 is 12000 by 9000. Fitting a width of 10000 gives 83 percent, and 9000 * 83
    // / 100 = 7470. At zoom 2 the picture is 24000 by 18000, the scale 41 percent and the height
    // 7380. The full page row fits 9000 into 5000 at 55 percent, which makes 6600 wide; its height
    // is expected as the full 5000, within the tolerance below.
    const struct Case {
        const char* name;
        float zoom;
        long fit;
        long top, width, height; // height signed: negative is y-up (MM_TWIPS)
        short more;
        long used; // bottom reached = top + used
        long drawnWidth, drawnHeight;
    } cases[] = {
        {"y-up fits by width", 1.0f, 0, -720, 10000, -20000, 0, -7470, 10000, 7470},
        {"y-down fits by width", 1.0f, 0, 720, 10000, 20000, 0, 7470, 10000, 7470},
        {"too tall asks a new page", 1.0f, 0, -720, 12000, -5000, -1, -5000, 0, 0},
        {"full page shrinks", 1.0f, 1, -720, 12000, -5000, 0, -5000, 6600, 5000},
        {"zoom doubles first", 2.0f, 0, -720, 10000, -20000, 0, -7380, 10000, 7380},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The control keeps its zoom from one row to the next, so each row sets its own before the
        // run begins.
        ASSERT_EQ(Hr{S_OK}, Hr{control->put_ZoomFactor(c.zoom)});
        ASSERT_EQ(Hr{S_OK}, Hr{print->BeginPrint()});
        HDC dc = ::CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(dc, nullptr);
        ::SetMapMode(dc, c.height < 0 ? MM_TWIPS : MM_ANISOTROPIC);
        // A positive height needs y to grow downwards, which MM_TWIPS does not do. Mapping 1440
        // units to one inch of device pixels keeps the unit a twip, so the two directions can
        // share their numbers.
        if (c.height > 0) {
            ::SetWindowExtEx(dc, 1440, 1440, nullptr);
            ::SetViewportExtEx(dc, ::GetDeviceCaps(dc, LOGPIXELSX), ::GetDeviceCaps(dc, LOGPIXELSY),
                               nullptr);
        }
        // 7 is neither of the expected answers, 0 and -1, so a call that leaves it untouched fails
        // the check.
        short more = 7;
        long reached = 0;
        // The signed height works for both directions: -720 + -20000 = -20720 lies below the top
        // when y grows upwards.
        const long bottom = c.top + c.height;
        // Two distant page numbers must give the same answer. Both draw into the same metafile,
        // which is why the count below is checked as at least 1.
        for (long page : {1L, 5L}) {
            // Windows handles carry 32 significant bits, so passing the DC as an OLE_HANDLE loses
            // nothing.
            EXPECT_EQ(Hr{S_OK}, Hr{print->PrintPage(
                                    static_cast<OLE_HANDLE>(reinterpret_cast<INT_PTR>(dc)), page,
                                    c.fit, 0, c.top, c.width, bottom, &more, &reached)});
            EXPECT_EQ(more, c.more) << "page " << page;
            EXPECT_EQ(reached, c.top + c.used) << "page " << page;
            if (c.more)
                break; // the run's one request for a new page is spent
        }
        // The run ends while the DC still exists, because ReadBack closes it.
        ASSERT_EQ(Hr{S_OK}, Hr{print->EndPrint()});
        const Drawn drawn = ReadBack(dc);
        // A drawn width of 0 marks the row in which the call asks for a new page and must leave
        // this one empty.
        if (c.drawnWidth == 0) {
            EXPECT_EQ(drawn.count, 0);
            continue;
        }
        ASSERT_GE(drawn.count, 1);
        // The expected pixels hold for a display of 96 dots an inch: 7470 twips become 498 pixels
        // and 10000 become 667. The tolerance of 2 takes up rounding.
        const int dpi = 96;
        EXPECT_NEAR(drawn.dest.right - drawn.dest.left, MulDiv(c.drawnWidth, dpi, 1440), 2);
        EXPECT_NEAR(drawn.dest.bottom - drawn.dest.top, MulDiv(c.drawnHeight, dpi, 1440), 2);
        // The top is 48 pixels down in both directions, since -720 with y upwards and 720 with y
        // downwards are the same half inch below the origin.
        EXPECT_NEAR(drawn.dest.top, MulDiv(720, dpi, 1440), 2);
    }
}

// Both calls belong to one run, with no second BeginPrint between them. The first finds 9000 twips
// of picture for 5000 of page and asks for a new page; the second has no request left and must
// draw the picture shrunk.
TEST_F(ViewerPrinting, APictureTallerThanEveryPageAsksForANewPageOnceThenShrinks) {
    ASSERT_EQ(Hr{S_OK}, Hr{LoadPicture(800, 600)});
    kvcom::com_ptr<IDiagnosticPrint> print = Printer();
    ASSERT_EQ(Hr{S_OK}, Hr{print->BeginPrint()});
    HDC dc = ::CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    ::SetMapMode(dc, MM_TWIPS);
    const auto handle = static_cast<OLE_HANDLE>(reinterpret_cast<INT_PTR>(dc));
    short more = 0;
    long reached = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{print->PrintPage(handle, 1, 0, 0, 0, 12000, -5000, &more, &reached)});
    EXPECT_EQ(more, -1);
    ASSERT_EQ(Hr{S_OK}, Hr{print->PrintPage(handle, 2, 0, 0, 0, 12000, -5000, &more, &reached)});
    EXPECT_EQ(more, 0);
    EXPECT_EQ(reached, -5000);
    // One drawing in the whole recording shows that the first call drew nothing before it asked
    // for the new page.
    EXPECT_EQ(ReadBack(dc).count, 1);
}

TEST_F(ViewerPrinting, QuickPrintPutsTheFourByThreeInchPictureAtItsPlaceAndFindsNoPrinterHere) {
    ASSERT_EQ(Hr{S_OK}, Hr{LoadPicture(640, 480)});
    // The prefix has no printer: nothing printed, and no failure.
    EXPECT_EQ(Hr{S_OK}, Hr{control->PrintImage()});
    EXPECT_FALSE(kvviewer::DefaultPrinterDC());

    // The page layout is tested with a kit of its own and a metafile DC, so it needs neither a
    // printer nor the control.
    kvkits::ImagingKitHolder kit(nullptr, 125);
    ASSERT_EQ(Hr{S_OK}, Hr{kit.Bind()});
    const std::wstring path = WriteTempFile(L"quick-print.bmp", FixtureBmp(640, 480));
    kvcom::unique_bstr file(path.c_str());
    ASSERT_EQ(Hr{S_OK}, Hr{kit->put_FileName(file.get())});
    // A page as a printer has it: 8.5 by 11 inches.
    const RECT page{0, 0, 21590, 27940};
    // The frame is given in hundredths of a millimetre: 21590 is 215.9 mm, or 8.5 inches.
    HDC dc = ::CreateEnhMetaFileW(nullptr, nullptr, &page, nullptr);
    ASSERT_EQ(Hr{S_OK}, Hr{kvviewer::PrintQuickPage(kit.get(), dc)});
    const int dpi = 96;
    const Drawn drawn = ReadBack(dc);
    ASSERT_EQ(drawn.count, 1);
    // In inches the picture starts 2 from the left and 3.75 from the top and measures 4 by 3. At
    // 96 dots an inch that is 192, 360, 384 and 288 pixels, compared here without a tolerance.
    EXPECT_EQ(drawn.dest.left, MulDiv(2880, dpi, 1440));
    EXPECT_EQ(drawn.dest.top, MulDiv(5400, dpi, 1440));
    EXPECT_EQ(drawn.dest.right - drawn.dest.left, MulDiv(5760, dpi, 1440));
    EXPECT_EQ(drawn.dest.bottom - drawn.dest.top, MulDiv(4320, dpi, 1440));
}

// ---- Clipboard ------------------------------------------------------------------

class ClipboardHolder {
public:
    // Emptying the clipboard makes the window its owner, which SetClipboardData needs, so the
    // holder comes before any data is put there.
    explicit ClipboardHolder(HWND owner) {
        ::OpenClipboard(owner);
        ::EmptyClipboard();
    }
    // One window at a time can have the clipboard open. The helpers close it by leaving their
    // scope, before the control is asked to read it.
    ~ClipboardHolder() { ::CloseClipboard(); }
};

void PutBitmapOnClipboard(HWND owner, HBITMAP bitmap) {
    ClipboardHolder clipboard(owner);
    ::SetClipboardData(CF_BITMAP, bitmap); // the clipboard owns it now
}

void PutTextOnClipboard(HWND owner) {
    ClipboardHolder clipboard(owner);
    // Clipboard memory has to be movable. Five bytes are copied, the four letters and the closing
    // zero, and the block passes to the clipboard, so nothing here frees it.
    HGLOBAL text = ::GlobalAlloc(GMEM_MOVEABLE, 6);
    std::memcpy(::GlobalLock(text), "text", 5);
    ::GlobalUnlock(text);
    ::SetClipboardData(CF_TEXT, text);
}

// Expects a control that supports IDiagnosticResult, as the queried pointer is used directly.
std::wstring EquipmentOf(IUnknown* control) {
    kvcom::com_ptr<IDiagnosticResult> result;
    control->QueryInterface(IID_IDiagnosticResult, result.put_void());
    kvcom::unique_bstr text;
    result->GetEquipmentID(text.put());
    return text.str();
}

TEST_F(ViewerPrinting, TakesAClipboardBitmapAsAClipboardRecordAndRefusesText) {
    const HWND window = ControlWindow();
    HDC screen = ::GetDC(nullptr);
    // Made from the screen DC, the bitmap has the colour depth of the display; a fresh memory DC
    // would give a monochrome one.
    HBITMAP picture = ::CreateCompatibleBitmap(screen, 300, 200);
    ::ReleaseDC(nullptr, screen);
    PutBitmapOnClipboard(window, picture);
    ASSERT_EQ(Hr{S_OK}, Hr{control->LoadImageFromClipboard()});
    EXPECT_EQ(EquipmentOf(control.get()), L"Clipboard");
    EXPECT_EQ(Hr{S_FALSE}, Hr{IsDirty()});
    kvcom::com_ptr<IDiagnosticResult> result;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(result)});
    DATE when = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{result->GetTimeStamp(&when)});
    SYSTEMTIME now;
    ::GetLocalTime(&now);
    DATE today = 0;
    ::SystemTimeToVariantTime(&now, &today);
    // A DATE counts days, so 1.0 / 24 / 60 is one minute. The record must carry the local time of
    // the paste.
    EXPECT_NEAR(when, today, 1.0 / 24 / 60);

    // Loading a file first changes the equipment text from "Clipboard" to "File Import", so the
    // last check can tell whether the refused text touched the record.
    ASSERT_EQ(Hr{S_OK}, Hr{LoadPicture(64, 48)});
    PutTextOnClipboard(window);
    EXPECT_EQ(Hr{E_FAIL}, Hr{control->LoadImageFromClipboard()});
    EXPECT_EQ(EquipmentOf(control.get()), L"File Import");
}

// Covers the depth stored for each bitmap, the colour table and the padded rows. A table has 4
// bytes for each colour, so two colours make the 8 bytes of the monochrome case.
TEST(ClipboardBitmapFile, StoresSixteenBitsAsTwentyFourAndMonochromeAsOneBitWithTwoColours) {
    const struct {
        int bits;
        WORD stored;
        DWORD tableBytes;
    } cases[] = {{16, 24, 0}, {1, 1, 8}, {32, 24, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        // CreateBitmap reads as many bytes as the format needs. The largest case takes 37 * 4 * 21
        // = 3108 bytes, and this buffer has 16384.
        std::vector<std::uint16_t> zeros(64 * 64 * 2);
        HBITMAP bitmap = ::CreateBitmap(37, 21, 1, c.bits, zeros.data());
        ASSERT_NE(bitmap, nullptr);
        std::vector<std::uint8_t> file;
        ASSERT_TRUE(kvviewer::BitmapToDibFile(bitmap, nullptr, file));
        ::DeleteObject(bitmap);
        // The 14 byte file header and the 40 byte info header must be there before the pointers
        // below read them.
        ASSERT_GE(file.size(), 54u);
        const auto* head = reinterpret_cast<const BITMAPFILEHEADER*>(file.data());
        const auto* info = reinterpret_cast<const BITMAPINFOHEADER*>(file.data() + 14);
        EXPECT_EQ(head->bfType, 0x4D42);
        EXPECT_EQ(head->bfSize, file.size());
        EXPECT_EQ(info->biBitCount, c.stored);
        EXPECT_EQ(info->biCompression, DWORD(BI_RGB));
        EXPECT_EQ(info->biWidth, 37);
        EXPECT_EQ(info->biHeight, 21);
        EXPECT_EQ(head->bfOffBits, 54 + c.tableBytes);
        // Rows are padded to 4 bytes. At 24 bits, 37 pixels are 888 bits and take 112 bytes, so
        // the file has 54 + 112 * 21 = 2406; at 1 bit a row takes 8 bytes and the file has 54 + 8
        // + 168 = 230.
        const DWORD stride = ((c.stored * 37 + 31) / 32) * 4;
        EXPECT_EQ(file.size(), 54 + c.tableBytes + stride * 21);
    }
    // Depths between the stored ones go up to the next: 2 becomes 4, and 5 becomes 8.
    EXPECT_EQ(kvviewer::StoredBitCount(1, 2), 4);
    EXPECT_EQ(kvviewer::StoredBitCount(1, 5), 8);
}

// ---- Without a window --------------------------------------------------------

TEST(ViewerWithoutWindow, ExportsNothingSavesNothingPrintsNothing) {
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    {
        // Declared first in this block, so it outlives the interface pointers below, and all of
        // them are gone before OleUninitialize.
        RealClassObject real;
        ASSERT_EQ(Hr{S_OK}, Hr{real.Result()});
        kvcom::com_ptr<IImageViewerCtrl2> viewer;
        ASSERT_EQ(Hr{S_OK},
                  Hr{::CoCreateInstance(CLSID_ImageViewerCtrl, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IImageViewerCtrl2, viewer.put_void())});
        kvcom::com_ptr<IDiagnosticExport> exporter;
        ASSERT_EQ(Hr{S_OK}, Hr{viewer.query(exporter)});
        VARIANT formats;
        ::VariantInit(&formats);
        ASSERT_EQ(Hr{S_OK}, Hr{exporter->GetExportFormats(&formats)});
        ASSERT_EQ(formats.vt, VT_ARRAY | VT_I4);
        // Starting at -1 shows that the 0 checked below was read from the array.
        LONG index = 0, format = -1;
        ::SafeArrayGetElement(formats.parray, &index, &format);
        EXPECT_EQ(format, 0);
        ::VariantClear(&formats);
        EXPECT_EQ(Hr{S_OK}, Hr{exporter->EndExport()});

        // The file is written to get a usable path and deleted at once, so finding no file later
        // proves that the save wrote nothing although it returned S_OK.
        const std::wstring path = WriteTempFile(L"no-window.png", {});
        ::DeleteFileW(path.c_str());
        kvcom::unique_bstr file(path.c_str());
        EXPECT_EQ(Hr{S_OK}, Hr{viewer->SaveImageFile(file.get())});
        EXPECT_EQ(::GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
        EXPECT_EQ(Hr{E_FAIL}, Hr{viewer->LoadImageFromClipboard()});

        kvcom::com_ptr<IDiagnosticPrint> print;
        ASSERT_EQ(Hr{S_OK}, Hr{viewer.query(print)});
        short more = 0;
        long reached = 0;
        // Both out pointers are valid here, so E_POINTER does not come from them.
        EXPECT_EQ(Hr{E_POINTER}, Hr{print->PrintPage(1, 1, 0, 0, 0, 100, -100, &more, &reached)});
        EXPECT_EQ(Hr{S_OK}, Hr{viewer->PrintImage()});
    }
    ::OleUninitialize();
}

} // namespace
