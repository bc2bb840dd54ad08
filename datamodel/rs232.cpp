// The serial-interface section.
#include "datamodel/rs232.h"

#include "datamodel/section_copy.h"

namespace lorvik {

// Copies the serial-interface settings between section objects and the fixed record, and lists
// them as named properties. The three copy methods expand this list, so a field added here travels
// on every path, while its property row must be added separately. Modified and RS232DefIni are
// left out because they do not follow the same path as the plain values.
#define LORVIK_RS232_FIELDS(X)                                                                \
  X(TastaturSperre) X(RepaintMode) X(RpMAnzWerte) X(RpMAnzStichp) X(RpMAnzMessungen)         \
  X(OnlineParser) X(DontShowOnlineValues) X(DontTakeoverValues) X(OnlineValueTransferRate)   \
  X(DynamicValuesOnly) X(PauseAtStartup) X(SchnittstellenNichtInitialisierenBeimStart)

TRS232::TRS232(TRS232* Default) : TBoundObject(Default) {}

const TPropTable& TRS232::Properties() const {
  using C = TRS232;
  static const TPropTable table = ExtendTable(TBoundObject::Properties(), {
      LORVIK_BOOL_BYTE_ROW(TastaturSperre) LORVIK_FIELD_ROW(RepaintMode)
      LORVIK_FIELD_ROW(RpMAnzWerte) LORVIK_FIELD_ROW(RpMAnzStichp) LORVIK_FIELD_ROW(RpMAnzMessungen)
      LORVIK_BOOL_BYTE_ROW(OnlineParser) LORVIK_BOOL_BYTE_ROW(DontShowOnlineValues)
      LORVIK_BOOL_BYTE_ROW(DontTakeoverValues) LORVIK_FIELD_ROW(OnlineValueTransferRate)
      LORVIK_BOOL_BYTE_ROW(DynamicValuesOnly) LORVIK_BOOL_BYTE_ROW(PauseAtStartup)
      LORVIK_BOOL_BYTE_ROW(SchnittstellenNichtInitialisierenBeimStart)
      OpaqueProp("RS232DefIni", TPropKind::Pointer, false),
      FieldProp("Modified", &C::Modified, false)});
  return table;
}

void TRS232::Assign(TBoundObject* Source, TConfigurationMode Mode) {
  auto* s = dynamic_cast<TRS232*>(Source);
  if (s == nullptr) return;
  ApplyModifiedRule(s, Mode, Modified);
  // Copies the reference, not the store, so both sections then point to the same one. It cannot
  // join the field list, which is also expanded for the record.
  RS232DefIni = s->RS232DefIni;
  LORVIK_RS232_FIELDS(LORVIK_COPY_FROM_SOURCE)
}

void TRS232::RecordToClass(const RS232_rec_t* P) {
  if (P == nullptr) return;
  // The switches arrive as raw bytes; turning them into Booleans is left to the property rows.
  LORVIK_RS232_FIELDS(LORVIK_COPY_FROM_RECORD)
  Modified = P->Modified;
}

void TRS232::ClassToRecord(RS232_rec_t* P) const {
  if (P == nullptr) return;
  LORVIK_RS232_FIELDS(LORVIK_COPY_TO_RECORD)
  P->Modified = Modified;
}

}  // namespace lorvik

#undef LORVIK_RS232_FIELDS
