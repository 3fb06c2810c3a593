#include "CommEvents.h"

#include <windows.h>
#include <oaidl.h>

#include "kvcom/Bstr.h"
#include "kvcom/ConnectionPoint.h"

#include <vector>

namespace qm8800 {

void CProxyIJ1979CommEvents::Attach(kvcom::ConnectionPoint* point) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_point = point;
}

void CProxyIJ1979CommEvents::Fire(DISPID id, VARIANT* args, UINT count) {
    std::vector<kvcom::com_ptr<IUnknown>> sinks;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        if (!m_point)
            return;
        try {
            sinks = m_point->snapshot();
        } catch (...) {
            return;
        }
    }
    // DISPPARAMS hold the arguments last first.
    VARIANT reversed[2];
    for (UINT i = 0; i < count; ++i)
        reversed[i] = args[count - 1 - i];
    DISPPARAMS params{count ? reversed : nullptr, nullptr, count, 0};
    for (auto& sink : sinks) {
        if (!sink)
            continue;
        // The sink was advised for the dispinterface: its pointer is an IDispatch.
        auto* dispatch = static_cast<IDispatch*>(sink.get());
        dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                         nullptr, nullptr);
    }
}

void CProxyIJ1979CommEvents::FireResult(EventDispid id, EnumResult result) {
    VARIANT arg;
    arg.vt = VT_I4;
    arg.lVal = result;
    Fire(id, &arg, 1);
}

void CProxyIJ1979CommEvents::Fire_OnCommStatusMessage(const std::wstring& message) {
    kvcom::Bstr text(std::wstring_view{message});
    VARIANT arg;
    arg.vt = VT_BSTR;
    arg.bstrVal = text.get();
    Fire(kDispOnCommStatusMessage, &arg, 1);
}

void CProxyIJ1979CommEvents::Fire_OnCancelCompleted() {
    Fire(kDispOnCancelCompleted, nullptr, 0);
}

void CProxyIJ1979CommEvents::Fire_OnNewECU(std::uint32_t ecu_id) {
    VARIANT arg;
    arg.vt = VT_I4;
    arg.lVal = static_cast<LONG>(ecu_id);
    Fire(kDispOnNewECU, &arg, 1);
}

void CProxyIJ1979CommEvents::Fire_OnRequestFreezeFramePIDs(std::uint8_t frame, EnumResult r) {
    VARIANT args[2];
    args[0].vt = args[1].vt = VT_I4;
    args[0].lVal = frame;
    args[1].lVal = r;
    Fire(kDispOnRequestFreezeFramePIDs, args, 2);
}

void CProxyIJ1979CommEvents::Fire_OnRequestFreezeFramePIDValues(std::uint8_t frame, EnumResult r) {
    VARIANT args[2];
    args[0].vt = args[1].vt = VT_I4;
    args[0].lVal = frame;
    args[1].lVal = r;
    Fire(kDispOnRequestFreezeFramePIDValues, args, 2);
}

} // namespace qm8800
