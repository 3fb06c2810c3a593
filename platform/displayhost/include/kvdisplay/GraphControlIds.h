// The outside graph control as the strip-chart windows and views drive it:
// its class and interface ids, and the dispids of the graph, its
// collections, axes, plots, cursors and annotations. A shop's own graph
// registered under these ids takes the place of our stand-in.
#pragma once

#include <windows.h>

namespace kvdisplay {

namespace graphctl {

// {B68DBFAB-16A0-11CE-80BF-0020AF31CEF9}
constexpr GUID kClsid = {
    0xB68DBFAB, 0x16A0, 0x11CE, {0x80, 0xBF, 0x00, 0x20, 0xAF, 0x31, 0xCE, 0xF9}};
constexpr GUID kDispatch = {
    0xB68DBFAC, 0x16A0, 0x11CE, {0x80, 0xBF, 0x00, 0x20, 0xAF, 0x31, 0xCE, 0xF9}};
constexpr GUID kEvents = {
    0xB68DBFAD, 0x16A0, 0x11CE, {0x80, 0xBF, 0x00, 0x20, 0xAF, 0x31, 0xCE, 0xF9}};

// Graph.
constexpr DISPID kPlotAreaColour = 1; // VT_I4
constexpr DISPID kFrameColour = 22;   // VT_I4
constexpr DISPID kDeepColours = 38;   // VT_I4
constexpr DISPID kPointsPerPlot = 6;  // VT_I4
constexpr DISPID kPlots = 10;         // collection
constexpr DISPID kAxes = 11;          // collection
constexpr DISPID kCursors = 15;       // collection
constexpr DISPID kAnnotations = 39;   // collection
constexpr DISPID kPicture = 23;       // method: picture object

// Collections: item by VT_I2 index from 1 (cursors also by name).
constexpr DISPID kItem = DISPID_VALUE;
constexpr DISPID kRemove = 257;
constexpr DISPID kAdd = 258;
constexpr DISPID kRemoveAll = 259;

// Axis.
constexpr DISPID kAxisRange = 14;       // method (low, high as VT_R8)
constexpr DISPID kAxisTicks = 10;       // tick object
constexpr DISPID kAxisLabelFormat = 11; // VT_BSTR
constexpr DISPID kAxisAutoScale = 9;    // VT_BOOL
constexpr DISPID kAxisLabels = 12;      // object
constexpr DISPID kAxisLabelColour = 5;  // of the labels object
constexpr DISPID kAxisTitle = 15;       // object
// Tick object: 13 and 14 the grid lines, 15 and 16 their colours.
constexpr DISPID kTickMajorGrid = 13;
constexpr DISPID kTickMinorGrid = 14;

// Plot.
constexpr DISPID kPlotMode = 4;       // VT_I2: 1 live, 2 review
constexpr DISPID kPlotYAxis = 13;     // VT_DISPATCH
constexpr DISPID kPlotColour = 14;    // VT_I4
constexpr DISPID kPlotStyle = 1;      // VT_I4
constexpr DISPID kPlotWidth = 2;      // VT_I4
constexpr DISPID kPlotShown = 11;     // VT_BOOL
constexpr DISPID kPlotClear = 19;     // method
constexpr DISPID kPlotSetPoints = 21; // method (x array, y array)
constexpr DISPID kPlotAppend = 23;    // method (x, y: arrays or scalars)

// Cursor.
constexpr DISPID kCursorX = 1; // VT_R8
constexpr DISPID kCursorY = 2; // VT_R8
constexpr DISPID kCursorName = 10;
constexpr DISPID kCursorMoveTo = 11; // method (x, y as VT_R8)

// Annotation: prepared by 10, its caption object 6 (6 placement code, 8
// anchor method, 1 text).
constexpr DISPID kAnnotationPrepare = 10;
constexpr DISPID kAnnotationCaption = 6;
constexpr DISPID kCaptionText = 1;
constexpr DISPID kCaptionPlacement = 6;
constexpr DISPID kCaptionAnchor = 8;
constexpr DISPID kCaptionStyle = 4; // VT_I4
constexpr DISPID kCaptionFont = 5;  // the caption's font (2 its size as VT_CY)

// Events: a cursor dragged (index, x, y by reference), and the mouse-up.
constexpr DISPID kCursorMoved = 1;

} // namespace graphctl

} // namespace kvdisplay
