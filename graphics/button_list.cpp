// Button layouts and their two text forms.
#include "graphics/button_list.h"

#include <algorithm>
#include <stdexcept>

#include "core/brace_items.h"
#include "core/exception_log.h"

namespace lorvik {
namespace {

constexpr const char* kEmptyOldElement = "0,0,0,0,0,0,0,0,0,0,0,";
constexpr int kOldFormElements = 24;

// An element number: the fallback when there is none; `bad` is set for one beyond 32 bits.
int32_t CutElementNumber(std::string_view& text, int32_t fallback, bool& bad) {
  if (text.empty()) return fallback;
  int64_t v = 0;
  const TNumberCut cut = CutRoundedNumber(text, INT32_MIN, INT32_MAX, v);
  if (cut == TNumberCut::OutOfRange) bad = true;
  return cut == TNumberCut::Number ? static_cast<int32_t>(v) : fallback;
}

// A number of a layout group, or nothing.
bool CutGroupInt(std::string_view& text, int32_t& out) {
  int64_t v = 0;
  if (text.empty() || CutRoundedNumber(text, INT32_MIN, INT32_MAX, v) != TNumberCut::Number) return false;
  out = static_cast<int32_t>(v);
  return true;
}

// A column's elements in ascending Zeile; nil sides compare equal.
bool ZeileBefore(const std::unique_ptr<TastaturStrg_rec_t>& a, const std::unique_ptr<TastaturStrg_rec_t>& b) {
  return a && b && a->Zeile < b->Zeile;
}

// An element of an all-zero record (kinds 0, ResourceKey 0) at that place.
TastaturStrg_rec_t ZeroElement(int32_t spalte, int32_t zeile) {
  TastaturStrg_rec_t r;
  r.Spalte = spalte;
  r.Zeile = zeile;
  return r;
}

}  // namespace

TAlign CodeToAlign(int32_t code) {
  switch (code) {
    case 1: return alTop;
    case 3: return alLeft;
    case 4: return alRight;
    default: return alBottom;
  }
}

bool IsEmptyButton(const TastaturStrg_rec_t* rec) {
  return rec == nullptr ||
         (rec->Art < 1 && rec->FunktionsNr < 1 && rec->fkt_rueckgabe_rec.FktNummer < 1);
}

bool StringToButtonElement(std::string_view& Text, bool Old, TastaturStrg_rec_t& rec) {
  if (Text.empty()) return false;
  InitTastaturStrgRec(rec);
  bool bad = false;
  rueckgabe_rec_t& f = rec.fkt_rueckgabe_rec;
  rec.Art = CutElementNumber(Text, 0, bad);
  rec.SubArt = CutElementNumber(Text, 0, bad);
  rec.Width = CutElementNumber(Text, 1, bad);
  rec.Height = CutElementNumber(Text, 1, bad);
  rec.Zeile = CutElementNumber(Text, 1, bad);
  rec.Spalte = CutElementNumber(Text, 1, bad);
  rec.FunktionsNr = CutElementNumber(Text, 0, bad);
  rec.SubNr = CutElementNumber(Text, 0, bad);
  f.FktGruppe = CutElementNumber(Text, 0, bad);
  f.FktNummer = CutElementNumber(Text, 0, bad);
  f.FktSubNummer = CutElementNumber(Text, 0, bad);
  if (!Old) f.ResourceKey = CutElementNumber(Text, -1, bad);
  if (bad) throw std::out_of_range("element number out of range");
  if (!Old) ReadRueckgabeGroups(Text, rec);
  return true;
}

namespace {

void AppendButtonElement(std::string& s, const TastaturStrg_rec_t& rec, bool Old) {
  const rueckgabe_rec_t& f = rec.fkt_rueckgabe_rec;
  if (!Old) s += '(';
  AppendNumbers(s, {rec.Art, rec.SubArt, rec.Width, rec.Height, rec.Zeile, rec.Spalte, rec.FunktionsNr,
                    rec.SubNr, f.FktGruppe, f.FktNummer, f.FktSubNummer});
  if (Old) return;
  AppendNumbers(s, {f.ResourceKey});
  AddBraceItem(99, s, f.ResourceFile);
  AppendRueckgabeGroups(s, rec);
  s += ')';
}

}  // namespace

std::string ButtonElementToString(const TastaturStrg_rec_t& rec, bool Old) {
  std::string s;
  AppendButtonElement(s, rec, Old);
  return s;
}

// ---- TZeilenList ----

TZeilenList::~TZeilenList() {
  Spalte = 0;
  for (int i = Count() - 1; i >= 0; --i) DeleteItem(i);
}

TastaturStrg_rec_t* TZeilenList::Items(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

TastaturStrg_rec_t_p TZeilenList::GetZeile(int32_t Zeile) {
  for (const auto& p : items_)
    if (p && p->Zeile == Zeile) return p.get();
  auto fresh = std::make_unique<TastaturStrg_rec_t>();
  InitTastaturStrgRec(*fresh);
  items_.push_back(std::move(fresh));
  return items_.back().get();
}

void TZeilenList::PutZeile(int32_t Zeile, const TastaturStrg_rec_t& rec) {
  for (const auto& p : items_)
    if (p && p->Zeile == Zeile) {
      *p = rec;
      return;
    }
  items_.push_back(std::make_unique<TastaturStrg_rec_t>(rec));
}

void TZeilenList::PutZeile(int32_t Zeile, std::unique_ptr<TastaturStrg_rec_t>& rec) {
  for (const auto& p : items_)
    if (p && p->Zeile == Zeile) {
      *p = std::move(*rec);
      return;
    }
  items_.push_back(std::move(rec));
}

void TZeilenList::TakeItems(std::vector<std::unique_ptr<TastaturStrg_rec_t>>& into) {
  Spalte = 0;
  while (!items_.empty()) {
    std::unique_ptr<TastaturStrg_rec_t>& last = items_.back();
    if (last && OnDeleteItem) OnDeleteItem(this, last.get());
    if (last) into.push_back(std::move(last));
    items_.pop_back();
  }
}

void TZeilenList::AddItem(const TastaturStrg_rec_t* p_TastaturStrg_rec_in) {
  if (p_TastaturStrg_rec_in == nullptr) return;
  items_.push_back(std::make_unique<TastaturStrg_rec_t>(*p_TastaturStrg_rec_in));
}

void TZeilenList::DeleteItem(int Index) {
  if (Index < 0 || Index >= Count()) return;
  auto it = items_.begin() + Index;
  if (*it && OnDeleteItem) OnDeleteItem(this, it->get());
  items_.erase(it);
}

void TZeilenList::SortByZeile() {
  if (!std::is_sorted(items_.begin(), items_.end(), ZeileBefore))
    std::stable_sort(items_.begin(), items_.end(), ZeileBefore);
}

// ---- TButtonList ----

TButtonList::TButtonList(const std::string& DefaultButtons) {
  SetSeparator(2);
  if (!DefaultButtons.empty()) {
    std::string copy = DefaultButtons;
    String2Buttons(copy);
  }
}

TButtonList::~TButtonList() { ClearElements(); }

TZeilenList* TButtonList::Column(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return SpaltenListe[static_cast<size_t>(index)].get();
}

int32_t TButtonList::MaxZeilen() const {
  int32_t m = 1;
  for (const auto& c : SpaltenListe)
    if (c) m = std::max(m, static_cast<int32_t>(c->Count()));
  return m;
}

int32_t TButtonList::AnzahlButtons() const {
  int32_t n = 0;
  for (const auto& c : SpaltenListe)
    for (int i = 0; c && i < c->Count(); ++i)
      if (!IsEmptyButton(c->Items(i))) ++n;
  return n;
}

void TButtonList::SetSeparator(int32_t V) {
  FSeparator = V;
  Changed();
}

void TButtonList::SetSpalten(int32_t V) {
  if (FSpalten < V)
    AddSpalten(V - FSpalten);
  else
    DeleteSpalten(FSpalten - V);
  Changed();
}

void TButtonList::SetZeilen(int32_t V) {
  if (FZeilen < V)
    AddZeilen(V - FZeilen);
  else
    DeleteZeilen(FZeilen - V);
  Changed();
}

void TButtonList::AddSpalten(int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    const int32_t c = Count(), m = MaxZeilen();
    for (int32_t z = 1; z <= m; ++z) {
      const TastaturStrg_rec_t zero = ZeroElement(c + 1, z);
      CreateElement(c + 1, z, &zero);
    }
  }
  FSpalten = Count();
}

void TButtonList::DeleteSpalten(int32_t n) {
  for (int32_t k = 0; k < n; ++k) DeleteSpalte(Count() - 1);
  FSpalten = Count();
}

void TButtonList::DeleteSpalte(int index) {
  if (index < 0 || index >= Count()) return;
  auto it = SpaltenListe.begin() + index;
  if (*it) (*it)->OnDeleteItem = OnDeleteItem;
  it->reset();  // reports each element while the column shows Spalte 0
  SpaltenListe.erase(it);
}

void TButtonList::AddZeilen(int32_t n) {
  if (Count() == 0) {
    // The first column starts with row 1, which counts as the first of the rows asked for.
    AddSpalten(1);
    --n;
  }
  for (const auto& c : SpaltenListe) {
    if (!c || c->Count() == 0) continue;
    const int32_t last = c->Items(c->Count() - 1) != nullptr ? c->Items(c->Count() - 1)->Zeile : 0;
    const int32_t spalte = c->Spalte;
    for (int32_t k = 1; k <= n; ++k) {
      const TastaturStrg_rec_t zero = ZeroElement(spalte, last + k);
      CreateElement(spalte, last + k, &zero);
    }
  }
  FZeilen = MaxZeilen();
}

void TButtonList::DeleteZeilen(int32_t n) {
  for (const auto& c : SpaltenListe) {
    if (!c || c->Count() == 0) continue;
    c->OnDeleteItem = OnDeleteItem;
    for (int32_t k = 0; k < n; ++k) c->DeleteItem(c->Count() - 1);
    c->OnDeleteItem = nullptr;
  }
  FZeilen = MaxZeilen();
}

void TButtonList::ClearElements() {
  for (int i = Count() - 1; i >= 0; --i) DeleteSpalte(i);
  SpaltenListe.clear();
}

void TButtonList::ClearElementsInto(std::vector<std::unique_ptr<TastaturStrg_rec_t>>& into) {
  size_t n = into.size();
  for (const auto& c : SpaltenListe)
    if (c) n += static_cast<size_t>(c->Count());
  into.reserve(n);
  while (!SpaltenListe.empty()) {
    if (std::unique_ptr<TZeilenList>& c = SpaltenListe.back()) {
      c->OnDeleteItem = OnDeleteItem;
      c->TakeItems(into);
    }
    SpaltenListe.pop_back();
  }
}

void TButtonList::SortSpalten() {
  auto before = [](const std::unique_ptr<TZeilenList>& a, const std::unique_ptr<TZeilenList>& b) {
    return a && b && a->Spalte < b->Spalte;
  };
  if (!std::is_sorted(SpaltenListe.begin(), SpaltenListe.end(), before))
    std::stable_sort(SpaltenListe.begin(), SpaltenListe.end(), before);
}

void TButtonList::Copy(const TButtonList* AButtonList) {
  if (AButtonList == nullptr || AButtonList->Count() == 0 || AButtonList == this) return;
  ClearElements();
  Left = AButtonList->Left;
  Top = AButtonList->Top;
  Width = AButtonList->Width;
  Height = AButtonList->Height;
  SetSeparator(AButtonList->FSeparator);
  FontName = AButtonList->FontName;
  FontSize = AButtonList->FontSize;
  FontStyle = AButtonList->FontStyle;
  HorzVert = AButtonList->HorzVert;
  Align = AButtonList->Align;
  ShowIconsText = AButtonList->ShowIconsText;
  FVisible = AButtonList->FVisible;
  FVersion = AButtonList->FVersion;
  for (const auto& c : AButtonList->SpaltenListe)
    for (int i = 0; c && i < c->Count(); ++i)
      if (const TastaturStrg_rec_t* e = c->Items(i)) CreateElement(e->Spalte, e->Zeile, e);
  FSpalten = Count();
  FZeilen = MaxZeilen();
}

void TButtonList::CreateElement(int32_t Spalte, int32_t Zeile, const TastaturStrg_rec_t* p_TastaturStrg_rec_in) {
  if (Spalte < 1 || Zeile < 1 || p_TastaturStrg_rec_in == nullptr) return;
  TZeilenList* column = GetSpalte(Spalte);
  column->PutZeile(Zeile, *p_TastaturStrg_rec_in);
  column->SortByZeile();
}

TZeilenList* TButtonList::GetSpalte(int32_t S) {
  for (const auto& c : SpaltenListe)
    if (c && c->Spalte == S) return c.get();
  SpaltenListe.push_back(std::make_unique<TZeilenList>(S));
  TZeilenList* fresh = SpaltenListe.back().get();
  SortSpalten();
  return fresh;
}

TastaturStrg_rec_t_p TButtonList::GetButton(int32_t Spalte, int32_t Zeile) const {
  const TZeilenList* c = Column(Spalte - 1);
  return c == nullptr ? nullptr : c->Items(Zeile - 1);
}

int32_t TButtonList::GetFirst(TZeilenList*& ZeilenListe) const {
  ZeilenListe = Column(0);
  return ZeilenListe != nullptr ? 0 : 1;
}

int32_t TButtonList::GetNext(const TZeilenList* Position, TZeilenList*& ZeilenListe) const {
  int next = 0;
  for (int i = 0; Position != nullptr && i < Count(); ++i)
    if (SpaltenListe[static_cast<size_t>(i)].get() == Position) next = i + 1;
  ZeilenListe = Column(next);
  return ZeilenListe != nullptr ? 0 : 1;
}

void TButtonList::ResetScreens() {
  for (const auto& c : SpaltenListe)
    for (int i = 0; c && i < c->Count(); ++i)
      if (TastaturStrg_rec_t* e = c->Items(i)) e->fPVScreen = nullptr;
}

void TButtonList::Vertauschen() {
  TButtonList temp;
  temp.Copy(this);
  ClearElements();
  for (const auto& c : temp.SpaltenListe)
    for (int i = 0; c && i < c->Count(); ++i) {
      const TastaturStrg_rec_t* e = c->Items(i);
      if (e == nullptr) continue;
      TastaturStrg_rec_t swapped = *e;
      std::swap(swapped.Spalte, swapped.Zeile);
      CreateElement(swapped.Spalte, swapped.Zeile, &swapped);
    }
}

void TButtonList::String2Buttons(std::string& DefaultButtons) {
  if (DefaultButtons.empty()) return;
  // The elements that leave are reported as ClearElements reports them; their records then hold
  // the elements read here.
  std::vector<std::unique_ptr<TastaturStrg_rec_t>> spare;
  ClearElementsInto(spare);
  // Read through views of the text; it changes only at the end, to what is left unread.
  std::string_view rest = DefaultButtons, content;
  int32_t form = -1;
  try {
    form = CutBraceItem(rest, content, '{', '}');
  } catch (const std::out_of_range&) {
    NotifyHandledException();
    form = -1;  // a first item that is no number: the old form
  }
  // Each element is read into a record of its own, which the layout then takes over whole; a
  // record that is not placed serves the next element.
  std::unique_ptr<TastaturStrg_rec_t> e;
  TZeilenList* column = nullptr;  // the column of the element before, mostly the next one's
  auto put = [this, &e, &spare, &column](std::string_view& text, bool old) {
    if (!e && !spare.empty()) {
      e = std::move(spare.back());
      spare.pop_back();
    }
    if (!e) e = std::make_unique<TastaturStrg_rec_t>();
    try {
      if (StringToButtonElement(text, old, *e) && e->Spalte >= 1 && e->Zeile >= 1) {
        if (column == nullptr || column->Spalte != e->Spalte) column = GetSpalte(e->Spalte);
        column->PutZeile(e->Zeile, e);
        column->SortByZeile();
      }
    } catch (const std::out_of_range&) {
      // a number beyond its field drops this element; `StringToButtonElement` reads the next one
    }
  };

  if (form < 1) {
    std::string_view text = DefaultButtons;
    for (int k = 0; k < kOldFormElements && !text.empty(); ++k) put(text, true);
    DefaultButtons.assign(text);
    return;
  }

  std::string_view items = content;
  while (!items.empty()) {
    const size_t open = ScanFor(items, '(');
    if (open == std::string_view::npos) break;  // text without a further element ends the list
    const size_t close = FindClosing(items, open, '(', ')');
    std::string_view element;
    if (close == std::string_view::npos) {
      element = items.substr(open + 1, items.size() >= open + 2 ? items.size() - open - 2 : 0);
      items = {};
    } else {
      element = items.substr(open + 1, close - open - 1);
      items.remove_prefix(close + 1);
      if (!items.empty() && items[0] == ',') items.remove_prefix(1);
    }
    put(element, false);
  }

  constexpr int32_t kAlignTag = 2, kVersionTag = 99;  // the groups of the head read here
  int32_t tag = -1;
  std::string_view group;
  try {
    while (ReadNextGroup(rest, tag, group) && tag >= 1) {
      if (tag == kAlignTag) {
        int32_t code = 0, mode = 0;
        Align = CutGroupInt(group, code) ? CodeToAlign(code) : alBottom;
        ShowIconsText = CutGroupInt(group, mode) ? (mode & 6) : 3;
      } else if (tag == kVersionTag) {
        FVersion.assign(group.substr(0, group.find(',')));
      }
    }
  } catch (const std::out_of_range&) {
    // a tag beyond its range ends the groups like one that is no number; `DefaultButtons` takes the rest
  }
  DefaultButtons.assign(rest);
}

std::string TButtonList::Buttons2String(bool Old) const {
  std::string s;
  if (Old) {
    int written = 0;
    for (const auto& c : SpaltenListe)
      for (int i = 0; c && i < c->Count() && written < kOldFormElements; ++i, ++written) {
        const TastaturStrg_rec_t* e = c->Items(i);
        if (e != nullptr)
          AppendButtonElement(s, *e, true);
        else
          s += kEmptyOldElement;
      }
    for (; written < kOldFormElements; ++written) s += kEmptyOldElement;
    return s;
  }
  s.reserve(static_cast<size_t>(AnzahlButtons()) * 128 + 8);
  s = "{1,";
  for (const auto& c : SpaltenListe)
    for (int i = 0; c && i < c->Count(); ++i)
      if (const TastaturStrg_rec_t* e = c->Items(i)) AppendButtonElement(s, *e, false);
  s += "}";
  return s;
}

}  // namespace lorvik
