// Cursor, filter, sort and editing of in-memory data sets.
#include "platform/dac/dataset.h"

#include <algorithm>

#include "platform/dac/error.h"
#include "platform/dac/filter_expr.h"
#include "platform/os/ascii.h"

namespace lorvik::dac {
namespace {

const Row& EmptyRow() {
  static const Row empty;
  return empty;
}

std::vector<std::string> SplitNames(const std::string& s) {
  std::vector<std::string> out;
  size_t b = 0;
  while (b <= s.size()) {
    size_t e = s.find(';', b);
    if (e == std::string::npos) e = s.size();
    std::string part = s.substr(b, e - b);
    size_t f = part.find_first_not_of(' ');
    if (f != std::string::npos) out.push_back(part.substr(f, part.find_last_not_of(' ') - f + 1));
    b = e + 1;
  }
  return out;
}

}  // namespace

const FieldDef& Field::def() const { return ds_->fields_[static_cast<size_t>(index_)]; }

Value Field::value() const {
  const Row& row = ds_->CurrentRow();
  return static_cast<size_t>(index_) < row.size() ? row[static_cast<size_t>(index_)] : Value();
}

void Field::SetValue(const Value& v) {
  if (ds_->state_ != DataSetState::kEdit && ds_->state_ != DataSetState::kInsert)
    throw DacError(ErrorKind::kOther,
                   "Field '" + name() + "' cannot be modified: the data set is not in edit mode");
  ds_->edit_buffer_[static_cast<size_t>(index_)] = v;
}

DataSet::~DataSet() = default;

int DataSet::FindFieldIndex(const std::string& name) const {
  for (size_t i = 0; i < fields_.size(); ++i)
    if (os::EqualsFoldCase(fields_[i].name, name)) return static_cast<int>(i);
  return -1;
}

Value DataSet::ValueOf(const std::string& name) {
  const int i = FindFieldIndex(name);
  return i < 0 ? Value() : Fields(i).value();
}

Field DataSet::FieldByName(const std::string& name) {
  int i = FindFieldIndex(name);
  if (i < 0) throw DacError(ErrorKind::kObjectMissing, "Field '" + name + "' not found");
  return Field(this, i);
}

Field DataSet::Fields(int index) {
  if (index < 0 || index >= FieldCount())
    throw DacError(ErrorKind::kOther, "Field index " + std::to_string(index) + " out of range");
  return Field(this, index);
}

void DataSet::Close() {
  state_ = DataSetState::kInactive;
  rows_.clear();
  view_.clear();
  dead_.clear();
  dead_count_ = 0;
  edit_buffer_.clear();
  pos_ = 0;
  eof_ = bof_ = true;
  fetched_ = 0;
}

int DataSet::RecordCount() const {
  return unidirectional_ ? fetched_ : static_cast<int>(view_.size());
}

void DataSet::SetStructure(std::vector<FieldDef> fields) { fields_ = std::move(fields); }
void DataSet::SetRows(std::vector<Row> rows) {
  rows_ = std::move(rows);
  dead_.clear();
  dead_count_ = 0;
}

void DataSet::Activate(bool unidirectional) {
  unidirectional_ = unidirectional;
  state_ = DataSetState::kBrowse;
  moved_ = false;
  if (unidirectional_) {
    rows_.assign(1, Row());
    view_.clear();
    dead_.clear();
    dead_count_ = 0;
    fetched_ = 0;
    if (FetchNext(rows_[0])) {
      view_.push_back(0);
      fetched_ = 1;
    }
    pos_ = 0;
    bof_ = true;
    eof_ = view_.empty();
    return;
  }
  ParseIndexSpec();
  RebuildView();
  First();
}

bool DataSet::MatchesFilter(const Row& row) const {
  return !filtered_ || !filter_ || filter_->Matches(row, filter_ci_);
}

bool DataSet::ViewLess(size_t a, size_t b) const {
  for (const SortKey& k : sort_keys_) {
    int c = CompareValues(rows_[a][static_cast<size_t>(k.field)], rows_[b][static_cast<size_t>(k.field)],
                          k.case_insensitive);
    if (c != 0) return k.descending ? c > 0 : c < 0;
  }
  return a < b;
}

void DataSet::RebuildView() {
  view_.clear();
  Compact();
  for (size_t i = 0; i < rows_.size(); ++i)
    if (MatchesFilter(rows_[i])) view_.push_back(i);
  if (!sort_keys_.empty())
    std::sort(view_.begin(), view_.end(), [this](size_t a, size_t b) { return ViewLess(a, b); });
  if (pos_ >= static_cast<int>(view_.size())) pos_ = view_.empty() ? 0 : static_cast<int>(view_.size()) - 1;
}

int DataSet::PlaceInView(size_t index) {
  if (!MatchesFilter(rows_[index])) return -1;
  // An appended row mostly sorts last (always without sort keys): no search for it.
  if (view_.empty() || !ViewLess(index, view_.back())) {
    view_.push_back(index);
    return static_cast<int>(view_.size()) - 1;
  }
  auto at = std::lower_bound(view_.begin(), view_.end(), index,
                             [this](size_t a, size_t b) { return ViewLess(a, b); });
  return static_cast<int>(view_.insert(at, index) - view_.begin());
}

void DataSet::Compact() {
  if (dead_count_ == 0) return;
  std::vector<size_t> renumber(rows_.size());
  size_t kept = 0;
  for (size_t i = 0; i < rows_.size(); ++i) {
    renumber[i] = kept;
    if (i < dead_.size() && dead_[i]) continue;
    if (kept != i) rows_[kept] = std::move(rows_[i]);
    ++kept;
  }
  rows_.resize(kept);
  for (size_t& v : view_) v = renumber[v];
  dead_.clear();
  dead_count_ = 0;
}

void DataSet::CheckBrowse(const char* what) const {
  if (state_ == DataSetState::kInactive)
    throw DacError(ErrorKind::kOther, std::string("Cannot ") + what + ": the data set is closed");
  if (state_ != DataSetState::kBrowse)
    throw DacError(ErrorKind::kOther,
                   std::string("Cannot ") + what + ": post or cancel the pending changes first");
}

void DataSet::First() {
  CheckBrowse("move");
  if (unidirectional_ && moved_)
    throw DacError(ErrorKind::kOther, "The data set reads forward only");
  pos_ = 0;
  bof_ = true;
  eof_ = view_.empty();
}

void DataSet::Next() {
  CheckBrowse("move");
  if (eof_) return;
  bof_ = false;
  moved_ = true;
  if (unidirectional_) {
    Row next;
    if (FetchNext(next)) {
      rows_[0] = std::move(next);
      ++fetched_;
      ++pos_;
    } else {
      eof_ = true;
    }
    return;
  }
  if (pos_ + 1 < static_cast<int>(view_.size()))
    ++pos_;
  else
    eof_ = true;
}

void DataSet::Prior() {
  CheckBrowse("move");
  if (unidirectional_) throw DacError(ErrorKind::kOther, "The data set reads forward only");
  eof_ = false;
  if (pos_ > 0)
    --pos_;
  else
    bof_ = true;
}

void DataSet::Last() {
  CheckBrowse("move");
  if (unidirectional_) throw DacError(ErrorKind::kOther, "The data set reads forward only");
  pos_ = view_.empty() ? 0 : static_cast<int>(view_.size()) - 1;
  eof_ = true;
  bof_ = view_.empty();
}

bool DataSet::MoveTo(int recno) {
  CheckBrowse("move");
  if (unidirectional_) throw DacError(ErrorKind::kOther, "The data set reads forward only");
  if (recno < 1 || recno > static_cast<int>(view_.size())) return false;
  pos_ = recno - 1;
  bof_ = eof_ = false;
  return true;
}

DataSet::Bookmark DataSet::GetBookmark() const {
  if (state_ == DataSetState::kInactive || view_.empty() || unidirectional_) return 0;
  return CurrentIndex() + 1;
}

bool DataSet::GotoBookmark(Bookmark bookmark) {
  CheckBrowse("move");
  if (bookmark == 0 || unidirectional_) return false;
  auto it = std::find(view_.begin(), view_.end(), bookmark - 1);
  if (it == view_.end()) return false;
  pos_ = static_cast<int>(it - view_.begin());
  bof_ = eof_ = false;
  return true;
}

bool DataSet::Locate(const std::string& field_names, const std::vector<Value>& values,
                     bool case_insensitive, bool partial) {
  CheckBrowse("locate");
  if (unidirectional_) throw DacError(ErrorKind::kOther, "The data set reads forward only");
  std::vector<int> idx;
  for (const std::string& n : SplitNames(field_names)) idx.push_back(FieldByName(n).index());
  if (idx.size() != values.size())
    throw DacError(ErrorKind::kOther, "Locate: " + std::to_string(idx.size()) + " fields but " +
                                          std::to_string(values.size()) + " values");
  for (size_t v = 0; v < view_.size(); ++v) {
    const Row& row = rows_[view_[v]];
    bool ok = true;
    for (size_t k = 0; k < idx.size() && ok; ++k) {
      const Value& have = row[static_cast<size_t>(idx[k])];
      const Value& want = values[k];
      if (have.IsNull() || want.IsNull()) {
        ok = have.IsNull() && want.IsNull();
      } else if (partial && want.type() == ValueType::kText) {
        std::string h = have.AsString(), w = want.AsString();
        if (case_insensitive) h = os::FoldCase(h), w = os::FoldCase(w);
        ok = StartsWithCharacters(h, w);
      } else {
        ok = CompareValues(have, want, case_insensitive) == 0;
      }
    }
    if (ok) {
      pos_ = static_cast<int>(v);
      bof_ = eof_ = false;
      return true;
    }
  }
  return false;
}

void DataSet::SetFilter(const std::string& text) {
  std::shared_ptr<const FilterExpr> parsed;
  if (!text.empty())
    parsed = FilterExpr::Parse(text, [this](const std::string& n) { return FindFieldIndex(n); });
  filter_text_ = text;
  filter_ = std::move(parsed);
  if (filtered_ && state_ == DataSetState::kBrowse && !unidirectional_) {
    RebuildView();
    First();
  }
}

void DataSet::SetFiltered(bool on) {
  if (on && unidirectional_ && Active())
    throw DacError(ErrorKind::kOther, "A forward-only data set cannot be filtered");
  filtered_ = on;
  if (state_ == DataSetState::kBrowse) {
    RebuildView();
    First();
  }
}

void DataSet::SetFilterCaseInsensitive(bool on) {
  filter_ci_ = on;
  if (filtered_ && state_ == DataSetState::kBrowse && !unidirectional_) {
    RebuildView();
    First();
  }
}

void DataSet::ParseIndexSpec() {
  std::vector<SortKey> keys;
  for (const std::string& item : SplitNames(index_spec_)) {
    std::string name = item, opts;
    if (size_t c = item.find(':'); c != std::string::npos) {
      name = item.substr(0, c);
      opts = item.substr(c + 1);
    }
    while (!name.empty() && name.back() == ' ') name.pop_back();
    int idx = FindFieldIndex(name);
    if (idx < 0) throw DacError(ErrorKind::kObjectMissing, "Field '" + name + "' not found");
    SortKey k{idx, false, false};
    for (char ch : opts) {
      if (ch == 'D' || ch == 'd') k.descending = true;
      else if (ch == 'N' || ch == 'n') k.case_insensitive = true;
    }
    keys.push_back(k);
  }
  sort_keys_ = std::move(keys);
}

void DataSet::SetIndexFieldNames(const std::string& field_names) {
  std::string old = index_spec_;
  index_spec_ = field_names;
  if (fields_.empty()) return;  // checked on Activate
  try {
    ParseIndexSpec();
  } catch (...) {
    index_spec_ = old;
    throw;
  }
  if (state_ == DataSetState::kBrowse && !unidirectional_) {
    RebuildView();
    First();
  }
}

const Row& DataSet::CurrentRow() const {
  if (state_ == DataSetState::kEdit || state_ == DataSetState::kInsert) return edit_buffer_;
  if (state_ == DataSetState::kInactive || view_.empty()) return EmptyRow();
  if (unidirectional_) return rows_[0];
  return rows_[CurrentIndex()];
}

std::vector<Row> DataSet::VisibleRows() const {
  std::vector<Row> out;
  if (unidirectional_) return out;
  out.reserve(view_.size());
  for (size_t i : view_) out.push_back(rows_[i]);
  return out;
}

void DataSet::Edit() {
  CheckBrowse("edit");
  if (unidirectional_) throw DacError(ErrorKind::kOther, "A forward-only data set is read-only");
  if (view_.empty()) throw DacError(ErrorKind::kOther, "Cannot edit: the data set is empty");
  edit_buffer_ = rows_[CurrentIndex()];
  state_ = DataSetState::kEdit;
}

void DataSet::Append() {
  CheckBrowse("append");
  if (unidirectional_) throw DacError(ErrorKind::kOther, "A forward-only data set is read-only");
  edit_buffer_.assign(fields_.size(), Value());
  state_ = DataSetState::kInsert;
}

void DataSet::Post() {
  if (state_ == DataSetState::kInsert) {
    Row row = edit_buffer_;
    WriteInsert(row);
    rows_.push_back(std::move(row));
    state_ = DataSetState::kBrowse;
    int at = PlaceInView(rows_.size() - 1);
    if (at >= 0) pos_ = at;
  } else if (state_ == DataSetState::kEdit) {
    size_t index = CurrentIndex();
    Row row = edit_buffer_;
    WriteUpdate(rows_[index], row);
    rows_[index] = std::move(row);
    state_ = DataSetState::kBrowse;
    view_.erase(view_.begin() + pos_);
    int at = PlaceInView(index);
    if (at >= 0) pos_ = at;
    else if (pos_ >= static_cast<int>(view_.size())) pos_ = view_.empty() ? 0 : static_cast<int>(view_.size()) - 1;
  } else {
    return;
  }
  edit_buffer_.clear();
  bof_ = false;
  eof_ = view_.empty();
}

void DataSet::Cancel() {
  if (state_ == DataSetState::kEdit || state_ == DataSetState::kInsert) {
    state_ = DataSetState::kBrowse;
    edit_buffer_.clear();
  }
}

void DataSet::Delete() {
  CheckBrowse("delete");
  if (unidirectional_) throw DacError(ErrorKind::kOther, "A forward-only data set is read-only");
  if (view_.empty()) throw DacError(ErrorKind::kOther, "Cannot delete: the data set is empty");
  size_t index = CurrentIndex();
  WriteDelete(rows_[index]);
  if (dead_.size() < rows_.size()) dead_.resize(rows_.size(), false);
  dead_[index] = true;
  ++dead_count_;
  rows_[index] = Row();
  view_.erase(view_.begin() + pos_);
  if (dead_count_ > 64 && dead_count_ * 2 > rows_.size()) Compact();
  pos_ = std::min(pos_, view_.empty() ? 0 : static_cast<int>(view_.size()) - 1);
  eof_ = view_.empty();
  bof_ = view_.empty();
}

void DataSet::AppendRecord(const std::vector<Value>& values) {
  if (values.size() > fields_.size())
    throw DacError(ErrorKind::kOther, "AppendRecord: more values than fields");
  Append();
  for (size_t i = 0; i < values.size(); ++i) edit_buffer_[i] = values[i];
  try {
    Post();
  } catch (...) {
    Cancel();
    throw;
  }
}

}  // namespace lorvik::dac
