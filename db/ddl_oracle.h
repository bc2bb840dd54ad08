// The Oracle dialect: its name rules, column types, sequences, identity trigger and tablespace
// clauses, and the data-dictionary SELECTs that answer meta-information requests.
#pragma once

#include <string>
#include <vector>

#include "db/ddl_generator.h"
#include "platform/dac/driver.h"

namespace lorvik {

// Whether the Oracle client enforces command time-outs itself; true from program start.
// A caller that changes it for a while keeps the old value in OraNativeTimeoutSaved.
// Plain process-wide flags without a lock.
// The layer reads it at every statement start (the same flag as dac::g_oracle_native_timeout).
extern bool& OraNativeTimeout;
extern bool OraNativeTimeoutSaved;

class TFDPhysOraMetadata : public TFDPhysConnectionMetadata {
 public:
  TFDPhysOraMetadata(uint64_t server_version, uint64_t client_version, bool is_unicode,
                     MetaConnectionContext context = {});

  [[nodiscard]] dac::DatabaseSystem System() const override { return dac::DatabaseSystem::kOracle; }
  [[nodiscard]] TFDPhysNameParts NameParts() const override {
    return NamePartBit(npSchema) | NamePartBit(npDBLink) | NamePartBit(npBaseObject) |
           NamePartBit(npObject);
  }
  // An Oracle name can hold no double quote.
  [[nodiscard]] bool DoublesCloseQuote() const override { return false; }
  [[nodiscard]] bool GeneratorsSupported() const override { return true; }
  [[nodiscard]] bool NativeTimeout() const override { return OraNativeTimeout; }
  [[nodiscard]] bool IdentitySupported() const override;
  [[nodiscard]] bool IdentityInsertSupported() const override { return true; }
  [[nodiscard]] int LargeObjectInsertMode() const override;
  [[nodiscard]] bool InlineRefresh() const override { return true; }
  [[nodiscard]] bool IdentityInWhere() const override { return false; }
  [[nodiscard]] DefaultValuesStyle DefaultValues() const override;
  [[nodiscard]] ParamMarkerStyle NamedParamMarker() const override { return ParamMarkerStyle::kColonName; }
};

// A meta-information request as the data-access layer passes it.
struct OraMetaInfoRequest {
  int kind = 0;  // dac::TFDPhysMetaInfoKind
  std::string schema;
  std::string base_object;
  std::string object;
  std::string wildcard;
  dac::TFDPhysObjectScopes scopes = dac::kAllObjectScopes;
  dac::TFDPhysTableKinds table_kinds = 0;
  int overload = 0;
};

// A parameter that a meta-information SELECT names (:OBJ, :BAS, :WIL, :OVE).
struct MetaInfoParam {
  std::string name;
  dac::TFDDataType data_type = dac::dtAnsiString;
  int size = 50;
};

class TFDPhysOraCommandGenerator : public TFDPhysCommandGenerator {
 public:
  TFDPhysOraCommandGenerator(const TFDPhysConnectionMetadata& metadata, bool use_dba_views = false);

  // Tablespaces for tables and for keys and indexes; empty means no clause. A name must be a
  // plain identifier (written as given) or a double-quoted one; anything else is refused with
  // a dac::DacError before any statement is made, so no text reaches the DDL unchecked.
  void SetTablespaces(const std::string& table_tablespace, const std::string& index_tablespace);
  [[nodiscard]] const std::string& TableTablespace() const { return table_tablespace_; }
  [[nodiscard]] const std::string& IndexTablespace() const { return index_tablespace_; }

  [[nodiscard]] std::string InlineRefreshText(const std::string& statement) override;
  [[nodiscard]] std::string ColumnTypeText(DdlColumn& column) override;
  [[nodiscard]] std::string CreateTableText(const std::string& table, const std::string& columns) override;
  [[nodiscard]] std::string CreateSequenceText(const std::string& sequence) override;
  [[nodiscard]] std::string DropSequenceText(const std::string& sequence) override;
  [[nodiscard]] std::string IdentityTriggerText() override;
  [[nodiscard]] std::string PrimaryKeyText(const std::string& keys) override;
  [[nodiscard]] std::string CreateIndexText(const std::string& name, const std::string& columns, bool unique) override;

  // The data-dictionary SELECT of one request (empty for kinds without one); `params` receives
  // the parameters the text names, in order of appearance.
  [[nodiscard]] std::string BuildMetaInfoSelect(const OraMetaInfoRequest& request,
                                                std::vector<MetaInfoParam>& params) const;

 private:
  [[nodiscard]] std::string TablespaceClause(const std::string& tablespace) const;

  bool use_dba_views_;
  std::string table_tablespace_;
  std::string index_tablespace_;
};

// The type text creation gives a data type on an Oracle server of that version (the layer's
// version number), a CURRENCY by its precision and scale (NUMBER(18, 4) when not given); empty
// for a type whose text needs its size or other column properties.
[[nodiscard]] std::string OracleVersionTypeText(dac::TFDDataType type, uint64_t server_version, int precision,
                                                int scale);

// The SELECT that answers a data-access meta-information request on an Oracle server, with its
// parameters (:OBJ, :BAS, :WIL, :OVE) bound, in marker order. The names are taken exactly as
// given: the form the dictionary stores, into which the connection has folded them once. The
// text is empty for kinds without a query.
struct OracleMetaInfoQuery {
  std::string text;
  std::vector<dac::Param> params;
};
[[nodiscard]] OracleMetaInfoQuery BuildOracleMetaInfoQuery(const dac::MetaInfoRequest& request,
                                                           const dac::ServerInfo& server, bool use_dba_views = false);

// The Oracle reserved words, comma-separated.
extern const char* const kOracleReservedWords;

}  // namespace lorvik
