#pragma once
// A QM8800Controller created by ProgID in a single-threaded apartment.
#include "QM8800Comm.h"

#include "EventRecorder.h"

#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"

#include <gtest/gtest.h>
#include <ocidl.h>

#include <string>

namespace qm8800::testing {

// The description of the thread's error information, taken (and cleared).
inline std::wstring TakeErrorText() {
    kvcom::com_ptr<IErrorInfo> info;
    if (GetErrorInfo(0, info.put()) != S_OK || !info)
        return L"<none>";
    kvcom::Bstr text;
    info->GetDescription(text.put());
    return text.get() ? text.str() : L"";
}

inline std::wstring WindowsPath(std::string unix_path) {
    for (char& c : unix_path)
        if (c == '/')
            c = '\\';
    return L"Z:" + std::wstring(unix_path.begin(), unix_path.end());
}

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromProgID(L"QM8800Comm.QM8800Controller", &clsid), S_OK);
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IQM8800Comm,
                                   reinterpret_cast<void**>(comm_.put())),
                  S_OK);
        ASSERT_EQ(comm_->QueryInterface(IID_IJ1979Comm, reinterpret_cast<void**>(j1979_.put())),
                  S_OK);
    }
    void TearDown() override {
        Unadvise();
        j1979_.reset();
        comm_.reset();
        CoUninitialize();
    }
    void Advise(EventRecorder& sink) {
        kvcom::com_ptr<IConnectionPointContainer> container;
        ASSERT_EQ(comm_->QueryInterface(IID_IConnectionPointContainer,
                                        reinterpret_cast<void**>(container.put())),
                  S_OK);
        ASSERT_EQ(container->FindConnectionPoint(DIID_IJ1979CommEvents, point_.put()), S_OK);
        DWORD cookie = 0;
        ASSERT_EQ(point_->Advise(&sink, &cookie), S_OK);
        cookies_.push_back(cookie);
    }
    void Unadvise() {
        for (DWORD cookie : cookies_)
            point_->Unadvise(cookie);
        cookies_.clear();
        point_.reset();
    }
    void SetPath(const std::wstring& path) {
        kvcom::Bstr text(path.c_str());
        ASSERT_EQ(comm_->put_J2534DLLPath(text.get()), S_OK);
    }

    // Sinks live as long as the fixture, past the test's Unadvise.
    EventRecorder sink_{DIID_IJ1979CommEvents};
    EventRecorder sink2_{DIID_IJ1979CommEvents};
    kvcom::com_ptr<IQM8800Comm> comm_;
    kvcom::com_ptr<IJ1979Comm> j1979_;
    kvcom::com_ptr<IConnectionPoint> point_;
    std::vector<DWORD> cookies_;
};

} // namespace qm8800::testing
