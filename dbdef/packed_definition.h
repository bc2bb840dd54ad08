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

}  // namespace lorvik
