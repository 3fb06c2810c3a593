#include "VciKeypadKeys.h"

namespace scan {
namespace {

constexpr KeyWindowSpec kWindows[kKeyWindowCount] = {
    {0, 127, false, 473, {{{32, 504}, {133, 486}, {2, 18}}}},
    {1, 117, false, 446, {{{32, 447}, {63, 321}, {2, 73}}}},
    {2, 118, false, 464, {{{101, 446}, {134, 321}, {2, 130}}}},
    {3, 119, false, 461, {{{170, 445}, {201, 321}, {2, 186}}}},
    {4, 120, false, 431, {{{32, 387}, {64, 377}, {2, 240}}}},
    {5, 121, false, 428, {{{100, 389}, {132, 377}, {3, 296}}}},
    {6, 122, false, 458, {{{171, 388}, {201, 376}, {3, 351}}}},
    {7, 123, false, 455, {{{33, 330}, {63, 431}, {3, 405}}}},
    {8, 124, false, 416, {{{101, 330}, {133, 431}, {3, 460}}}},
    {9, 125, false, 440, {{{170, 330}, {202, 431}, {4, 514}}}},
    {kStarKey, 126, false, 410, {{{170, 504}, {63, 487}, {93, 438}}}},
    {kHashKey, 128, false, 0, {}},
    {kLeftKey, 109, true, 437, {{{59, 49}, {59, 49}, {84, 74}}}},
    {kRightKey, 110, true, 452, {{{186, 49}, {186, 49}, {208, 74}}}},
    {kUpKey, 111, true, 467, {{{59, 49}, {59, 49}, {84, 75}}}},
    {kDownKey, 112, true, 413, {{{59, 171}, {59, 171}, {84, 200}}}},
    {kYesKey, 104, false, 470, {{{19, 259}, {19, 259}, {90, 380}}}},
    {kNoKey, 107, false, 443, {{{214, 263}, {214, 263}, {194, 380}}}},
    {kEnterKey, 108, true, 419, {{{133, 121}, {133, 121}, {156, 151}}}},
    {kEnterKey, 133, false, 422, {{{238, 446}, {201, 486}, {161, 438}}}},
    {kHelpKey, 113, false, 434, {{{236, 331}, {64, 546}, {89, 490}}}},
    {kRcvKey, 114, false, 449, {{{131, 257}, {131, 257}, {157, 302}}}},
    {kHiddenKey, 115, false, 0, {}},
    {kExitKey, 116, false, 425, {{{237, 387}, {157, 546}, {194, 491}}}},
};

// Regions of the keyboard and phone faces, then of the vertical face.
constexpr POINT kLeft[2][6] = {{{34, 31}, {4, 63}, {4, 144}, {34, 176}, {85, 124}, {85, 82}},
                               {{32, 36}, {3, 71}, {3, 148}, {31, 180}, {82, 127}, {82, 87}}};
constexpr POINT kRight[2][6] = {{{50, 31}, {82, 70}, {82, 140}, {50, 175}, {0, 124}, {0, 82}},
                                {{49, 37}, {82, 78}, {82, 143}, {51, 180}, {0, 128}, {0, 86}}};
constexpr POINT kUp[2][6] = {{{34, 31}, {72, 3}, {146, 3}, {178, 33}, {127, 82}, {85, 82}},
                             {{31, 35}, {71, 6}, {145, 6}, {174, 36}, {124, 86}, {82, 86}}};
constexpr POINT kDown[2][6] = {{{33, 53}, {78, 83}, {140, 83}, {178, 51}, {128, 0}, {85, 0}},
                               {{31, 53}, {72, 85}, {135, 85}, {175, 54}, {124, 2}, {82, 2}}};
constexpr POINT kEnter[8] = {{30, 0},  {51, 10}, {63, 31}, {52, 52},
                             {32, 62}, {8, 53},  {0, 30},  {7, 7}};

} // namespace

std::span<const KeyWindowSpec> KeyWindows() {
    return kWindows;
}

KeyBitmaps KeyBitmapsFor(int normal, int option) {
    if (option == 0)
        return {normal, normal - 2, normal - 1};
    if (option == 1)
        return {normal + 133, normal + 131, normal + 132};
    // The vertical face (and any other option) has its own * and down arrow.
    if (normal == kWindows[kStarKey].normalBitmap)
        return {476, 474, 475};
    if (normal == kWindows[kDownKey].normalBitmap)
        return {480, 477, 478};
    return {normal + 67, normal + 65, normal + 66};
}

std::span<const POINT> KeyRegion(int window, int option) {
    const int set = option == 0 || option == 1 ? 0 : 1;
    switch (window) {
    case kLeftKey:
        return kLeft[set];
    case kRightKey:
        return kRight[set];
    case kUpKey:
        return kUp[set];
    case kDownKey:
        return kDown[set];
    case kCentreEnterWindow:
        return kEnter;
    default:
        return {};
    }
}

int KeypadFaceBitmap(int option) {
    return option == 0 ? 607 : option == 1 ? 608 : 609;
}

} // namespace scan
