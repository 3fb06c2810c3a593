// The outside bar control as the parameter range dialog drives it: its class
// id as text, its dispatch and event interfaces, the type library the event
// sink takes its types from, and the dispids of the dialog's calls. A shop's
// own kit registered under these ids takes the place of ours.
#pragma once

#include "kvdisplay/DisplayControlIds.h"

#include <windows.h>
#include <oaidl.h>
#include <olectl.h>

namespace kvlink::rangebar {

// The ids every view hosting the bar shares.
constexpr const GUID& kClsid = kvdisplay::kBarClsid;
constexpr const GUID& kDispatch = kvdisplay::kBarDispatch;
constexpr const GUID& kEvents = kvdisplay::kBarEvents;
constexpr const GUID& kLibId = kvdisplay::kLibId;
constexpr WORD kLibMajor = kvdisplay::kLibMajor, kLibMinor = kvdisplay::kLibMinor;
constexpr DISPID kLook = kvdisplay::kMeterLook; // 11 above 15 bits per pixel, else 9
constexpr long kLookDeep = 11, kLookShallow = 9;
constexpr DISPID kScale = kvdisplay::kMeterScale;
constexpr DISPID kScaleRange = kvdisplay::kScaleRange;
constexpr DISPID kPointers = kvdisplay::kMeterPointers;
constexpr DISPID kItem = kvdisplay::kPointerItem; // collection item by index (VT_R8 from 1.0)
constexpr DISPID kAdd = kvdisplay::kPointerAdd;   // collection: adds an item and returns it
constexpr DISPID kPointerValue = kvdisplay::kPointerValue;
constexpr DISPID kPointerColour = kvdisplay::kPointerColour;

// What only the range dialog uses.
constexpr DISPID kAnnotations = 262; // property get: the annotation collection
constexpr DISPID kPointerStyle = 6;  // 3: a marker line
constexpr long kMarkerStyle = 3;
constexpr DISPID kPointerMovable = DISPID_ENABLED; // VT_BOOL: the user may drag it
// Annotation.
constexpr DISPID kAnnotationText = 1;
constexpr DISPID kAnnotationPlace = 2; // VT_R8 on the scale
// Event: a pointer was dragged (its number from 1, VT_I2).
constexpr DISPID kPointerMoved = 1;

} // namespace kvlink::rangebar
