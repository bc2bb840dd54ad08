// The SQL Server dialect: its name rules (case rules from the driver) and its column types.
#pragma once

#include <string>

#include "db/ddl_generator.h"
#include "platform/dac/driver.h"

namespace lorvik {

// What a SQL Server connection learns from its driver at log-on.
struct MSSQLMetadataOptions {
  bool column_origin_provided = false;  // the "ExtendedMetadata" setting
  bool ms_driver = false;               // a Microsoft SQL Server ODBC driver
  bool name_double_quote = true;        // the driver quotes identifiers with '"'
  bool case_insensitive_search = true;
  bool schema_case_sensitive = true;
  bool catalog_case_sensitive = false;
};

// The options from what the driver said at log-on (an empty answer keeps the defaults above),
// the "ExtendedMetadata" setting and "MetaCaseInsCat": "False" makes catalog names case-sensitive,
// "True" not, "Choose" when the server's collation is not case-insensitive ("_CI_"); any other
// value keeps them case-insensitive.
[[nodiscard]] MSSQLMetadataOptions MSSQLOptionsOf(const dac::ServerInfo& info, bool extended_metadata,
                                                  const std::string& meta_case_ins_cat);

class TFDPhysMSSQLMetadata : public TFDPhysConnectionMetadata {
 public:
  TFDPhysMSSQLMetadata(uint64_t server_version, uint64_t client_version,
                       const MSSQLMetadataOptions& options = {},
                       MetaConnectionContext context = {});

  [[nodiscard]] dac::DatabaseSystem System() const override { return dac::DatabaseSystem::kMSSQL; }
  [[nodiscard]] TFDPhysNameParts NameParts() const override {
    return NamePartBit(npCatalog) | NamePartBit(npSchema) | NamePartBit(npBaseObject) |
           NamePartBit(npObject);
  }
  [[nodiscard]] TFDPhysNameParts QuotedCaseSensitiveParts() const override { return case_sens_parts_; }
  [[nodiscard]] TFDPhysNameParts CaseSensitiveParts() const override { return case_sens_parts_; }
  [[nodiscard]] TFDPhysNameParts LowerCaseParts() const override {
    return NamePartBit(npSchema) | NamePartBit(npBaseObject) | NamePartBit(npObject);
  }
  [[nodiscard]] char QuoteChar(TFDPhysNameQuoteLevel level, TFDPhysNameQuoteSide side) const override;
  [[nodiscard]] bool NativeTimeout() const override { return true; }
  [[nodiscard]] std::string CommandSeparator() const override { return "GO"; }
  [[nodiscard]] bool IdentityInsertSupported() const override { return true; }
  [[nodiscard]] bool InlineRefresh() const override { return true; }
  [[nodiscard]] DefaultValuesStyle DefaultValues() const override { return DefaultValuesStyle::kDefaultValues; }

  [[nodiscard]] bool MSDriver() const { return options_.ms_driver; }
  [[nodiscard]] bool ColumnOriginProvided() const { return options_.column_origin_provided; }

 private:
  MSSQLMetadataOptions options_;
  TFDPhysNameParts case_sens_parts_ = 0;
};

class TFDPhysMSSQLCommandGenerator : public TFDPhysCommandGenerator {
 public:
  using TFDPhysCommandGenerator::TFDPhysCommandGenerator;
  [[nodiscard]] std::string InlineRefreshText(const std::string& statement) override;
  [[nodiscard]] std::string IdentityInsertText(const std::string& table, const std::string& statement) override;
  [[nodiscard]] std::string IdentityValueText(bool separate_query) override;
  [[nodiscard]] std::string ColumnTypeText(DdlColumn& column) override;
};

// The type text creation gives a data type on a SQL Server of that version (the layer's version
// number; 0 when unknown counts as the oldest): "TEXT", "NTEXT" and "IMAGE" before version 9 and
// the (MAX) types from it, and so on. Empty for a type whose text needs its size, precision or
// other column properties.
[[nodiscard]] std::string MSSQLVersionTypeText(dac::TFDDataType type, uint64_t server_version);

// The SQL Server reserved words, comma-separated.
extern const char* const kMSSQLReservedWords;

}  // namespace lorvik
