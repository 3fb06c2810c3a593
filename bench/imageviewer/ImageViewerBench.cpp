// Save and Load of the image viewer's record stream against the kits' own
// work on the same picture and marks. The picture: 800 x 600, 24 bits, a
// gradient with noise; the marks: 20 rectangles in a layer file. The
// control is hosted in our "KvAxWin" host with its real class object; its
// Save is timed on one control, its Load on a fresh control each round.
// The reference for Save is the imaging kit's save to memory in the same
// save type plus the annotation kit's layer-file save plus a raw stream
// write of the record's bytes; for Load the raw stream read plus the kit's
// load from memory plus the layer-file load. Output: stdout and
// imageviewer_bench.txt in the run's artifacts folder.
#include "KvImageViewer.h"

#include "kvatlwin/AxHost.h"
#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"
#include "kvcom/UniqueHandle.h"
#include "kvimagerecord/ImageRecordStream.h"
#include "kvkits/KitHolder.h"
#include "kvtesting/Artifacts.h"

#include <windows.h>
#include <ocidl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

std::wstring DllPath() {
    std::wstring path = L"Z:";
    for (const char* p = KV_IMAGEVIEWER_DLL; *p; ++p)
        path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path;
}

std::vector<std::uint8_t> Picture(int w, int h) {
    const int row = (w * 3 + 3) & ~3;
    std::vector<std::uint8_t> bmp(54 + size_t(row) * h);
    BITMAPFILEHEADER file{0x4D42, DWORD(bmp.size()), 0, 0, 54};
    BITMAPINFOHEADER info{40, w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    std::memcpy(bmp.data(), &file, 14);
    std::memcpy(bmp.data() + 14, &info, 40);
    unsigned seed = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            std::uint8_t* p = bmp.data() + 54 + size_t(y) * row + size_t(x) * 3;
            p[0] = std::uint8_t(x * 255 / w + (seed >> 28));
            p[1] = std::uint8_t(y * 255 / h + ((seed >> 24) & 7));
            p[2] = std::uint8_t((x + y) & 0xFF);
        }
    return bmp;
}

// A layer file of 20 rectangles, as the annotation kit writes it.
std::vector<std::uint8_t> TwentyMarks() {
    std::vector<std::uint8_t> f;
    const auto raw = [&](const void* p, size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        f.insert(f.end(), b, b + n);
    };
    const auto u16 = [&](std::uint16_t v) { raw(&v, 2); };
    const auto u32 = [&](std::uint32_t v) { raw(&v, 4); };
    const auto text = [&](const wchar_t* s) {
        u16(std::uint16_t(std::wcslen(s)));
        for (; *s; ++s)
            u16(std::uint16_t(*s));
    };
    raw("KVNL", 4);
    u16(1), u16(0), text(L"Layer 1"), u32(800), u32(600), u32(20);
    for (std::uint32_t i = 0; i < 20; ++i) {
        u16(4098), u16(2), u32(10 + i * 35), u32(20 + i * 25), u32(60 + i * 35), u32(70 + i * 25);
        u32(0x0000FF), u32(0xFFFFFF), u16(3), u16(0), u16(0), text(L"Arial"), u32(1100), u16(700),
            u16(0);
    }
    return f;
}

std::wstring TempPath(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + name;
}

void WriteFile(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
    HANDLE f = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    ::WriteFile(f, bytes.data(), DWORD(bytes.size()), &n, nullptr);
    ::CloseHandle(f);
}

kvcom::com_ptr<IStream> StreamOf(const std::vector<std::uint8_t>& bytes) {
    kvcom::com_ptr<IStream> s;
    ::CreateStreamOnHGlobal(nullptr, TRUE, s.put());
    ULONG n = 0;
    if (!bytes.empty())
        s->Write(bytes.data(), ULONG(bytes.size()), &n);
    LARGE_INTEGER zero{};
    s->Seek(zero, STREAM_SEEK_SET, nullptr);
    return s;
}

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Host {
    HWND window = nullptr;
    kvcom::com_ptr<IPersistStreamInit> persist;
};

Host HostViewer(HWND frame) {
    Host h;
    h.window = ::CreateWindowExA(0, kvatl::kAxHostClassName, "KvImageViewer.ImageViewerCtrl",
                                 WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 900, 700, frame,
                                 nullptr, ::GetModuleHandleW(nullptr), nullptr);
    kvcom::com_ptr<IUnknown> unknown;
    if (h.window && SUCCEEDED(kvatl::AxGetControl(h.window, unknown.put())))
        unknown.query(h.persist);
    return h;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    ::OleInitialize(nullptr);
    kvatl::AxWinInit();
    HMODULE dll = ::LoadLibraryW(DllPath().c_str());
    using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
    auto get = dll ? reinterpret_cast<GetClassObject>(
                         reinterpret_cast<void*>(::GetProcAddress(dll, "DllGetClassObject")))
                   : nullptr;
    kvcom::com_ptr<IClassFactory> factory;
    DWORD cookie = 0;
    if (!get || FAILED(get(CLSID_ImageViewerCtrl, IID_IClassFactory, factory.put_void())) ||
        FAILED(::CoRegisterClassObject(CLSID_ImageViewerCtrl, factory.get(), CLSCTX_INPROC_SERVER,
                                       REGCLS_MULTIPLEUSE, &cookie))) {
        std::printf("the image viewer's class object is not available\n");
        return 1;
    }
    HWND frame = ::CreateWindowExA(0, "STATIC", "viewer bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0,
                                   0, 920, 740, nullptr, nullptr, nullptr, nullptr);

    // The record: the picture as the control saves it, with 20 marks.
    const std::vector<std::uint8_t> bmp = Picture(800, 600);
    const std::wstring bmpPath = TempPath(L"viewer-bench.bmp");
    WriteFile(bmpPath, bmp);
    std::vector<std::uint8_t> record;
    {
        Host first = HostViewer(frame);
        kvcom::com_ptr<IImageViewerCtrl2> viewer;
        first.persist.query(viewer);
        kvcom::unique_bstr name(bmpPath.c_str());
        if (!viewer || FAILED(viewer->LoadImageFile(name.get()))) {
            std::printf("the viewer did not load the picture\n");
            return 1;
        }
        kvcom::com_ptr<IStream> s = StreamOf({});
        first.persist->Save(s.get(), TRUE);
        STATSTG st{};
        s->Stat(&st, STATFLAG_NONAME);
        std::vector<std::uint8_t> bytes(size_t(st.cbSize.QuadPart));
        LARGE_INTEGER zero{};
        s->Seek(zero, STREAM_SEEK_SET, nullptr);
        ULONG n = 0;
        s->Read(bytes.data(), ULONG(bytes.size()), &n);
        kvimagerecord::ImageRecord r;
        kvimagerecord::readRecord(bytes, r);
        r.annotations = TwentyMarks();
        record = kvimagerecord::writeRecord(r);
        ::DestroyWindow(first.window);
    }
    kvimagerecord::ImageRecord parsed;
    kvimagerecord::readRecord(record, parsed);

    // The control: Load into a fresh control, Save from the loaded one.
    std::vector<double> viewerLoad, viewerSave;
    for (int i = 0; i < rounds; ++i) {
        Host h = HostViewer(frame);
        kvcom::com_ptr<IStream> in = StreamOf(record);
        auto t0 = Clock::now();
        const HRESULT loaded = h.persist->Load(in.get());
        viewerLoad.push_back(Ms(Clock::now() - t0));
        kvcom::com_ptr<IStream> out = StreamOf({});
        t0 = Clock::now();
        const HRESULT saved = h.persist->Save(out.get(), TRUE);
        viewerSave.push_back(Ms(Clock::now() - t0));
        if (FAILED(loaded) || FAILED(saved)) {
            std::printf("Load 0x%08lX, Save 0x%08lX\n", loaded, saved);
            return 1;
        }
        ::DestroyWindow(h.window);
    }

    // The kits' own work on the same picture and marks, on fresh kit objects
    // each round as the control's Load has (made outside the timing, as the
    // control's are made with its window).
    const std::wstring layerIn = TempPath(L"viewer-bench-in.lay");
    const std::wstring layerOut = TempPath(L"viewer-bench-out.lay");
    WriteFile(layerIn, parsed.annotations);
    kvcom::unique_bstr in(layerIn.c_str()), out(layerOut.c_str());
    std::vector<double> kitLoad, kitSave;
    for (int i = 0; i < rounds; ++i) {
        kvkits::ImagingKitHolder image(nullptr, 121);
        kvkits::AnnotationKitHolder notes(nullptr, 122);
        if (FAILED(image.Bind()) || FAILED(notes.Bind())) {
            std::printf("the kits are not available\n");
            return 1;
        }
        image->CreateControlWindow(frame, 150, 0, 750, 700);
        HWND kitWindow = nullptr;
        image->GetWindowHandle(&kitWindow);
        notes->AttachToWindow(kitWindow);
        long layer = 0;
        notes->CreateLayer(&layer);
        // Load: the raw stream read, the picture from memory, the layer file.
        kvcom::com_ptr<IStream> s = StreamOf(record);
        auto t0 = Clock::now();
        std::vector<std::uint8_t> bytes(record.size());
        ULONG n = 0;
        s->Read(bytes.data(), ULONG(bytes.size()), &n);
        kvcom::unique_hglobal block(::GlobalAlloc(GMEM_MOVEABLE, parsed.image.size()));
        std::memcpy(::GlobalLock(block.get()), parsed.image.data(), parsed.image.size());
        ::GlobalUnlock(block.get());
        image->LoadFromBuffer(block.get());
        notes->LoadLayerFile(layer, in.get());
        kitLoad.push_back(Ms(Clock::now() - t0));
        // Save: the picture to memory, the layer file, the raw stream write.
        kvcom::com_ptr<IStream> w = StreamOf({});
        t0 = Clock::now();
        image->put_SaveToBuffer(1);
        image->put_SaveFileType(kvkits::kSaveRecord);
        image->SaveImage();
        HGLOBAL saved = nullptr;
        image->GetSaveBuffer(&saved);
        const SIZE_T size = ::GlobalSize(saved);
        const auto* at = static_cast<const std::uint8_t*>(::GlobalLock(saved));
        std::vector<std::uint8_t> copy(at, at + size);
        ::GlobalUnlock(saved);
        image->FreeSaveBuffer();
        notes->SaveLayerFile(layer, out.get());
        w->Write(record.data(), ULONG(record.size()), &n);
        kitSave.push_back(Ms(Clock::now() - t0));
        notes->AttachToWindow(nullptr);
    }
    ::DeleteFileW(layerIn.c_str());
    ::DeleteFileW(layerOut.c_str());
    ::DeleteFileW(bmpPath.c_str());

    char report[1024];
    const double vl = Median(viewerLoad), vs = Median(viewerSave);
    const double kl = Median(kitLoad), ks = Median(kitSave);
    std::snprintf(report, sizeof report,
                  "record %u bytes (picture %u, marks %u), %d rounds, medians:\n"
                  "  Save: viewer %.2f ms, kits %.2f ms, ratio %.2f (goal <= 1.25)\n"
                  "  Load: viewer %.2f ms, kits %.2f ms, ratio %.2f (goal <= 1.25)\n",
                  unsigned(record.size()), unsigned(parsed.image.size()),
                  unsigned(parsed.annotations.size()), rounds, vs, ks, ks > 0 ? vs / ks : 0, vl, kl,
                  kl > 0 ? vl / kl : 0);
    std::fputs(report, stdout);
    if (FILE* f = std::fopen(kvtest::ArtifactPath("imageviewer_bench.txt").c_str(), "w")) {
        std::fputs(report, f);
        std::fclose(f);
    }
    ::DestroyWindow(frame);
    ::CoRevokeClassObject(cookie);
    ::OleUninitialize();
    return 0;
}
