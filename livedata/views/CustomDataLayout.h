// The place templates of the custom data view: which template a slot list
// gets by its counts of line graphs, bar graphs and digital meters, the
// places of each template in an area, and the place each slot takes.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kvlink {

// Place kinds: a slot of display type 1 (bar), 4 (digital) or 5 (line)
// prefers a place of its own kind; every other slot takes the next "any".
enum PlaceKind : long { kPlaceAny = 0, kPlaceBar = 1, kPlaceDigital = 4, kPlaceLine = 5 };

struct SlotPlace {
    RECT Rect;
    long Kind;
};

struct SlotCounts {
    long Slots = 0, Lines = 0, Bars = 0, Digitals = 0;
};
SlotCounts CountSlots(const std::vector<long>& displayTypes);

// "1A" … "6K"; empty for no slots or more than six.
std::string ChoosePlaceTemplate(const SlotCounts& counts);
// The template's places over the area, in place order.
std::vector<SlotPlace> FillPlaceTemplate(const std::string& name, const RECT& area,
                                         const SlotCounts& counts);
// The place index of each slot (by its display type, in list order); -1
// for a slot left without one.
std::vector<long> AssignPlaces(const std::vector<SlotPlace>& places,
                               const std::vector<long>& displayTypes);

} // namespace kvlink
