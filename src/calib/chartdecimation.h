#pragma once
// A long record drawn in no more points than the plot has pixels across: the points that fall into
// one pixel column are reduced to the first, the smallest, the largest and the last of them, in
// their order, so a line through what is left looks the same and a spike of one sample still shows.
// Points outside the visible range (the one either side that carries the line to the edge) are
// kept as they are. Works on any sorted run of points with `key` and `value` members (the chart's
// own data, without copying it).

#include <algorithm>

namespace ChartDecimation {

// The points of [begin, end), sorted by key (random access), for `columns` pixel columns spanning
// keys `keyLo` to `keyHi`, handed to `out` in key order. Each column's run is found by a binary
// search and scanned in one tight loop.
template <class It, class Out> void PerColumn(It begin, It end, double keyLo, double keyHi, int columns, Out&& out)
{
    columns = std::max(1, columns);
    const double width = keyHi > keyLo ? (keyHi - keyLo) / columns : 0;
    auto keyBelow = [](const auto& point, double key) { return point.key < key; };
    auto keyAbove = [](double key, const auto& point) { return key < point.key; };
    It it = begin;
    for (; it != end && it->key < keyLo; ++it)
        out(*it);
    for (int column = 0; column < columns && it != end; ++column) {
        const It stop = column == columns - 1 ? std::upper_bound(it, end, keyHi, keyAbove)
                                              : std::lower_bound(it, end, keyLo + width * (column + 1), keyBelow);
        if (stop == it)
            continue;
        const It last = stop - 1;
        It low = it;
        It high = it;
        for (It p = it + 1; p != stop; ++p) {
            if (p->value < low->value)
                low = p;
            else if (p->value > high->value)
                high = p;
        }
        out(*it);
        const It first = it;
        const It middle[2] = {std::min(low, high), std::max(low, high)};
        for (int m = 0; m < 2; ++m)
            if (middle[m] != first && middle[m] != last && (m == 0 || middle[1] != middle[0]))
                out(*middle[m]);
        if (last != first)
            out(*last);
        it = stop;
    }
    for (; it != end; ++it)
        out(*it);
}

} // namespace ChartDecimation
