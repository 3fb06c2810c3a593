// The record control whose records a test scripts through the contract
// double (export texts, call logs, hanging or failing calls): the double's
// image viewer entry, one of the program's own record controls. The real
// live-data control holds its own class id and reads only its own stream.
#pragma once

inline constexpr wchar_t kScriptedRecordProgId[] = L"KvImageViewer.ImageViewerCtrl";
inline constexpr char kScriptedRecordProgIdA[] = "KvImageViewer.ImageViewerCtrl";
