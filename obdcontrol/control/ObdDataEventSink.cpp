#include "ObdDataEventSink.h"

#include "ObdController.h"
#include "ObdControlIds.h"
#include "Vehilink.h"

#include "obdshared/FormatHelpers.h"

namespace {
// {46D4D725-1A18-4F1D-ADA1-DD946454AC3C}: the data server's type library.
constexpr GUID kDataServerLibid = {
    0x46D4D725, 0x1A18, 0x4F1D, {0xAD, 0xA1, 0xDD, 0x94, 0x64, 0x54, 0xAC, 0x3C}};

std::uint32_t Normalized(long code) {
    return NormalizeDataResult(static_cast<std::uint32_t>(code));
}
} // namespace

CObdDataEventSink::CObdDataEventSink(CObdController& owner)
    : DispEventSink(kSinkId, DIID_IJ1979DataEvents, kDataServerLibid, 1, 0), owner_(owner) {
    auto post = [this](UINT msg) {
        return [this, msg](long code) { Post(msg, static_cast<WPARAM>(code)); };
    };
    On(0x3, post(WM_OBD_END_SEQUENCE));
    On(0x1F, post(WM_OBD_REQUEST_CONNECT));
    On(0x20, post(WM_OBD_REQUEST_DISCONNECT));
    On(0x1, post(WM_OBD_COMM_STATUS));
    On(0x2, [this](BSTR text) { owner_.ShowCommStatusMessage(text); });
    On(0x4, [this](unsigned long ecu) { Post(WM_OBD_NEW_ECU, ecu); });
    On(0x1E, post(WM_OBD_REQUEST_ECUS));
    On(0x5, post(WM_OBD_CURRENT_DDPS));
    On(0x6, [this](long code) { owner_.OnCurrentDataResult(Normalized(code)); });
    On(0x7, [this](long frame, long code) {
        Post(WM_OBD_FREEZE_DDPS, static_cast<WPARAM>(code), static_cast<LPARAM>(frame));
    });
    On(0x8, [this](long frame, long code) {
        owner_.OnFreezeFrameDataResult(static_cast<std::uint32_t>(frame), Normalized(code));
    });
    On(0x9, [this](long code) { owner_.OnDtcsResult(3, Normalized(code)); });
    On(0xA, post(WM_OBD_CLEAR_DONE));
    On(0xF, [this](long code) { owner_.OnDtcsResult(7, Normalized(code)); });
    On(0xB, post(WM_OBD_O2_TIDS));
    On(0xC, [this](long code) { owner_.OnO2SensorTestResultsResult(Normalized(code)); });
    On(0xD, post(WM_OBD_MONITOR_TIDS));
    On(0xE, [this](long code) { owner_.OnObdMonitorResultsResult(Normalized(code)); });
    On(0x10, post(WM_OBD_CONTROL_TIDS));
    On(0x11, post(WM_OBD_CONTROL_DONE));
    On(0x12, post(WM_OBD_INFO_TYPES));
    On(0x13,
       [this](long code) { owner_.OnRequestInfoValuesResult(static_cast<std::uint32_t>(code)); });
    On(0x14, [this]() { Post(WM_OBD_CANCEL_DONE, 0); });
}

void CObdDataEventSink::Post(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Without a window the event is lost, as nobody could act on it.
    HWND window = owner_.Window();
    if (window)
        ::PostMessageW(window, msg, wParam, lParam);
}
