#pragma once
// What the terminal or the input sends beyond ASCII, by the character set of
// the current locale (LC_CTYPE), for the hosts that decode keys or lines.

#include "platform/key_decoder.h"

namespace ponder {

InputCharset localeCharset();

}  // namespace ponder
