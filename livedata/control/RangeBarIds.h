// The outside bar control as the parameter range dialog drives it: its class
// id as text, its dispatch and event interfaces, the type library the event
// sink takes its types from, and the dispids of the dialog's calls. A shop's
// own kit registered under these ids takes the place of ours.
#pragma once

#include <windows.h>
#include <oaidl.h>
#include <olectl.h>

namespace kvlink::rangebar {

constexpr wchar_t kClsidText[] = L"{D940E4C8-6079-11CE-88CB-0020AF6845F6}";
constexpr GUID kDispatch = {
    0xD940E4C9, 0x6079, 0x11CE, {0x88, 0xCB, 0x00, 0x20, 0xAF, 0x68, 0x45, 0xF6}};
constexpr GUID kEvents = {
    0xD940E4CA, 0x6079, 0x11CE, {0x88, 0xCB, 0x00, 0x20, 0xAF, 0x68, 0x45, 0xF6}};
constexpr GUID kLibId = {
    0xD940E4E4, 0x6079, 0x11CE, {0x88, 0xCB, 0x00, 0x20, 0xAF, 0x68, 0x45, 0xF6}};
constexpr WORD kLibMajor = 1, kLibMinor = 6;

constexpr DISPID kLook = 267; // method (VT_I4): 11 above 15 bits per pixel, else 9
constexpr long kLookDeep = 11, kLookShallow = 9;
constexpr DISPID kScale = 258;         // property get: the scale object
constexpr DISPID kScaleRange = 14;     // scale method (low, high as VT_R8)
constexpr DISPID kPointers = 260;      // property get: the pointer collection
constexpr DISPID kAnnotations = 262;   // property get: the annotation collection
constexpr DISPID kItem = DISPID_VALUE; // collection item by index (VT_R8 from 1.0)
constexpr DISPID kAdd = 258;           // collection: adds an item and returns it
// Pointer.
constexpr DISPID kPointerValue = 0;
constexpr DISPID kPointerStyle = 6; // 3: a marker line
constexpr long kMarkerStyle = 3;
constexpr DISPID kPointerColour = 9;
constexpr DISPID kPointerMovable = DISPID_ENABLED; // VT_BOOL: the user may drag it
// Annotation.
constexpr DISPID kAnnotationText = 1;
constexpr DISPID kAnnotationPlace = 2; // VT_R8 on the scale
// Event: a pointer was dragged (its number from 1, VT_I2).
constexpr DISPID kPointerMoved = 1;

} // namespace kvlink::rangebar
