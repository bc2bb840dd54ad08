// Defaults, allocation and release of the transfer-file option records.
#include "fileio/file_options.h"

#include "core/exception_log.h"
#include "kfields/kfeld_list.h"

namespace lorvik {

namespace {

constexpr int kOk = 0;
constexpr int kAlreadySet = 501;
constexpr int kNil = 502;
// Passed to CodeForException as the code for a caught exception; no routine here returns it
// directly.
constexpr int kFailed = 503;

Owned<TKFeldList> NewList(const std::string& text) { return MakeOwned<TKFeldList>(text); }

}  // namespace

// The whole record is reset before the defaults are set, so a used record loses its old strings
// and numbers. Fields not listed keep what the reset gives them, such as KatalogInDFD.
int InitFIOSaveOption(FIOSaveOption_t* rec) {
  if (rec == nullptr) return kNil;
  *rec = FIOSaveOption_t{};
  rec->SaveMode = 15;
  rec->WBufsize = 100000;
  rec->StorePrecision = 15;
  rec->OEM_Zeichen = 1;
  rec->VergissDieOptimierung = true;
  rec->Sepa_add = 20;
  rec->Sepa_mm = 15;
  rec->sepa_dec = 2;
  rec->qrk_save_option = 3;
  rec->verteilung_save_option = 1;
  rec->deselekt_save_attr = 256;
  rec->Fio_saveWertMode = 8;
  rec->Fio_saveWertAnzahl = -1;
  rec->Fio_saveWertNrStart = -1;
  rec->Fio_saveWertNrEnd = -1;
  rec->Fio_saveMerkmalMode = 8;
  return kOk;
}

// A variable that already holds a record is refused with 501 and that record stays as it is.
// Exceptions are turned into a result code here and do not reach the caller.
int NewFIOSaveOption(Owned<FIOSaveOption_t>& p) {
  if (p) return kAlreadySet;
  try {
    p = MakeOwned<FIOSaveOption_t>();
    return InitFIOSaveOption(p.get());
  } catch (...) {
    return CodeForException(kFailed);
  }
}

// Empties the seven strings but neither frees the record nor touches its numbers and flags.
// InitFIOSaveOption makes it ready for use again.
int FinalizeFIOSaveOption(FIOSaveOption_t* rec) {
  if (rec == nullptr) return kNil;
  for (std::string* s : {&rec->UplSave_BaseDir, &rec->UplSave_Email, &rec->UplSave_Email_zus_info,
                         &rec->ExternalUploadCMD, &rec->AutoUpload_baseDir,
                         &rec->AutoUpload_zus_info, &rec->AutoUploadFilenameGenerationFormatstring})
    s->clear();
  return kOk;
}

int DisposeFIOSaveOption(Owned<FIOSaveOption_t>& p) {
  if (!p) return kNil;
  // The result can be ignored, because p was checked above and nil is the only failure.
  FinalizeFIOSaveOption(p.get());
  p.reset();
  return kOk;
}

// Works like InitFIOSaveOption: reset first, then the defaults that differ. CreateFileErrorLog is
// not set here and stays off.
int InitFIOLoadOption(FIOLoadOption_t* rec) {
  if (rec == nullptr) return kNil;
  *rec = FIOLoadOption_t{};
  rec->RBufSize = 100000;
  rec->DefaultCharClass = 3;
  rec->Default_nst_8500 = 5;
  rec->OEM_Zeichen = 1;
  rec->UseSystemSeparator = true;
  rec->EnableLargeStrings = true;
  rec->LeerzeichenFiltern = true;
  return kOk;
}

// Has no try block, so an exception while the list is made goes to the caller, unlike in the New
// routines of this file.
int InitFileNewSaveOptions(FileNewSaveOptions_t* rec) {
  if (rec == nullptr) return kNil;
  *rec = FileNewSaveOptions_t{};
  rec->DefaultSaveMode = dsmFile;
  rec->KFeldList4FileName = NewList("(1001,0)(1002,0)");
  rec->Separator = '_';
  rec->UpperCaseFileName = true;
  rec->DefaultSaveFormat = 3;
  return kOk;
}

// Fills four of the seven lists. ResultKeyList, K9000KeyList and DBInfoKeyList stay empty, so code
// reading a record made this way must check them for nil. InitSaveXmlControlEx fills all seven.
int InitSaveXmlControl(save_xml_control_rec_t* rec) {
  if (rec == nullptr) return kNil;
  *rec = save_xml_control_rec_t{};
  rec->SaveDefaultTagsOnly = true;
  rec->SaveGuid = false;
  rec->SaveDBKey = false;
  rec->SaveGlobalInfo = true;
  rec->PartKeyList = NewList("(1001,0)(1002,0)(1053,0)");
  rec->CharKeyList = NewList("(2001,0)(2002,0)");
  rec->DefaultCharKeyList = NewList("(2004,0)(2008,0)(2202,0)");
  rec->GroupKeyList = NewList("(5001,0)(5002,0)");
  return kOk;
}

// The record is allocated first and then filled by InitSaveXmlControl. Both steps can throw, so
// both are inside the try block.
int NewSaveXmlControl(Owned<save_xml_control_rec_t>& p) {
  if (p) return kAlreadySet;
  try {
    p = MakeOwned<save_xml_control_rec_t>();
    return InitSaveXmlControl(p.get());
  } catch (...) {
    return CodeForException(kFailed);
  }
}

int DisposeSaveXmlControl(Owned<save_xml_control_rec_t>& p) {
  if (!p) return kNil;
  try {
    // Only the four lists that InitSaveXmlControl creates are named. Further lists of a record
    // filled by InitSaveXmlControlEx go with the record itself.
    p->PartKeyList.reset();
    p->CharKeyList.reset();
    p->GroupKeyList.reset();
    p->DefaultCharKeyList.reset();
    p.reset();
    return kOk;
  } catch (...) {
    return CodeForException(kFailed);
  }
}

// Takes the key lists as text from the caller instead of using the fixed ones. Every list object
// is created, whatever its text. SaveGuid and SaveDBKey are not set and keep their reset value.
int InitSaveXmlControlEx(save_xml_control_rec_t* rec, const std::string& part_keys,
                         const std::string& char_keys, const std::string& group_keys,
                         const std::string& result_keys, const std::string& default_char_keys,
                         const std::string& k9000_keys, const std::string& db_info_keys) {
  if (rec == nullptr) return kNil;
  *rec = save_xml_control_rec_t{};
  rec->SaveDefaultTagsOnly = true;
  rec->SaveGlobalInfo = true;
  rec->PartKeyList = NewList(part_keys);
  rec->CharKeyList = NewList(char_keys);
  rec->GroupKeyList = NewList(group_keys);
  // This list and DBInfoKeyList have types of their own, so NewList cannot make them.
  rec->ResultKeyList = MakeOwned<TResultKeyList>(result_keys);
  rec->DefaultCharKeyList = NewList(default_char_keys);
  rec->K9000KeyList = NewList(k9000_keys);
  rec->DBInfoKeyList = MakeOwned<TDBInfoKeyList>(db_info_keys);
  return kOk;
}

int NewSaveXmlControlEx(Owned<save_xml_control_rec_t>& p, const std::string& part_keys,
                        const std::string& char_keys, const std::string& group_keys,
                        const std::string& result_keys, const std::string& default_char_keys,
                        const std::string& k9000_keys, const std::string& db_info_keys) {
  // Checked before anything else, so with a filled variable the seven key texts are not looked at.
  if (p) return kAlreadySet;
  try {
    p = MakeOwned<save_xml_control_rec_t>();
    return InitSaveXmlControlEx(p.get(), part_keys, char_keys, group_keys, result_keys,
                                default_char_keys, k9000_keys, db_info_keys);
  } catch (...) {
    return CodeForException(kFailed);
  }
}

int DisposeSaveXmlControlEx(Owned<save_xml_control_rec_t>& p) {
  if (!p) return kNil;
  try {
    p.reset();  // the record owns its seven lists
    return kOk;
  } catch (...) {
    return CodeForException(kFailed);
  }
}

}  // namespace lorvik
