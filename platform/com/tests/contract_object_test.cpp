// The test component takes part in the host/control contract as a view
// control does: IVerticalToolbar reached by vtable and by name (its type
// information comes from the contract library the DLL embeds), and the tool
// bar event through its own connection point.
#include "kvcom/ComObject.h"
#include "kvcom/ComPtr.h"
#include "kvcom/Variant.h"
#include "kvcomtest.h"

#include "TestSupport.h"

#include <ocidl.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using kvcom::com_ptr;
using kvcomtest::Hr;

// Records each event as its dispid with the arguments flattened to text, so a test can compare
// plain values afterwards. Advise receives identity() of this object and then has to find the
// event interface on it, which QueryExtraInterface answers.
class ToolbarSink : public kvcom::ComObject<ToolbarSink, IDispatch> {
public:
    std::vector<std::pair<DISPID, std::wstring>> calls;
    // A dispinterface adds no vtable of its own: its events arrive through IDispatch::Invoke. The
    // event IID is therefore answered with the plain IDispatch pointer.
    HRESULT QueryExtraInterface(REFIID iid, void** out) {
        if (!IsEqualIID(iid, DIID_IVerticalToolbarEvents))
            return E_NOINTERFACE;
        *out = static_cast<IDispatch*>(this);
        // The pointer handed out carries a reference that the caller releases; without this AddRef
        // that release would take one belonging to somebody else.
        AddRef();
        return S_OK;
    }
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        std::wstring args;
        // Reads lVal whatever vt says, so the text has meaning for VT_I4 arguments. A single long
        // of 1 becomes "3:1", 3 being VT_I4. Several arguments would appear last first, the order
        // of rgvarg.
        for (UINT i = 0; i < p->cArgs; ++i)
            args += std::to_wstring(p->rgvarg[i].vt) + L":" + std::to_wstring(p->rgvarg[i].lVal);
        calls.emplace_back(id, args);
        return S_OK;
    }
};

class ContractObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Hr{S_OK}, Hr{m_com.status()});
        ASSERT_EQ(Hr{S_OK}, Hr{m_object.create_instance(L"KvComTest.TestObject")});
        m_toolbar = m_object.query<IVerticalToolbar>();
        ASSERT_TRUE(m_toolbar);
    }
    // Declared first and so destroyed last: the interface pointers below are released while COM is
    // still initialised.
    kvcomtest::ComScope m_com;
    com_ptr<ITestObject> m_object;
    com_ptr<IVerticalToolbar> m_toolbar;
};

TEST_F(ContractObjectTest, ContractDualAnswersByNameFromTheEmbeddedLibrary) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"SetState")};
    DISPID id = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{m_toolbar->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id)});
    EXPECT_EQ(2, id);
    VARIANT arg;
    arg.vt = VT_I4;
    arg.lVal = 1;
    DISPPARAMS params{&arg, nullptr, 1, 0};
    kvcom::Variant result;
    // Sets the state late-bound and reads it back below through the vtable, which shows that both
    // routes reach the same object state.
    ASSERT_EQ(Hr{S_OK}, Hr{m_toolbar->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                             &params, result.put(), nullptr, nullptr)});
    LONG state = -1;
    ASSERT_EQ(Hr{S_OK}, Hr{m_toolbar->GetState(&state)});
    EXPECT_EQ(1, state);
    EXPECT_EQ(Hr{E_POINTER}, Hr{m_toolbar->GetState(nullptr)});
    // IVerticalToolbar derives from IDispatch too, so the object has more than one candidate.
    // Asking for IDispatch must give the one inside ITestObject.
    EXPECT_EQ(m_object.query<IDispatch>().get(), static_cast<IDispatch*>(m_object.get()))
        << "the object's IDispatch stays its own dual's";
}

TEST_F(ContractObjectTest, ToolbarEventGoesToItsOwnPointAndSetStateFiresNothing) {
    auto container = m_object.query<IConnectionPointContainer>();
    com_ptr<IConnectionPoint> point;
    ASSERT_EQ(Hr{S_OK},
              Hr{container->FindConnectionPoint(DIID_IVerticalToolbarEvents, point.put())});
    com_ptr<ToolbarSink> sink;
    ASSERT_EQ(Hr{S_OK}, Hr{ToolbarSink::Create(sink)});
    DWORD cookie = 0;
    ASSERT_EQ(Hr{S_OK}, Hr{point->Advise(sink->identity(), &cookie)});

    // With the sink already advised, a state set by the host stays silent, while
    // UserSetsToolbar(1) yields exactly one event.
    ASSERT_EQ(Hr{S_OK}, Hr{m_toolbar->SetState(0)});
    EXPECT_TRUE(sink->calls.empty());
    ASSERT_EQ(Hr{S_OK}, Hr{m_object->UserSetsToolbar(1)});
    ASSERT_EQ(1u, sink->calls.size());
    EXPECT_EQ(1, sink->calls[0].first);
    EXPECT_EQ(L"3:1", sink->calls[0].second) << "one VT_I4 argument";
    // A refused state must not fire either, so the count below is still 1.
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{m_object->UserSetsToolbar(3)});
    EXPECT_EQ(1u, sink->calls.size());
    EXPECT_EQ(Hr{S_OK}, Hr{point->Unadvise(cookie)});
}

} // namespace
