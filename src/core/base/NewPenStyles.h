#pragma once

#include <cstdint>

// Line styles of a label border (stored as their number in label designs). How each is drawn:
// SetLabelBorderPen (core/base/LabelBorderPen.h).
enum TNewPenStyles : std::uint8_t {
    npsNone,
    npsSolid,
    npsSolid2,
    npsSolid3,
    npsSolid4,
    npsDoubleSolid,
    npsDash,
    npsDot,
    npsDashDot,
    npsDashDotDot,
    npsClear,
};
