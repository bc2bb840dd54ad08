// The three stored forms of a password (plain, scrambled, hashed) and their comparison.
#pragma once

#include <string>
#include <string_view>

namespace lorvik {

inline constexpr char kScrambledPasswordMark = '\x04';
inline constexpr char kHashedPasswordMark = '\x05';

// True when the text has at least two characters and starts and ends with the mark.
bool IsScrambledPassword(std::string_view text);
bool IsHashedPassword(std::string_view text);
// Scrambled, or hashed when `also_hashed` is set.
bool IsProtectedPassword(std::string_view text, bool also_hashed);

// The scrambled form of `text` without its marks (printable ASCII). `option` 1 is the form
// every stored password uses; other options scramble the same way.
void ScramblePassword(std::string_view text, int option, std::string& result);

// A scrambled text (with its marks) unscrambled; any other text, or a scrambled one whose body
// is not a scrambler output, comes back unchanged.
void UnscramblePassword(std::string_view text, std::string& result);

// chr(5) + lower-case hexadecimal SHA-512 of the UTF-8 bytes + chr(5).
void HashPassword(std::string_view text, std::string& result);

// The password the starting users of a new configuration database get when the definition gives
// them none: the setting LORVIK_DEFAULT_USER_PASSWORD (an environment variable) when it is set and
// not empty, else kDefaultStartingUserPassword. It is stored hashed (HashPassword).
inline constexpr char kDefaultStartingUserPassword[] = "Lorvik#Start1";
std::string StartingUserPassword();

// Compares two stored passwords after bringing both to one form; case matters.
bool SamePassword(std::string_view a, std::string_view b);

}  // namespace lorvik
