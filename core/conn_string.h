// The password form connection strings take in ini files, and their masked form for logs. The
// strings themselves are read and written by dac::ConnectionDefinition.
#pragma once

#include <string>
#include <string_view>

namespace lorvik {

// Ini form -> usable form: a non-empty "QEncrPwd" item becomes a "Password" item in the clear,
// and each "QEncr_<Key>" item that holds a scrambled text becomes the item "<Key>" in its place,
// also inside nested connection strings (ODBCAdvanced). Any other text comes back unchanged.
void DecodeIniConnectionPassword(std::string_view conn_str, std::string& result);

// Usable form -> ini form: a non-empty "Password" item (or, without one, "Pwd") becomes a
// "QEncrPwd" item (scrambled, Base64 without "="), and no password key stays; every other
// non-empty secret item (dac::IsSecretConnectionKey), at the top or inside a nested connection
// string ("PWD", "KeystoreSecret", "ClientKey" among the ODBC options), becomes "QEncr_<Key>"
// in its place, scrambled the same way. Any other text comes back unchanged.
void EncodeIniConnectionPassword(std::string_view conn_str, std::string& result);

// The connection string with the value of every secret key replaced by "XXXXXX", for logs and
// messages (dac::ConnectionDefinition::MaskedText).
std::string MaskConnectionPassword(std::string_view conn_str);

}  // namespace lorvik
