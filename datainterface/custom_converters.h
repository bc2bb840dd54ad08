// Ready-made converter/reverter pairs for field types that plain reflection cannot carry well:
// memory streams (plain or zlib-packed), string lists, texts in Base64 of UTF-16LE, date-times,
// GUIDs, paths, character arrays in records and lists of output elements. Each is a closure
// made once at start-up; a program registers the ones it needs for its own classes and fields.
// All of them are safe to call from several threads.
#pragma once

#include <string>

#include "json/json_marshal.h"
#include "json/json_unmarshal.h"

namespace lorvik {

// Largest stream the zipped-stream reverter inflates; larger content is kept as it came.
inline constexpr size_t kMaxInflatedStreamSize = 64u << 20;

// Base64 of the UTF-16LE code units of a UTF-8 text, and back. TextFromBase64Utf16 throws
// ConvertError for text that is not Base64.
std::string TextToBase64Utf16(const std::string& text);
std::string TextFromBase64Utf16(const std::string& base64);

// 1
extern const TStringConverter StreamToBase64Converter;
extern const TStringReverter Base64ToStreamReverter;
// 2
extern const TTypeStringsConverter StringsToBase64ListConverter;
extern const TTypeStringsReverter Base64ListToStringsReverter;
// 3
extern const TStringConverter TextToBase64Converter;
extern const TStringReverter Base64ToTextReverter;
// 4
extern const TStringConverter StringsTextToBase64Converter;
extern const TStringReverter Base64ToStringsTextReverter;
// 5
extern const TStringConverter StringsCommaTextConverter;
extern const TStringReverter StringsCommaTextReverter;
// 6
extern const TStringConverter DateTimeTextConverter;
extern const TStringReverter DateTimeTextReverter;
// 7
extern const TStringConverter GuidConverter;
extern const TStringReverter GuidReverter;
// 8
extern const TStringConverter PathSlashConverter;
extern const TStringReverter PathSlashReverter;
// 9
extern const TStringConverter DateTimeISO8601Converter;
extern const TStringReverter DateTimeISO8601Reverter;
// 10
extern const TStringConverter ZippedStreamConverter;
extern const TStringReverter ZippedStreamReverter;
// 11
extern const TStringConverter MemoryStreamConverter;
extern const TStringReverter MemoryStreamReverter;
// 12
extern const TRecObjectsConverter OutputRecListConverter;
extern const TRecObjectsReverter OutputRecListReverter;
// 13
extern const TRecStringConverter CharArrayConverter;
extern const TRecStringReverter CharArrayReverter;

}  // namespace lorvik
