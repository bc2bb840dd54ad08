// Server version, Access file size and the message pump.
#include "dbdef/server_routines.h"

#include <filesystem>

#include "core/progress.h"
#include "core/steuer_record.h"
#include "platform/dac/connection.h"
#include "platform/dac/query.h"

namespace lorvik {

void GetServerVersion(dac::Connection* Connection, int32_t DatabaseType, std::string& Text) {
  Text.clear();
  if (!Connection) return;
  try {
    if (DatabaseType == 2) {
      dac::Query q(Connection);
      q.SetSQL("select serverproperty('productversion'), serverproperty('productlevel'), serverproperty('edition')");
      q.Open();
      if (!q.Eof())
        Text = q.Fields(0).AsString() + " " + q.Fields(1).AsString() + " " + q.Fields(2).AsString() + " ";
    } else if (DatabaseType == 3) {
      dac::Query q(Connection);
      q.SetSQL("SELECT BANNER FROM V$VERSION WHERE BANNER LIKE 'Oracle%'");
      q.Open();
      if (!q.Eof()) Text = q.Fields(0).AsString();
    }
  } catch (const std::exception&) {
    Text.clear();
  }
}

void PumpMessages(const meldungs_rec_t* Messages) {
  if (Messages && Messages->process_b) ProcessPendingEvents();
}

bool CheckAccessFileSize(const std::string& FileName, bool Warning) {
  const uint64_t limit = Warning ? 1881866 : 2086666;
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(FileName, ec);
  // The size is read as 32 bits, as the file system of such files reports it.
  const uint64_t kb = ec ? 2086666 : (static_cast<uint32_t>(bytes) / 1024u);
  return kb < limit;
}

}  // namespace lorvik
