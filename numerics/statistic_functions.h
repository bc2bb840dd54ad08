// Statistic function objects (mean, variance, standard deviation, quantile, minimum, maximum,
// range) over a vector of Doubles, and the parser of bracketed list texts into string trees.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "numerics/function_types.h"
#include "numerics/generic_maps.h"
#include "numerics/tree.h"

namespace lorvik {

// 0/0 in a statistic: the mean or variance of an empty vector, the variance of one value.
class EInvalidOp : public std::domain_error {
 public:
  EInvalidOp() : std::domain_error("Invalid floating point operation") {}
};

// A statistic: a vector of values to one number. The vector is passed by reference because the
// quantile sorts it in place (NaN last, and left out of the quantile).
using TStatFunc = TFuncVar<std::vector<double>, double>;

struct TBaseHelp : TBaseHelp0 {
  // Always 0.
  static TStatFunc getfdummy();
  // The sum from the first element on, divided by n; EInvalidOp for an empty vector.
  static TStatFunc getfmean();
  // The sample variance (compensated mean, then corrected squared deviations over n - 1); EInvalidOp for
  // fewer than two values.
  static TStatFunc getfvariance();
  // The square root of the sample variance; EInvalidOp for fewer than two values.
  static TStatFunc getfsd();
  // Sorts the vector in place, then interpolates linearly between the order statistics at
  // (n - 1) q; ERangeError for an empty vector or q outside [0, 1].
  static TStatFunc getfquantile(double q);
  // The smallest value; 1e300 for an empty vector.
  static TStatFunc getfmin();
  // The largest value; -1e300 for an empty vector.
  static TStatFunc getfmax();
  // Maximum minus minimum.
  static TStatFunc getfrange();

  // Parses s into a string tree: a text that starts with l and ends with r (after trimming) is an
  // inner node whose children are the pieces between the separators sep at bracket depth 0, each
  // parsed the same way; any other text is a leaf holding it. Markers are single characters; a
  // longer one never matches. The children are assigned directly: their P and I are not set.
  // The tree belongs to the caller.
  static std::unique_ptr<TTreeA<std::string>> StringToStringTree(const std::string& s, const std::string& sep,
                                                                 const std::string& l, const std::string& r);
};

}  // namespace lorvik
