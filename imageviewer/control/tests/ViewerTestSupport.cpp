#include "ViewerTestSupport.h"

#include "kvtesting/TestSupport.h"

#include <cstring>

namespace viewertest {

std::wstring DllPath() {
    std::wstring path = L"Z:";
    for (const char* p = KV_IMAGEVIEWER_DLL; *p; ++p)
        path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path;
}

HMODULE Dll() {
    static HMODULE module = ::LoadLibraryW(DllPath().c_str());
    return module;
}

RealClassObject::RealClassObject() {
    using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
    auto get = reinterpret_cast<GetClassObject>(
        reinterpret_cast<void*>(::GetProcAddress(Dll(), "DllGetClassObject")));
    if (!get)
        return;
    m_hr = get(CLSID_ImageViewerCtrl, IID_IClassFactory, m_factory.put_void());
    if (SUCCEEDED(m_hr))
        m_hr = ::CoRegisterClassObject(CLSID_ImageViewerCtrl, m_factory.get(), CLSCTX_INPROC_SERVER,
                                       REGCLS_MULTIPLEUSE, &m_cookie);
}

RealClassObject::~RealClassObject() {
    if (m_cookie)
        ::CoRevokeClassObject(m_cookie);
}

std::vector<std::uint8_t> FixtureBmp(int width, int height) {
    const DWORD row = DWORD(width * 3 + 3) & ~3u;
    std::vector<std::uint8_t> bmp(54 + size_t(row) * height, 160);
    BITMAPFILEHEADER file{0x4D42, DWORD(bmp.size()), 0, 0, 54};
    BITMAPINFOHEADER info{40, width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    std::memcpy(bmp.data(), &file, 14);
    std::memcpy(bmp.data() + 14, &info, 40);
    for (int y = height / 3; y < 2 * height / 3; ++y)
        for (int x = width / 3; x < 2 * width / 3; ++x) {
            std::uint8_t* p = bmp.data() + 54 + size_t(y) * row + size_t(x) * 3;
            p[0] = 200, p[1] = 40, p[2] = 20;
        }
    return bmp;
}

std::wstring WriteTempFile(const wchar_t* name, const std::vector<std::uint8_t>& bytes) {
    wchar_t folder[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, folder);
    std::wstring path = std::wstring(folder) + name;
    HANDLE f = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    ::WriteFile(f, bytes.data(), DWORD(bytes.size()), &n, nullptr);
    ::CloseHandle(f);
    return path;
}

kvcom::com_ptr<IStream> StreamOf(const std::vector<std::uint8_t>& bytes) {
    kvcom::com_ptr<IStream> stream;
    ::CreateStreamOnHGlobal(nullptr, TRUE, stream.put());
    ULONG n = 0;
    if (!bytes.empty())
        stream->Write(bytes.data(), ULONG(bytes.size()), &n);
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    return stream;
}

std::vector<std::uint8_t> BytesOf(IStream* stream) {
    STATSTG st{};
    stream->Stat(&st, STATFLAG_NONAME);
    std::vector<std::uint8_t> bytes(size_t(st.cbSize.QuadPart));
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    ULONG n = 0;
    if (!bytes.empty())
        stream->Read(bytes.data(), ULONG(bytes.size()), &n);
    return bytes;
}

namespace {

class LayerReader {
public:
    explicit LayerReader(const std::vector<std::uint8_t>& b) : m_b(b) {}
    template <class T> bool Get(T& v) {
        if (m_at + sizeof v > m_b.size())
            return false;
        std::memcpy(&v, m_b.data() + m_at, sizeof v);
        m_at += sizeof v;
        return true;
    }
    bool Text(std::wstring& s) {
        std::uint16_t n = 0;
        if (!Get(n) || m_at + 2u * n > m_b.size())
            return false;
        s.assign(n, L'\0');
        for (std::uint16_t i = 0; i < n; ++i)
            s[i] = wchar_t(m_b[m_at + 2 * i] | (m_b[m_at + 2 * i + 1] << 8));
        m_at += 2u * n;
        return true;
    }
    bool Skip(size_t n) {
        if (m_at + n > m_b.size())
            return false;
        m_at += n;
        return true;
    }

private:
    const std::vector<std::uint8_t>& m_b;
    size_t m_at = 0;
};

} // namespace

bool ReadLayerMarks(const std::vector<std::uint8_t>& file, std::vector<LayerMark>& marks) {
    marks.clear();
    LayerReader in(file);
    char magic[4] = {};
    std::uint16_t version = 0, minor = 0;
    std::wstring name;
    std::uint32_t w = 0, h = 0, count = 0;
    if (!in.Get(magic) || std::memcmp(magic, "KVNL", 4) != 0 || !in.Get(version) ||
        !in.Get(minor) || !in.Text(name) || !in.Get(w) || !in.Get(h) || !in.Get(count))
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        LayerMark m;
        std::uint16_t tool = 0, flags = 0, width = 0, points = 0, weight = 0, italic = 0;
        std::int32_t r[4] = {};
        std::uint32_t pen = 0, fill = 0, size = 0;
        std::wstring text;
        if (!in.Get(tool) || !in.Get(flags) || !in.Get(r) || !in.Get(pen) || !in.Get(fill) ||
            !in.Get(width) || !in.Get(points) || !in.Skip(8u * points) || !in.Text(text) ||
            !in.Text(m.fontName) || !in.Get(size) || !in.Get(weight) || !in.Get(italic))
            return false;
        m.tool = tool, m.flags = flags, m.rect = RECT{r[0], r[1], r[2], r[3]};
        m.pen = pen, m.fill = fill, m.lineWidth = width, m.fontSize = long(size), m.weight = weight;
        marks.push_back(m);
    }
    return true;
}

std::wstring LastErrorText() {
    kvcom::com_ptr<IErrorInfo> info;
    if (::GetErrorInfo(0, info.put()) != S_OK || !info)
        return L"<none>";
    BSTR text = nullptr;
    std::wstring out;
    if (SUCCEEDED(info->GetDescription(&text)) && text)
        out = text;
    ::SysFreeString(text);
    return out;
}

void MouseTo(HWND window, int x, int y, DWORD flags) {
    POINT p{x, y};
    ::ClientToScreen(window, &p);
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = LONG((p.x * 65536LL + 32768) / ::GetSystemMetrics(SM_CXSCREEN));
    input.mi.dy = LONG((p.y * 65536LL + 32768) / ::GetSystemMetrics(SM_CYSCREEN));
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    ::SendInput(1, &input, sizeof(input));
}

void Drag(HWND window, POINT from, POINT to) {
    MouseTo(window, from.x, from.y);
    MouseTo(window, from.x, from.y, MOUSEEVENTF_LEFTDOWN);
    for (int step = 1; step <= 4; ++step)
        MouseTo(window, from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4);
    MouseTo(window, to.x, to.y, MOUSEEVENTF_LEFTUP);
}

void Click(HWND window, int x, int y, bool right) {
    MouseTo(window, x, y);
    MouseTo(window, x, y, right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
    MouseTo(window, x, y, right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
}

void Key(WORD virtualKey) {
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = virtualKey;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof(INPUT));
}

HWND ToolbarOf(HWND control) {
    for (HWND child = ::GetWindow(control, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT))
        if (::GetDlgItem(child, ID_TB_ZOOM_IN))
            return child;
    return nullptr;
}

HWND ButtonOf(HWND control, UINT id) {
    HWND bar = ToolbarOf(control);
    return bar ? ::GetDlgItem(bar, int(id)) : nullptr;
}

HWND ImageWindowOf(HWND control) {
    HWND bar = ToolbarOf(control);
    for (HWND child = ::GetWindow(control, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT))
        if (child != bar && ::GetDlgCtrlID(child) != IDC_ZOOM_TEXT &&
            ::GetDlgCtrlID(child) != IDD_ACQUIRED_IMAGE_BAR)
            return child;
    return nullptr;
}

} // namespace viewertest
