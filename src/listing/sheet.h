#pragma once
// The sheet the HTML and PDF pages show, in points (1/72 inch): US letter
// continuous paper under a 10-pitch carriage, its 80 columns centred.

#include "listing/page.h"

namespace ponder::listing {

inline constexpr double kPointsPerInch = 72;
inline constexpr double kSheetWidthInches = 8.5;
inline constexpr double kSheetWidth = kSheetWidthInches * kPointsPerInch;
inline constexpr double kPointsPerUnitX = kPointsPerInch / kDotsPerInchX;
inline constexpr double kPointsPerUnitY = kPointsPerInch / kUnitsPerInchY;
inline constexpr double kColumnWidth = kPicaAdvance * kPointsPerUnitX;  // 7.2
inline constexpr double kLinePitch = kLineHeight * kPointsPerUnitY;     // 12

// The carriage's first column, with as much paper either side of the 80.
inline constexpr double kLeftEdge = (kSheetWidth - kColumns * kColumnWidth) / 2;
static_assert(kLeftEdge == 18);

// The PDF draws its characters a quarter column right of that, 2.75 columns
// in, so that a text extractor on a grid of columns (pdftotext -fixed 7.2)
// never finds one on a boundary between two; a quarter column is 1/40 inch.
inline constexpr double kPdfTextLeft = kLeftEdge + kColumnWidth / 4;

// A font size whose characters are one column wide: DejaVu Sans Mono, and
// the monospace fonts the HTML falls back on, advance 0.602 of their size.
inline constexpr double kFontSize = kColumnWidth / 0.602;

// Green-bar paper: bands three lines deep, pale green and white in turn.
inline constexpr double kBandHeight = 3 * kLinePitch;

}  // namespace ponder::listing
