// Group rights: reading a LORVIK_USERRIGHTS row into the rights record, writing it back, and the
// fixed rights of the administrator group.
#include "configdb/lorvik_user.h"
#include "configdb/query_values.h"
#include "core/exception_log.h"

namespace lorvik {

namespace {

using Switch = bool DB_UserGroup_Right_rec_t::*;

enum class Missing { kRequired, kFalse, kSameAs };

struct RightColumn {
  Switch field;
  const char* column;
  Missing missing;
  Switch same_as;  // for kSameAs: the switch read before whose value a missing column takes
  bool admin;      // the fixed value of group 995
};

using R = DB_UserGroup_Right_rec_t;

// In record order; a kSameAs row names a switch of an earlier row.
const RightColumn kRightColumns[] = {
    {&R::Messw_Eingabe, "ZRMESSWEIN", Missing::kRequired, nullptr, true},
    {&R::Messw_Aendern, "ZRMESSWAEND", Missing::kRequired, nullptr, true},
    {&R::ZusDat_Aendern, "ZR_EDIT_AUXDATA", Missing::kSameAs, &R::Messw_Aendern, true},
    {&R::Pplan_Eingabe, "ZRPRPLEIN", Missing::kRequired, nullptr, true},
    {&R::Pplan_Aendern, "ZRPRPLAEND", Missing::kRequired, nullptr, true},
    {&R::UserQueries, "ZRUSERQUERIES", Missing::kRequired, nullptr, false},
    {&R::KatEdit, "ZRKATEDIT", Missing::kRequired, nullptr, true},
    {&R::SubKatEdit, "ZR_EDIT_SUBCAT", Missing::kSameAs, &R::KatEdit, true},
    {&R::DBSave, "ZRDBSAVE", Missing::kRequired, nullptr, true},
    {&R::ChangeStrategy, "ZREVALCHANGE", Missing::kRequired, nullptr, false},
    {&R::Syskonfig, "ZRSYSKONF", Missing::kRequired, nullptr, false},
    {&R::PROTECT_AUSWAHLSTRATEGY, "ZRPROTECT_AUSWAHLSTRATEGY", Missing::kFalse, nullptr, true},
    {&R::PROTECT_DELETE_TEILAUSDB, "ZRPROTECT_DELETE_TEILAUSDB", Missing::kFalse, nullptr, false},
    {&R::PROTECT_SELEKTION_INGRAFIK, "ZRPROTECT_SELEKTION_INGRAFIK", Missing::kFalse, nullptr, false},
    {&R::PROTECT_AUSREISSER_ENTFERNEN, "ZRPROTECT_AUSREISSER_ENTFERNEN", Missing::kFalse, nullptr, false},
    {&R::PROTECT_VERTEILUNG_AENDERN, "ZRPROTECT_VERTEILUNG_AENDERN", Missing::kFalse, nullptr, false},
    {&R::PROTECT_ANALYSE_QRK_AENDERN, "ZRPROTECT_ANALYSE_QRK_AENDERN", Missing::kFalse, nullptr, false},
    {&R::PROTECT_SPC_QRK_AENDERN, "ZRPROTECT_SPC_QRK_AENDERN", Missing::kFalse, nullptr, false},
    {&R::PROTECT_AUSGABEPUNKT_AENDERN, "ZRPROTECT_AUSGABEPUNKT_AENDERN", Missing::kFalse, nullptr, true},
    {&R::DB_Admin, "ZRDBADMIN", Missing::kFalse, nullptr, false},
    {&R::PROTECT_SIGNATUR_VIEW, "ZRPROTECT_SIGNATUR_VIEW", Missing::kFalse, nullptr, true},
    {&R::PROTECT_SIGNATUR_CREATE, "ZRPROTECT_SIGNATUR_CREATE", Missing::kFalse, nullptr, true},
    {&R::PROTECT_PRUEFERNAME_EINGABE, "ZRPROTECT_PRUEFERNAME_EINGABE", Missing::kFalse, nullptr, false},
    {&R::PROTECT_SEEALLPARTS, "ZRPROTECT_SEEALLPARTS", Missing::kFalse, nullptr, false},
    {&R::EXTENDED_MMSELECT, "ZREXTENDED_MMSELECT", Missing::kFalse, nullptr, false},
    {&R::USERADMIN, "ZRUSERADMIN", Missing::kFalse, nullptr, true},
    {&R::PROTECT_SEE_CHANGE_HISTORY, "ZRPROTECT_SEE_CHANGE_HISTORY", Missing::kFalse, nullptr, true},
    {&R::PROTECT_PROCMAN, "ZRPROTECT_PROCMAN", Missing::kFalse, nullptr, true},
    {&R::PROTECT_IMPORT, "ZRPROTECT_IMPORT", Missing::kFalse, nullptr, true},
    {&R::PROTECT_EXPORT, "ZRPROTECT_EXPORT", Missing::kFalse, nullptr, true},
    {&R::PROTECT_CONFIG_WS, "ZRPROTECT_CONFIG_WS", Missing::kFalse, nullptr, true},
    {&R::PROTECT_MANAGE_REP, "ZRPROTECT_MANAGE_REP", Missing::kFalse, nullptr, true},
    {&R::PROTECT_EXEMPTCHARS, "ZRPROTECT_EXEMPTCHARS", Missing::kFalse, nullptr, true},
    {&R::PROTECT_MODIFYDISTNO, "ZRPROTECT_MODIFYDISTNO", Missing::kFalse, nullptr, true},
    {&R::PROTECT_CREATEMAINNODE, "ZRPROTECT_CREATEMAINNODE", Missing::kFalse, nullptr, true},
    {&R::PROTECT_CHANGE_DBCONN, "ZRPROTECT_CHANGE_DBCONN", Missing::kFalse, nullptr, false},
    {&R::PROTECT_VERTEILUNG_BERECHNEN, "ZRPROTECT_VERTEILUNG_BERECHNEN", Missing::kFalse, nullptr, false},
    {&R::PROTECT_AUSWAHLGCSUBSTRATEGY, "ZRPROTECT_AUSWAHLGCSUBSTRATEGY", Missing::kFalse, nullptr, false},
    {&R::Close_PDCA, "ZR_CLOSE_PDCA", Missing::kFalse, nullptr, false},
    {&R::DENIED_LOADSAVE_USER_CFG, "ZR_DENIED_LOADSAVE_USER_CFG", Missing::kFalse, nullptr, false},
    {&R::PROTECT_Lock_TestPlan, "ZRPROTECT_LOCK_TESTPLAN", Missing::kFalse, nullptr, false},
    {&R::Create_DBConnection, "ZR_CREATE_DBCONN", Missing::kFalse, nullptr, true},
    {&R::Syskonfig_Light, "ZRSYSKONF_LIGHT", Missing::kSameAs, &R::Syskonfig, true},
    {&R::PROTECT_RFDB_Cfg_Light, "ZRPROTECT_RFDBCFG_LIGHT", Missing::kFalse, nullptr, false},
    {&R::PROTECT_RFDB_Cfg_Full, "ZRPROTECT_RFDBCFG_FULL", Missing::kFalse, nullptr, false},
    {&R::Remove_UserLock, "ZR_REMOVE_USERLOCK", Missing::kFalse, nullptr, true},
    {&R::PROTECT_WebStart_Hesket, "ZRPROTECT_WEBSTART_HESKET", Missing::kFalse, nullptr, true},
    {&R::PROTECT_WebStart_Garnow, "ZRPROTECT_WEBSTART_GARNOW", Missing::kFalse, nullptr, true},
    {&R::PROTECT_WebStart_Calvex, "ZRPROTECT_WEBSTART_CALVEX", Missing::kFalse, nullptr, true},
    {&R::PROTECT_WebStart_Orvane, "ZRPROTECT_WEBSTART_ORVANE", Missing::kFalse, nullptr, true},
};

bool IsWebStart(const char* column) { return std::string_view(column).rfind("ZRPROTECT_WEBSTART_", 0) == 0; }

}  // namespace

void TDBLORVIKUser::ReadRightsRow(DB_UserGroup_Right_rec_t& rec) {
  dac::Query& q = *ADOUserRights;
  rec.UserGroup = q.FieldByName("ZRUSERGROUP").AsInteger();
  rec.GroupName = q.ValueOf("GROUPNAME").AsString();
  const bool admin = rec.UserGroup == kAdminGroup;
  for (const RightColumn& c : kRightColumns) {
    if (admin) {
      rec.*c.field = c.admin;
      continue;
    }
    const int i = q.FindFieldIndex(c.column);
    if (c.missing == Missing::kRequired) {
      dac::Field f = q.FieldByName(c.column);  // a missing required column raises
      rec.*c.field = !f.IsNull() && (f.AsInteger() & 0xFF) != 0;
    } else if (i >= 0 && !q.Fields(i).IsNull()) {
      rec.*c.field = q.Fields(i).AsInteger() == 1;
    } else {
      rec.*c.field = c.missing == Missing::kSameAs ? rec.*c.same_as : false;
    }
  }
}

int TDBLORVIKUser::GetUserRights(int UserGroup, DB_UserGroup_Right_rec_t* p_Rights) {
  if (!p_Rights) return 32;
  dac::Query& q = *ADOUserRights;
  if (!q.Active()) q.Open();
  q.SetFiltered(false);
  q.SetFilter("ZRUSERGROUP = " + std::to_string(UserGroup));
  q.SetFiltered(true);
  q.First();
  if (q.Eof()) return kRightsNoRow;
  ReadRightsRow(*p_Rights);
  return 0;
}

int TDBLORVIKUser::SetUserRights(int UserGroup, const DB_UserGroup_Right_rec_t* p_Rights, TRightsLog* LogList) {
  if (!p_Rights) return 32;
  if (UserGroup == kAdminGroup) return kRightsFixedGroup;
  constexpr int kFail = static_cast<int>(0x80004005u);
  int result = 0;
  try {
    dac::Query q(LORVIKADOConfig.get());
    q.SetSQL("SELECT * FROM LORVIK_USERRIGHTS WHERE ZRUSERGROUP = :GRNO");
    q.ParamByName("GRNO").value = dac::Value(UserGroup);
    q.Open();
    if (q.Eof()) {
      q.Append();
      q.FieldByName("ZRUSERNO").SetValue(0);
      q.FieldByName("ZRUSERGROUP").SetValue(UserGroup);
    } else {
      q.Edit();
    }
    for (const RightColumn& c : kRightColumns) {
      const int i = q.FindFieldIndex(c.column);
      if (i < 0) continue;
      const int wanted = p_Rights->*c.field ? 1 : 0;
      try {
        dac::Field f = q.Fields(i);
        const bool differs = (f.IsNull() ? 0 : f.AsInteger()) != wanted;
        if (!differs && !IsWebStart(c.column)) continue;
        f.SetValue(wanted);
        if (LogList) LogList->emplace_back(c.column, wanted);
      } catch (const std::exception&) {
        NotifyHandledException();
        result = kFail;  // the other columns are still written; the caller learns of the gap
      }
    }
    PostOrCancel(q);
    q.Close();
    ADOUserRights->Refresh();
  } catch (const std::exception&) {
    return CodeForException(kFail);
  }
  return result;
}

bool TDBLORVIKUser::InternalCanUserChangeStrategy(int UserNo) {
  bool result = false;
  try {
    if (FindUserRow(UserNo)) {
      const int group = ADOUser->FieldByName("USERGROUP").IsNull() ? 0 : ADOUser->FieldByName("USERGROUP").AsInteger();
      dac::Query& q = *ADOUserRights;
      if (!q.Active()) q.Open();
      q.SetFiltered(false);
      q.SetFilter("ZRUSERGROUP = " + std::to_string(group));
      q.SetFiltered(true);
      q.First();
      if (!q.Eof()) {
        dac::Field f = q.FieldByName("ZREVALCHANGE");
        result = !f.IsNull() && (f.AsInteger() & 0xFF) != 0;
      }
    }
  } catch (const std::exception&) {
    NotifyHandledException();
    result = false;
  }
  RestoreUserFilter();
  return result;
}

}  // namespace lorvik
