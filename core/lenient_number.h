#pragma once

#include <string_view>

namespace cantrel {

// Reads a number the forgiving way users' hand-typed values need: blanks are
// ignored wherever they stand, an optional sign and a decimal number with a
// full stop are read up to the first character that cannot continue them, and
// anything without a digit reads as 0. Time tags, the match percentage and the
// clean-up dialog's boxes are all read through this one function, so "5,5"
// reads 5 everywhere alike.
double ReadLenientNumber(std::u16string_view text);

}  // namespace cantrel
