// What the printing tests share: running poppler's tools on a PDF they wrote.
#pragma once

#include <cstdio>
#include <string>

namespace lorvik {

// The path in single quotes for a shell command line.
inline std::string ShellQuoted(const std::string& path) {
  std::string q = "'";
  for (char c : path) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// What a command prints on its standard output.
inline std::string CommandOutput(const std::string& command) {
  std::string out;
  if (FILE* f = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    pclose(f);
  }
  return out;
}

// The text of a PDF file, pages separated by form feeds.
inline std::string PdfText(const std::string& pdf) { return CommandOutput("pdftotext -layout " + ShellQuoted(pdf) + " -"); }

}  // namespace lorvik
