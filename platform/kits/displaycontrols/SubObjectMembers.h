// What each kind of object the controls hand out declares, as a control's
// own objects answer through their type information: a dispid it does not
// declare, or declares for another kind of call, is not found; arguments are
// counted and converted to their declared types.
#pragma once

#include "DeclaredMembers.h"

#include <oaidl.h>

#include <cstddef>

namespace kvkit {

// The kinds of object the controls hand out.
enum class ObjectRole {
    Font,        // stock font: 2 size, 3 bold
    Pointer,     // meter pointer: 0 value, 7 visible, 9 colour, style numbers,
                 // -514 the user may drag it (bar)
    BarPart,     // the bar's own sub-object: style numbers
    BarLabel,    // bar annotation: 1 text, 2 its place on the scale, 9 colour
    Scale,       // bar and gauge scale: 14 (low, high), sub-objects 12 and 10
    ScaleTicks,  // scale sub-object 12
    ScaleLabels, // scale sub-object 10
    Axis,        // graph axis: 14 (low, high), tick object 10, sub-objects 12 and 15
    AxisTicks,   // axis tick and grid object 10
    AxisLabels,  // axis sub-object 12
    AxisTitle,   // axis sub-object 15
    Plot,        // graph plot: 19 clear, 23 append, 21 replace all points
    Cursor,      // graph cursor: 1 and 2 positions as VT_R8
    Annotation,  // graph annotation: 10 prepares it, caption object 6
    Caption,     // annotation caption: 8 (x, y) anchor
    Collection,  // items by 0, 257 removes one, 258 adds one, 259 removes all
};

enum class MemberKind : unsigned char {
    Value,  // property get and put of one typed value
    Object, // property get of a sub-object, read-only
    Method, // a call; a property get without arguments reads back the
            // arguments of the last call (what the tests inspect)
    Item,   // a call or a property get with the arguments (a collection's item)
};

struct MemberSpec {
    DISPID id;
    MemberKind kind;
    VARTYPE types[2]; // the value's type, or the arguments' types
    unsigned char count;
};

// The declared members of one kind of object.
struct MemberTable {
    const MemberSpec* members;
    std::size_t size;
};
MemberTable MembersOf(ObjectRole role);

// The shape of member id for a call with these flags.
MemberShape ShapeOf(const MemberTable& table, DISPID id, WORD flags);

} // namespace kvkit
