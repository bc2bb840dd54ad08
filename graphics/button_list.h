// On-screen button layouts: a grid of button elements in columns, with position, size, font and
// alignment, stored as text in a tagged form or an older fixed form of 24 elements. Each graphic
// object owns one. Free of any widget library.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/align.h"
#include "graphics/hot_keys.h"

namespace lorvik {

enum THorzVert : uint8_t { hvHorizontal, hvVertikal };

// 1 top, 2 bottom, 3 left, 4 right; any other code bottom.
TAlign CodeToAlign(int32_t code);

class TZeilenList;
// Raised for each element before it is freed.
using TDeleteEvent = std::function<void(TZeilenList* List, TastaturStrg_rec_t_p p_TastaturStrg_rec)>;

// True for nil, or when Art, FunktionsNr and the function record's FktNummer are all below 1.
bool IsEmptyButton(const TastaturStrg_rec_t* rec);

// One column: owned elements, kept in ascending order of Zeile by the layout. Not thread-safe.
class TZeilenList {
 public:
  explicit TZeilenList(int32_t S) : Spalte(S) {}
  // Sets Spalte to 0, then deletes every element from the last to the first (each reported).
  ~TZeilenList();
  TZeilenList(const TZeilenList&) = delete;
  TZeilenList& operator=(const TZeilenList&) = delete;

  int32_t Spalte;
  TDeleteEvent OnDeleteItem;

  int Count() const { return static_cast<int>(items_.size()); }
  // Nil for an index out of range.
  TastaturStrg_rec_t* Items(int index) const;
  // The first element of that row; when there is none a new initialised element is appended.
  TastaturStrg_rec_t_p GetZeile(int32_t Zeile);
  // Copies the record into the element of that row (GetZeile's element), appended when there is
  // none; no sorting.
  void PutZeile(int32_t Zeile, const TastaturStrg_rec_t& rec);
  // Appends a copy of the record (nothing for nil); no sorting.
  void AddItem(const TastaturStrg_rec_t* p_TastaturStrg_rec_in);
  // Reports the element through OnDeleteItem, frees it and packs the list; nothing out of range.
  void DeleteItem(int Index);
  void SortByZeile();

 private:
  friend class TButtonList;
  // PutZeile taking the record over: the element of that row receives its fields, else it is
  // appended itself (and `rec` left empty).
  void PutZeile(int32_t Zeile, std::unique_ptr<TastaturStrg_rec_t>& rec);
  // Empties the column as the destructor does (Spalte 0, each element reported, last first) but
  // hands the elements to `into` instead of freeing them.
  void TakeItems(std::vector<std::unique_ptr<TastaturStrg_rec_t>>& into);

  std::vector<std::unique_ptr<TastaturStrg_rec_t>> items_;
};

// A button layout; it owns its columns and they own their elements. Every element that leaves
// the layout is reported through OnDeleteItem before it is freed. Not thread-safe.
class TButtonList {
 public:
  // Defaults; reads DefaultButtons when it is not empty.
  explicit TButtonList(const std::string& DefaultButtons = "");
  ~TButtonList();
  TButtonList(const TButtonList&) = delete;
  TButtonList& operator=(const TButtonList&) = delete;

  int32_t Left = 0, Top = 0, Width = 152, Height = 52;
  std::string FontName = "Arial";
  int32_t FontSize = 8;
  uint8_t FontStyle = 0;  // bold bit 0, italic bit 1, underline bit 2, strike-out bit 3
  THorzVert HorzVert = hvHorizontal;
  TAlign Align = alBottom;
  int32_t ShowIconsText = 2;

  const std::string& Version() const { return FVersion; }
  void SetVersion(const std::string& v) { FVersion = v; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool v) { FVisible = v; }
  using TChangeEvent = std::function<void()>;
  TChangeEvent OnChange;
  TDeleteEvent OnDeleteItem;

  int Count() const { return static_cast<int>(SpaltenListe.size()); }
  TZeilenList* Column(int index) const;  // by list position from 0; nil out of range
  int32_t MaxZeilen() const;             // largest column, at least 1
  int32_t AnzahlButtons() const;         // elements that are not empty
  int32_t Zeilen() const { return FZeilen; }
  void SetZeilen(int32_t V);
  int32_t Spalten() const { return Count(); }
  void SetSpalten(int32_t V);
  int32_t Separator() const { return FSeparator; }
  void SetSeparator(int32_t V);

  // Takes over layout and elements of a source that has columns; else changes nothing.
  void Copy(const TButtonList* AButtonList);
  // Copies the record into the element at (Spalte, Zeile); nothing when either is below 1.
  void CreateElement(int32_t Spalte, int32_t Zeile, const TastaturStrg_rec_t* p_TastaturStrg_rec_in);
  // The first column of that number, added when there is none.
  TZeilenList* GetSpalte(int32_t S);
  // By list positions from 1; nil out of range.
  TastaturStrg_rec_t_p GetButton(int32_t Spalte, int32_t Zeile) const;
  void SetButton(int32_t, int32_t, TastaturStrg_rec_t_p) {}
  // Iteration over the columns: 0 and the column, or 1 and nil at the end. GetNext with a
  // column that is not in this layout starts at the first.
  int32_t GetFirst(TZeilenList*& ZeilenListe) const;
  int32_t GetNext(const TZeilenList* Position, TZeilenList*& ZeilenListe) const;
  void ResetScreens();
  // Exchanges rows and columns; geometry, font and the stored counts stay.
  void Vertauschen();
  void ClearElements();

  // Reads a layout text of either form; `DefaultButtons` keeps the unread rest. A malformed
  // element is dropped and the next one read.
  void String2Buttons(std::string& DefaultButtons);
  // Old: 24 fixed elements; else the tagged form "{1,(...)(...)}".
  std::string Buttons2String(bool Old) const;

 private:
  void AddSpalten(int32_t n);
  void DeleteSpalten(int32_t n);
  void DeleteSpalte(int index);
  void AddZeilen(int32_t n);
  void DeleteZeilen(int32_t n);
  void SortSpalten();
  // ClearElements handing the reported elements to `into` for reuse instead of freeing them.
  void ClearElementsInto(std::vector<std::unique_ptr<TastaturStrg_rec_t>>& into);
  void Changed() {
    if (OnChange) OnChange();
  }

  std::vector<std::unique_ptr<TZeilenList>> SpaltenListe;
  int32_t FZeilen = 0;
  int32_t FSpalten = 0;
  int32_t FSeparator = 0;
  bool FVisible = false;
  std::string FVersion;
};

// Element texts. Old form: 11 integers each followed by ","; new form: 12 integers and the
// groups 99, 16, 4, 3 (the text between the parentheses). Reading consumes the element's part
// of `Text`; an empty text returns false and leaves `rec` alone; else `rec` is initialised and
// read (missing or non-numeric parts take their fallbacks). Throws std::out_of_range for a
// number beyond its field, once the element's numbers are consumed.
bool StringToButtonElement(std::string_view& Text, bool Old, TastaturStrg_rec_t& rec);
std::string ButtonElementToString(const TastaturStrg_rec_t& rec, bool Old);

}  // namespace lorvik
