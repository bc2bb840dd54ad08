// Value filter and dialog layout records.
#include "charts/werte_search.h"

#include "charts/value_lists.h"
#include "core/brace_items.h"

namespace lorvik {

werte_search_rec_t::werte_search_rec_t() = default;
werte_search_rec_t::~werte_search_rec_t() = default;

void DisposeWerteSearchRec(std::unique_ptr<werte_search_rec_t>& p) {
  if (p) p->PParam_list.reset();
  p.reset();
}

int32_t WindowStateCode(TWindowState state) {
  switch (state) {
    case wsMinimized: return 3;
    case wsMaximized: return 2;
    default: return 1;
  }
}

void MiniFormRecToStr(const Mini_Form_rec_t* rec, std::string& text) {
  text.clear();
  if (rec == nullptr) return;
  text += '(';
  for (int32_t v : {rec->Dlg_Left, rec->Dlg_Top, rec->Dlg_Width, rec->Dlg_Heigth, rec->SplitterPos})
    text += std::to_string(v) + ",";
  std::string splitters;
  for (int32_t v : rec->SplitterPosArray) splitters += std::to_string(v) + ",";
  AddBraceItem(1010, text, splitters);
  std::string columns;
  for (size_t i = 0; i < rec->ColumnConfig.size(); ++i)
    AddBraceItem(static_cast<int32_t>(i + 1), columns, rec->ColumnConfig[i]);
  AddBraceItem(1005, text, columns);
  text += ",";
  text += rec->ShortCutsSichtbar ? "1" : "0";
  text += ",";
  text += std::to_string(WindowStateCode(rec->Dlg_WinState)) + ",";
  text += rec->CompatStr;
  text += ")";
}

}  // namespace lorvik
