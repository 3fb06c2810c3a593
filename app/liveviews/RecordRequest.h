// One request of the main thread to a record item thread and its answer.
// Both threads hold it, so a thread that answers after the main thread gave
// up still writes into live memory; each request has its own event.
#pragma once

#include "kvui/kvui.h"

#include "kvcom/UniqueHandle.h"
#include "kvcom/Variant.h"

#include <memory>
#include <string>

struct CRecordRequest {
    CRecordRequest() : done(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

    kvcom::unique_handle done; // set by the record thread when it has answered
    HRESULT hr = S_OK;
    CString errorText; // the control's failure as the user is told it

    // Printing (in the device context's own coordinates).
    HDC dc = nullptr;
    int page = 0;
    int sectionFlag = 0;
    RECT rect{};
    bool morePages = false;
    int bottomReached = 0;

    // Export: the format asked for and the control's answer.
    long format = 0;
    kvcom::unique_variant data;

    // Save: the control's state as written, for the main thread to store.
    bool saved = false;
    std::string bytes;

    // Show or hide, and the note read from the control.
    BOOL show = FALSE;
    CString note;
};

using RecordRequestPtr = std::shared_ptr<CRecordRequest>;
