// Statistic function objects and the list-text parser: declared with the rest of TBaseHelp in
// base_help.h, defined in statistic_functions.cpp.
#pragma once

#include "numerics/base_help.h"
