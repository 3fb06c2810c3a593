/*
 * Declares for each object role which dispids exist, how each may be accessed and what argument
 * types it takes. MembersOf picks the role's table and ShapeOf looks one call up in it;
 * BagDispatch checks the arguments against that shape before the property bag sees them. The
 * tables are constant data shared by all objects of a role, so a new member has to be declared
 * here before Invoke can reach it.
 */
#include "SubObjectMembers.h"

#include <olectl.h>

namespace kvkit {

namespace {

// The type is the one for a put; a get takes no argument, which ShapeOf decides without reading
// the count.
constexpr MemberSpec Value(DISPID id, VARTYPE vt) {
    return {id, MemberKind::Value, {vt, VT_EMPTY}, 1};
}
// A sub-object can be read but not replaced, as ShapeOf matches no put for this kind.
constexpr MemberSpec Object(DISPID id) {
    return {id, MemberKind::Object, {VT_EMPTY, VT_EMPTY}, 0};
}
// With a count of 0 there are no arguments to read back, so ShapeOf accepts a call but not a plain
// get.
constexpr MemberSpec Method(DISPID id) {
    return {id, MemberKind::Method, {VT_EMPTY, VT_EMPTY}, 0};
}
constexpr MemberSpec Method(DISPID id, VARTYPE a) {
    return {id, MemberKind::Method, {a, VT_EMPTY}, 1};
}
constexpr MemberSpec Method(DISPID id, VARTYPE a, VARTYPE b) {
    return {id, MemberKind::Method, {a, b}, 2};
}

// Colours are OLE_COLOR (an unsigned long; system colours as negative longs).
constexpr VARTYPE kColour = VT_UI4;

constexpr MemberSpec kFont[] = {Value(2, VT_CY), Value(3, VT_BOOL)};
// 0 is a double, the same type that dragging in the bar control stores there.
constexpr MemberSpec kPointer[] = {
    Value(0, VT_R8), Value(7, VT_BOOL), Value(9, kColour), Value(2, VT_I4),
    Value(4, VT_I4), Value(6, VT_I4),   Value(8, VT_I4),   Value(DISPID_ENABLED, VT_BOOL)};
constexpr MemberSpec kBarLabel[] = {Value(1, VT_BSTR), Value(2, VT_R8), Value(9, kColour)};
constexpr MemberSpec kBarPart[] = {Value(2, VT_I4), Value(4, VT_I4), Value(6, VT_I4),
                                   Value(8, VT_I4)};
// 14 sets the range from two doubles. The axis declares it with the same id and types, so
// CKitObject::Range can serve both roles.
constexpr MemberSpec kScale[] = {Method(14, VT_R8, VT_R8),
                                 Value(DISPID_CAPTION, VT_BSTR),
                                 Value(11, VT_BSTR),
                                 Value(17, kColour),
                                 Object(12),
                                 Object(10)};
constexpr MemberSpec kScaleTicks[] = {Value(3, VT_BOOL), Value(7, VT_I4)};
constexpr MemberSpec kScaleLabels[] = {Value(3, VT_BOOL), Value(6, VT_BOOL), Value(19, kColour),
                                       Value(20, kColour)};
constexpr MemberSpec kAxis[] = {Method(14, VT_R8, VT_R8),
                                Value(11, VT_BSTR),
                                Value(9, VT_BOOL),
                                Object(10),
                                Object(12),
                                Object(15)};
// Ids have a meaning only within one role: 14 is a flag here but the range method on the axis
// itself.
constexpr MemberSpec kAxisTicks[] = {Value(13, VT_BOOL), Value(14, VT_BOOL), Value(17, VT_BOOL),
                                     Value(18, VT_BOOL), Value(15, kColour), Value(16, kColour),
                                     Value(19, kColour), Value(20, kColour)};
constexpr MemberSpec kAxisLabels[] = {Value(5, VT_I4), Value(7, VT_I4)};
// The horizontal axis' sub-object also keeps items of its own: 259 drops
// them, 258 adds one and returns it.
constexpr MemberSpec kAxisTitle[] = {Value(1, VT_I4), Value(3, VT_BOOL), Value(4, VT_BOOL),
                                     Method(258), Method(259)};
// The points of 23 and 21 are two doubles or two arrays of doubles: the
// method converts them itself.
constexpr MemberSpec kPlot[] = {Value(4, VT_I2),
                                Value(13, VT_DISPATCH),
                                Value(14, kColour),
                                Value(1, VT_I4),
                                Value(2, VT_I4),
                                Value(11, VT_BOOL),
                                Method(19),
                                Method(23, VT_VARIANT, VT_VARIANT),
                                Method(21, VT_VARIANT, VT_VARIANT)};
// 11 moves the cursor to a point (x, y).
constexpr MemberSpec kCursor[] = {
    Value(1, VT_R8),         Value(2, VT_R8), Value(3, VT_I4),    Value(4, VT_I4),
    Value(5, VT_I4),         Value(7, VT_I4), Value(10, VT_BSTR), Value(DISPID_ENABLED, VT_BOOL),
    Method(11, VT_R8, VT_R8)};
constexpr MemberSpec kAnnotation[] = {Method(10, VT_I4), Object(6)};
constexpr MemberSpec kCaption[] = {Value(1, VT_BSTR), Value(4, VT_I4), Value(6, VT_I4),
                                   Method(8, VT_R8, VT_R8), Object(5)};
// An item by index (a number from 1) or, for cursors, by name.
constexpr MemberSpec kCollection[] = {{DISPID_VALUE, MemberKind::Item, {VT_VARIANT, VT_EMPTY}, 1},
                                      Method(257, VT_VARIANT),
                                      Method(258),
                                      Method(259)};

// N comes from the array, so adding a member leaves no count to keep in step. The table only
// points at the array, which therefore needs static lifetime.
template <std::size_t N> constexpr MemberTable Table(const MemberSpec (&members)[N]) {
    return {members, N};
}

} // namespace

// Without a default case, compilers can warn when a new role has no table.
MemberTable MembersOf(ObjectRole role) {
    switch (role) {
    case ObjectRole::Font:
        return Table(kFont);
    case ObjectRole::Pointer:
        return Table(kPointer);
    case ObjectRole::BarPart:
        return Table(kBarPart);
    case ObjectRole::BarLabel:
        return Table(kBarLabel);
    case ObjectRole::Scale:
        return Table(kScale);
    case ObjectRole::ScaleTicks:
        return Table(kScaleTicks);
    case ObjectRole::ScaleLabels:
        return Table(kScaleLabels);
    case ObjectRole::Axis:
        return Table(kAxis);
    case ObjectRole::AxisTicks:
        return Table(kAxisTicks);
    case ObjectRole::AxisLabels:
        return Table(kAxisLabels);
    case ObjectRole::AxisTitle:
        return Table(kAxisTitle);
    case ObjectRole::Plot:
        return Table(kPlot);
    case ObjectRole::Cursor:
        return Table(kCursor);
    case ObjectRole::Annotation:
        return Table(kAnnotation);
    case ObjectRole::Caption:
        return Table(kCaption);
    case ObjectRole::Collection:
        return Table(kCollection);
    }
    // Reached only by a value outside the roles above; ShapeOf finds nothing in an empty table.
    return {nullptr, 0};
}

// found tells that the id exists, matches that it may be used the way flags ask. A put to a method
// sets found alone, while an unknown id sets neither, so the caller can tell the two cases apart.
MemberShape ShapeOf(const MemberTable& table, DISPID id, WORD flags) {
    MemberShape shape;
    // A put by reference counts as a plain put, and a put outranks get and call in the cases
    // below.
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    const bool get = (flags & DISPATCH_PROPERTYGET) != 0;
    const bool call = (flags & DISPATCH_METHOD) != 0;
    for (std::size_t i = 0; i < table.size; ++i) {
        const MemberSpec& m = table.members[i];
        if (m.id != id)
            continue;
        shape.found = true;
        // Copies the first count types and makes all of them required; 0 leaves the list empty.
        auto take = [&](unsigned char count) {
            shape.matches = true;
            shape.types.assign(m.types, m.types + count);
            shape.required = count;
        };
        switch (m.kind) {
        case MemberKind::Value:
            // A call flag alone matches nothing here; sent together with get it reads the value.
            if (put)
                take(1);
            else if (get)
                take(0);
            break;
        case MemberKind::Object:
            if (!put && get)
                take(0);
            break;
        case MemberKind::Method:
            if (put)
                break;
            // Call is tested before get because a client may send both flags. For 14 on a scale
            // that asks for two doubles, while get alone asks for none and reads back the last
            // arguments.
            if (call)
                take(m.count);
            else if (get && m.count > 0)
                take(0);
            break;
        case MemberKind::Item:
            // Either flag will do, since clients may fetch an item as a method or as a property;
            // both must pass the index or name.
            if (!put && (call || get))
                take(m.count);
            break;
        }
        return shape;
    }
    return shape;
}

} // namespace kvkit
