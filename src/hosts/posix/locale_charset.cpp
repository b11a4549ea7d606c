#include "hosts/posix/locale_charset.h"

#include <langinfo.h>

#include <cstring>
#include <cwchar>

#include "platform/cp437.h"

namespace ponder {

InputCharset localeCharset() {
  InputCharset charset;
  charset.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  for (int byte = 0x80; byte <= 0xff && !charset.utf8; ++byte) {
    std::wint_t c = std::btowc(byte);
    charset.high[static_cast<std::size_t>(byte - 0x80)] =
        static_cast<std::int16_t>(c == WEOF ? -1 : unicodeToCp437(static_cast<char32_t>(c)));
  }
  return charset;
}

}  // namespace ponder
