// Connection strings as lists of Key=Value items, and the password form they take in ini files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lorvik {

// One "Key=Value" item per entry, as written; keys are matched without regard to case. The
// items are those of the connection reader (dac::ReadConnectionItems, tolerant): a text reads
// the same here as in a connection.
using ConnStrList = std::vector<std::string>;

// Empties `list` and fills it with the entries of `text` as the connection reader finds them,
// each as written without the blanks around it; an entry it cannot read is kept as it stands.
// Blank entries are dropped.
void SplitConnectionString(ConnStrList& list, std::string_view text);

// The items joined with ";".
void JoinConnectionString(const ConnStrList& list, std::string& text);

// The value of `key` in a connection-string text; empty when missing.
void GetConnectionStringValue(std::string_view text, std::string_view key, std::string& value);

// The value of the first item with `key` as the connection reader reads it (braces or either
// quote removed, a doubled closing character read as one); empty when no item has that key.
// `single_quotes` chooses the quote only when writing (SetConnStrListValue).
void GetConnStrListValue(const ConnStrList& list, std::string_view key, bool single_quotes,
                         std::string& value);

// Replaces the first item with `key` by key=value, or appends one. A braced value is taken as
// written; any other is quoted (in single quotes with `single_quotes`, else double; a quote
// inside doubled) when it would not read back as it stands, and one holding "=" or ";" also
// when it holds no such quote.
void SetConnStrListValue(ConnStrList& list, std::string_view key, std::string_view value,
                         bool single_quotes);

// Deletes the first item with `key`, if any.
void DeleteConnStrListValue(ConnStrList& list, std::string_view key);

// Ini form -> usable form: a non-empty "QEncrPwd" item becomes a "Password" item in the clear.
// Any other text comes back unchanged.
void DecodeIniConnectionPassword(std::string_view conn_str, std::string& result);

// Usable form -> ini form: a non-empty "Password" item (or, without one, "Pwd") becomes a
// "QEncrPwd" item (scrambled, Base64 without "="), and no password key stays. Any other text
// comes back unchanged.
void EncodeIniConnectionPassword(std::string_view conn_str, std::string& result);

// The connection string with the value of every secret key replaced by "XXXXXX", for logs and
// messages (dac::ConnectionDefinition::MaskedText).
std::string MaskConnectionPassword(std::string_view conn_str);

}  // namespace lorvik
