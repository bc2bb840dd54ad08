#include <cstddef>

namespace lorvik {

#pragma GCC diagnostic push
// -Wshadow: the row readers keep their items in the names the outer scope uses
_Pragma("GCC diagnostic ignored \"-Wshadow\"") _Pragma("GCC diagnostic ignored \"-Wunused-variable\"")
#pragma GCC diagnostic pop

#pragma GCC diagnostic push
_Pragma("GCC diagnostic pop") _Pragma("GCC diagnostic ignored \"-Wsign-compare\"")

// Control: the same pragma on a line of its own.
#pragma GCC diagnostic push
_Pragma("GCC diagnostic ignored \"-Wunused-parameter\"")
#pragma GCC diagnostic pop

}  // namespace lorvik
