// Fonts on Qt: the font source, the stand-ins for the Windows faces, font conversions.
#include "charts/qt_fonts.h"
#include "platform/os/text_case.h"

#include <QFont>
#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include "core/exception_log.h"

namespace lorvik {

namespace {

// Windows faces of the stored settings -> installed families that stand in for them (metric-
// compatible where one exists), first installed wins.
struct StandIn {
  // Name as the stored settings spell it; lookups ignore case.
  const char* face;
  // In order of preference. Free places are null, and both loops over this array skip them.
  const char* families[3];
};
constexpr StandIn kStandIns[] = {
    {"Arial", {"Liberation Sans", "Arimo", nullptr}},
    {"Calibri", {"Carlito", nullptr, nullptr}},
    {"MS Sans Serif", {"DejaVu Sans", "Liberation Sans", nullptr}},
    {"Microsoft Sans Serif", {"DejaVu Sans", "Liberation Sans", nullptr}},
    {"Arial Unicode MS", {"DejaVu Sans", nullptr, nullptr}},
    {"Microsoft JhengHei", {"WenQuanYi Micro Hei", "Noto Sans CJK TC", nullptr}},
    {"Microsoft YaHei", {"WenQuanYi Micro Hei", "Noto Sans CJK SC", nullptr}},
    {"Gulim", {"WenQuanYi Micro Hei", "Noto Sans CJK KR", nullptr}},
    {"Batang", {"WenQuanYi Micro Hei", "Noto Serif CJK KR", nullptr}},
    {"Angsana New", {"Norasi", "Garuda", "Loma"}},
    {"Times New Roman", {"Liberation Serif", nullptr, nullptr}},
    {"Courier New", {"Liberation Mono", nullptr, nullptr}},
};

// Character set -> writing system. Several sets share one (the Latin ones).
struct SetSystem {
  // Each set number stands in one row only, so a search for a set may stop at its first match.
  int32_t charset;
  QFontDatabase::WritingSystem system;
};
constexpr SetSystem kSetSystems[] = {
    {0, QFontDatabase::Latin},       {238, QFontDatabase::Latin},
    {162, QFontDatabase::Latin},     {204, QFontDatabase::Cyrillic},
    {161, QFontDatabase::Greek},     {222, QFontDatabase::Thai},
    {128, QFontDatabase::Japanese},  {129, QFontDatabase::Korean},
    {134, QFontDatabase::SimplifiedChinese}, {136, QFontDatabase::TraditionalChinese},
    {2, QFontDatabase::Symbol},
};

// Asks Qt's font database on each call; nothing is cached here.
bool Installed(const QString& family) {
  return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

// The installed family a face is drawn with; empty when none.
QString FamilyOf(const std::string& face) {
  for (const auto& s : kStandIns) {
    // Stored names come in any case, so "ARIAL" has to find the row of "Arial".
    if (!os::EqualsNoCase(s.face, face)) continue;
    for (const char* f : s.families)
      if (f != nullptr && Installed(QString::fromLatin1(f))) return QString::fromLatin1(f);
    return {};
  }
  // A face outside the table can only stand for itself, and comes back in the caller's spelling
  // when Qt knows it.
  const QString q = QString::fromStdString(face);
  return Installed(q) ? q : QString();
}

}  // namespace

std::string SubstituteFamily(const std::string& windowsFace) {
  return FamilyOf(windowsFace).toStdString();
}

std::vector<std::string> QtFamiliesOfCharSet(int32_t charSet) {
  std::vector<std::string> out;
  for (const auto& ss : kSetSystems) {
    if (ss.charset != charSet) continue;
    const QStringList families = QFontDatabase::families(ss.system);
    for (const QString& f : families) out.push_back(f.toStdString());
    for (const auto& s : kStandIns) {
      const QString family = FamilyOf(s.face);
      if (!family.isEmpty() && families.contains(family, Qt::CaseInsensitive))
        out.emplace_back(s.face);
    }
  }
  return out;
}

void StartChartsQtServices() {
  for (const auto& s : kStandIns) {
    QStringList subs;
    for (const char* f : s.families)
      if (f != nullptr) subs << QString::fromLatin1(f);
    // All candidates are registered, installed or not; Qt tries them in the given order when the
    // face itself is missing.
    QFont::insertSubstitutions(QString::fromLatin1(s.face), subs);
  }
  // The three functions capture nothing, so the source stays usable however long the font table
  // keeps it.
  FontSource source;
  source.families = [](int32_t charSet) { return QtFamiliesOfCharSet(charSet); };
  // The size is ignored, because a scalable family can be drawn at any size. A missing or
  // bitmap-only family fails, and so does a set outside kSetSystems.
  source.probe_size = [](const std::string& face, int32_t charSet, int32_t) {
    const QString family = FamilyOf(face);
    if (family.isEmpty() || !QFontDatabase::isScalable(family)) return false;
    for (const auto& ss : kSetSystems)
      if (ss.charset == charSet) return QFontDatabase::writingSystems(family).contains(ss.system);
    return false;
  };
  // One writing system can yield several sets: a Latin family reports 0, 238 and 162, in table
  // order.
  source.face_charsets = [](const std::string& face) {
    std::vector<int32_t> sets;
    const QString family = FamilyOf(face);
    if (family.isEmpty()) return sets;
    const auto systems = QFontDatabase::writingSystems(family);
    for (const auto& ss : kSetSystems)
      if (systems.contains(ss.system)) sets.push_back(ss.charset);
    return sets;
  };
  SetFontSource(std::move(source));
}

// 31 is the last index of Name, so 32 characters fit.
void FontRecToFont(const font_rec_t& rec, TFont& font) {
  CharArrayToStr(rec.Name, 31, font.Name);
  font.Charset = rec.Charset;
  font.Size = rec.Size;
  font.Color = rec.Color;
  font.Pitch = rec.Pitch;
  font.Style = rec.Style;
}

// Writes just the fields a canvas font has; others, such as Height_l, keep what the caller's
// record held.
void FontToFontRec(const TFont& font, font_rec_t& rec) {
  StrToCharArray(font.Name, rec.Name, 31);
  rec.Charset = font.Charset;
  rec.Size = font.Size;
  rec.Color = font.Color;
  rec.Pitch = font.Pitch;
  rec.Style = font.Style;
}

void AdaptFontToLangKey(const std::vector<FontInfoEntry>* fontList, TFont& font, int32_t langKey,
                        bool useLangCharset) {
  // The rule works on the record form, hence the round trip. A name longer than 32 characters is
  // cut on the way, even if the face is not changed.
  font_rec_t rec;
  FontToFontRec(font, rec);
  AdaptFontRecToLangKey(fontList, rec, langKey, useLangCharset);
  FontRecToFont(rec, font);
}

bool FontHasGlyph(const TCanvas* canvas, char32_t character) {
  // No canvas counts as no glyph.
  if (canvas == nullptr) return false;
  try {
    return canvas->HasGlyph(character);
  } catch (...) {
    return CodeForException(false);
  }
}

// Takes back the font source only; the substitutions registered with QFont stay.
void ShutdownChartsQtServices() { SetFontSource(FontSource{}); }

}  // namespace lorvik
