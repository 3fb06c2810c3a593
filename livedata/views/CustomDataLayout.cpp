/*
 * Arranges up to six display slots in a window area in three steps. CountSlots tallies the display
 * types, ChoosePlaceTemplate turns the tally into a template name, and FillPlaceTemplate turns the
 * name into rectangles, each reserved for one type or open to any. AssignPlaces then matches slots
 * to rectangles by index, so the order in which a template adds its cells decides which slot lands
 * where. The same counts must be used for choosing and filling, since some templates change their
 * kinds with them.
 */
#include "CustomDataLayout.h"

#include "kvlink/RecordBasics.h"

namespace kvlink {

namespace {

// Takes cell edges relative to the area's top left corner and stores them with that corner added.
// Cells are appended in call order, which is the order AssignPlaces searches.
class Places {
public:
    Places(const RECT& area, std::vector<SlotPlace>& out)
        : m_x(area.left), m_y(area.top), m_out(out) {}
    void Cell(long l, long t, long r, long b, long kind) {
        m_out.push_back(SlotPlace{RECT{m_x + l, m_y + t, m_x + r, m_y + b}, kind});
    }
    // count columns of width w from left, top to bottom.
    void Columns(long left, long top, long w, long bottom, long count, long kind) {
        for (long k = 0; k < count; ++k)
            Cell(left + k * w, top, left + (k + 1) * w, bottom, kind);
    }
    // count rows of height h from top, left to right.
    void Rows(long left, long top, long right, long h, long count, long kind) {
        for (long k = 0; k < count; ++k)
            Cell(left, top + k * h, right, top + (k + 1) * h, kind);
    }
    // A grid of 2 x 2 cells w by h from (left, top): top left, top right,
    // bottom left, bottom right.
    void Grid(long left, long top, long w, long h, long kind) {
        Columns(left, top, w, top + h, 2, kind);
        Columns(left, top + h, w, top + 2 * h, 2, kind);
    }

private:
    long m_x, m_y;
    std::vector<SlotPlace>& m_out;
};

} // namespace

// Each comparison adds 0 or 1. A type that is none of the three counts only in Slots, so the three
// tallies may add up to less than the total.
SlotCounts CountSlots(const std::vector<long>& displayTypes) {
    SlotCounts c;
    c.Slots = static_cast<long>(displayTypes.size());
    for (long type : displayTypes) {
        c.Lines += type == kSlotLineGraph;
        c.Bars += type == kSlotBarGraph;
        c.Digitals += type == kSlotDigitalMeter;
    }
    return c;
}

// The digit in a name is the number of slots. The order of the tests matters, because each one
// relies on those above having failed: lines are tested before bars, so one line with three bars
// gives 4B, where the bars take open places, and not 4I.
std::string ChoosePlaceTemplate(const SlotCounts& c) {
    const long L = c.Lines, B = c.Bars, D = c.Digitals;
    switch (c.Slots) {
    case 1:
        return "1A";
    case 2:
        if (L == 2)
            return "2A";
        if (L == 1 && B == 1)
            return "2C";
        // Two digital meters are left out here so that they reach 2A and are stacked as wide rows
        // instead of standing side by side.
        if (L == 0 && D != 2)
            return "2B";
        return "2A";
    case 3:
        if (L == 3)
            return "3B";
        if (L == 2 && B == 1)
            return "3C";
        // With two lines and a bar already handled by 3C, the third slot here is of another type
        // and gets the open bottom row of 3B.
        if (L == 2)
            return "3B";
        if (L == 1)
            return "3D";
        if (D == 3)
            return "3B";
        return "3A";
    case 4:
        if (L == 4)
            return "4G";
        if (L == 3)
            return "4C";
        if (L == 2 && B == 2)
            return "4D";
        if (L == 2)
            return "4F";
        if (L == 1)
            return "4B";
        if (B == 4)
            return "4H";
        if (B == 3)
            return "4I";
        if (B == 2)
            return "4D";
        if (B == 1)
            return "4E";
        if (D == 4)
            return "4G";
        return "4A";
    case 5:
        if (L == 4)
            return "5A";
        if (L == 3)
            return "5B";
        if (L == 2)
            return "5C";
        if (L == 1 && B == 4)
            return "5D";
        if (L == 1)
            return "5K";
        if (B == 5)
            return "5E";
        if (B == 4)
            return "5I";
        if (B == 3)
            return "5F";
        if (B == 2)
            return "5G";
        if (B == 1)
            return "5H";
        return "5J";
    case 6:
        if (L == 4)
            return "6G";
        if (L == 3)
            return "6F";
        if (L == 2)
            return "6C";
        if (L == 1)
            return "6B";
        if (B == 6)
            return "6H";
        if (B == 5)
            return "6K";
        if (B == 4)
            return "6I";
        if (B == 3)
            return "6J";
        if (B == 2)
            return "6D";
        if (B == 1)
            return "6E";
        return "6A";
    // A count outside 1 to 6 has no template. The name returned then matches no branch of
    // FillPlaceTemplate, and no places result.
    default:
        return {};
    }
}

// Sizes use integer division, so a few pixels at the right or bottom edge can stay unused: three
// columns in a width of 100 end at 33, 66 and 99.
std::vector<SlotPlace> FillPlaceTemplate(const std::string& name, const RECT& area,
                                         const SlotCounts& c) {
    std::vector<SlotPlace> out;
    Places p(area, out);
    const long W = area.right - area.left, H = area.bottom - area.top;
    const long any = kPlaceAny, bar = kPlaceBar, digital = kPlaceDigital, line = kPlaceLine;
    if (name == "1A") {
        p.Cell(0, 0, W, H, any);
    } else if (name == "2A") {
        // Two lines or two digital meters reserve both rows for their type. The remaining mix has
        // one line, which takes the upper row and leaves the lower one open.
        const long first = c.Lines == 2 ? line : c.Digitals == 2 ? digital : line;
        const long second = c.Lines == 2 ? line : c.Digitals == 2 ? digital : any;
        p.Cell(0, 0, W, H / 2, first);
        p.Cell(0, H / 2, W, H, second);
    } else if (name == "2B") {
        p.Cell(0, 0, W / 2, H, any);
        p.Cell(W / 2, 0, W, H, any);
    } else if (name == "2C") {
        p.Cell(0, 0, W / 4, H, bar);
        p.Cell(W / 4, 0, W, H, line);
    } else if (name == "3A") {
        p.Columns(0, 0, W / 3, H, 3, any);
    } else if (name == "3B") {
        // Serves three mixes: three lines, two lines with an open last row, or three digital
        // meters.
        const long last = c.Lines == 3 ? line : c.Lines == 2 ? any : digital;
        const long first = c.Lines >= 2 ? line : digital;
        p.Rows(0, 0, W, H / 3, 2, first);
        // The bottom is 3 * (H / 3) and not H, so that this row is as high as the two above: for H
        // = 100 it runs from 66 to 99.
        p.Cell(0, 2 * (H / 3), W, 3 * (H / 3), last);
    } else if (name == "3C") {
        p.Cell(0, 0, W / 4, H, bar);
        p.Cell(W / 4, 0, W, H / 2, line);
        p.Cell(W / 4, H / 2, W, 2 * (H / 2), line);
    } else if (name == "3D") {
        p.Cell(0, 0, W, H / 3, line);
        p.Cell(0, H / 3, W / 2, H, any);
        p.Cell(W / 2, H / 3, W, H, any);
    } else if (name == "4A") {
        p.Grid(0, 0, W / 2, H / 2, any);
    } else if (name == "4B") {
        p.Cell(0, 0, W, H / 3, line);
        p.Columns(0, H / 3, W / 3, H, 3, any);
    } else if (name == "4C") {
        p.Cell(0, 0, W / 4, H, any);
        p.Rows(W / 4, 0, W, H / 3, 3, line);
    } else if (name == "4D") {
        p.Columns(0, 0, W / 6, H, 2, bar);
        // The two bars fill the left third. The rows beside them are reserved for lines only if
        // there are two; with no lines they are open to whatever the other slots show.
        p.Rows(W / 3, 0, W, H / 2, 2, c.Lines == 2 ? line : any);
    } else if (name == "4E") {
        p.Cell(0, 0, W / 4, H, bar);
        p.Cell(W / 4, 0, W, H / 2, any);
        // Halves what remains beside the bar: for W = 400 the bar ends at 100 and the two columns
        // run from 100 to 250 and from 250 to 400.
        p.Columns(W / 4, H / 2, (W - W / 4) / 2, H, 2, any);
    } else if (name == "4F") {
        p.Cell(0, 0, W / 3, H / 2, any);
        p.Cell(W / 3, 0, W, H / 2, line);
        p.Cell(0, H / 2, W / 3, H, any);
        p.Cell(W / 3, H / 2, W, H, line);
    } else if (name == "4G") {
        p.Rows(0, 0, W, H / 4, 4, c.Digitals == 4 ? digital : line);
    } else if (name == "4H") {
        p.Columns(0, 0, W / 4, H, 4, bar);
    } else if (name == "4I") {
        // Three columns of a sixth fill the left half, and the open cell takes the right half.
        p.Columns(0, 0, W / 6, H, 3, bar);
        p.Cell(W / 2, 0, W, H, any);
    } else if (name == "5A") {
        p.Cell(0, 0, W / 4, H, any);
        p.Rows(W / 4, 0, W, H / 4, 4, line);
    } else if (name == "5B") {
        p.Cell(0, 0, W / 4, H / 2, any);
        p.Cell(0, H / 2, W / 4, H, any);
        p.Rows(W / 4, 0, W, H / 3, 3, line);
    } else if (name == "5C") {
        p.Cell(0, 0, W, H / 4, line);
        p.Cell(0, H / 4, W, H / 2, line);
        p.Columns(0, H / 2, W / 3, H, 3, any);
    } else if (name == "5D") {
        p.Cell(0, 0, W, H / 4, line);
        p.Columns(0, H / 4, W / 4, H, 4, bar);
    } else if (name == "5E") {
        p.Columns(0, 0, W / 5, H, 5, bar);
    } else if (name == "5F") {
        p.Columns(0, 0, W / 5, H, 3, bar);
        // Multiplying before dividing keeps this edge at or beyond the end of the bars: for W =
        // 103 the bars end at 60 and the rows start at 61.
        p.Rows(3 * W / 5, 0, W, H / 2, 2, any);
    } else if (name == "5G") {
        p.Columns(0, 0, W / 5, H, 2, bar);
        p.Rows(2 * W / 5, 0, W, H / 3, 3, any);
    } else if (name == "5H") {
        p.Cell(0, 0, W / 5, H, bar);
        p.Grid(W / 5, 0, (W - W / 5) / 2, H / 2, any);
    } else if (name == "5I") {
        p.Grid(0, 0, W / 4, H / 2, bar);
        p.Cell(W / 2, 0, W, H, any);
    } else if (name == "5J") {
        p.Cell(0, 0, W / 2, H / 2, any);
        p.Cell(W / 2, 0, W, H / 2, any);
        p.Columns(0, H / 2, W / 3, H, 3, any);
    } else if (name == "5K") {
        p.Cell(0, 0, W, H / 4, line);
        p.Grid(0, H / 4, W / 2, (H - H / 4) / 2, any);
    } else if (name == "6A") {
        p.Columns(0, 0, W / 3, H / 2, 3, any);
        p.Columns(0, H / 2, W / 3, 2 * (H / 2), 3, any);
    } else if (name == "6B") {
        // Shares what lies below the line graph between two rows. For H = 400 the line takes 0 to
        // 100, the pair 100 to 250 and the three columns 250 to 400.
        const long row = (H - H / 4) / 2;
        p.Cell(0, 0, W, H / 4, line);
        p.Columns(0, H / 4, W / 2, H / 4 + row, 2, any);
        p.Columns(0, H / 4 + row, W / 3, H / 4 + 2 * row, 3, any);
    } else if (name == "6C") {
        p.Cell(0, 0, W, H / 4, line);
        p.Cell(0, H / 4, W, H / 2, line);
        p.Columns(0, H / 2, W / 4, H, 4, any);
    } else if (name == "6D") {
        p.Columns(0, 0, W / 6, H, 2, bar);
        p.Grid(W / 3, 0, W / 3, H / 2, any);
    } else if (name == "6E") {
        p.Cell(0, 0, W / 5, H, bar);
        p.Columns(W / 5, 0, (W - W / 5) / 2, H / 2, 2, any);
        p.Columns(W / 5, H / 2, (W - W / 5) / 3, 2 * (H / 2), 3, any);
    } else if (name == "6F") {
        p.Rows(0, 0, W / 4, H / 3, 3, any);
        p.Rows(W / 4, 0, W, H / 3, 3, line);
    } else if (name == "6G") {
        p.Rows(0, 0, W / 4, H / 2, 2, any);
        p.Rows(W / 4, 0, W, H / 4, 4, line);
    } else if (name == "6H") {
        p.Columns(0, 0, W / 6, H, 6, bar);
    } else if (name == "6I") {
        p.Columns(0, 0, W / 6, H, 4, bar);
        p.Rows(2 * W / 3, 0, W, H / 2, 2, any);
    } else if (name == "6J") {
        p.Columns(0, 0, W / 6, H, 3, bar);
        p.Rows(W / 2, 0, W, H / 3, 3, any);
    } else if (name == "6K") {
        // Five bars share the left half: one at full height in the first sixth, then four at half
        // height in a grid two sixths wide. For W = 600 they end at 100 and 300, and the open cell
        // takes the rest.
        p.Cell(0, 0, W / 6, H, bar);
        p.Grid(W / 6, 0, W / 6, H / 2, bar);
        p.Cell(W / 2, 0, W, H, any);
    }
    return out;
}

// Returns one place index per slot, in slot order. A slot first looks for a place reserved for its
// type, then for an open one. For a line, a digital meter and a line in 3B, whose places are line,
// line and open, the result is 0, 2, 1.
std::vector<long> AssignPlaces(const std::vector<SlotPlace>& places,
                               const std::vector<long>& displayTypes) {
    std::vector<long> assigned;
    long anyTaken = 0;
    for (std::size_t s = 0; s < displayTypes.size(); ++s) {
        const long type = displayTypes[s];
        long k = 0; // slots of this type so far, this one included
        // Counting the slot itself makes k start at 1, so the second slot of a type looks for the
        // second place of that kind. This keeps two slots of one type from sharing a reserved
        // place.
        for (std::size_t t = 0; t <= s; ++t)
            k += displayTypes[t] == type;
        long found = -1;
        // Place kinds are compared directly with display types, so the two sets of constants must
        // keep matching values.
        for (std::size_t i = 0, seen = 0; i < places.size() && found < 0; ++i)
            if (places[i].Kind == type && ++seen == static_cast<std::size_t>(k))
                found = static_cast<long>(i);
        if (found < 0) {
            // Open places are handed out in slot order whatever the type, so this counter runs
            // across all slots and goes up only when no reserved place was found.
            ++anyTaken;
            for (std::size_t i = 0, seen = 0; i < places.size() && found < 0; ++i)
                if (places[i].Kind == kPlaceAny && ++seen == static_cast<std::size_t>(anyTaken))
                    found = static_cast<long>(i);
        }
        // The entry stays -1 when neither search succeeds, as for every slot when there are no
        // places. A caller must check for that before using it as an index.
        assigned.push_back(found);
    }
    return assigned;
}

} // namespace kvlink
