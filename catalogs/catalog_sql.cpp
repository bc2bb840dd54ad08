#include "catalogs/catalog_sql.h"

#include <array>

#include "catalogs/catalog_numbers.h"

namespace lorvik {

namespace {

constexpr std::array<CatalogTableRow, 21> kRows{{
    {4000, "KUNDE", "KULFDNR", "KUNR", "KUNDEKAT", "KUKNR", "KUKBEZ", "ZU_KU_KUK", "KUKEY", "KUKNR"},
    {4010, "HERSTELL", "HELFDNR", "HENR", "HERSTELLKAT", "HEKNR", "HEKBEZ", "ZU_HE_HEK", "HEKEY", "HEKNR"},
    {4020, "LIEFERAN", "LILFDNR", "LINR", "LIEFKAT", "LIKNR", "LIKBEZ", "ZU_LI_LIK", "LIKEY", "LIKNR"},
    {4030, "PAUFTRAG", "PAAUFTRAG", "PAAUFTRAGNR", "PAUFTKAT", "PAKNR", "PAKBEZ", "ZU_PA_PAK", "PAKEY", "PAKNR"},
    {4040, "WERKSTOF", "WSLFDNR", "WSNR", "WERKSTOFFKAT", "WSKNR", "WSKBEZ", "ZU_WS_WSK", "WSKEY", "WSKNR"},
    {4050, "ZEICHN", "ZNTEIL", "ZNZNR", "ZEICHNKAT", "ZNKNR", "ZNKBEZ", "ZU_ZN_ZNK", "ZNKEY", "ZNKNR"},
    {4060, "MASCHINE", "MAMASCHINE", "MANR", "MASCHINKAT", "MAKNR", "MAKBEZ", "ZU_MA_MAK", "MAKEY", "MAKNR"},
    {4070, "PRUEFMIT", "PMPRUEFMIT", "PMNR", "PRUEFMITKAT", "PMKNR", "PMKBEZ", "ZU_PM_PMK", "PMKEY", "PMKNR"},
    {4080, "EINHEIT", "EIEINHEIT", "EIEINHTEXT", "EINHEITKAT", "EIKNR", "EIKBEZ", "ZU_EI_EIK", "EIKEY", "EIKNR"},
    {4090, "PRUEFER", "PRPRUEFER", "PRNAME", "PRUEFERKAT", "PRKNR", "PRKBEZ", "ZU_PR_PRK", "PRKEY", "PRKNR"},
    {4100, "AUFTRGEB", "AULFDNR", "AUNR", "AUFTRGEBKAT", "AUGKNR", "AUGKBEZ", "ZU_AUG_AUGK", "AUGKEY", "AUGKNR"},
    // The DATA definition names the product number EZNUMMER.
    {4110, "ERZEUGNIS", "EZERZEUGNIS", "EZNUMMER", "ERZEUGNISKAT", "EZKNR", "EZKBEZ", "ZU_EZ_EZK", "EZKEY", "EZKNR"},
    {4120, "MITARB", "MIMITARB", "MINAME1", "MITARBKAT", "MIKNR", "MIKBEZ", "ZU_MI_MIK", "MIKEY", "MIKNR"},
    {4220, "EREIGTXT", "ETTEXTNR", "ETCODE", "EREIGKAT", "EKNR", "EKTEXT", "ZU_ET_EK", "ETTEXTNR", "EKNR"},
    {4230, "ORDKLASS", "OKKEY", "OKNR", "ORDKLASSKAT", "OKKKEY", "OKKBEZ", "ZU_OK_OKK", "OKKEY", "OKKKEY"},
    {4240, "PROZPARAMTXT", "PPNR", "PPNRTEXT", "PROZPARAMKAT", "PPKNR", "PPKTEXT", "ZU_PP_PPK", "PPNR", "PPKATNR"},
    {4241, "PROZPARAMWERT", "PPWNR", "PPWNRTEXT", "", "", "", "", "", ""},
    {4250, "NEST", "NENEST", "NEBESCH", "NESTKAT", "NEKNR", "NEKBEZ", "ZU_NE_NEK", "NEKEY", "NEKNR"},
    {4270, "KAT_4270", "KATKEY", "NR", "KAT_4270KAT", "SUBKATKEY", "SUBKATNAME", "ZU_4270KAT", "KATKEY", "SUBKATKEY"},
    {4280, "KAT_4280", "KATKEY", "NR", "KAT_4280KAT", "SUBKATKEY", "SUBKATNAME", "ZU_4280KAT", "KATKEY", "SUBKATKEY"},
    {4290, "KAT_4290", "KATKEY", "NR", "KAT_4290KAT", "SUBKATKEY", "SUBKATNAME", "ZU_4290KAT", "KATKEY", "SUBKATKEY"},
}};

constexpr const char* kPPW = "SELECT PPWNR, PPWNRTEXT, PPWERTTEXT, PPWPPNR FROM PROZPARAMWERT WHERE ";
constexpr const char* kSap =
    "SELECT KATALOG_ENTRY, CODE, KURZTEXT, BEWERTUNG, FEHLKLASSE, CODEGRUPPE, MUSSTEXTKZ, BB_VORSCH  FROM "
    "SAP_ALL_QAICA WHERE ";
constexpr const char* kOrderFilter = "(PAPLAN = 0 OR PAPLAN IS NULL) AND ";
constexpr const char* kNrMarker = ":NR";

bool Is4241(int32_t key) { return key == kCatProcessParamValues || key == kCatProcessParamValuesAlias; }

// A row with sub-catalog tables, for the builders that need them.
const CatalogTableRow* SubKatRow(const CatalogSqlContext& ctx, int32_t key) {
  if (!ctx.KatalogTablesOK) return nullptr;
  const CatalogTableRow* r = CatalogTables(key);
  return r && *r->S ? r : nullptr;
}

const CatalogTableRow* EntryRow(const CatalogSqlContext& ctx, int32_t key) {
  return ctx.KatalogTablesOK ? CatalogTables(key) : nullptr;
}

// The start key of a part of the event catalog stands for the whole part.
int32_t EventPartSub(const CatalogSqlContext& ctx, int32_t key, int32_t s) {
  if (key == kCatEvents && (s == ctx.MassnahmeStartKey || s == ctx.UrsacheStartKey)) return 0;
  return s;
}

bool SubForm(const CatalogSqlContext& ctx, int32_t key, int32_t s) {
  return s != 0 && ctx.SubKatAvailDB && ctx.SubKatAvailDB(key);
}

bool SapVariant(const CatalogSqlContext& ctx, int32_t key, TSAPorCAQ soc) {
  return key == kCatOrderClasses && soc == socSAP && ctx.OrdKlassAvailSAP;
}

std::string Q(const CatalogTableRow& r, const char* col) { return std::string(r.E) + "." + col; }

// "SELECT E.* FROM E, A WHERE E.key = A.entry AND A.sub = " and the irregular joins.
std::string JoinPrefix(const CatalogTableRow& r, bool by_number) {
  switch (r.Key) {
    case kCatOrders:
      return "SELECT PAUFTRAG.* FROM PAUFTRAG, ZU_PA_PAK WHERE (PAUFTRAG.PAPLAN = 0 OR PAUFTRAG.PAPLAN IS NULL) AND "
             "PAUFTRAG.PAAUFTRAG = ZU_PA_PAK.PAKEY AND ZU_PA_PAK.PAKNR = ";
    case kCatGauges:
      return "SELECT PMGRUPPE.PGBEZ, PRUEFMIT.*  FROM PRUEFMIT, PMGRUPPE, ZU_PM_PMK WHERE PRUEFMIT.PMGRUPPE = "
             "PMGRUPPE.PGGRUPPE AND PRUEFMIT.PMPRUEFMIT = ZU_PM_PMK.PMKEY AND ZU_PM_PMK.PMKNR = ";
    case kCatCavities:
      return std::string("SELECT WERKZEUG.WENR, NEST.*") + (by_number ? "  " : " ") +
             "FROM NEST, WERKZEUG, ZU_NE_NEK WHERE NEST.NEWERKZ = WERKZEUG.WEWERKZ AND NEST.NENEST = "
             "ZU_NE_NEK.NEKEY AND ZU_NE_NEK.NEKNR = ";
    default:
      return "SELECT " + std::string(r.E) + ".* FROM " + r.E + ", " + r.A + " WHERE " + Q(r, r.KeyCol) + " = " + r.A +
             "." + r.AEntry + " AND " + r.A + "." + r.ASub + " = ";
  }
}

// Plain forms: prefix, then a condition on the column, then the closing text.
std::string PlainPrefix(const CatalogTableRow& r) {
  switch (r.Key) {
    case kCatOrders: return std::string("SELECT * FROM PAUFTRAG WHERE ") + kOrderFilter;
    case kCatGauges:
      return "SELECT PMGRUPPE.PGBEZ, PRUEFMIT.* FROM PRUEFMIT, PMGRUPPE WHERE PRUEFMIT.PMGRUPPE = PMGRUPPE.PGGRUPPE AND ";
    case kCatCavities: return "SELECT WERKZEUG.WENR, NEST.* FROM NEST, WERKZEUG WHERE NEST.NEWERKZ = WERKZEUG.WEWERKZ AND ";
    default: return "SELECT * FROM " + std::string(r.E) + " WHERE ";
  }
}
bool JoinedPlain(const CatalogTableRow& r) { return r.Key == kCatGauges || r.Key == kCatCavities; }
std::string PlainCol(const CatalogTableRow& r, const char* col) { return JoinedPlain(r) ? Q(r, col) : col; }

}  // namespace

const CatalogTableRow* CatalogTables(int32_t CatalogKey) {
  if (CatalogKey == kCatProcessParamValuesAlias) CatalogKey = kCatProcessParamValues;
  for (const CatalogTableRow& r : kRows)
    if (r.Key == CatalogKey) return &r;
  return nullptr;
}

void GetSQLSubKatName(const CatalogSqlContext& ctx, int32_t CatalogKey, int32_t SubCatalogKey, TCatalogSql& Sql) {
  Sql = {};
  if (const CatalogTableRow* r = SubKatRow(ctx, CatalogKey))
    Sql.Text = "SELECT " + std::string(r->SName) + " FROM " + r->S + " WHERE " + r->SKey + " = " +
               std::to_string(SubCatalogKey);
}

void GetSQLSubKatCount(const CatalogSqlContext& ctx, int32_t CatalogKey, TCatalogSql& Sql) {
  Sql = {};
  if (const CatalogTableRow* r = SubKatRow(ctx, CatalogKey))
    Sql.Text = "SELECT COUNT(*) FROM " + std::string(r->S) + " WHERE " + r->SKey + " > 0";
}

void GetSQLSubKatList(const CatalogSqlContext& ctx, int32_t CatalogKey, TCatalogSql& Sql) {
  Sql = {};
  const CatalogTableRow* r = SubKatRow(ctx, CatalogKey);
  if (!r) return;
  // The order classes' third column is the sub-catalog's default entry.
  const std::string cols = r->Key == kCatOrderClasses ? "*" : std::string(r->SKey) + ", " + r->SName;
  Sql.Text = "SELECT " + cols + " FROM " + r->S + " WHERE " + r->SKey + " > 0 ORDER BY " + r->SKey;
}

void GetSQLSubKatByNo(const CatalogSqlContext& ctx, int32_t CatalogKey, int32_t SubCatalogKey, TCatalogSql& Sql) {
  Sql = {};
  const CatalogTableRow* r = SubKatRow(ctx, CatalogKey);
  if (!r) return;
  const std::string cols = r->Key == kCatOrderClasses ? "*" : std::string(r->SKey) + ", " + r->SName;
  Sql.Text = "SELECT " + cols + " FROM " + r->S + " WHERE " + r->SKey + " = " + std::to_string(SubCatalogKey);
}

void GetSQLAssignments(const CatalogSqlContext& ctx, int32_t CatalogKey, int32_t EntryKey, int32_t SubCatalogKey,
                       TCatalogSql& Sql) {
  Sql = {};
  const CatalogTableRow* r = SubKatRow(ctx, CatalogKey);
  if (!r) return;
  const int32_t s = EventPartSub(ctx, CatalogKey, SubCatalogKey);
  const bool odd = r->Key == kCatOrders;  // its statement has always had two blanks in these places
  Sql.Text = "SELECT " + std::string(r->AEntry) + ", " + r->ASub + (odd ? "  FROM " : " FROM ") + r->A + " WHERE " +
             r->AEntry + " = " + std::to_string(EntryKey);
  if (s > 0) Sql.Text += " AND " + std::string(r->ASub) + (odd ? "  = " : " = ") + std::to_string(s);
}

void GetSQLEntryByNr(const CatalogSqlContext& ctx, int32_t CatalogKey, int32_t SubCatalogKey,
                     const std::string& EntryNrStr, TSAPorCAQ SAPorCAQ, TCatalogSql& Sql) {
  Sql = {};
  const CatalogTableRow* r = EntryRow(ctx, CatalogKey);
  if (!r) return;
  const int32_t s = EventPartSub(ctx, CatalogKey, SubCatalogKey);
  if (Is4241(CatalogKey)) {
    Sql.Text = std::string(kPPW) + "PPWNRTEXT = " + kNrMarker;
  } else if (SapVariant(ctx, CatalogKey, SAPorCAQ)) {
    Sql.Text = std::string(kSap) + (s != 0 ? "KATALOG_ID = " + std::to_string(s) : std::string("KATALOG_ID > 0")) +
               " AND CODE = " + kNrMarker;
  } else if (SubForm(ctx, CatalogKey, s)) {
    Sql.Text = JoinPrefix(*r, true) + std::to_string(s) + " AND " + Q(*r, r->NrCol) + " = " + kNrMarker;
  } else if (CatalogKey == kCatEvents && SAPorCAQ != socNone) {
    return;  // no event is looked up by number outside a sub-catalog for an outside catalog
  } else {
    Sql.Text = PlainPrefix(*r) + PlainCol(*r, r->NrCol) + " = " + kNrMarker;
  }
  Sql.Nr = EntryNrStr;
}

void GetSQLEntries(const CatalogSqlContext& ctx, int32_t CatalogKey, int32_t SubCatalogKey, TSAPorCAQ SAPorCAQ,
                   int32_t EntryKey, bool FromKey, TCatalogSql& Sql) {
  Sql = {};
  const CatalogTableRow* r = EntryRow(ctx, CatalogKey);
  if (!r) return;
  const int32_t s = Is4241(CatalogKey) ? SubCatalogKey : EventPartSub(ctx, CatalogKey, SubCatalogKey);
  const bool list = EntryKey == -1;
  const std::string cond = std::string(FromKey ? " >= " : " = ") + std::to_string(EntryKey);
  const std::string ss = std::to_string(s);
  if (Is4241(CatalogKey)) {
    const std::string param = s != 0 ? " AND PPWPPNR = " + ss : "";
    Sql.Text = std::string(kPPW) + (list ? "PPWNR > 0" + param + (s != 0 ? " ORDER BY PPWNR" : " ORDER BY PPWPPNR, PPWNR")
                                         : "PPWNR" + cond + param + " ORDER BY PPWNR");
    return;
  }
  if (SapVariant(ctx, CatalogKey, SAPorCAQ)) {
    Sql.Text = std::string(kSap) + (s != 0 ? "KATALOG_ID = " + ss : std::string("KATALOG_ID > 0")) +
               (list ? "" : " AND KATALOG_ENTRY" + cond) + " ORDER BY KATALOG_ENTRY";
    return;
  }
  const std::string order = " ORDER BY ";
  if (SubForm(ctx, CatalogKey, s)) {
    std::string tail;
    if (list) {
      if (CatalogKey == kCatEvents) tail = " AND (EREIGTXT.ETTEXTNR > 0)";
      if (CatalogKey == kCatOrderClasses || CatalogKey == kCatProcessParams) tail = " AND " + Q(*r, r->KeyCol) + " > 0";
    } else {
      tail = " AND " + Q(*r, r->KeyCol) + cond;
    }
    Sql.Text = JoinPrefix(*r, false) + ss + tail + order + Q(*r, r->KeyCol);
    return;
  }
  const std::string col = PlainCol(*r, r->KeyCol);
  std::string where = col + (list ? std::string(" > 0") : cond);
  if (CatalogKey == kCatEvents) where = "(" + where + ")";
  Sql.Text = PlainPrefix(*r) + where + order + col;
}

}  // namespace lorvik
