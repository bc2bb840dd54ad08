// The small window in which an Oracle creation picks the tablespaces for tables and indexes.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QComboBox;
class QLabel;

namespace lorvik {

class TF_Tablespaces : public QDialog {
 public:
  // `names` are the tablespaces offered in both lists. GUI thread only.
  explicit TF_Tablespaces(const std::vector<std::string>& names, QWidget* parent = nullptr);

  // The texts of the two lists: empty while nothing is chosen.
  std::string TableSpace() const;
  std::string IndexSpace() const;

  QLabel* LA_Table;
  QComboBox* COB_Table;
  QLabel* LA_Index;
  QComboBox* COB_Index;
};

// Shows the window modally; closing it takes what the lists show (both empty without a choice).
void ChooseTablespacesDialog(const std::vector<std::string>& names, std::string& table_space,
                             std::string& index_space, QWidget* parent = nullptr);

}  // namespace lorvik
