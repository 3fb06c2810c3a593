// Two controls side by side, one made on a second single-threaded thread as
// the program's record threads make theirs; and the class-wide bitmaps and
// menus, loaded by the first instance and freed with the last.
#include "ClassResources.h"
#include "InProcessSupport.h"
#include "LinkTestSupport.h"

#include "kvatlwin/AxHost.h"
#include "kvtesting/TestSupport.h"

#include <atomic>
#include <thread>

using namespace linktest;

namespace {

// Checks that two controls on different threads work without disturbing each other, and that the
// instances share one set of bitmaps and menus. HostedOnThisThread keeps a frame window and its
// control together for the thread that made them, and FeedDtcs puts a small record through a
// control to show that it works. In the first test an atomic stage number keeps both controls
// alive at the same time; the second counts instances and loads as controls come and go. Objects
// sit in inner blocks so that they are released before their thread calls OleUninitialize.
struct HostedOnThisThread {
    HWND frame = nullptr;
    kvcom::com_ptr<IKelvarinLinkController2> control;
    // Gives false at the first step that fails. The frame is stored as soon as it is made, so the
    // destructor cleans it up even when the control could not be created.
    bool Make(const char* title) {
        if (!kvatl::AxWinInit())
            return false;
        frame = ::CreateWindowExA(0, "STATIC", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 400,
                                  300, nullptr, nullptr, nullptr, nullptr);
        HWND host =
            ::CreateWindowExA(0, kvatl::kAxHostClassName, "KvLinkController.KelvarinLinkController",
                              WS_CHILD | WS_VISIBLE, 0, 0, 380, 260, frame, nullptr,
                              ::GetModuleHandleW(nullptr), nullptr);
        kvcom::com_ptr<IUnknown> unknown;
        return host && SUCCEEDED(kvatl::AxGetControl(host, unknown.put())) &&
               SUCCEEDED(unknown.query(control));
    }
    // Has to run on the thread that called Make, because Windows lets only the creating thread
    // destroy a window. The control is released before the window that hosts it goes.
    ~HostedOnThisThread() {
        control.reset();
        if (frame)
            ::DestroyWindow(frame);
    }
};

// Fills a trouble-code record and reads its type back.
HRESULT FeedDtcs(IKelvarinLinkController2* control, std::wstring& recordType) {
    // A chain in which each step runs only if the one before it succeeded. The first failure is
    // returned and recordType then stays as the caller left it.
    kvcom::com_ptr<IDiagnosticInfo> info;
    kvcom::com_ptr<IDataSet> set;
    kvcom::com_ptr<IDiagnosticResult> result;
    HRESULT hr = control->QueryInterface(IID_IDiagnosticInfo, info.put_void());
    if (SUCCEEDED(hr))
        hr = control->QueryInterface(IID_IDataSet, set.put_void());
    if (SUCCEEDED(hr))
        hr = control->QueryInterface(IID_IDiagnosticResult, result.put_void());
    // The order is type, Initialize, one trouble code, Complete, and only then the type is read
    // back. Both callers expect record type 4 to read as "DTC Capture".
    if (SUCCEEDED(hr))
        hr = info->SetRecordDataType(4);
    if (SUCCEEDED(hr))
        hr = set->Initialize();
    if (SUCCEEDED(hr))
        hr = set->AddDTCInfo(kvcom::unique_bstr(L"P0171").get(),
                             kvcom::unique_bstr(L"System too lean").get(), VARIANT_FALSE,
                             VARIANT_TRUE, nullptr, nullptr, nullptr, nullptr);
    if (SUCCEEDED(hr))
        hr = set->Complete();
    kvcom::unique_bstr type;
    if (SUCCEEDED(hr))
        hr = result->GetRecordType(type.put());
    if (SUCCEEDED(hr))
        recordType = type.c_str();
    return hr;
}

TEST(SideBySide, AControlOnASecondApartmentThreadWorksBesideTheFirst) {
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    {
        RealClassObject real;
        ASSERT_EQ(Hr{S_OK}, Hr{real.Result()});
        HostedOnThisThread first;
        ASSERT_TRUE(first.Make("first control"));
        ASSERT_EQ(Hr{S_OK}, Hr{first.control->put_COMPort(2)});

        // The hand-over between the threads: 0 is the start, 1 means the second control has had
        // its turn, 2 lets the second thread finish, and 3 says it is done. It sets -1 if OLE
        // could not be started there.
        std::atomic<int> stage{0};
        // Starts as a failure, so a second control that could not be made shows up in the checks
        // after the join.
        HRESULT secondHr = E_FAIL;
        SHORT secondPort = 0;
        std::wstring secondType;
        std::thread record([&] {
            if (FAILED(::OleInitialize(nullptr)))
                return void(stage = -1);
            {
                RealClassObject ownFactory; // class objects belong to their apartment
                HostedOnThisThread second;
                if (SUCCEEDED(ownFactory.Result()) && second.Make("second control")) {
                    second.control->put_COMPort(3);
                    secondHr = FeedDtcs(second.control.get(), secondType);
                    second.control->get_COMPort(&secondPort);
                }
                // Set whether or not the second control worked, so the main thread does not wait
                // in vain; secondHr tells the outcome.
                stage = 1;
                // The second control stays alive here while the first is fed. The thread pumps
                // instead of blocking, since a single-threaded apartment has to keep handling
                // messages.
                kvtest::PumpUntil([&] { return stage == 2; }, 30000);
            }
            ::OleUninitialize();
            stage = 3;
        });
        ASSERT_TRUE(kvtest::PumpUntil([&] { return stage != 0; }, 30000));
        std::wstring firstType;
        // Runs before stage becomes 2, so the second control still exists with its own port 3
        // while the first is used.
        const HRESULT firstHr = FeedDtcs(first.control.get(), firstType);
        SHORT firstPort = 0;
        first.control->get_COMPort(&firstPort);
        stage = 2;
        // Waits by pumping, so this thread's windows and COM calls are still served while the
        // other one cleans up. The join comes after that, when the thread has nothing left to do
        // but return.
        ASSERT_TRUE(kvtest::PumpUntil([&] { return stage == 3; }, 30000));
        record.join();

        EXPECT_EQ(Hr{S_OK}, Hr{secondHr});
        EXPECT_EQ(secondType, L"DTC Capture");
        EXPECT_EQ(secondPort, 3);
        EXPECT_EQ(Hr{S_OK}, Hr{firstHr});
        EXPECT_EQ(firstType, L"DTC Capture");
        EXPECT_EQ(firstPort, 2) << "each control keeps its own settings";
    }
    ::OleUninitialize();
}

TEST(ClassWideResources, LoadedOnceForTheLiveInstancesAndFreedWithTheLast) {
    ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
    // The load count keeps growing over the life of the process, so the test compares with this
    // starting value. The instance count must be 0, or the first control made here would not be
    // the one that loads.
    const LONG loadsBefore = kvlink::ClassResources::LoadCount();
    ASSERT_EQ(kvlink::ClassResources::InstanceCount(), 0);
    {
        kvcom::com_ptr<kvlink::CKelvarinLinkController> first;
        ASSERT_EQ(Hr{S_OK}, Hr{kvlink::CKelvarinLinkController::Create(first)});
        const HBITMAP shared = kvlink::ClassResources::Bitmap(222);
        EXPECT_NE(shared, nullptr);
        EXPECT_NE(kvlink::ClassResources::Bitmap(365), nullptr);
        EXPECT_NE(kvlink::ClassResources::Menu(321), nullptr);
        EXPECT_NE(kvlink::ClassResources::Menu(323), nullptr);
        HBITMAP seenThere = nullptr;
        LONG countThere = 0;
        // The second control is released at the end of the inner block, before the thread ends.
        // That is why the count is 2 when read inside the thread and 1 after the join.
        std::thread other([&] {
            ::OleInitialize(nullptr);
            {
                kvcom::com_ptr<kvlink::CKelvarinLinkController> second;
                if (SUCCEEDED(kvlink::CKelvarinLinkController::Create(second))) {
                    seenThere = kvlink::ClassResources::Bitmap(222);
                    countThere = kvlink::ClassResources::InstanceCount();
                }
            }
            ::OleUninitialize();
        });
        other.join();
        EXPECT_EQ(seenThere, shared) << "the second instance uses the first one's set";
        EXPECT_EQ(countThere, 2);
        EXPECT_EQ(kvlink::ClassResources::InstanceCount(), 1);
        // Two instances have existed by now but only one load was added, so the second did not
        // load a set of its own.
        EXPECT_EQ(kvlink::ClassResources::LoadCount(), loadsBefore + 1);
        EXPECT_EQ(kvlink::ClassResources::Bitmap(222), shared) << "kept for the first";
    }
    EXPECT_EQ(kvlink::ClassResources::InstanceCount(), 0);
    EXPECT_EQ(kvlink::ClassResources::Bitmap(222), nullptr) << "freed with the last";
    EXPECT_EQ(kvlink::ClassResources::Menu(321), nullptr);
    {
        // With no instance left the set was freed, so a new control has to load it again: one load
        // for the first pair and one for this control make two.
        kvcom::com_ptr<kvlink::CKelvarinLinkController> again;
        ASSERT_EQ(Hr{S_OK}, Hr{kvlink::CKelvarinLinkController::Create(again)});
        EXPECT_EQ(kvlink::ClassResources::LoadCount(), loadsBefore + 2);
    }
    ::OleUninitialize();
}

} // namespace
