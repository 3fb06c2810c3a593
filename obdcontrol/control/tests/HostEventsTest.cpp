// The control's events to its host, fired on real connection points to a
// recording sink: each event with the contract's dispid and its argument.
#include "../HostEvents.h"

#include "kvcom/ComObject.h"
#include "kvcom/ComPtr.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace obdcontrol;

namespace {

// One recorded Invoke. An event without arguments leaves vt at VT_EMPTY and value at 0, so an
// expected Call describes those events in the same form as the ones that carry a value.
struct Call {
    DISPID id;
    UINT args;
    VARTYPE vt;
    LONG value;
};

class RecordingSink : public kvcom::ComObject<RecordingSink, IDispatch> {
public:
    std::vector<Call> calls;
    // One class answers for both event interfaces, so the same sink type can be advised on either
    // point. Both come down to IDispatch, because the events arrive through Invoke by dispid.
    HRESULT QueryExtraInterface(REFIID iid, void** out) {
        if (!IsEqualIID(iid, DIID_IObdControllerEvents) &&
            !IsEqualIID(iid, DIID_IVerticalToolbarEvents))
            return E_NOINTERFACE;
        *out = static_cast<IDispatch*>(this);
        // The pointer handed out needs a reference of its own, since the caller will release it
        // like any other queried interface.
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
        // Starts as a call without arguments; rgvarg is read only when there is exactly one, so an
        // empty argument list is never indexed.
        Call call{id, p->cArgs, VT_EMPTY, 0};
        if (p->cArgs == 1) {
            call.vt = p->rgvarg[0].vt;
            // A VT_BOOL fills only the 16-bit boolVal of the union, so reading lVal there would
            // pick up bytes the event did not set. VARIANT_TRUE is recorded as -1.
            call.value = call.vt == VT_BOOL ? p->rgvarg[0].boolVal : p->rgvarg[0].lVal;
        }
        calls.push_back(call);
        return S_OK;
    }
};

} // namespace

TEST(HostEvents, EachEventGoesToItsPointWithTheContractsDispidAndArgument) {
    kvcom::ConnectionPoint control(nullptr, DIID_IObdControllerEvents);
    kvcom::ConnectionPoint toolbar(nullptr, DIID_IVerticalToolbarEvents);
    kvcom::com_ptr<RecordingSink> controlSink, toolbarSink;
    ASSERT_EQ(RecordingSink::Create(controlSink), S_OK);
    ASSERT_EQ(RecordingSink::Create(toolbarSink), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(control.Advise(controlSink.get(), &cookie), S_OK);
    ASSERT_EQ(toolbar.Advise(toolbarSink.get(), &cookie), S_OK);
    CHostEvents events(control, toolbar);

    struct Case {
        const char* what;
        std::function<void()> fire;
        bool onToolbar;
        Call expected; // value: non-zero stands for any true flag
    } cases[] = {
        {"DataValid true", [&] { events.DataValid(true); }, false, {1, 1, VT_BOOL, 1}},
        {"DataValid false", [&] { events.DataValid(false); }, false, {1, 1, VT_BOOL, 0}},
        {"DataReady", [&] { events.DataReady(); }, false, {2, 0, VT_EMPTY, 0}},
        {"PrintReady true", [&] { events.PrintReady(true); }, false, {3, 1, VT_BOOL, 1}},
        {"ConnectionStatusChange",
         [&] { events.ConnectionStatusChange(VARIANT_TRUE); },
         false,
         {4, 1, VT_BOOL, 1}},
        {"ClearVehicleHistory", [&] { events.ClearVehicleHistory(); }, false, {5, 0, VT_EMPTY, 0}},
        {"ReadinessWarningStateChanged",
         [&] { events.ReadinessWarningStateChanged(false); },
         false,
         {6, 1, VT_BOOL, 0}},
        {"ToolbarStateChanged", [&] { events.ToolbarStateChanged(3); }, true, {1, 1, VT_I4, 3}},
    };
    for (const Case& c : cases) {
        // Both recorders are emptied before each event, otherwise the second row would already
        // find two calls on the control's sink.
        controlSink->calls.clear();
        toolbarSink->calls.clear();
        c.fire();
        const auto& got = c.onToolbar ? toolbarSink->calls : controlSink->calls;
        // The dispid alone does not tell the points apart: 1 is DataValid on the control's point
        // and ToolbarStateChanged on the toolbar's. So the sink that should stay silent is checked
        // as well.
        const auto& other = c.onToolbar ? controlSink->calls : toolbarSink->calls;
        // Stops the test here on a wrong count, because got[0] is read right below.
        ASSERT_EQ(got.size(), 1u) << c.what;
        EXPECT_TRUE(other.empty()) << c.what << ": not on the other point";
        EXPECT_EQ(got[0].id, c.expected.id) << c.what;
        EXPECT_EQ(got[0].args, c.expected.args) << c.what;
        EXPECT_EQ(got[0].vt, c.expected.vt) << c.what;
        // Flags are compared by truth, since a true one arrives as -1 while the row says 1. The
        // toolbar state has to match exactly, 3 against 3.
        if (c.expected.vt == VT_BOOL)
            EXPECT_EQ(got[0].value != 0, c.expected.value != 0) << c.what;
        else
            EXPECT_EQ(got[0].value, c.expected.value) << c.what;
    }
    control.Unadvise(1);
    toolbar.Unadvise(1);
}
