// Catalog editing requests as JSON: the request class, its reading, and EditCatalog.
#include "catalogs/catalog_edit_request.h"

#include <exception>
#include <memory>

#include "catalogs/catalog_access.h"
#include "catalogs/catalog_keys.h"
#include "catalogs/catalog_numbers.h"
#include "core/base64.h"
#include "core/exception_log.h"
#include "datainterface/data_interface_result.h"
#include "fileio/error_logger.h"
#include "json/json_unmarshal.h"
#include "json/json_value.h"
#include "json/marshal_base.h"
#include "platform/os/codepage.h"

namespace lorvik {

const TTypeInfo* TypeOfImpl<TCatalogEntryInfoType>::Get() {
  static const TTypeInfo* t = MakeEnumType<TCatalogEntryInfoType>(
      "su_Kat_Interface", "TCatalogEntryInfoType", {"ceitNone", "ceitCatEntry", "ceitSubCat", "ceitAssignToSubCat"});
  return t;
}

const TTypeInfo* TypeOfImpl<TEditCatalogAction>::Get() {
  static const TTypeInfo* t = MakeEnumType<TEditCatalogAction>("su_Kat_Interface", "TEditCatalogAction",
                                                               {"ecaNone", "ecaAdd", "ecaEdit", "ecaDelete"});
  return t;
}

const TTypeInfo* TCatalogEntryInfo::StaticClassInfo() {
  return MakeClassType<TCatalogEntryInfo, TObject>("su_Kat_Interface", "TCatalogEntryInfo", [] {
    return std::vector<TFieldInfo>{
        Field<&TCatalogEntryInfo::EntryInfoType>("EntryInfoType"),
        Field<&TCatalogEntryInfo::EditCatalogAction>("EditCatalogAction"),
        Field<&TCatalogEntryInfo::CatalogKey>("CatalogKey"),
        Field<&TCatalogEntryInfo::SubCatKey>("SubCatKey"),
        Field<&TCatalogEntryInfo::EntryKey>("EntryKey"),
        Field<&TCatalogEntryInfo::NumberStr>("NumberStr"),
        Field<&TCatalogEntryInfo::NameStr>("NameStr"),
        Field<&TCatalogEntryInfo::String3>("String3"),
        Field<&TCatalogEntryInfo::String4>("String4"),
        Field<&TCatalogEntryInfo::String5>("String5"),
        Field<&TCatalogEntryInfo::String6>("String6"),
        Field<&TCatalogEntryInfo::String7>("String7"),
        Field<&TCatalogEntryInfo::String8>("String8"),
        Field<&TCatalogEntryInfo::String9>("String9"),
        Field<&TCatalogEntryInfo::String10>("String10"),
        Field<&TCatalogEntryInfo::Comment>("Comment"),
        Field<&TCatalogEntryInfo::State>("State"),
        Field<&TCatalogEntryInfo::Default>("Default"),
    };
  });
}

void StartCatalogServices() {
  StartFileIOServices();
  (void)TCatalogEntryInfo::StaticClassInfo();
}

void ShutdownCatalogServices() { ShutdownFileIOServices(); }

namespace {

constexpr const char* kTextFields[] = {"NumberStr", "NameStr", "String3", "String4", "String5",
                                       "String6",   "String7", "String8", "String9", "String10"};

std::string* TextField(TCatalogEntryInfo& r, const std::string& name) {
  std::string* fields[] = {&r.NumberStr, &r.NameStr, &r.String3, &r.String4, &r.String5,
                           &r.String6,   &r.String7, &r.String8, &r.String9, &r.String10};
  for (size_t i = 0; i < std::size(kTextFields); ++i)
    if (name == kTextFields[i]) return fields[i];
  return nullptr;
}

// Texts come as Base64 of their UTF-16LE code units; anything else is refused, not guessed at:
// decoding a plain text that is no Base64 all the same gives another text, which would be
// stored as the entry's name (data corruption), so the request fails with E_INVALIDARG.
void Base64Utf16Reverter(TObject* data, const std::string& field, const std::string& arg) {
  auto* r = dynamic_cast<TCatalogEntryInfo*>(data);
  std::string* target = r ? TextField(*r, field) : nullptr;
  if (!target) return;
  std::string bytes;
  if (!Base64Decode(arg, bytes)) throw EConversionError("The field \"" + field + "\" holds no Base64 text.");
  if (bytes.size() % 2 != 0)
    throw EConversionError("The field \"" + field + "\" holds no UTF-16 text (odd number of bytes).");
  std::u16string units(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
  *target = os::Utf16ToUtf8(units);
}

uint8_t EnumFromText(const std::string& text, const char* const names[3]) {
  for (uint8_t i = 0; i < 3; ++i)
    if (text == std::to_string(i + 1) || text == names[i]) return static_cast<uint8_t>(i + 1);
  return 0;
}

void EntryInfoTypeReverter(TObject* data, const std::string& field, const std::string& arg) {
  static const char* const names[3] = {"ceitCatEntry", "ceitSubCat", "ceitAssignToSubCat"};
  if (auto* r = dynamic_cast<TCatalogEntryInfo*>(data); r && field == "EntryInfoType")
    r->EntryInfoType = static_cast<TCatalogEntryInfoType>(EnumFromText(arg, names));
}

void EditCatalogActionReverter(TObject* data, const std::string& field, const std::string& arg) {
  static const char* const names[3] = {"ecaAdd", "ecaEdit", "ecaDelete"};
  if (auto* r = dynamic_cast<TCatalogEntryInfo*>(data); r && field == "EditCatalogAction")
    r->EditCatalogAction = static_cast<TEditCatalogAction>(EnumFromText(arg, names));
}

// Which members the request carries: an edit changes only those.
uint32_t PresentMembers(const TJSONObject& request) {
  const auto* fields = JSONAs<TJSONObject>(request.GetValue("fields"));
  if (!fields) return 0;
  uint32_t mask = 0;
  for (size_t i = 0; i < std::size(kTextFields); ++i)
    if (fields->Get(kTextFields[i])) mask |= 1u << (i == 0 ? kFillNumber : kFillName + static_cast<int>(i) - 1);
  if (fields->Get("Comment")) mask |= 1u << kFillComment;
  if (fields->Get("State")) mask |= 1u << kFillState;
  if (fields->Get("Default")) mask |= 1u << kFillDefault;
  return mask;
}

const std::string kActionMsg =
    "The parameter \"EditCatalogAction\" must contain one of the values \"ecaAdd\", \"ecaEdit\", \"ecaDelete\".";

}  // namespace

bool TCatalogInterface::EntryKeyExists(int32_t key, int32_t k) {
  eg_file_rec_t e;
  for (int32_t rc = GetFirstEntry(key, 0, &e, socNone, 0, nullptr); rc == 0; rc = GetNextEntry(&e, socNone))
    if (e.Key2 == k) return true;
  return false;
}

bool TCatalogInterface::EntryKeyInSubKatalog(int32_t key, int32_t sub, int32_t k) {
  eg_file_rec_t e;
  for (int32_t rc = GetFirstEntry(key, sub, &e, socNone, 0, nullptr); rc == 0; rc = GetNextEntry(&e, socNone))
    if (e.Key2 == k) return true;
  return false;
}

bool TCatalogInterface::SubKatalogKeyExists(int32_t key, int32_t sub) {
  int32_t s = 0, def = 0;
  std::string name;
  for (int32_t rc = GetFirstSubCatalog(key, s, name, def, socNone, 0); rc == 0;
       rc = GetNextSubCatalog(key, s, name, def, socNone, 0))
    if (s == sub) return true;
  return false;
}

int32_t TCatalogInterface::EditCatalog(const std::string& CatalogEntryAsJson, int32_t& EntryKey,
                                       std::string& OutputValuesAsJson) {
  OutputValuesAsJson.clear();
  EntryKey = 0;
  std::string msg;
  int32_t code = 0;
  std::shared_ptr<TObject> object;
  uint32_t present = 0;
  try {
    TJSONUnMarshal um;
    um.CreateTypeUnitDict();
    const TTypeInfo* cls = TCatalogEntryInfo::StaticClassInfo();
    um.RegisterReverter(cls, "EntryInfoType", TStringReverter(EntryInfoTypeReverter));
    um.RegisterReverter(cls, "EditCatalogAction", TStringReverter(EditCatalogActionReverter));
    for (const char* f : kTextFields) um.RegisterReverter(cls, f, TStringReverter(Base64Utf16Reverter));
    const std::unique_ptr<TJSONValue> parsed = ParseJSONValue(CatalogEntryAsJson);
    const auto* request = JSONAs<TJSONObject>(parsed.get());
    if (!request) throw EConversionError("The request is no JSON object.");
    present = PresentMembers(*request);
    object = um.Unmarshal(request);
  } catch (const std::exception& e) {
    NotifyHandledException();
    object.reset();
    code = kCatalogEInvalidArg;
    msg = e.what();
  }
  auto* r = dynamic_cast<TCatalogEntryInfo*>(object.get());
  if (code == 0 && !object) {
    code = kCatalogEInvalidArg;
    msg = "Did not find object!";
  } else if (code == 0 && !r) {
    code = kCatalogEInvalidArg;
    msg = "Object type does not match!";
  }
  if (code == 0) {
    try {
      auto invalid = [&](const std::string& text) {
        code = kCatalogEInvalidArg;
        msg = text;
      };
      auto finish = [&](int32_t rc, bool deleting) {
        code = rc;
        msg = rc == 0 ? "Success"
                      : std::string(deleting ? "An error occurred on deleting a catalog entry: "
                                             : "An error occurred on writing a catalog entry: ") +
                            std::to_string(rc);
      };
      const int32_t ck = r->CatalogKey, sk = r->SubCatKey, ek = r->EntryKey;
      eg_file_rec_t e = ZeroEntry(ck, 0, 0);
      switch (r->EntryInfoType) {
        case ceitCatEntry: {
          // A process-parameter value is stored under its parameter, which the request cannot
          // name: the write would answer success and store nothing.
          if (ck == kCatProcessParamValues || ck == kCatProcessParamValuesAlias) {
            invalid("The entries of catalog " + std::to_string(ck) +
                    " (process-parameter values) belong to a parameter and cannot be edited through this request.");
            break;
          }
          if (r->EditCatalogAction == ecaAdd) {
            if (ek <= 0)
              e.Key2 = GetMaxEntryKey(ck) + 1;
            else if (EntryKeyExists(ck, ek))
              invalid("The entry cannot be added because the key " + std::to_string(ek) + " is already in use.");
            else
              e.Key2 = ek;
          } else if (r->EditCatalogAction == ecaEdit || r->EditCatalogAction == ecaDelete) {
            if (ek <= 0)
              invalid("The key of the selected entry must be greater than 0.");
            else if (EntryKeyExists(ck, ek))
              e.Key2 = ek;
            else
              invalid("The given entry key (" + std::to_string(ek) + ") cannot be found in the catalog.");
          } else {
            invalid(kActionMsg);
          }
          if (code != 0) break;
          if (r->EditCatalogAction == ecaDelete) {
            finish(DeleteEntry(&e), true);
            break;
          }
          uint32_t take = kFillAll;
          if (r->EditCatalogAction == ecaEdit) {
            // The stored entry with the request laid over it: fields no request can carry stay.
            eg_file_rec_t stored;
            // Read past the buffers: the stored row as it is now.
            if (GetEntryByNo(ck, 0, e.Key2, std::string(), &stored, socCAQ) == 0) {
              e = stored;
              take = present;
            }
            e.Key1 = ck;
            e.Subkey1 = 0;
          } else if (ck == kCatMaterials) {
            e.WsAlpha = e.WsUnsAlpha = CatalogMissingValue();
          }
          if (FillEntryFromTexts(e, r->NumberStr, r->NameStr, r->String3, r->String4, r->String5, r->String6,
                                 r->String7, r->String8, r->String9, r->String10, r->Comment,
                                 static_cast<int32_t>(r->State), r->Default, take) != 0) {
            invalid("The entry cannot be written because a value of the request cannot be converted.");
            break;
          }
          EntryKey = e.Key2;
          finish(WriteEntry(&e), false);
          break;
        }
        case ceitSubCat: {
          if (r->EditCatalogAction == ecaAdd) {
            if (sk <= 0)
              e.Subkey1 = GetMaxSubKatalogKey(ck) + 1;
            else if (SubKatalogKeyExists(ck, sk))
              invalid("The entry cannot be added because the key " + std::to_string(sk) + " is already in use.");
            else
              e.Subkey1 = sk;
          } else if (r->EditCatalogAction == ecaEdit || r->EditCatalogAction == ecaDelete) {
            if (sk <= 0)
              invalid("The key of the selected sub-catalog must be greater than 0.");
            else if (SubKatalogKeyExists(ck, sk))
              e.Subkey1 = sk;
            else
              invalid("The given sub-catalog key (" + std::to_string(sk) + ") cannot be found in the catalog.");
          } else {
            invalid(kActionMsg);
          }
          if (code != 0) break;
          if (r->EditCatalogAction == ecaDelete) {
            std::vector<std::unique_ptr<eg_file_rec_t>> members;
            GetAllEntries(members, ck, sk, false, socNone);
            for (const auto& m : members) {
              eg_file_rec_t a = ZeroEntry(ck, sk, m->Key2);
              DeleteEntry(&a);
            }
            eg_file_rec_t head = ZeroEntry(ck, sk, 0);
            finish(DeleteEntry(&head), true);
            break;
          }
          EntryKey = e.Subkey1;
          e.Key2 = 0;
          SubKatNameToEntry(ck, e, r->NameStr);
          finish(WriteEntry(&e), false);
          break;
        }
        case ceitAssignToSubCat: {
          const std::string needs =
              "The assignment of an entry to a sub-catalog requires an existing entry key as well as an existing "
              "sub-catalog key.";
          const std::string pair = "The assignment of entry " + std::to_string(ek) + " to sub-catalog " + std::to_string(sk);
          e = ZeroEntry(ck, sk, ek);
          if (r->EditCatalogAction == ecaAdd) {
            if (sk <= 0 || ek <= 0)
              invalid(needs);
            else if (!SubKatalogKeyExists(ck, sk))
              invalid("Sub-catalog " + std::to_string(sk) + " does not exist.");
            else if (!EntryKeyExists(ck, ek))
              invalid("Entry " + std::to_string(ek) + " does not exist.");
            else if (EntryKeyInSubKatalog(ck, sk, ek))
              invalid(pair + " exists already.");
            else
              finish(WriteEntry(&e), false);
          } else if (r->EditCatalogAction == ecaEdit) {
            invalid(
                "The assignment of an entry to a sub-catalog  cannot be edited. Possible actions are \"ecaAdd\" and "
                "\"ecaDelete\".");
          } else if (r->EditCatalogAction == ecaDelete) {
            if (sk <= 0 || ek <= 0)
              invalid(needs);
            else if (EntryKeyInSubKatalog(ck, sk, ek))
              finish(DeleteEntry(&e), true);
            else
              invalid(pair + " does not exist.");
          } else {
            invalid("The parameter \"EditCatalogAction\" must contain one of the values \"ecaAdd\", \"ecaDelete\".");
          }
          break;
        }
        default:
          invalid(
              "The parameter \"EntryInfoType\" must contain one of the values \"ceitCatEntry\", \"ceitSubCat\", "
              "\"ceitAssignToSubCat\".");
          break;
      }
    } catch (const std::exception& ex) {
      NotifyHandledException();
      code = kCatalogEFail;
      msg = std::string("An error occurred while trying to edit a catalog: ") + ex.what();
    }
  }
  OutputValuesAsJson = TDataInterfaceResult::AsString(code, msg);
  return code;
}

}  // namespace lorvik
