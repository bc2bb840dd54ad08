// Connection strings as lists of Key=Value items, and the password form they take in ini files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lorvik {

// One "Key=Value" item per entry; keys are matched without regard to case.
using ConnStrList = std::vector<std::string>;

// Empties `list` and fills it with the items of `text` split at ";" outside a value that starts
// with "{" (to its matching "}") or with a double or single quote (to the closing quote; a
// doubled quote is one), as the connection parser reads them. Empty items are dropped.
void SplitConnectionString(ConnStrList& list, std::string_view text);

// The items joined with ";".
void JoinConnectionString(const ConnStrList& list, std::string& text);

// The value of `key` in a connection-string text (double-quote rules); empty when missing.
void GetConnectionStringValue(std::string_view text, std::string_view key, std::string& value);

// The value of the first item with `key`, without enclosing single quotes (`single_quotes`) or
// double quotes (otherwise); empty when no item has that key.
void GetConnStrListValue(const ConnStrList& list, std::string_view key, bool single_quotes,
                         std::string& value);

// Replaces the first item with `key` by key=value, or appends one. A value holding "=" or ";"
// is quoted first, unless it already holds the quote character or is braced.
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

// The connection string with the value of every "Password" and "PWD" item replaced by
// "XXXXXX", for logs and messages.
std::string MaskConnectionPassword(std::string_view conn_str);

}  // namespace lorvik
