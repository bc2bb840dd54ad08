// The packed form of a database definition: Base64 text, in lines of 76 characters joined by
// CR LF, of a zlib stream of UTF-8 XML.
#pragma once

#include <string>
#include <string_view>

namespace lorvik {

// Deflates the text at zlib's default level and Base64-encodes it in lines of 76 characters
// separated by CR LF, without a line break after the last line. Throws only when zlib fails
// (std::bad_alloc when it runs out of memory).
[[nodiscard]] std::string PackDefinition(std::string_view xml);

// Decodes packed text (line breaks and other white space skipped) and inflates it into xml.
// Returns true on success; false for bad Base64, a broken or truncated zlib stream, or trailing
// data, with a short reason in error (when given) and xml left empty.
[[nodiscard]] bool UnpackDefinition(std::string_view packed, std::string& xml, std::string* error = nullptr);

// Unpacked definition text in memory of its own, for parsing in place without a copy.
class UnpackedText {
 public:
  UnpackedText() = default;
  ~UnpackedText();
  UnpackedText(const UnpackedText&) = delete;
  UnpackedText& operator=(const UnpackedText&) = delete;
  UnpackedText(UnpackedText&& other) noexcept;
  UnpackedText& operator=(UnpackedText&& other) noexcept;

  [[nodiscard]] char* data() { return data_; }
  [[nodiscard]] const char* data() const { return data_; }
  [[nodiscard]] std::size_t size() const { return size_; }
  [[nodiscard]] std::string_view view() const { return {data_, size_}; }

 private:
  friend bool UnpackDefinition(std::string_view, UnpackedText&, std::string*);
  char* data_ = nullptr;
  std::size_t size_ = 0;
};

// As UnpackDefinition above, into text (emptied first).
[[nodiscard]] bool UnpackDefinition(std::string_view packed, UnpackedText& text, std::string* error = nullptr);

// Whole-file reading and writing of definition files and sources (bytes as they are). Return
// false when the file cannot be read or written completely. A file is written whole beside its
// name, synced and renamed onto it (a link at the name is replaced, never followed).
[[nodiscard]] bool ReadDefinitionFile(const std::string& path, std::string& text);
[[nodiscard]] bool WriteDefinitionFile(const std::string& path, std::string_view text);

// Base64 of the standard alphabet with "=" padding; EncodeBase64 writes one line,
// DecodeBase64 skips CR, LF, blanks and tabs. DecodeBase64 returns false on any other
// character outside the alphabet or on bad padding.
[[nodiscard]] std::string EncodeBase64(std::string_view bytes);
[[nodiscard]] bool DecodeBase64(std::string_view text, std::string& bytes);
// Room DecodeBase64 needs for a text of text_size characters.
[[nodiscard]] constexpr std::size_t Base64DecodedBound(std::size_t text_size) { return text_size / 4 * 3 + 3; }
// As DecodeBase64, into out (room for Base64DecodedBound bytes); size is what was written, or
// std::size_t(-1) when a character outside the alphabet (or after the padding) stopped it.
[[nodiscard]] bool DecodeBase64(std::string_view text, char* out, std::size_t& size);

}  // namespace lorvik
