// Splitting a command-line text into its tokens, Windows style.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lorvik {

// The most characters one token may hold.
inline constexpr size_t kMaxCmdLineToken = 4096;

// Reads the token that starts at or after byte `pos` of `text` into `token` and returns the
// byte position after it. Blanks and control characters separate tokens; a double-quoted part
// keeps its blanks and loses its quotes; "" alone is passed over. An empty token means the
// text is used up. Throws RangeCheckError (and leaves `token` untouched) for a token longer
// than kMaxCmdLineToken characters.
size_t NextCmdLineToken(std::string_view text, size_t pos, std::string& token);

// The number of tokens before the first empty one.
int CountCmdLineParams(std::string_view text);

// The token with the 0-based `index`; empty when there are fewer tokens.
void GetCmdLineParam(int index, std::string_view text, std::string& token);

}  // namespace lorvik
