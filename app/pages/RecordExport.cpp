/*
 * Saves a packed DIB to a file through the imaging kit, and puts pictures and text into an OLE
 * data source. Every picture passes the checks of PackedDib.h before the kit or GDI gets it.
 * Saving reports failures to the user through Warn, while the data-source functions show nothing
 * and return FALSE, also when an exception is thrown. Global blocks and bitmaps are detached from
 * their wrappers before the data source is given them.
 */
#include "RecordExport.h"

#include "BitmapFunctions.h"
#include "ImagingKitSession.h"
#include "KelvarinSettings.h"
#include "PackedDib.h"
#include "areas/kelvarin_ids.h"

#include "kvcom/Bstr.h"
#include "kvui/CSharedFile.h"

#include <cstring>
#include <vector>

namespace {

void Warn(UINT textId) {
    CString text;
    text.LoadString(textId);
    GetAppSettings()->ShowMessage(text, MB_OK | MB_ICONWARNING);
}

// Holds a global block locked for its lifetime.
class LockedGlobal {
public:
    explicit LockedGlobal(HGLOBAL block)
        : m_block(block), m_data(block ? ::GlobalLock(block) : nullptr) {}
    LockedGlobal(const LockedGlobal&) = delete;
    LockedGlobal& operator=(const LockedGlobal&) = delete;
    ~LockedGlobal() {
        if (m_data)
            ::GlobalUnlock(m_block);
    }
    const void* data() const { return m_data; }
    SIZE_T size() const { return m_data ? ::GlobalSize(m_block) : 0; }

private:
    HGLOBAL m_block;
    void* m_data;
};

// Chooses the warning: failures before SaveImage count as LoadFailed, even those of setting the
// output name.
enum class KitStep { Ok, LoadFailed, SaveFailed };

KitStep SaveThroughKit(kvkits::IImagingKit* kit, const std::vector<BYTE>& file, LPCSTR path) {
    long code = 0;
    // Loading and saving are each checked twice, by HRESULT and by the kit's own error code, and
    // either one counts as failure. The size fits in a long because the DIB is held to 256 MiB.
    if (FAILED(kit->put_Visible(0)) ||
        FAILED(kit->LoadFromMemory(file.data(), static_cast<long>(file.size()))) ||
        FAILED(kit->get_ImagError(&code)) || code != 0)
        return KitStep::LoadFailed;
    CStringW wide = KvWideFromAnsi(path);
    kvcom::unique_bstr name(static_cast<const wchar_t*>(wide));
    if (FAILED(kit->put_SaveMultiPage(0)) || FAILED(kit->put_SaveFileName(name.get())))
        return KitStep::LoadFailed;
    if (FAILED(kit->SaveImage()) || FAILED(kit->get_ImagError(&code)) || code != 0)
        return KitStep::SaveFailed;
    return KitStep::Ok;
}

} // namespace

bool SaveDIBWithImagingKit(const void* dib, SIZE_T bytes, LPCSTR path, CWnd* window) {
    // The picture is checked before the kit sees any of it.
    std::vector<BYTE> file;
    if (!path || !*path || !BuildBmpFileImage(dib, bytes, file)) {
        Warn(IDS_EXPORT_BITMAP_LOAD_ERROR);
        return false;
    }
    CImagingKitSession session;
    if (FAILED(session.Open(window ? window->m_hWnd : nullptr))) {
        Warn(IDS_IMAGING_KIT_UNAVAILABLE);
        return false;
    }
    // Borrowed from the session, so it must not be used after Close.
    kvkits::IImagingKit* kit = session.Kit();
    KitStep step = KitStep::Ok;
    if (window && window->m_hWnd) {
        PackedDibLayout layout;
        // The result can be ignored: BuildBmpFileImage has already accepted the same bytes by the
        // same check.
        ReadPackedDibLayout(dib, bytes, layout);
        if (FAILED(kit->CreateControlWindow(window->m_hWnd, 0, 0, layout.width, layout.height)))
            step = KitStep::LoadFailed;
    }
    if (step == KitStep::Ok)
        step = SaveThroughKit(kit, file, path);
    kvcom::unique_bstr empty(L"");
    // Failed steps come here too, so the kit's file name is reset and the session closed before a
    // warning is shown.
    kit->put_FileName(empty.get());
    session.Close();
    if (step == KitStep::SaveFailed)
        Warn(IDS_EXPORT_WRITE_ERROR);
    else if (step == KitStep::LoadFailed)
        Warn(IDS_EXPORT_BITMAP_LOAD_ERROR);
    return step == KitStep::Ok;
}

bool SaveDIBWithImagingKit(HGLOBAL dib, LPCSTR path, CWnd* window) {
    // The block stays locked until the inner call returns; a null block or a failed lock gives
    // null data, for which that call warns and returns false.
    LockedGlobal block(dib);
    return SaveDIBWithImagingKit(block.data(), block.size(), path, window);
}

BOOL AddBitmapToDataSource(COleDataSource* source, const void* dib, SIZE_T bytes) {
    try {
        PackedDibLayout layout;
        if (!source || !ReadPackedDibLayout(dib, bytes, layout))
            return FALSE;
        CBitmap bitmap;
        if (!CreateBitmapFromDib(dib, bytes, bitmap))
            return FALSE;
        STGMEDIUM medium{};
        medium.tymed = TYMED_GDI;
        // Detach keeps the CBitmap's destructor from deleting the handle that the data source is
        // given.
        medium.hBitmap = static_cast<HBITMAP>(bitmap.Detach());
        FORMATETC format{CF_BITMAP, nullptr, DVASPECT_CONTENT, -1, TYMED_GDI};
        source->CacheData(CF_BITMAP, &medium, &format);
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

BOOL AddMetafileToDataSource(COleDataSource* source, const void* dib, SIZE_T bytes, CWnd* view) {
    try {
        // Wine's metafile recording of palette and run-length pictures
        // corrupts its heap: the metafile only ever gets plain 32-bit pixels.
        std::vector<BYTE> plain;
        if (!source || !ExpandPackedDibTo32Bits(dib, bytes, plain))
            return FALSE;
        PackedDibLayout layout;
        // Read again because the expanded DIB has its own header: its pixels start at byte 40 and
        // its rows run bottom-up.
        if (!ReadPackedDibLayout(plain.data(), plain.size(), layout))
            return FALSE;
        CString suite, title;
        suite.LoadString(IDS_SUITE_NAME);
        title.LoadString(IDS_DIAGNOSTIC_RESULT);
        // GDI wants the two names each ended by a zero, and one more zero after the last: suite,
        // 0, title, 0, 0.
        std::vector<char> description(suite.GetString(), suite.GetString() + suite.GetLength());
        description.push_back('\0');
        description.insert(description.end(), title.GetString(),
                           title.GetString() + title.GetLength());
        description.push_back('\0');
        description.push_back('\0');

        HWND window = view ? view->m_hWnd : nullptr;
        HDC dc = ::GetDC(window);
        if (!dc)
            return FALSE;
        // Without a window the frame takes the picture's size; with one, the client area's, while
        // the picture is still drawn at its own pixel size from the top left corner.
        RECT client{0, 0, layout.width, layout.height};
        if (window)
            ::GetClientRect(window, &client);
        // Hundredths of a millimetre per pixel of the view's device.
        int hres = ::GetDeviceCaps(dc, HORZRES), vres = ::GetDeviceCaps(dc, VERTRES);
        // Whole-number division: 320 mm over 1280 pixels gives 32000 / 1280 = 25, so a client
        // width of 400 pixels makes a frame of 10000, or 100 mm.
        int xScale = hres ? ::GetDeviceCaps(dc, HORZSIZE) * 100 / hres : 1;
        int yScale = vres ? ::GetDeviceCaps(dc, VERTSIZE) * 100 / vres : 1;
        RECT frame{0, 0, (client.right - client.left) * xScale,
                   (client.bottom - client.top) * yScale};
        HDC meta = ::CreateEnhMetaFileA(dc, nullptr, &frame, description.data());
        HENHMETAFILE picture = nullptr;
        if (meta) {
            const BYTE* base = plain.data();
            ::StretchDIBits(meta, 0, 0, layout.width, layout.height, 0, 0, layout.width,
                            layout.height, base + layout.BitsOffset(),
                            reinterpret_cast<const BITMAPINFO*>(base), DIB_RGB_COLORS, SRCCOPY);
            picture = ::CloseEnhMetaFile(meta);
        }
        ::ReleaseDC(window, dc);
        if (!picture)
            return FALSE;
        STGMEDIUM medium{};
        medium.tymed = TYMED_ENHMF;
        medium.hEnhMetaFile = picture;
        FORMATETC format{CF_ENHMETAFILE, nullptr, DVASPECT_CONTENT, -1, TYMED_ENHMF};
        source->CacheData(CF_ENHMETAFILE, &medium, &format);
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

BOOL StringToGlobalMemory(COleDataSource* source, LPCSTR text, CLIPFORMAT format) {
    try {
        // A format of 0 is what a failed registration returns, so the Csv and Tsv callers need no
        // check of their own.
        if (!source || !text || !*text || !format)
            return FALSE;
        CSharedFile file(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, 4096);
        // The terminating zero is written too, because the block can be larger than the text and
        // its size does not mark the end.
        file.Write(text, static_cast<UINT>(std::strlen(text) + 1));
        HGLOBAL block = file.Detach();
        if (!block)
            return FALSE;
        source->CacheGlobalData(format, block);
        return TRUE;
    } catch (...) {
        return FALSE;
    }
}

// Windows returns the same number for the same name, so registering again on each call yields the
// same format.
CLIPFORMAT GetCsvClipboardFormat() {
    return static_cast<CLIPFORMAT>(::RegisterClipboardFormatA("Csv"));
}

CLIPFORMAT GetTsvClipboardFormat() {
    return static_cast<CLIPFORMAT>(::RegisterClipboardFormatA("Tsv"));
}

BOOL AddTextToDataSource(COleDataSource* source, LPCSTR text) {
    return StringToGlobalMemory(source, text, CF_TEXT);
}

BOOL AddCsvToDataSource(COleDataSource* source, LPCSTR text) {
    return StringToGlobalMemory(source, text, GetCsvClipboardFormat());
}

BOOL AddTsvToDataSource(COleDataSource* source, LPCSTR text) {
    return StringToGlobalMemory(source, text, GetTsvClipboardFormat());
}
