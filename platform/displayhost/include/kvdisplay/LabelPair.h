// Two outside value-label controls showing a two-state value, one lit: the
// layout of the pair in a window (stacked with a caption column at the
// left, or side by side), each label's set-up, texts and state, and the
// caption running upward.
#pragma once

#include <windows.h>
#include <oaidl.h>

namespace kvdisplay {

// Child ids of the label controls' host windows are the caller's.
struct LabelPairLayout {
    RECT caption; // empty side by side
    RECT first;
    RECT second;
};
// Stacked: a caption column of a fifth of the width, the labels above and
// below the middle; side by side: left and right of the centre line. Each
// label keeps at most 100 x 100 pixels next to the middle.
LabelPairLayout LayOutLabelPair(const RECT& area, bool stacked);

// Style 17, lit colour 0x80FFFF, dark 0xFFFFFF, look 3.
HRESULT SetUpLabel(IDispatch* label);
// The text shown in either state.
HRESULT PutLabelText(IDispatch* label, const wchar_t* text);
// Lights the first label and darkens the second, or the reverse.
HRESULT LightLabels(IDispatch* first, IDispatch* second, bool firstLit);

// Bold Arial -16 at escapement 900, running bottom to top. The caller deletes it.
HFONT CreateCaptionFont();
// The caption centred on one line in box, transparent, in colour.
void DrawCaption(HDC dc, const RECT& box, const wchar_t* text, COLORREF colour, HFONT font);

} // namespace kvdisplay
