// CObdDataEventSink: the control's sink for the OBD data server's
// IJ1979DataEvents. Events arrive on the data server's worker thread; most
// become private messages posted to the control's window, the result events
// of value requests are fetched on the spot through the result fetcher.
#pragma once

#include "kvatlwin/EventSink.h"

class CObdController;

class CObdDataEventSink : public kvatl::DispEventSink {
public:
    static constexpr UINT kSinkId = 104;
    explicit CObdDataEventSink(CObdController& owner);

private:
    void Post(UINT msg, WPARAM wParam, LPARAM lParam = 0);
    CObdController& owner_;
};
