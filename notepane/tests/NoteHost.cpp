#include "NoteHost.h"

#include <ocidl.h>

namespace notetest {

kvcom::com_ptr<IStream> StreamOf(const std::vector<std::uint8_t>& bytes) {
    kvcom::com_ptr<IStream> stream;
    if (FAILED(::CreateStreamOnHGlobal(nullptr, TRUE, stream.put())))
        return {};
    ULONG written = 0;
    if (!bytes.empty())
        stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    return stream;
}

std::vector<std::uint8_t> BytesOf(IStream* stream) {
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(stat.cbSize.QuadPart));
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    ULONG got = 0;
    if (!bytes.empty())
        stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &got);
    bytes.resize(got);
    return bytes;
}

void HostedNote::SetUp() {
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    ASSERT_TRUE(kvatl::AxWinInit());
    frame = ::CreateWindowExA(0, "STATIC", "note host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20,
                              520, 420, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(frame, nullptr);
}

void HostedNote::Attach(IUnknown* existing) {
    host = ::CreateWindowExA(0, kvatl::kAxHostClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, 500, 380,
                             frame, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(Hr{S_OK}, Hr{kvatl::AxAttachControl(existing, host)});
    ASSERT_EQ(Hr{S_OK}, Hr{existing->QueryInterface(IID_INotepaneCtrl, control.put_void())});
    ASSERT_TRUE(kvtest::PumpUntil([&] { return Edit() != nullptr; }));
}

void HostedNote::Host(IStream* state) {
    kvcom::com_ptr<IUnknown> unknown;
    if (state) {
        host = ::CreateWindowExA(0, kvatl::kAxHostClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, 500,
                                 380, frame, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(host, nullptr);
        ASSERT_EQ(Hr{S_OK}, Hr{kvatl::AxCreateControl(kProgId, host, state, unknown.put())});
    } else {
        host = ::CreateWindowExA(0, kvatl::kAxHostClassName, "Darnovel.NotepaneCtrl",
                                 WS_CHILD | WS_VISIBLE, 0, 0, 500, 380, frame, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(host, nullptr);
        ASSERT_EQ(Hr{S_OK}, Hr{kvatl::AxGetControl(host, unknown.put())});
    }
    ASSERT_EQ(Hr{S_OK}, Hr{unknown.query(control)});
    kvcom::com_ptr<IConnectionPointContainer> cpc;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(cpc)});
    kvcom::com_ptr<IConnectionPoint> point;
    ASSERT_EQ(Hr{S_OK}, Hr{cpc->FindConnectionPoint(DIID__INotepaneEvents, point.put())});
    ASSERT_EQ(Hr{S_OK}, Hr{point->Advise(&events, &m_eventsCookie)});
    kvcom::com_ptr<IDataObject> data;
    ASSERT_EQ(Hr{S_OK}, Hr{control.query(data)});
    FORMATETC format{0, nullptr, DVASPECT_CONTENT, -1, TYMED_NULL};
    ASSERT_EQ(Hr{S_OK}, Hr{data->DAdvise(&format, 0, &dataSink, &m_dataCookie)});
    ASSERT_TRUE(kvtest::PumpUntil([&] { return Edit() != nullptr; }));
}

void HostedNote::TearDown() {
    if (control) {
        kvcom::com_ptr<IConnectionPointContainer> cpc;
        kvcom::com_ptr<IConnectionPoint> point;
        if (SUCCEEDED(control.query(cpc)) &&
            SUCCEEDED(cpc->FindConnectionPoint(DIID__INotepaneEvents, point.put())))
            point->Unadvise(m_eventsCookie);
        kvcom::com_ptr<IDataObject> data;
        if (SUCCEEDED(control.query(data)))
            data->DUnadvise(m_dataCookie);
    }
    control.reset();
    if (frame)
        ::DestroyWindow(frame);
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageW(&msg);
    ::OleUninitialize();
}

HWND HostedNote::ControlWindow() const {
    kvcom::com_ptr<IOleWindow> window;
    HWND hwnd = nullptr;
    if (control && SUCCEEDED(control->QueryInterface(IID_IOleWindow, window.put_void())))
        window->GetWindow(&hwnd);
    return hwnd;
}

void HostedNote::Type(const char* text) {
    for (const char* p = text; *p; ++p)
        ::SendMessageA(Edit(), WM_CHAR, static_cast<unsigned char>(*p), 1);
}

void HostedNote::Backspace(int times) {
    for (int i = 0; i < times; ++i)
        ::SendMessageA(Edit(), WM_CHAR, VK_BACK, 1);
}

std::wstring HostedNote::Notes() {
    kvcom::unique_bstr text;
    if (FAILED(control->get_Notes(text.put())) || !text.get())
        return {};
    return text.get();
}

int HostedNote::DataChangeEvents() const {
    int n = 0;
    for (const kvtest::Event& e : events.Events())
        n += e.id == NOTEEV_OnDataChange;
    return n;
}

} // namespace notetest
