// What the Corvel retrievals share under the task dialog: the opening texts,
// and handing the query's further ROs one by one to the browser view.
#pragma once

#include "TaskInProgressDlg.h"

#include <windows.h>

#include <atomic>
#include <functional>

// The dialog's texts before the query runs; nothing without a dialog.
void ShowRetrievalStart(CTaskInProgressDlg* dialog);

// Sends each RO `next` gives (0: none left) to `target` as
// WM_KV_CORVEL_RO_FOUND until none is left or the dialog asks to stop, with
// the count of rows `received` against `total` shown as often as a person can
// read it and always last; ends with WM_KV_CORVEL_RO_LIST_DONE.
void StreamROs(HWND target, CTaskInProgressDlg* dialog, const std::function<long()>& next,
               const std::atomic<int>& received, const std::atomic<int>& total);
