// Code-page conversion through ICU converters.
#include "platform/os/codepage.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <atomic>
#include <memory>
#include <stdexcept>

namespace lorvik::os {

namespace {

struct CodePageName {
  int code_page;
  const char* icu_name;
};

const CodePageName kCodePages[] = {
    {437, "ibm-437_P100-1995"},
    {850, "ibm-850_P100-1995"},
    {874, "windows-874-2000"},
    {932, "ibm-943_P15A-2003"},
    {936, "windows-936-2000"},
    {949, "windows-949-2000"},
    {950, "windows-950-2000"},
    {1250, "ibm-5346_P100-1998"},
    {1251, "ibm-5347_P100-1998"},
    {1252, "ibm-5348_P100-1997"},
    {1253, "ibm-5349_P100-1998"},
    {1254, "ibm-5350_P100-1998"},
    {1255, "ibm-9447_P100-2002"},
    {1256, "ibm-9448_X100-2005"},
    {1257, "ibm-9449_P100-2002"},
    {1258, "ibm-5354_P100-1998"},
    {kCodePageUtf8, "UTF-8"},
};

std::atomic<int> g_ansi_code_page{1252};
std::atomic<int> g_oem_code_page{850};

const char* IcuName(int code_page) {
  for (const auto& c : kCodePages)
    if (c.code_page == code_page) return c.icu_name;
  return nullptr;
}

struct ConverterCloser {
  void operator()(UConverter* c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter OpenConverter(int code_page) {
  const char* name = IcuName(code_page);
  if (!name) throw std::invalid_argument("unsupported code page " + std::to_string(code_page));
  UErrorCode status = U_ZERO_ERROR;
  Converter conv(ucnv_open(name, &status));
  if (U_FAILURE(status) || !conv)
    throw std::invalid_argument("code page " + std::to_string(code_page) + " is not available");
  return conv;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
  if (text.empty()) return {};
  std::u16string out(text.size() + 1, u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8WithSub(reinterpret_cast<UChar*>(out.data()), static_cast<int32_t>(out.size()),
                       &length, text.data(), static_cast<int32_t>(text.size()), 0xFFFD, nullptr,
                       &status);
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<size_t>(length));
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  if (text.empty()) return {};
  std::string out(text.size() * 3 + 1, '\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strToUTF8WithSub(out.data(), static_cast<int32_t>(out.size()), &length,
                     reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()),
                     0xFFFD, nullptr, &status);
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<size_t>(length));
  return out;
}

std::u16string_view Utf16LeftUnits(std::u16string_view text, size_t max_units) {
  if (text.size() <= max_units) return text;
  // A high surrogate as the last unit kept would lose its partner.
  if (max_units > 0 && text[max_units - 1] >= 0xD800 && text[max_units - 1] <= 0xDBFF) --max_units;
  return text.substr(0, max_units);
}

bool IsCodePageSupported(int code_page) { return IcuName(code_page) != nullptr; }

std::string Utf8ToCodePage(std::string_view text, int code_page) {
  Converter conv = OpenConverter(code_page);
  if (code_page == kCodePageUtf8) return Utf16ToUtf8(Utf8ToUtf16(text));
  std::u16string wide = Utf8ToUtf16(text);
  if (wide.empty()) return {};
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setSubstChars(conv.get(), "?", 1, &status);
  status = U_ZERO_ERROR;
  std::string out(static_cast<size_t>(UCNV_GET_MAX_BYTES_FOR_STRING(wide.size(), ucnv_getMaxCharSize(conv.get()))), '\0');
  int32_t n = ucnv_fromUChars(conv.get(), out.data(), static_cast<int32_t>(out.size()),
                              reinterpret_cast<const UChar*>(wide.data()),
                              static_cast<int32_t>(wide.size()), &status);
  if (U_FAILURE(status)) return {};
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string CodePageToUtf8(std::string_view bytes, int code_page) {
  Converter conv = OpenConverter(code_page);
  if (code_page == kCodePageUtf8) return Utf16ToUtf8(Utf8ToUtf16(bytes));
  if (bytes.empty()) return {};
  std::u16string wide(bytes.size() * 2 + 2, u'\0');
  UErrorCode status = U_ZERO_ERROR;
  int32_t n = ucnv_toUChars(conv.get(), reinterpret_cast<UChar*>(wide.data()),
                            static_cast<int32_t>(wide.size()), bytes.data(),
                            static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status)) return {};
  wide.resize(static_cast<size_t>(n));
  return Utf16ToUtf8(wide);
}

int SystemAnsiCodePage() { return g_ansi_code_page.load(); }

void SetSystemAnsiCodePage(int code_page) {
  if (!IsCodePageSupported(code_page))
    throw std::invalid_argument("unsupported code page " + std::to_string(code_page));
  g_ansi_code_page.store(code_page);
}

int SystemOemCodePage() { return g_oem_code_page.load(); }

void SetSystemOemCodePage(int code_page) {
  if (!IsCodePageSupported(code_page))
    throw std::invalid_argument("unsupported code page " + std::to_string(code_page));
  g_oem_code_page.store(code_page);
}

}  // namespace lorvik::os
