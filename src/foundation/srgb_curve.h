#pragma once

namespace tavrin {

// IEC 61966-2-1's transfer curve, for values at or above 0.
double srgbDecode(double v);
double srgbEncode(double v);

// srgbEncode of a float with its sign kept (mirrored for negative values), as a float: beyond
// the range of float it saturates at the largest float of its sign, NaN stays NaN. Returns for
// every float exactly what narrowing the double result gives, several times faster than pow.
float srgbEncodedFloat(float c);

}  // namespace tavrin
