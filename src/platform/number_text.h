#pragma once
// Numbers as text, the same on every host and C library.

#include <string>

namespace ponder {

// `value` rounded to `significant` digits (at least 1) as the C library's
// "%.*g" writes it: fixed or with an exponent by its size, trailing zeros
// dropped. The digits are the value's exact decimal expansion, rounded half
// to even, as printf rounds in its default mode; no formatted-output code or
// long double arithmetic is needed for it.
std::string generalNumber(double value, int significant);

}  // namespace ponder
