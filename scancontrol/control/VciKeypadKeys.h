// The keypad's key windows: for each its key index, window id, shape, its
// picture on the keyboard face and where it sits on each of the three faces.
#pragma once

#include <windows.h>

#include <array>
#include <span>

namespace scan {

inline constexpr int kKeyCount = 23;
inline constexpr int kKeyWindowCount = 24; // key 18 has two windows
inline constexpr int kStarKey = 10;
inline constexpr int kHashKey = 11;
inline constexpr int kLeftKey = 12;
inline constexpr int kRightKey = 13;
inline constexpr int kUpKey = 14;
inline constexpr int kDownKey = 15;
inline constexpr int kYesKey = 16;
inline constexpr int kNoKey = 17;
inline constexpr int kEnterKey = 18;
inline constexpr int kHelpKey = 19;
inline constexpr int kRcvKey = 20;
inline constexpr int kHiddenKey = 21;
inline constexpr int kExitKey = 22;
// Windows 0 to 23 in this order; the centre ENTER is window 18, the tall one 19.
inline constexpr int kCentreEnterWindow = 18;

struct KeyWindowSpec {
    int key;
    int id;
    bool region;
    int normalBitmap;            // on the keyboard face; 0: never shown
    std::array<POINT, 3> offset; // keyboard, phone, vertical
};

std::span<const KeyWindowSpec> KeyWindows();

// The normal, pressed and hover pictures of a shown key on a face.
struct KeyBitmaps {
    int normal, pressed, hover;
};
KeyBitmaps KeyBitmapsFor(int keyboardNormal, int option);

// The polygon a region key is clipped to on a face (empty for other keys).
std::span<const POINT> KeyRegion(int window, int option);

// The face's bitmap for a keypad option.
int KeypadFaceBitmap(int option);

} // namespace scan
