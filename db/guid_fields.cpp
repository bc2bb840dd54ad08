// GUID columns of a data set.
#include "db/guid_fields.h"

#include "db/db_dialect.h"
#include "db/sql_dialect.h"
#include "platform/dac/error.h"

namespace lorvik {

namespace {

[[nodiscard]] bool IsByteType(int type) {
  return type == dac::dtByteString || type == dac::dtBlob || type == dac::dtHBlob;
}

[[nodiscard]] int Read(const dac::Field& field, bool as_bytes, os::Guid& guid, bool new_if_empty) {
  const dac::Value v = field.value();
  guid = os::Guid{};
  if (!v.IsNull()) {
    bool ok;
    if (as_bytes || v.Get<dac::Bytes>()) {
      ok = VarBytesToGUID(v.AsBytes(), guid);
    } else {
      const dac::Guid* g = v.Get<dac::Guid>();
      ok = os::TryStringToGuid(g ? g->text : v.AsString(), guid);
    }
    if (!ok) throw dac::DacError(dac::ErrorKind::kOther, "Field " + field.name() + " holds no GUID");
  }
  if (new_if_empty && guid == os::Guid{}) {
    guid = os::NewGuid();
    return 1;
  }
  return 0;
}

}  // namespace

int GetGUIDFromField(const dac::Field& field, os::Guid& guid, bool new_if_empty) {
  return Read(field, IsByteType(field.data_type()), guid, new_if_empty);
}

int GetGUIDFromFieldForDB(TDBSystem db_system, const dac::Field& field, os::Guid& guid,
                          bool new_if_empty) {
  return Read(field, DialectOf(db_system).guid_storage == TGuidStorage::kRaw16 || IsByteType(field.data_type()), guid,
              new_if_empty);
}

void SetGUIDToField(TDBSystem db_system, dac::Field field, const os::Guid& guid) {
  if (DialectOf(db_system).guid_storage == TGuidStorage::kRaw16) {
    std::vector<uint8_t> bytes = GUIDToVarBytes(guid);
    field.SetValue(dac::Value(dac::Bytes(bytes.begin(), bytes.end())));
  } else {
    field.SetValue(dac::Value(dac::Guid{os::GuidToString(guid)}));
  }
}

}  // namespace lorvik
