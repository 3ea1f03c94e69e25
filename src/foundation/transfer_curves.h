#pragma once

// The published transfer curves of the wide-gamut and HDR encodings, in double, each with its
// exact inverse.
namespace tavrin {

// ACEScct (Academy S-2016-001): linear AP1 value → code value, a straight line below 0.0078125
// and log2 above; defined for every value. The decode saturates at 65504, as published.
double acescctEncode(double linear);
double acescctDecode(double code);

// SMPTE ST 2084 (PQ): luminance ÷ 10000 nits in 0 … 1 → signal in 0 … 1, and back.
double pqEncode(double luminance);
double pqDecode(double signal);

// ITU-R BT.2100 HLG OETF: scene light (1 at the nominal peak, at or above 0) → signal, and back.
double hlgEncode(double light);
double hlgDecode(double signal);

// The scene light HLG codes at 75 % (ITU-R BT.2408's reference white).
double hlgReferenceWhite();

}  // namespace tavrin
