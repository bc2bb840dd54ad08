// Result lists of the attributive gauge studies that a node holds and frees: the Bowker test
// results and the appraiser agreement results. The studies that fill them derive their items from
// TResultListItem; a node only owns and frees the lists.
#pragma once

#include <memory>
#include <vector>

namespace lorvik {

class TResultListItem {
 public:
  virtual ~TResultListItem() = default;
};

// Owns its items: freeing the list frees them.
class T_BowkerTestListBase : public std::vector<std::unique_ptr<TResultListItem>> {
 public:
  virtual ~T_BowkerTestListBase() = default;
};

class TAgreeAppraiserListBase : public std::vector<std::unique_ptr<TResultListItem>> {
 public:
  virtual ~TAgreeAppraiserListBase() = default;
};

}  // namespace lorvik
