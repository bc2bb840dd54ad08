// Data sets: rows with named fields, a cursor, client-side filter and sort, and editing.
// DataSet keeps its rows in memory; Query (query.h) fills it from a database and writes edits
// back; MemTable (mem_table.h) is a data set made by code.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/dac/data_types.h"
#include "platform/dac/driver.h"
#include "platform/dac/value.h"

namespace lorvik::dac {

class FilterExpr;
class DataSet;

using FieldDef = ColumnDesc;
using Row = std::vector<Value>;

// A handle on one column of a data set's current record (or edit buffer). Cheap to copy; valid
// while its data set lives and keeps its structure.
class Field {
 public:
  Field(DataSet* ds, int index) : ds_(ds), index_(index) {}

  int index() const { return index_; }
  const FieldDef& def() const;
  const std::string& name() const { return def().name; }
  TFDDataType data_type() const { return def().data_type; }

  // The value of the current record (the edit buffer while editing or inserting). NULL when
  // the data set has no current record.
  Value value() const;
  bool IsNull() const { return value().IsNull(); }
  // Conversions as Value's; they throw DacError on values that do not convert.
  std::string AsString() const { return value().AsString(); }
  int32_t AsInteger() const { return value().AsInteger(); }
  int64_t AsInt64() const { return value().AsInt64(); }
  double AsFloat() const { return value().AsFloat(); }
  bool AsBoolean() const { return value().AsBoolean(); }
  DateTime AsDateTime() const { return value().AsDateTime(); }

  // Sets the value in the edit buffer; throws DacError unless the data set is editing or
  // inserting.
  void SetValue(const Value& v);
  void Clear() { SetValue(Value()); }

 private:
  DataSet* ds_;
  int index_;
};

enum class DataSetState { kInactive, kBrowse, kEdit, kInsert };

// Rows in memory with a cursor. Not thread-safe: one thread at a time.
class DataSet {
 public:
  DataSet() = default;
  virtual ~DataSet();
  DataSet(const DataSet&) = delete;
  DataSet& operator=(const DataSet&) = delete;

  // --- structure
  int FieldCount() const { return static_cast<int>(fields_.size()); }
  const std::vector<FieldDef>& FieldDefs() const { return fields_; }
  // Position of a field (names compare without regard to ASCII case); -1 when absent.
  int FindFieldIndex(const std::string& name) const;
  // Field by name; throws DacError (kObjectMissing) "Field 'X' not found".
  Field FieldByName(const std::string& name);
  // Field by position from 0; throws DacError (kOther) when out of range.
  Field Fields(int index);
  // The current record's value of a field by name; NULL when the data set has no such field, so
  // that an optional column reads as empty text or 0 like a NULL does.
  Value ValueOf(const std::string& name);

  // --- state and cursor
  DataSetState State() const { return state_; }
  bool Active() const { return state_ != DataSetState::kInactive; }
  // Closes the data set and drops its rows (fields stay described).
  virtual void Close();
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsEmpty() const { return view_.empty(); }
  // Rows visible through filter (all fetched rows for a forward-only query read so far).
  int RecordCount() const;
  // Position of the current record from 1; 0 when there is none.
  int RecNo() const { return view_.empty() ? 0 : pos_ + 1; }
  // Cursor moves post nothing: call Post first (a move while editing throws DacError).
  void First();
  void Next();
  void Prior();
  void Last();
  // Moves to a record by RecNo; false when out of range.
  bool MoveTo(int recno);
  // True while the data set reads forward only (Prior, Last, First after moving throw).
  bool Unidirectional() const { return unidirectional_; }

  // Bookmark of the current record: valid until a record of the data set is deleted or it is
  // closed. 0 when there is no current record.
  using Bookmark = size_t;
  Bookmark GetBookmark() const;
  // Moves to the bookmarked record; false (cursor unchanged) when it is not visible now.
  bool GotoBookmark(Bookmark bookmark);

  // Moves to the first visible record whose fields (names separated by ";") equal values;
  // false (cursor unchanged) when none. Partial compares texts by prefix.
  bool Locate(const std::string& field_names, const std::vector<Value>& values,
              bool case_insensitive = false, bool partial = false);

  // --- client filter and sort
  // Sets the filter text (see filter_expr.h); throws DacError on a syntax error or unknown
  // field. Takes effect while Filtered is true.
  void SetFilter(const std::string& text);
  const std::string& Filter() const { return filter_text_; }
  // Switches the filter on or off and moves to the first record.
  void SetFiltered(bool on);
  bool Filtered() const { return filtered_; }
  void SetFilterCaseInsensitive(bool on);
  // Sorts the visible rows by "A;B:D;C:A" (":D" descending, ":N" case-insensitive, ":DN"
  // both); "" keeps the fetch order. Throws DacError on an unknown field. Moves to the first
  // record.
  void SetIndexFieldNames(const std::string& field_names);
  const std::string& IndexFieldNames() const { return index_spec_; }

  // --- editing
  // Copies the current record into the edit buffer. Throws DacError when there is none.
  void Edit();
  // Starts a new record (all fields NULL) at the end.
  void Append();
  void Insert() { Append(); }
  // Writes the edit buffer (through WriteInsert/WriteUpdate) and keeps the cursor on it.
  // On an error the data set stays in its edit state with the buffer unchanged.
  void Post();
  void Cancel();
  // Deletes the current record (through WriteDelete); the cursor moves to the next one.
  void Delete();
  // Appends a complete record: Append, values in field order, Post.
  void AppendRecord(const std::vector<Value>& values);

  // The current record's values (the edit buffer while editing); empty when none.
  const Row& CurrentRow() const;
  // The visible rows (filter and sort applied), in view order.
  std::vector<Row> VisibleRows() const;
  // Every row held, fetch order, unfiltered (deleted rows are dropped first).
  const std::vector<Row>& AllRows() {
    Compact();
    return rows_;
  }

 protected:
  // Hooks of subclasses that store rows elsewhere; the base keeps them in memory only.
  // WriteInsert may complete row (identity values). Errors propagate to Post/Delete.
  virtual void WriteInsert(Row& /*row*/) {}
  virtual void WriteUpdate(const Row& /*old_row*/, Row& /*row*/) {}
  virtual void WriteDelete(const Row& /*row*/) {}
  // Forward-only reading: fetches the next row; false at the end.
  virtual bool FetchNext(Row& /*row*/) { return false; }

  // For subclasses: set the structure and rows, then Activate.
  void SetStructure(std::vector<FieldDef> fields);
  void SetRows(std::vector<Row> rows);
  void AddRow(Row row) { rows_.push_back(std::move(row)); }
  void Activate(bool unidirectional = false);
  void RebuildView();
  std::vector<FieldDef> fields_;
  std::vector<Row> rows_;

 private:
  friend class Field;
  void CheckBrowse(const char* what) const;
  void ParseIndexSpec();
  bool MatchesFilter(const Row& row) const;
  size_t CurrentIndex() const { return view_[static_cast<size_t>(pos_)]; }
  // View order: the sort keys, then fetch order (what a stable sort of the rows gives).
  bool ViewLess(size_t a, size_t b) const;
  // Puts row index into the view at its place if it passes the filter; its position or -1.
  int PlaceInView(size_t index);
  // Drops the rows Delete marked, renumbering the view.
  void Compact();

  DataSetState state_ = DataSetState::kInactive;
  // Row indexes in view order; a deque so that deleting the first or last row costs nothing.
  std::deque<size_t> view_;
  // Rows deleted but still held (rows_ is compacted once they are half of it), so that deleting
  // row after row costs no more than the rows themselves.
  std::vector<bool> dead_;
  size_t dead_count_ = 0;
  int pos_ = 0;
  bool eof_ = true;
  bool bof_ = true;
  bool unidirectional_ = false;
  bool moved_ = false;
  int fetched_ = 0;
  Row edit_buffer_;
  std::string filter_text_;
  std::shared_ptr<const FilterExpr> filter_;
  bool filtered_ = false;
  bool filter_ci_ = false;
  std::string index_spec_;
  struct SortKey {
    int field;
    bool descending;
    bool case_insensitive;
  };
  std::vector<SortKey> sort_keys_;
};

}  // namespace lorvik::dac
