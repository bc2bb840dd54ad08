// Tagged items "{n,text}" of the stored setting texts (alarm settings, hot keys, button
// layouts), and the rounded decimal numbers those texts carry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lorvik {

// Appends "{n,Text}" to S.
void AddBraceItem(int32_t n, std::string& S, const std::string& Text);
// Takes the first item off S and returns its number (-1 when there is none or it is no
// number); its text goes to Text. Throws std::out_of_range when the item's first comma lies
// beyond its 255th character.
int32_t ExtractBraceItem(std::string& S, std::string& Text, char OpenChar, char CloseChar);

// Reads a decimal number (leading blanks, a sign, fractions and an exponent allowed) and
// rounds it half to even into `rounded`. False when the text is no finite number.
bool TryReadRoundedNumber(std::string_view text, double& rounded);

}  // namespace lorvik
