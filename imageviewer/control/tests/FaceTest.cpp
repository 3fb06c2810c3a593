// The viewer's identity as a container sees it: what DllRegisterServer
// writes (into an HKCR of the test's own), the interfaces one control
// answers, which of them give error information, and the contract facts
// every record-keeping control shares.
#include "ViewerTestSupport.h"

#include "kvtesting/ContractSuite.h"

#include <gtest/gtest.h>

#include <ocidl.h>
#include <olectl.h>

using namespace viewertest;

namespace {

std::wstring ReadDefault(HKEY root, const std::wstring& path, const wchar_t* value = nullptr) {
    wchar_t data[512] = {};
    DWORD size = sizeof data;
    if (::RegGetValueW(root, path.c_str(), value, RRF_RT_REG_SZ, nullptr, data, &size) !=
        ERROR_SUCCESS)
        return L"<none>";
    return data;
}

// Used for keys whose mere presence carries the meaning, where there is no value to compare.
bool KeyExists(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    return true;
}

// HKCR of this process redirected to a scratch key, so registering touches
// nothing the prefix's other users see.
class OverriddenClassesRoot {
public:
    // The process id in the path gives each test process its own scratch key. A constructor cannot
    // use ASSERT, so the outcome is kept in m_ok and the test has to ask for it before it
    // registers anything.
    OverriddenClassesRoot() {
        m_path = L"Software\\KvImageViewerTest\\" + std::to_wstring(::GetCurrentProcessId());
        ::RegCreateKeyExW(HKEY_CURRENT_USER, m_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                          &m_key, nullptr);
        // The override is tried only if the key was created; a null handle here would mean
        // "restore the real root" and report success.
        m_ok = m_key && ::RegOverridePredefKey(HKEY_CLASSES_ROOT, m_key) == ERROR_SUCCESS;
    }
    // The redirection is taken back first, while the scratch key is still open. Only then are the
    // handle closed and the tree deleted, so HKEY_CLASSES_ROOT never points at a key that is gone.
    ~OverriddenClassesRoot() {
        ::RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
        if (m_key)
            ::RegCloseKey(m_key);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\KvImageViewerTest");
    }
    bool ok() const { return m_ok; }
    // The handle stays owned by this object; callers must not close it or keep it past the
    // object's life.
    HKEY key() const { return m_key; }

private:
    std::wstring m_path;
    HKEY m_key = nullptr;
    bool m_ok = false;
};

// Calls the DLL's exported registration function as regsvr32 would, then reads every entry back
// from the scratch key.
TEST(ImageViewerFace, RegisteringWritesTheClassItsProgIdsAndTypeLibrary) {
    ASSERT_TRUE(SUCCEEDED(::CoInitialize(nullptr)));
    {
        // The inner block ends the redirection before CoUninitialize, also when an ASSERT leaves
        // the test early.
        OverriddenClassesRoot root;
        ASSERT_TRUE(root.ok());
        using Register = HRESULT(STDAPICALLTYPE*)();
        // GetProcAddress returns a generic function type; the step through void* avoids a direct
        // cast between unlike function pointer types, which compilers warn about.
        auto reg = reinterpret_cast<Register>(
            reinterpret_cast<void*>(::GetProcAddress(Dll(), "DllRegisterServer")));
        ASSERT_NE(reg, nullptr);
        // The override holds for the whole process, and the DLL is loaded into this one, so what
        // it writes to HKEY_CLASSES_ROOT lands under the scratch key.
        ASSERT_EQ(Hr{S_OK}, Hr{reg()});
        const HKEY hk = root.key();
        const std::wstring cls = L"CLSID\\{0303D859-8837-11D5-B593-00C04F09A4D6}";
        EXPECT_EQ(ReadDefault(hk, cls), L"ImageViewerCtrl Class");
        EXPECT_EQ(ReadDefault(hk, cls + L"\\ProgID"), L"KvImageViewer.ImageViewerCtrl.1");
        EXPECT_EQ(ReadDefault(hk, cls + L"\\VersionIndependentProgID"),
                  L"KvImageViewer.ImageViewerCtrl");
        EXPECT_EQ(ReadDefault(hk, cls + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
        // Compared without regard to case, because Windows paths that differ only in case name the
        // same file.
        EXPECT_EQ(_wcsicmp(ReadDefault(hk, cls + L"\\InprocServer32").c_str(), DllPath().c_str()),
                  0);
        for (const wchar_t* flag : {L"Programmable", L"Control", L"Insertable"})
            EXPECT_TRUE(KeyExists(hk, cls + L"\\" + flag)) << std::wstring(flag).c_str();
        EXPECT_EQ(ReadDefault(hk, cls + L"\\ToolboxBitmap32"), DllPath() + L", 102");
        EXPECT_EQ(ReadDefault(hk, cls + L"\\MiscStatus"), L"0");
        // Subkey 1 holds the status for the content aspect; the value 0 on the key above it is the
        // default for the other aspects.
        EXPECT_EQ(ReadDefault(hk, cls + L"\\MiscStatus\\1"), L"131473");
        EXPECT_EQ(ReadDefault(hk, cls + L"\\TypeLib"), L"{0303D84B-8837-11D5-B593-00C04F09A4D6}");
        EXPECT_EQ(ReadDefault(hk, cls + L"\\Version"), L"1.0");
        EXPECT_EQ(ReadDefault(hk, L"KvImageViewer.ImageViewerCtrl\\CurVer"),
                  L"KvImageViewer.ImageViewerCtrl.1");
        // Both names have to lead to the same class. The one without a version number also points
        // to the current version through CurVer.
        for (const wchar_t* progId :
             {L"KvImageViewer.ImageViewerCtrl", L"KvImageViewer.ImageViewerCtrl.1"})
            EXPECT_EQ(ReadDefault(hk, std::wstring(progId) + L"\\CLSID"),
                      L"{0303D859-8837-11D5-B593-00C04F09A4D6}");
        EXPECT_TRUE(KeyExists(hk, L"TypeLib\\{0303D84B-8837-11D5-B593-00C04F09A4D6}\\1.0"));
    }
    ::CoUninitialize();
}

// Creates the control bare, without a host window or client site, so the tests see only what it
// answers by itself.
class ImageViewerObject : public ::testing::Test {
protected:
    // Each step needs the one before it: OLE, then the class object whose result is checked, then
    // creation by CLSID. A fatal failure here skips the test body, but TearDown still runs and
    // copes with pointers that were never filled.
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        m_real = std::make_unique<RealClassObject>();
        ASSERT_EQ(Hr{S_OK}, Hr{m_real->Result()});
        ASSERT_EQ(Hr{S_OK},
                  Hr{::CoCreateInstance(CLSID_ImageViewerCtrl, nullptr, CLSCTX_INPROC_SERVER,
                                        IID_IUnknown, control.put_void())});
    }
    // The reverse of SetUp. The control goes first, since its code must still be usable for the
    // release, and OLE goes last because no interface pointer may outlive it.
    void TearDown() override {
        control.reset();
        m_real.reset();
        ::OleUninitialize();
    }
    kvcom::com_ptr<IUnknown> control;

private:
    std::unique_ptr<RealClassObject> m_real;
};

TEST_F(ImageViewerObject, AnswersItsInterfacesAndOnlyThoseWithOneIdentity) {
    const IID answered[] = {IID_IImageViewerCtrl2,
                            IID_IImageViewerCtrl,
                            IID_IDispatch,
                            IID_IViewObject,
                            IID_IViewObject2,
                            IID_IViewObjectEx,
                            IID_IOleInPlaceObject,
                            IID_IOleInPlaceObjectWindowless,
                            IID_IOleWindow,
                            IID_IOleInPlaceActiveObject,
                            IID_IOleControl,
                            IID_IOleObject,
                            IID_IPersistStreamInit,
                            IID_IPersist,
                            IID_IPersistStorage,
                            IID_IDataObject,
                            IID_ISpecifyPropertyPages,
                            IID_IQuickActivate,
                            IID_IProvideClassInfo,
                            IID_IProvideClassInfo2,
                            IID_IConnectionPointContainer,
                            IID_ISupportErrorInfo,
                            IID_IDiagnosticResult,
                            IID_IDiagnosticInfo,
                            IID_IDiagnosticPrint,
                            IID_IDiagnosticExport,
                            IID_IVerticalToolbar};
    for (const IID& iid : answered) {
        kvcom::com_ptr<IUnknown> face;
        // Every COM interface begins with the IUnknown methods, so a single pointer type can hold
        // each answer.
        ASSERT_EQ(Hr{S_OK}, Hr{control->QueryInterface(iid, face.put_void())});
        kvcom::com_ptr<IUnknown> identity;
        ASSERT_EQ(Hr{S_OK}, Hr{face->QueryInterface(IID_IUnknown, identity.put_void())});
        // COM's identity rule: asked for IUnknown, each interface must return the very same
        // pointer. An inner object that answered with its own IUnknown would fail here.
        EXPECT_EQ(identity.get(), control.get());
    }
    kvcom::com_ptr<IUnknown> none;
    // The counterpart to the list above: an interface the control does not support has to be
    // refused, with exactly this code.
    EXPECT_EQ(Hr{E_NOINTERFACE},
              Hr{control->QueryInterface(IID_IPersistPropertyBag, none.put_void())});

    kvcom::com_ptr<IConnectionPointContainer> cpc;
    ASSERT_EQ(Hr{S_OK}, Hr{control->QueryInterface(IID_IConnectionPointContainer, cpc.put_void())});
    // Viewer events and toolbar events have separate connection points, and a container connects
    // to each on its own.
    for (const IID& events : {DIID__IImageViewerCtrlEvents, DIID_IVerticalToolbarEvents}) {
        kvcom::com_ptr<IConnectionPoint> point;
        EXPECT_EQ(Hr{S_OK}, Hr{cpc->FindConnectionPoint(events, point.put())});
    }
    kvcom::com_ptr<IProvideClassInfo2> classInfo;
    ASSERT_EQ(Hr{S_OK}, Hr{control->QueryInterface(IID_IProvideClassInfo2, classInfo.put_void())});
    GUID source{};
    // With two event interfaces a container relies on this answer to pick one. The default is the
    // viewer's, not the toolbar's.
    EXPECT_EQ(Hr{S_OK}, Hr{classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source)});
    EXPECT_TRUE(IsEqualGUID(source, DIID__IImageViewerCtrlEvents));

    kvcom::com_ptr<IPersistStreamInit> persist;
    ASSERT_EQ(Hr{S_OK}, Hr{control->QueryInterface(IID_IPersistStreamInit, persist.put_void())});
    ULARGE_INTEGER size{};
    // The control gives no upper bound for its saved size, so a container cannot reserve a buffer
    // from this call.
    EXPECT_EQ(Hr{E_NOTIMPL}, Hr{persist->GetSizeMax(&size)});
    CLSID clsid{};
    EXPECT_EQ(Hr{S_OK}, Hr{persist->GetClassID(&clsid)});
    EXPECT_TRUE(IsEqualCLSID(clsid, CLSID_ImageViewerCtrl));
}

// S_FALSE is a success code, so SUCCEEDED could not tell the two answers apart and the exact
// values are compared. The newer viewer interface is among those that answer S_FALSE.
TEST_F(ImageViewerObject, ErrorInformationIsOfferedForTheFirstViewerInterfaceAndIUnknownOnly) {
    kvcom::com_ptr<ISupportErrorInfo> support;
    ASSERT_EQ(Hr{S_OK}, Hr{control->QueryInterface(IID_ISupportErrorInfo, support.put_void())});
    const struct {
        const IID* iid;
        HRESULT expected;
    } cases[] = {{&IID_IImageViewerCtrl, S_OK},     {&IID_IUnknown, S_OK},
                 {&IID_IImageViewerCtrl2, S_FALSE}, {&IID_IDispatch, S_FALSE},
                 {&IID_IDiagnosticResult, S_FALSE}, {&IID_IVerticalToolbar, S_FALSE},
                 {&IID_IPersistStreamInit, S_FALSE}};
    for (const auto& c : cases)
        EXPECT_EQ(Hr{c.expected}, Hr{support->InterfaceSupportsErrorInfo(*c.iid)});
}

TEST_F(ImageViewerObject, AnswersTheContractAsAnImageRecord) {
    // The checks are in the shared suite; only the values particular to this viewer are given
    // here, matched by their position in the braces.
    kvtest::ExpectContract(control.get(), {L"KvImageViewer.ImageViewerCtrl",
                                           L"Image",
                                           L"Darnovel Quillane Group",
                                           L"Image Viewer",
                                           8,
                                           {3, 0, 9, -1}});
}

TEST_F(ImageViewerObject, WithoutAWindowTheZoomOnlyStoresAndTheToolbarStateIsKept) {
    kvcom::com_ptr<IImageViewerCtrl2> viewer;
    ASSERT_EQ(Hr{S_OK}, Hr{control->QueryInterface(IID_IImageViewerCtrl2, viewer.put_void())});
    // Starts at a value that is not the expected default, so the getter must really write 1.0.
    float zoom = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{viewer->get_ZoomFactor(&zoom)});
    EXPECT_EQ(zoom, 1.0f);
    // A value out of range is ignored, not clamped, and the call still succeeds. After 8.0 is
    // stored, 8.5 leaves 8.0, and 0.2 leaves 8.0 as well, where clamping would have given 0.25.
    // Both limits themselves are accepted. The rows depend on their order, since each rejected
    // value reads back the one before it.
    const struct {
        float put, read;
    } zooms[] = {{0.25f, 0.25f}, {8.0f, 8.0f}, {8.5f, 8.0f}, {0.2f, 8.0f}, {2.0f, 2.0f}};
    for (const auto& z : zooms) {
        EXPECT_EQ(Hr{S_OK}, Hr{viewer->put_ZoomFactor(z.put)});
        ASSERT_EQ(Hr{S_OK}, Hr{viewer->get_ZoomFactor(&zoom)});
        // Exact comparison works because the values read back, 0.25, 2 and 8, have exact float
        // representations.
        EXPECT_EQ(zoom, z.read) << z.put;
    }
    long annotate = 0;
    EXPECT_EQ(Hr{S_OK}, Hr{viewer->get_Annotate(&annotate)});
    EXPECT_EQ(annotate, 1);
    EXPECT_EQ(Hr{E_POINTER}, Hr{viewer->get_ZoomFactor(nullptr)});
    EXPECT_EQ(Hr{E_POINTER}, Hr{viewer->get_Annotate(nullptr)});
    kvcom::com_ptr<IVerticalToolbar> toolbar;
    ASSERT_EQ(Hr{S_OK}, Hr{control->QueryInterface(IID_IVerticalToolbar, toolbar.put_void())});
    // -1 is neither of the states expected below, so a getter that writes nothing is noticed.
    long state = -1;
    EXPECT_EQ(Hr{S_OK}, Hr{toolbar->GetState(&state)});
    EXPECT_EQ(state, 2);
    EXPECT_EQ(Hr{E_POINTER}, Hr{toolbar->GetState(nullptr)});
    // The state is kept without a window to apply it to, just as the zoom is.
    EXPECT_EQ(Hr{S_OK}, Hr{toolbar->SetState(1)});
    EXPECT_EQ(Hr{S_OK}, Hr{toolbar->GetState(&state)});
    EXPECT_EQ(state, 1);
    // No window: loading a file does nothing and says so by succeeding.
    kvcom::unique_bstr name(L"C:\\nowhere.bmp");
    // The success code says nothing about the file here, so a caller cannot use it to find out
    // whether a picture was loaded.
    EXPECT_EQ(Hr{S_OK}, Hr{viewer->LoadImageFile(name.get())});
}

} // namespace
