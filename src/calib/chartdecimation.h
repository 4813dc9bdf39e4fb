#pragma once
// A long record drawn in no more points than the plot has pixels across: the points that fall into
// one pixel column are reduced to the first, the smallest, the largest and the last of them, in
// their order, so a line through what is left looks the same and a spike of one sample still shows.
// Points outside the visible range (the one either side that carries the line to the edge) are
// kept as they are. Works on any sorted run of points with `key` and `value` members (the chart's
// own data, without copying it).

#include <algorithm>

namespace ChartDecimation {

// The points of [begin, end), sorted by key, for `columns` pixel columns spanning keys `keyLo` to
// `keyHi`, handed to `out` in key order.
template <class It, class Emit> void PerColumn(It begin, It end, double keyLo, double keyHi, int columns, Emit&& out)
{
    if (begin == end)
        return;
    columns = std::max(1, columns);
    const double perKey = keyHi > keyLo ? columns / (keyHi - keyLo) : 0;
    bool open = false;
    It first = begin, low = begin, high = begin, last = begin;
    auto close = [&] {
        if (!open)
            return;
        open = false;
        out(*first);
        It middle[2] = {low, high};
        if (high->key < low->key)
            std::swap(middle[0], middle[1]);
        for (It it : middle)
            if (it != first && it != last && (it == middle[0] || middle[0] != middle[1]))
                out(*it);
        if (last != first)
            out(*last);
    };
    int column = -1;
    for (It it = begin; it != end; ++it) {
        const double key = it->key;
        if (key < keyLo || key > keyHi) {
            close();
            column = -1;
            out(*it);
            continue;
        }
        const int at = std::min(columns - 1, static_cast<int>((key - keyLo) * perKey));
        if (!open || at != column) {
            close();
            open = true;
            column = at;
            first = low = high = last = it;
            continue;
        }
        if (it->value < low->value)
            low = it;
        if (it->value > high->value)
            high = it;
        last = it;
    }
    close();
}

} // namespace ChartDecimation
