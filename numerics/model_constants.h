// The model and formula vocabulary: model-formula function names, the Greek letters with their
// Symbol-font codes and the formula parser's token tables.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace lorvik {

struct greekCode {
  std::string_view letter;
  int32_t code;  // character code of the letter in the Symbol font
};

inline constexpr std::array<std::string_view, 46> kModelFormulaFunctions = {
    "never", "exp",  "ln",   "log",   "sqrt", "sin", "cos",  "tan", "asin",   "acos",
    "atan",  "sinh", "cosh", "tanh",  "rnd",  "abs", "sgn",  "int", "hea",    "cot",
    "acot",  "coth", "round", "rad",  "grad", "min", "max",  "am",  "and",    "or",
    "xor",   "not",  "bool", "if",    "sum",  "mod", "attr", "sattr", "ec",   "sec",
    "nm",    "ugw",  "ogw",  "charge", "date", "ad"};

inline constexpr std::array<greekCode, 48> kGreekCodes = {{
    {"Alpha", 65},   {"Beta", 66},    {"Gamma", 71},   {"Delta", 68},   {"Epsilon", 69},
    {"Zeta", 90},    {"Eta", 72},     {"Theta", 81},   {"Iota", 73},    {"Kappa", 75},
    {"Lambda", 76},  {"Mu", 77},      {"Nu", 78},      {"Xi", 88},      {"Omikron", 79},
    {"Pi", 80},      {"Rho", 82},     {"Sigma", 83},   {"Tau", 84},     {"Ypsilon", 85},
    {"Phi", 70},     {"Chi", 67},     {"Psi", 89},     {"Omega", 87},
    {"alpha", 97},   {"beta", 98},    {"gamma", 103},  {"delta", 100},  {"epsilon", 101},
    {"zeta", 122},   {"eta", 104},    {"theta", 113},  {"iota", 105},   {"kappa", 107},
    {"lambda", 108}, {"mu", 109},     {"nu", 110},     {"xi", 120},     {"omikron", 111},
    {"pi", 112},     {"rho", 114},    {"sigma", 115},  {"tau", 116},    {"ypsilon", 117},
    {"phi", 102},    {"chi", 99},     {"psi", 121},    {"omega", 119},
}};

// Token names of the formula parser; the second "-" is the unary minus.
inline constexpr std::array<std::string_view, 42> kParserTokenNames = {
    "+",      "-",      "*",       "/",       "^",       "%",       "(",      ")",
    "COS",    "SIN",    "TAN",     "COT",     "SEC",     "CSC",     "ARCSIN", "ARCCOS",
    "ARCTAN", "ARCCOT", "ARCSEC",  "ARCCSC",  "SINH",    "COSH",    "TANH",   "COTH",
    "SECH",   "CSCH",   "ARCSINH", "ARCCOSH", "ARCTANH", "ARCCOTH", "ARCCSCH", "SQR",
    "SQRT",   "EXP",    "LN",      "LOG",     "LOG10",   "LOG2",    "HYPOT",  "INV",
    "-",      "NONE"};

inline constexpr std::array<std::string_view, 8> kParserBinaryOperations = {
    "+", "-", "*", "/", "^", "log", "hypot", "none"};

inline constexpr std::array<std::string_view, 33> kParserUnaryFunctions = {
    "cos",     "sin",     "tan",     "cotan",   "sqr",    "sqrt",   "exp",    "inv",   "-",
    "arcsin",  "arccos",  "arctan",  "arccot",  "arcsec", "arccsc", "sec",    "csc",   "sinh",
    "cosh",    "tanh",    "coth",    "sech",    "csch",   "arcsinh", "arccosh", "arctanh",
    "arccoth", "arccsch", "log10",   "log2",    "ln",     "%",      "none"};

}  // namespace lorvik
