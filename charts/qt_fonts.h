// Fonts on Qt: the installed fonts per character set (the font source of the font table), the
// Windows faces the stored settings name and the installed faces that stand in for them, and the
// conversions between font_rec_t and the canvas font.
#pragma once

#include <string>
#include <vector>

#include "charts/canvas.h"
#include "graphics/font_info.h"

namespace lorvik {

// Installs the Qt font source (SetFontSource): the families of QFontDatabase per writing system
// of a character set, with a Windows face counted as installed when its stand-in is; scalable
// faces pass every size probe; a face's character sets come from its writing systems. Also
// registers the stand-ins as Qt font substitutions, so that drawing with "Arial" uses its
// stand-in. The charts' part of the Qt start-up step: run it once the QGuiApplication exists
// (main thread); a second call installs the same source again.
void StartChartsQtServices();
// Its shutdown: the font table gets no installed fonts any more (the empty source).
void ShutdownChartsQtServices();

// The installed family that stands in for a Windows face ("Arial" -> "Liberation Sans"); the
// face itself when it is installed; empty when neither is.
std::string SubstituteFamily(const std::string& windowsFace);

// Face names installed for a character set (Windows faces by their stand-ins included).
std::vector<std::string> QtFamiliesOfCharSet(int32_t charSet);

// Name (at most 32 characters), Charset, Size, Color, Pitch, Style; in that order.
void FontRecToFont(const font_rec_t& rec, TFont& font);
void FontToFontRec(const TFont& font, font_rec_t& rec);

// AdaptFontRecToLangKey on the canvas font.
void AdaptFontToLangKey(const std::vector<FontInfoEntry>* fontList, TFont& font, int32_t langKey,
                        bool useLangCharset = false);

// Whether the canvas's selected font itself has a glyph for the character (no fallback).
bool FontHasGlyph(const TCanvas* canvas, char32_t character);

}  // namespace lorvik
