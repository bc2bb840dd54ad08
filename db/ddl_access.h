// The Access dialect: its name rules and its column types.
#pragma once

#include <string>

#include "db/ddl_generator.h"

namespace lorvik {

// Access names: square brackets, no catalog or schema, a stricter plain-identifier rule and the
// driver's reserved words plus PASSWORD and GUID.
class TFDPhysMSAccMetadata : public TFDPhysConnectionMetadata {
 public:
  // `csv_keywords` is the driver's comma-separated reserved-word list; empty keeps the base list.
  TFDPhysMSAccMetadata(uint64_t server_version, uint64_t client_version,
                       const std::string& csv_keywords, MetaConnectionContext context = {});

  [[nodiscard]] dac::DatabaseSystem System() const override { return dac::DatabaseSystem::kAccess; }
  [[nodiscard]] TFDPhysNameParts NameParts() const override {
    return NamePartBit(npBaseObject) | NamePartBit(npObject);
  }
  [[nodiscard]] TFDPhysNameParts QuotedCaseSensitiveParts() const override { return 0; }
  [[nodiscard]] char QuoteChar(TFDPhysNameQuoteLevel level, TFDPhysNameQuoteSide side) const override;
  [[nodiscard]] bool IsPlainIdentifier(std::string_view name) const override;
  [[nodiscard]] bool IdentityInsertSupported() const override { return true; }
  [[nodiscard]] bool IdentityInWhere() const override { return false; }
  [[nodiscard]] DefaultValuesStyle DefaultValues() const override { return DefaultValuesStyle::kDefaultValues; }
  [[nodiscard]] bool TruncateSupported() const override { return false; }
  [[nodiscard]] int MaxParamNameLength() const { return 30; }
};

// The type text creation gives a data type on the file database; empty for a type whose text
// needs its size, precision or other column properties.
[[nodiscard]] std::string AccessTypeText(dac::TFDDataType type);

class TFDPhysMSAccCommandGenerator : public TFDPhysCommandGenerator {
 public:
  using TFDPhysCommandGenerator::TFDPhysCommandGenerator;
  [[nodiscard]] std::string IdentityValueText(bool separate_query) override;
  [[nodiscard]] std::string ColumnTypeText(DdlColumn& column) override;
};

}  // namespace lorvik
