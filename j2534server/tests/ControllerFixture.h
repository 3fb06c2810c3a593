/*
 * Gives each test a fresh in-process controller and the means to watch its events. SetUp enters
 * the apartment, creates the object and asks it for its second interface; TearDown undoes this in
 * reverse. Advise connects a recorder and stores its cookie, which Unadvise later hands back.
 */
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

// Turns "/tmp/a.dll" into "Z:\tmp\a.dll". Characters are widened one by one, so the path should be
// plain ASCII.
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
                                   reinterpret_cast<void**>(m_comm.put())),
                  S_OK);
        ASSERT_EQ(m_comm->QueryInterface(IID_IJ1979Comm, reinterpret_cast<void**>(m_j1979.put())),
                  S_OK);
    }
    void TearDown() override {
        Unadvise();
        m_j1979.reset();
        m_comm.reset();
        // Comes last because interface pointers must be released before COM is shut down on the
        // thread.
        CoUninitialize();
    }
    void Advise(EventRecorder& sink) {
        kvcom::com_ptr<IConnectionPointContainer> container;
        ASSERT_EQ(m_comm->QueryInterface(IID_IConnectionPointContainer,
                                         reinterpret_cast<void**>(container.put())),
                  S_OK);
        ASSERT_EQ(container->FindConnectionPoint(DIID_IJ1979CommEvents, m_point.put()), S_OK);
        DWORD cookie = 0;
        ASSERT_EQ(m_point->Advise(&sink, &cookie), S_OK);
        m_cookies.push_back(cookie);
    }
    void Unadvise() {
        // The cookies need m_point, so it is reset only after the loop. A second call finds no
        // cookies and does nothing, which lets a test unadvise early.
        for (DWORD cookie : m_cookies)
            m_point->Unadvise(cookie);
        m_cookies.clear();
        m_point.reset();
    }
    void SetPath(const std::wstring& path) {
        kvcom::Bstr text(path.c_str());
        ASSERT_EQ(m_comm->put_J2534DLLPath(text.get()), S_OK);
    }

    // Sinks live as long as the fixture, past the test's Unadvise.
    EventRecorder m_sink{DIID_IJ1979CommEvents};
    EventRecorder m_sink2{DIID_IJ1979CommEvents};
    kvcom::com_ptr<IQM8800Comm> m_comm;
    kvcom::com_ptr<IJ1979Comm> m_j1979;
    kvcom::com_ptr<IConnectionPoint> m_point;
    std::vector<DWORD> m_cookies;
};

} // namespace qm8800::testing
