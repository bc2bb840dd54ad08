// The Oracle type table.
#include "platform/dac/oracle_types.h"

namespace lorvik::dac {
namespace {

constexpr OracleTypeRow kBeforeTimestamps[] = {
    {"CHAR", 23, 16389},           {"VARCHAR", 23, 16385},        {"VARCHAR2", 23, 16385},
    {"NCHAR", 24, 16389},          {"NCHAR VARYING", 24, 16385},  {"NVARCHAR2", 24, 16385},
    {"NUMBER", 15, 16385},         {"FLOAT", 11, 16385},          {"DATE", 16, 16385},
    {"RAW", 25, 16385},            {"LONG", 27, 16392},           {"LONG RAW", 26, 16392},
    {"ROWID", 23, 16455},          {"UROWID", 23, 16451},         {"NCLOB", 32, 16392},
    {"CLOB", 31, 16392},           {"BLOB", 30, 16392},           {"BFILE", 33, 18440},
    {"CFILE", 33, 18440},          {"NATIVE INTEGER", 4, 16385},  {"BINARY_INTEGER", 4, 16385},
    {"REF CURSOR", 35, 2},         {"PL/SQL BOOLEAN", 1, 0},      {"TIME", 19, 16385},
    {"TIME WITH TIME ZONE", 19, 16385}, {"TIMESTAMP", 19, 16385},
};
constexpr OracleTypeRow kAfterTimestamps[] = {
    {"TIMESTAMP WITH TIME ZONE", 19, 16385},
    {"TIMESTAMP WITH LOCAL TIME ZONE", 19, 16385},
    {"INTERVAL YEAR TO MONTH", 21, 16385},
    {"INTERVAL DAY TO SECOND", 22, 16385},
    {"BINARY_FLOAT", 10, 16385},
    {"BINARY_DOUBLE", 11, 16385},
};

}  // namespace

std::span<const OracleTypeRow> OracleTypesBeforeTimestamps() { return kBeforeTimestamps; }
std::span<const OracleTypeRow> OracleTypesAfterTimestamps() { return kAfterTimestamps; }

}  // namespace lorvik::dac
