// GDI holders: ownership of handles, point fonts through mapping modes,
// regions, image lists with mask colours, and shared memory files.
#include "kvui/CImageList.h"
#include "kvui/CSharedFile.h"
#include "kvui/Gdi.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Borrows the screen context for one scope. The destructor gives it back even when an ASSERT
// leaves the test early.
struct ScreenDC {
    HDC dc = ::GetDC(nullptr);
    ~ScreenDC() { ::ReleaseDC(nullptr, dc); }
};

TEST(GdiObject, HolderDeletesItsHandleAndDetachKeepsIt) {
    // Both raw handles are declared outside the inner scope so that they can be examined after the
    // holders are destroyed.
    HGDIOBJ kept = nullptr;
    HGDIOBJ gone = nullptr;
    {
        CPen pen(PS_SOLID, 72, RGB(1, 2, 3));
        gone = pen.m_hObject;
        ASSERT_EQ(static_cast<DWORD>(OBJ_PEN), ::GetObjectType(gone));
        CBrush brush(RGB(4, 5, 6));
        // Detach empties the holder and passes ownership to the caller, which is why the test
        // deletes this brush itself at the end.
        kept = brush.Detach();
        EXPECT_EQ(nullptr, brush.m_hObject);
    }
    // GetObjectType returns 0 for a handle that no longer names an object, which shows that the
    // pen went away with its holder.
    EXPECT_EQ(0u, ::GetObjectType(gone));
    EXPECT_EQ(static_cast<DWORD>(OBJ_BRUSH), ::GetObjectType(kept));
    ::DeleteObject(kept);
}

TEST(GdiObject, AttachRefusesSecondHandleAndRecreationReplaces) {
    CBrush brush;
    ASSERT_TRUE(brush.CreateSolidBrush(RGB(1, 1, 1)));
    HGDIOBJ first = brush.m_hObject;
    HBRUSH other = ::CreateSolidBrush(RGB(2, 2, 2));
    // The holder still has its first brush, so Attach refuses and ownership of the new handle
    // stays with the test.
    EXPECT_FALSE(brush.Attach(other));
    ::DeleteObject(other);
    // Unlike Attach, a Create call on an occupied holder succeeds and swaps the object.
    ASSERT_TRUE(brush.CreateHatchBrush(HS_CROSS, RGB(3, 3, 3)));
    EXPECT_EQ(0u, ::GetObjectType(first)) << "the replaced handle is deleted";
    LOGBRUSH lb{};
    ASSERT_TRUE(brush.GetLogBrush(&lb));
    EXPECT_EQ(static_cast<UINT>(BS_HATCHED), lb.lbStyle);
}

TEST(GdiObject, StockAndSystemObjectsAreNotOwned) {
    HGDIOBJ hollow = ::GetStockObject(HOLLOW_BRUSH);
    HBRUSH face = ::GetSysColorBrush(COLOR_BTNFACE);
    {
        CBrush a, b;
        ASSERT_TRUE(a.CreateStockObject(HOLLOW_BRUSH));
        ASSERT_TRUE(b.CreateSysColorBrush(COLOR_BTNFACE));
        EXPECT_EQ(hollow, a.m_hObject);
    }
    // Reading the system brush after both holders are gone shows that their destructors left the
    // shared object alone.
    LOGBRUSH lb{};
    EXPECT_TRUE(::GetObject(face, sizeof lb, &lb));
    EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), lb.lbColor);
}

TEST(GdiObject, FromHandleWrapsWithoutOwning) {
    HPEN h = ::CreatePen(PS_DASH, 1, RGB(9, 9, 9));
    CPen* w = CPen::FromHandle(h);
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(h, w->m_hObject);
    EXPECT_EQ(w, CPen::FromHandle(h)) << "one wrapper per handle";
    EXPECT_TRUE(w->DeleteObject()); // only forgets the handle
    // The pen is still alive because the wrapper never owned it; the code that created the handle
    // has to delete it.
    EXPECT_EQ(static_cast<DWORD>(OBJ_PEN), ::GetObjectType(h));
    ::DeleteObject(h);
    EXPECT_EQ(nullptr, CPen::FromHandle(nullptr));
}

// Point fonts keep their physical size whatever the mapping mode.
TEST(GdiFont, PointFontHeightFollowsTheContextMapping) {
    ScreenDC screen;
    int dpi = ::GetDeviceCaps(screen.dc, LOGPIXELSY);
    LOGFONT lf{};
    // The height is given in tenths of a point, not in logical units.
    lf.lfHeight = 100; // 10 points
    lstrcpy(lf.lfFaceName, "Arial");
    CFont pixels;
    ASSERT_TRUE(pixels.CreatePointFontIndirect(&lf, screen.dc));
    LOGFONT got{};
    pixels.GetLogFont(&got);
    // An inch has 720 tenths of a point, so at 96 dpi the height is 96 * 100 / 720, rounded to 13.
    // The negative sign asks for character height instead of cell height.
    EXPECT_EQ(-::MulDiv(dpi, 100, 720), got.lfHeight);
    EXPECT_STREQ("Arial", got.lfFaceName);

    HDC twips = ::CreateCompatibleDC(screen.dc);
    ::SetMapMode(twips, MM_TWIPS);
    CFont printed;
    ASSERT_TRUE(printed.CreatePointFontIndirect(&lf, twips));
    printed.GetLogFont(&got);
    // 10 points = 200 twips, less the rounding to whole device pixels.
    EXPECT_LE(got.lfHeight, -180);
    // A twip is 1/1440 inch. At 96 dpi, 10 points come to 13 whole pixels of 15 twips each, so
    // 195, which lies inside the range.
    EXPECT_GE(got.lfHeight, -200);
    ::DeleteDC(twips);
}

TEST(GdiRegion, CombineBoxAndHitTest) {
    CRgn a, b, both;
    ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
    ASSERT_TRUE(b.CreateEllipticRgn(20, 0, 30, 10));
    // CombineRgn writes into a region that already exists, so the target is created first, and an
    // empty rectangle is enough.
    ASSERT_TRUE(both.CreateRectRgn(0, 0, 0, 0));
    // The two shapes do not touch, so the union cannot be a single rectangle and is reported as
    // complex.
    EXPECT_EQ(COMPLEXREGION, both.CombineRgn(&a, &b, RGN_OR));
    RECT box{};
    both.GetRgnBox(&box);
    EXPECT_EQ(0, box.left);
    EXPECT_EQ(29, box.right) << "an ellipse ends inside its rectangle";
    EXPECT_TRUE(both.PtInRegion(5, 5));
    EXPECT_FALSE(both.PtInRegion(15, 5));
    EXPECT_TRUE(both.PtInRegion(25, 5));
    CRgn empty;
    EXPECT_EQ(ERROR, empty.CombineRgn(&a, nullptr, RGN_COPY)) << "no handle to combine into";
}

// Three 16x16 images in one strip; pixels of the mask colour are transparent.
TEST(ImageList, AddStripWithMaskColour) {
    ScreenDC screen;
    const COLORREF mask = RGB(177, 198, 176);
    CBitmap strip;
    ASSERT_TRUE(strip.CreateCompatibleBitmap(screen.dc, 48, 16));
    HDC mem = ::CreateCompatibleDC(screen.dc);
    HGDIOBJ old = ::SelectObject(mem, strip);
    RECT all{0, 0, 48, 16};
    HBRUSH mb = ::CreateSolidBrush(mask);
    ::FillRect(mem, &all, mb);
    ::DeleteObject(mb);
    // The blue square lies wholly within the first 16 pixels, so only image 0 has visible pixels;
    // the other two are all mask colour.
    RECT dot{4, 4, 8, 8};
    HBRUSH blue = ::CreateSolidBrush(RGB(0, 0, 255));
    ::FillRect(mem, &dot, blue);
    ::DeleteObject(blue);
    ::SelectObject(mem, old);

    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 1));
    // Add returns the index of the first new image and cuts the 48 pixel strip into 48 / 16 = 3
    // images. The strip was taken out of the memory context beforehand, because a bitmap can be
    // selected into only one context at a time.
    EXPECT_EQ(0, images.Add(&strip, mask));
    EXPECT_EQ(3, images.GetImageCount());

    CBitmap target;
    ASSERT_TRUE(target.CreateCompatibleBitmap(screen.dc, 16, 16));
    old = ::SelectObject(mem, target);
    RECT r{0, 0, 16, 16};
    HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
    ::FillRect(mem, &r, red);
    ::DeleteObject(red);
    // Image 0 is drawn over red: (1, 1) held the mask colour and stays red, while (5, 5) falls in
    // the blue square from 4 to 7.
    ASSERT_TRUE(images.Draw(mem, 0, POINT{0, 0}, ILD_TRANSPARENT));
    EXPECT_EQ(RGB(255, 0, 0), ::GetPixel(mem, 1, 1)) << "mask colour shows the background";
    EXPECT_EQ(RGB(0, 0, 255), ::GetPixel(mem, 5, 5));
    ::SelectObject(mem, old);
    ::DeleteDC(mem);

    // After Detach the image list belongs to the caller, so it has to be destroyed by hand.
    HIMAGELIST h = images.Detach();
    EXPECT_EQ(nullptr, images.m_hImageList);
    EXPECT_EQ(3, ImageList_GetImageCount(h));
    ImageList_Destroy(h);
}

// The shared memory file grows in whole steps and hands its memory over.
TEST(SharedFile, GrowsInStepsAndDetachesItsMemory) {
    std::string text(5000, 'x');
    // A different last byte proves that the write reached the end of the data, beyond the first
    // 4096-byte step.
    text[4999] = 'y';
    HGLOBAL h = nullptr;
    {
        CSharedFile file(GMEM_MOVEABLE | GMEM_DDESHARE | GMEM_ZEROINIT, 4096);
        file.Write(text.data(), static_cast<UINT>(text.size()));
        EXPECT_EQ(5000u, file.GetLength());
        // The memory must be detached before the file goes out of scope, so that the handle stays
        // valid for the checks below.
        h = file.Detach();
        EXPECT_EQ(0u, file.GetLength());
    }
    ASSERT_NE(nullptr, h);
    // 5000 bytes do not fit in one step of 4096, so the block holds two steps, 8192 bytes.
    EXPECT_EQ(8192u, ::GlobalSize(h));
    const char* p = static_cast<const char*>(::GlobalLock(h));
    EXPECT_EQ('y', p[4999]);
    EXPECT_EQ('\0', p[5000]) << "zero-initialised past the data";
    ::GlobalUnlock(h);

    CSharedFile reader;
    reader.SetHandle(h, FALSE);
    char buf[6] = {};
    // Bytes 4995 to 4999 are the last five written: four x and the closing y. The sixth byte of
    // buf stays zero and ends the string.
    reader.Seek(4995, CFile::begin);
    EXPECT_EQ(5u, reader.Read(buf, 5));
    EXPECT_STREQ("xxxxy", buf);
    // reader frees h
}

TEST(SharedFile, FixedMemoryRefusesToGrow) {
    BYTE fixed[8] = {};
    // The file works directly on the caller's array. Eight bytes fill it exactly, so the ninth
    // must throw, and the bytes already written must survive the failure.
    CMemFile file(fixed, sizeof fixed);
    file.Write("12345678", 8);
    EXPECT_THROW(file.Write("9", 1), CMemoryException);
    EXPECT_EQ(0, std::memcmp(fixed, "12345678", 8));
}

} // namespace

#include "kvui/CDC.h"

namespace {

// A memory context to draw on and read back.
struct Canvas {
    CDC dc;
    CBitmap bitmap;
    CBitmap* old = nullptr;
    Canvas(int cx, int cy) {
        CClientDC screen(static_cast<HWND>(nullptr));
        dc.CreateCompatibleDC(&screen);
        // The bitmap is matched to the screen and not to dc, because a new memory context holds a
        // monochrome bitmap and a match with it would lose the colours.
        bitmap.CreateCompatibleBitmap(&screen, cx, cy);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, cx, cy, RGB(255, 255, 255));
    }
    // The old bitmap goes back before the members are destroyed. Members die in reverse order,
    // bitmap before dc, and a bitmap should not be deleted while it is still selected.
    ~Canvas() { dc.SelectObject(old); }
};

TEST(DeviceContext, SelectReturnsThePreviousObjectAndDrawingHelpersPaint) {
    Canvas c(40, 40);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* before = c.dc.SelectObject(&red);
    ASSERT_NE(nullptr, before);
    // Selecting the old pen again also frees red from the context before red is destroyed at the
    // end of the test.
    EXPECT_EQ(red.m_hObject, c.dc.SelectObject(before)->m_hObject) << "the old object comes back";

    c.dc.Draw3dRect(CRect(5, 5, 25, 25), RGB(0, 0, 255), RGB(0, 128, 0));
    EXPECT_EQ(RGB(0, 0, 255), c.dc.GetPixel(5, 10)) << "left edge";
    EXPECT_EQ(RGB(0, 0, 255), c.dc.GetPixel(10, 5)) << "top edge";
    // The right and bottom sides of the rectangle are exclusive, so with 25 as the limit the last
    // painted column and row are 24.
    EXPECT_EQ(RGB(0, 128, 0), c.dc.GetPixel(24, 10)) << "right edge";
    EXPECT_EQ(RGB(0, 128, 0), c.dc.GetPixel(10, 24)) << "bottom edge";
    EXPECT_EQ(RGB(255, 255, 255), c.dc.GetPixel(15, 15));

    // The halftone brush alternates pixels (splitter tracking with PATINVERT).
    CBrush* half = CDC::GetHalftoneBrush();
    ASSERT_NE(nullptr, half);
    // The same pointer comes back on both calls, so the brush is shared and callers must not
    // delete it.
    EXPECT_EQ(half, CDC::GetHalftoneBrush());
    CBrush* prev = c.dc.SelectObject(half);
    // A monochrome pattern brush takes its two colours from the text and background colours, so
    // they have to differ for the pattern to show.
    c.dc.SetTextColor(RGB(0, 0, 0));
    c.dc.SetBkColor(RGB(255, 255, 255));
    c.dc.PatBlt(30, 30, 4, 4, PATCOPY);
    c.dc.SelectObject(prev);
    EXPECT_NE(c.dc.GetPixel(30, 30), c.dc.GetPixel(31, 30));
    // The horizontal neighbour differs and the diagonal one matches, which together mean a
    // checkerboard; vertical or horizontal stripes would fail one of the two checks.
    EXPECT_EQ(c.dc.GetPixel(30, 30), c.dc.GetPixel(31, 31));
}

TEST(DeviceContext, TwipsAreYUpAndWordBreakMeasuresSeveralLines) {
    Canvas c(200, 200);
    c.dc.SetMapMode(MM_TWIPS);
    CRect r(0, 0, 10, 10);
    c.dc.DPtoLP(&r);
    EXPECT_GT(r.right, 0);
    EXPECT_LT(r.bottom, 0) << "device y down is logical y negative";
    // Back to pixel units with y pointing down, so that the text height and the font metrics below
    // are positive and comparable.
    c.dc.SetMapMode(MM_TEXT);
    CRect box(0, 0, 60, 0);
    // DT_CALCRECT only measures: nothing is drawn, and the bottom of box is moved down to fit the
    // wrapped text. The top is 0, so the returned height equals the box height.
    int h = c.dc.DrawText(_T("several words that cannot fit one line"), &box,
                          DT_CALCRECT | DT_WORDBREAK);
    TEXTMETRIC tm{};
    c.dc.GetTextMetrics(&tm);
    EXPECT_GE(h, 2 * tm.tmHeight) << "wrapped onto more lines";
    EXPECT_EQ(h, box.Height());
}

} // namespace
