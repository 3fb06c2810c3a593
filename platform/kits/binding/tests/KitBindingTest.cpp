// The three kits bound as the controls bind them: located by the kits'
// locator, connected through their exports with holders that carry an owner,
// an object id and callback slots, and driven with real input under Xvfb.
#include "kvcom/Bstr.h"
#include "kvkits/KitHolder.h"
#include "kvkits/KitLocator.h"
#include "kvtesting/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace kvkits;

namespace {

struct Call {
    void* owner;
    long id;
    DISPID event;
    std::vector<long> args;
    bool operator==(const Call&) const = default;
};
std::vector<Call> g_calls;

template <DISPID Event> void Record(void* owner, long id, std::span<const long> args) {
    g_calls.push_back({owner, id, Event, std::vector<long>(args.begin(), args.end())});
}

std::optional<std::wstring> ReadRegistration() {
    wchar_t value[MAX_PATH] = {};
    DWORD size = sizeof(value) - sizeof(wchar_t);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, kImagingKitServerKey, nullptr, RRF_RT_REG_SZ, nullptr,
                     value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(value);
}

void WriteRegistration(const std::optional<std::wstring>& path) {
    if (!path) {
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kImagingKitServerKey);
        return;
    }
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kImagingKitServerKey, 0, nullptr, 0, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path->c_str()),
                   DWORD((path->size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

std::wstring FolderOf(const std::wstring& path) {
    return path.substr(0, path.find_last_of(L'\\') + 1);
}

std::wstring ModulePath(HMODULE module) {
    wchar_t name[MAX_PATH] = {};
    GetModuleFileNameW(module, name, MAX_PATH);
    return name;
}

class KitBinding : public ::testing::Test {
protected:
    void SetUp() override {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        g_calls.clear();
        m_saved = ReadRegistration();
        ASSERT_TRUE(m_saved) << "the imaging kit is registered by the test fixture";
    }
    void TearDown() override {
        WriteRegistration(m_saved);
        for (const wchar_t* name :
             {L"KV_TWAIN_SOURCES", L"KV_TWAIN_PICTURES", L"KV_TWAIN_CANCEL_AFTER", L"KV_TWAIN_FAIL",
              L"KV_TWAIN_FAIL_AFTER"})
            SetEnvironmentVariableW(name, nullptr);
        CoUninitialize();
    }
    std::optional<std::wstring> m_saved;
};

// ---- where the kits come from

TEST_F(KitBinding, LocatesEveryKitFromTheRegisteredImagingKitsFolderOnly) {
    // A folder with copies of all three kits, made the current folder: no
    // case may take a library from it.
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring planted = std::wstring(temp) + L"kv-planted\\";
    const std::wstring other = std::wstring(temp) + L"kv-otherkits\\";
    CreateDirectoryW(planted.c_str(), nullptr);
    CreateDirectoryW(other.c_str(), nullptr);
    const std::wstring kitFolder = FolderOf(*m_saved);
    for (KitKind kind : {KitKind::Imaging, KitKind::Annotation, KitKind::Acquisition}) {
        const std::wstring name = KitLibraryName(kind);
        ASSERT_TRUE(CopyFileW((kitFolder + name).c_str(), (planted + name).c_str(), FALSE));
        ASSERT_TRUE(CopyFileW((kitFolder + name).c_str(), (other + name).c_str(), FALSE));
    }
    wchar_t cwd[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, cwd);
    ASSERT_TRUE(SetCurrentDirectoryW(planted.c_str()));
    // A module of the other folder stands for a caller that lives there.
    HMODULE caller = LoadLibraryW((other + L"notexp60.dll").c_str());
    ASSERT_NE(caller, nullptr);

    const std::wstring registered = *m_saved;
    struct Case {
        const char* what;
        std::optional<std::wstring> registration;
        HMODULE caller;
        std::wstring imaging, annotation, acquisition; // empty: none
    } cases[] = {
        {"registered", registered, nullptr, registered, kitFolder + L"notexp60.dll",
         kitFolder + L"twnpro3.dll"},
        {"registered, caller elsewhere", registered, caller, registered,
         kitFolder + L"notexp60.dll", kitFolder + L"twnpro3.dll"},
        {"registered but missing", L"Z:\\no\\such\\ImagXpr6.dll", caller, L"",
         other + L"notexp60.dll", other + L"twnpro3.dll"},
        {"registered bare name", L"ImagXpr6.dll", nullptr, L"", L"", L""},
        {"registered relative", L".\\ImagXpr6.dll", nullptr, L"", L"", L""},
        {"not registered", std::nullopt, caller, other + L"ImagXpr6.dll", other + L"notexp60.dll",
         other + L"twnpro3.dll"},
        {"not registered, nothing beside us", std::nullopt, nullptr, L"", L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteRegistration(c.registration);
        EXPECT_EQ(FindKit(KitKind::Imaging, c.caller), c.imaging);
        EXPECT_EQ(FindKit(KitKind::Annotation, c.caller), c.annotation);
        EXPECT_EQ(FindKit(KitKind::Acquisition, c.caller), c.acquisition);
        for (KitKind kind : {KitKind::Imaging, KitKind::Annotation, KitKind::Acquisition}) {
            HMODULE kit = LocateKit(kind, c.caller);
            const std::wstring expected = kind == KitKind::Imaging      ? c.imaging
                                          : kind == KitKind::Annotation ? c.annotation
                                                                        : c.acquisition;
            if (expected.empty()) {
                EXPECT_EQ(kit, nullptr);
            } else {
                ASSERT_NE(kit, nullptr);
                EXPECT_EQ(_wcsicmp(ModulePath(kit).c_str(), expected.c_str()), 0)
                    << std::string(ModulePath(kit).begin(), ModulePath(kit).end());
                FreeLibrary(kit);
            }
        }
        // Nothing of the planted folder was ever mapped.
        for (KitKind kind : {KitKind::Imaging, KitKind::Annotation, KitKind::Acquisition}) {
            HMODULE loaded = GetModuleHandleW((planted + KitLibraryName(kind)).c_str());
            EXPECT_EQ(loaded, nullptr);
        }
    }
    // A registered path that does not load (not a library) gives no kit.
    const std::wstring notALibrary = other + L"not-a-library.dll";
    HANDLE file =
        CreateFileW(notALibrary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "MZ junk", 7, &written, nullptr);
    CloseHandle(file);
    WriteRegistration(notALibrary);
    EXPECT_EQ(LocateImagingKit(caller), nullptr);
    ImagingKitHolder holder(this, 121);
    EXPECT_TRUE(FAILED(holder.Bind(caller)));
    EXPECT_FALSE(holder);

    FreeLibrary(caller);
    SetCurrentDirectoryW(cwd);
    for (const std::wstring& folder : {planted, other}) {
        for (const wchar_t* name :
             {L"ImagXpr6.dll", L"notexp60.dll", L"twnpro3.dll", L"not-a-library.dll"})
            DeleteFileW((folder + name).c_str());
        RemoveDirectoryW(folder.c_str());
    }
}

// ---- holders and their callbacks

// Moves the real cursor over the window's point and clicks or types there.
void RightClickAt(HWND window, int x, int y) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    SetCursorPos(p.x, p.y);
    INPUT input[2] = {};
    input[0].type = input[1].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_RIGHTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_RIGHTUP;
    SendInput(2, input, sizeof(INPUT));
}

void PressKey(WORD key, bool shifted) {
    std::vector<INPUT> input;
    auto add = [&](WORD vk, bool up) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = vk;
        i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        input.push_back(i);
    };
    if (shifted)
        add(VK_SHIFT, false);
    add(key, false);
    add(key, true);
    if (shifted)
        add(VK_SHIFT, true);
    SendInput(UINT(input.size()), input.data(), sizeof(INPUT));
}

TEST_F(KitBinding, AnImagingHolderGetsRealMouseAndKeyInputWithItsOwnerAndId) {
    HWND host = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"binding", WS_POPUP | WS_VISIBLE, 50, 50,
                                300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    HWND view = nullptr;
    {
        ImagingKitHolder image(this, 121);
        EXPECT_TRUE(image.SetCallback(kDispidMouseUp, &Record<kDispidMouseUp>));
        EXPECT_TRUE(image.SetCallback(kDispidKeyUp, &Record<kDispidKeyUp>));
        EXPECT_FALSE(image.SetCallback(kDispidNotify, &Record<kDispidNotify>)); // not its event
        ASSERT_EQ(image.Bind(), S_OK);
        EXPECT_GT(image.SinkRefCount(), 1); // the kit holds the holder's sink
        ASSERT_EQ(image->CreateControlWindow(host, 10, 10, 280, 180), S_OK);
        ASSERT_EQ(image->GetWindowHandle(&view), S_OK);
        SetForegroundWindow(host);
        SetFocus(view);
        ASSERT_TRUE(kvtest::PumpUntil([&] { return GetFocus() == view; }));

        RightClickAt(view, 40, 30);
        ASSERT_TRUE(kvtest::PumpUntil([] { return !g_calls.empty(); }));
        PressKey('A', true);
        ASSERT_TRUE(kvtest::PumpUntil([] {
            for (const Call& c : g_calls)
                if (c.event == kDispidKeyUp && !c.args.empty() && c.args[0] == 'A')
                    return true;
            return false;
        }));
        // Mouse down, move and click had empty slots: ignored. The key-up of
        // Shift itself arrives too.
        std::vector<Call> keyA;
        for (const Call& c : g_calls)
            if (c.event == kDispidKeyUp && c.args[0] == 'A')
                keyA.push_back(c);
        ASSERT_EQ(keyA.size(), 1u);
        EXPECT_EQ(keyA[0], (Call{this, 121, kDispidKeyUp, {'A', 1}}));
        EXPECT_EQ(g_calls[0], (Call{this, 121, kDispidMouseUp, {2, 0, 40, 30}}));
        for (const Call& c : g_calls)
            EXPECT_TRUE(c.event == kDispidMouseUp || c.event == kDispidKeyUp) << c.event;
    }
    // The holder went: its object released, the kit's window with it.
    EXPECT_FALSE(IsWindow(view));
    DestroyWindow(host);
}

TEST_F(KitBinding, AnAnnotationHolderStopsHearingOnceDeletedAndReleasesItsObject) {
    // The test keeps the object past its holder, so it keeps the library too.
    kvcom::unique_hmodule library(LocateKit(KitKind::Annotation));
    ASSERT_TRUE(library);
    kvcom::com_ptr<IAnnotationKit> kept;
    {
        AnnotationKitHolder notes(this, 122);
        ASSERT_TRUE(notes.SetCallback(kDispidLayerChanged, &Record<kDispidLayerChanged>));
        ASSERT_EQ(notes.Bind(), S_OK);
        long layer = 0;
        ASSERT_EQ(notes->CreateLayer(&layer), S_OK);
        EXPECT_EQ(g_calls, (std::vector<Call>{{this, 122, kDispidLayerChanged, {layer}}}));
        kept = kvcom::com_ptr<IAnnotationKit>(notes.get());
    }
    g_calls.clear();
    long second = 0;
    ASSERT_EQ(kept->CreateLayer(&second), S_OK);
    EXPECT_TRUE(g_calls.empty());
    // Ours is the last reference now.
    EXPECT_EQ(kept.get()->AddRef(), 2u);
    EXPECT_EQ(kept.get()->Release(), 1u);
    kept.reset();
}

struct Acquisition {
    TwainKitHolder* twain = nullptr;
    std::vector<long> numbers;
    std::vector<COLORREF> colours;
};

void OnPicture(void* owner, long id, std::span<const long> args) {
    auto* self = static_cast<Acquisition*>(owner);
    EXPECT_EQ(id, 1);
    ASSERT_EQ(args.size(), 1u);
    self->numbers.push_back(args[0]);
    HGLOBAL dib = nullptr;
    ASSERT_EQ((*self->twain)->GetAcquiredDIB(&dib), S_OK);
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(dib));
    const BYTE* pixel = bytes + sizeof(BITMAPINFOHEADER);
    self->colours.push_back(RGB(pixel[2], pixel[1], pixel[0]));
    GlobalUnlock(dib);
    GlobalFree(dib);
}

TEST_F(KitBinding, AnAcquisitionDeliversEachPictureInsideTheCall) {
    struct Case {
        const char* what;
        const wchar_t* pictures;
        const wchar_t* cancelAfter;
        const wchar_t* failAfter; // KV_TWAIN_FAIL = Acquire
        HRESULT hr;
        size_t delivered;
    } cases[] = {
        {"three pictures", L"3", nullptr, nullptr, S_OK, 3},
        {"none", L"0", nullptr, nullptr, S_OK, 0},
        {"cancelled after two", L"4", L"2", nullptr, kTwainCancelled, 2},
        {"kit error after one", L"3", nullptr, L"1", MAKE_HRESULT(1, FACILITY_ITF, 1000), 1},
    };
    SetEnvironmentVariableW(L"KV_TWAIN_SOURCES", L"Cam A|Cam B");
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetEnvironmentVariableW(L"KV_TWAIN_PICTURES", c.pictures);
        SetEnvironmentVariableW(L"KV_TWAIN_CANCEL_AFTER", c.cancelAfter);
        SetEnvironmentVariableW(L"KV_TWAIN_FAIL", c.failAfter ? L"Acquire" : nullptr);
        SetEnvironmentVariableW(L"KV_TWAIN_FAIL_AFTER", c.failAfter);
        Acquisition seen;
        TwainKitHolder twain(&seen, 1);
        seen.twain = &twain;
        ASSERT_TRUE(twain.SetCallback(kTwainDispidImageAcquired, &OnPicture));
        ASSERT_EQ(twain.Bind(), S_OK);
        ASSERT_EQ(twain->put_OwnerWindow(owner), S_OK);
        ASSERT_EQ(twain->PrepareSourceList(), S_OK);
        long count = 0;
        ASSERT_EQ(twain->get_SourceCount(&count), S_OK);
        EXPECT_EQ(count, 2);
        kvcom::unique_bstr name;
        ASSERT_EQ(twain->GetSourceName(1, name.put()), S_OK);
        EXPECT_STREQ(name.get(), L"Cam B");
        EXPECT_EQ(twain->SelectSource(2), E_INVALIDARG);
        ASSERT_EQ(twain->SelectSource(1), S_OK);
        EXPECT_EQ(twain->Acquire(), c.hr);
        ASSERT_EQ(seen.numbers.size(), c.delivered);
        for (size_t i = 0; i < c.delivered; ++i)
            EXPECT_EQ(seen.numbers[i], long(i + 1));
        // Each picture read inside its event was its own.
        for (size_t i = 1; i < seen.colours.size(); ++i)
            EXPECT_NE(seen.colours[i], seen.colours[i - 1]);
        long code = 0;
        kvcom::unique_bstr text;
        ASSERT_EQ(twain->get_LastErrorCode(&code), S_OK);
        ASSERT_EQ(twain->get_LastErrorText(text.put()), S_OK);
        if (c.failAfter) {
            EXPECT_EQ(code, 24);
            EXPECT_GT(SysStringLen(text.get()), 0u);
        } else {
            EXPECT_EQ(code, 0);
        }
    }
    DestroyWindow(owner);
}

} // namespace
