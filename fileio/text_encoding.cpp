// Byte-order marks, file text encoding and decoding, DOS/ANSI conversions.
#include "fileio/text_encoding.h"

#include "core/text_utils.h"
#include "platform/os/codepage.h"

namespace lorvik {

std::string FileBOM(TFileEncoding encoding) {
  switch (encoding) {
    case TFileEncoding::UTF8: return "\xEF\xBB\xBF";
    case TFileEncoding::UTF16LE: return "\xFF\xFE";
    case TFileEncoding::UTF16BE: return "\xFE\xFF";
    case TFileEncoding::Ansi: break;
  }
  return {};
}

// Returns 0 with the encoding and the mark's length, where no mark means Ansi and length 0. The
// two four-byte UTF-32 marks give a non-zero code and leave the encoding at Ansi.
int DetectFileBOM(const uint8_t* buffer, size_t length, int& BOMLength, TFileEncoding& encoding) {
  // Zero padding lets the comparisons below index four bytes even when the buffer is null or
  // shorter.
  uint8_t b[4] = {0, 0, 0, 0};
  for (size_t i = 0; i < 4 && i < length && buffer != nullptr; ++i) b[i] = buffer[i];
  encoding = TFileEncoding::Ansi;
  BOMLength = 0;
  if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    BOMLength = 3;
    encoding = TFileEncoding::UTF8;
  } else if (b[0] == 0xFE && b[1] == 0xFF) {
    BOMLength = 2;
    encoding = TFileEncoding::UTF16BE;
  } else if (b[0] == 0xFF && b[1] == 0xFE) {
    // The UTF-32 little-endian mark begins with the UTF-16LE one, so the longer mark has to be
    // ruled out first.
    if (b[2] == 0 && b[3] == 0) {
      BOMLength = 4;
      return 633;
    }
    BOMLength = 2;
    encoding = TFileEncoding::UTF16LE;
  } else if (b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF) {
    BOMLength = 4;
    return 634;
  }
  return 0;
}

// Writes no byte-order mark; FileBOM supplies that separately. out_of_ansi is only ever set to
// true, so a caller can collect it over several calls but must clear it beforehand.
std::string EncodeText(const std::string& utf8, TFileEncoding encoding, bool& out_of_ansi) {
  std::string out;
  if (encoding == TFileEncoding::Ansi) {
    const int cp = os::SystemAnsiCodePage();
    out = os::Utf8ToCodePage(utf8, cp);
    // Text that does not survive the round trip contains characters the ANSI code page lacks.
    if (os::CodePageToUtf8(out, cp) != utf8) out_of_ansi = true;
    return out;
  }
  const std::u16string units = os::Utf8ToUtf16(utf8);
  out.reserve(units.size() * 3);
  for (size_t i = 0; i < units.size(); ++i) {
    const uint32_t u = units[i];
    switch (encoding) {
      case TFileEncoding::UTF16LE:
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
        break;
      case TFileEncoding::UTF16BE:
        out += static_cast<char>(u >> 8);
        out += static_cast<char>(u & 0xFF);
        break;
      default: {
        uint32_t cp = u;
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
          // Joins a surrogate pair into one code point before encoding: D83D DE00 gives 0x10000 +
          // 0xF400 + 0x200 = 0x1F600. The extra step of i then skips the second half.
          cp = 0x10000 + ((u - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
          ++i;
        }
        AppendUtf8(out, cp);
      }
    }
  }
  return out;
}

// Decodes one character into a UTF-16 unit split into high and low, plus trail for the second half
// of a surrogate pair. When avail is too small, length still tells how many bytes are needed while
// low and high keep their old values, so callers must compare length with what is left before
// using them.
void DecodeBufferChar(const uint8_t* p, size_t avail, TFileEncoding encoding, uint8_t& low,
                      int& length, uint8_t& high, char16_t& trail) {
  trail = 0;
  auto set = [&](uint32_t unit) {
    low = static_cast<uint8_t>(unit & 0xFF);
    high = static_cast<uint8_t>(unit >> 8);
  };
  switch (encoding) {
    case TFileEncoding::UTF16LE:
    case TFileEncoding::UTF16BE:
      length = 2;
      if (avail < 2) return;
      if (encoding == TFileEncoding::UTF16LE)
        set(p[0] | (p[1] << 8));
      else
        set((p[0] << 8) | p[1]);
      return;
    case TFileEncoding::UTF8: {
      if (avail < 1) {
        length = 1;
        return;
      }
      const uint8_t c = p[0];
      if (c < 0x80) {
        length = 1;
        set(c);
        return;
      }
      // The lead byte fixes the sequence length and gives the top bits; later bytes add six bits
      // each. E2 82 AC starts with 2, grows to 0x82 and ends as 0x20AC, so high is 0x20 and low
      // 0xAC.
      int need;
      uint32_t cp;
      if ((c & 0xE0) == 0xC0) {
        need = 2;
        cp = c & 0x1F;
      } else if ((c & 0xF0) == 0xE0) {
        need = 3;
        cp = c & 0x0F;
      } else if ((c & 0xF8) == 0xF0) {
        need = 4;
        cp = c & 0x07;
      } else {
        // A byte that cannot start a sequence becomes the replacement character and uses one byte,
        // so decoding resumes at the next one.
        length = 1;
        set(0xFFFD);
        return;
      }
      length = need;
      if (avail < static_cast<size_t>(need)) return;
      for (int i = 1; i < need; ++i) {
        if ((p[i] & 0xC0) != 0x80) {  // cut sequence: take the lead byte alone
          length = 1;
          set(0xFFFD);
          return;
        }
        cp = (cp << 6) | (p[i] & 0x3F);
      }
      if (need == 4) {
        if (cp < 0x10000 || cp > 0x10FFFF) {
          set(0xFFFD);
          return;
        }
        // Splits the code point into a surrogate pair: 0x1F600 less 0x10000 is 0xF600, giving D83D
        // as the unit and DE00 as trail.
        cp -= 0x10000;
        set(0xD800 + (cp >> 10));
        trail = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        return;
      }
      set(cp);
      return;
    }
    case TFileEncoding::Ansi:
      break;
  }
  // An ANSI byte is passed on by value with high 0; no code page is applied here.
  length = 1;
  if (avail < 1) return;
  set(p[0]);
}

namespace {

// Goes through UTF-8 as the common form between the two code pages.
std::string Convert(const std::string& text, int from, int to) {
  return os::Utf8ToCodePage(os::CodePageToUtf8(text, from), to);
}

}  // namespace

std::string OemToAnsiStr(const std::string& text) {
  return Convert(text, os::SystemOemCodePage(), os::SystemAnsiCodePage());
}

std::string AnsiToOemStr(const std::string& text) {
  return Convert(text, os::SystemAnsiCodePage(), os::SystemOemCodePage());
}

}  // namespace lorvik
