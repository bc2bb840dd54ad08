#include "services/qc_types.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/base64.h"
#include "services/qc_service.h"
#include "services/qc_soap.h"

namespace lorvik {
namespace {

const TQCField& FieldOf(const TQCClassInfo& c, std::string_view name) {
  for (const TQCField& f : c.Fields)
    if (name == f.Name) return f;
  throw std::runtime_error("no field " + std::string(name) + " in " + c.Name);
}

TEST(QCContract, CountsIdentitiesAndNames) {
  EXPECT_STREQ(IQCService::IID, "{E94A165E-A4F6-7FF4-51A5-E1D73AB12840}");
  EXPECT_STREQ(IQCHTTPService::IID, "{C101E220-0933-E7F2-93F1-D7423B47A4B7}");
  const auto& ops = QCOperations();
  ASSERT_EQ(ops.size(), 97u);
  EXPECT_EQ(std::count_if(ops.begin(), ops.end(), [](const TQCOperation& o) { return o.IsProcedure(); }), 17);
  EXPECT_EQ(QCHTTPOperations().size(), 24u);
  EXPECT_EQ(QCMessageClasses().size(), 48u);
  EXPECT_EQ(QCDataClasses().size(), 67u);
  EXPECT_EQ(QCArrays().size(), 41u);
  ASSERT_EQ(QCEnums().size(), 3u);
  EXPECT_EQ(QCEnums()[2]->XmlName, std::string("InspectionOrder.EInspectionOrderStatus"));
  EXPECT_EQ(QCEnums()[2]->Values.size(), 9u);
  EXPECT_EQ(QCEnums()[1]->Area, TQCArea::CoreIFP);

  // Every operation's result element and every parameter as the contract has them.
  EXPECT_EQ(ops[kQCOp_GetControlPlan].Result.Element, "GetControlPlanResult");
  EXPECT_EQ(ops[kQCOp_GetControlPlan].Result.TypeName(), "ControlPlan");
  EXPECT_EQ(ops[kQCOp_GetDocumentVersionIdsForPartId].Result.ContentArea(), TQCArea::Arrays);
  EXPECT_EQ(ops[kQCOp_GetFileAsStream].Result.TypeName(), "StreamBody");
  EXPECT_EQ(ops[kQCOp_GetFileAsStream].Result.ContentArea(), TQCArea::Message);
  EXPECT_EQ(ops[kQCOp_GetFileAsArray].Result.TypeName(), "xs:base64Binary");
  EXPECT_EQ(ops[kQCOp_StoreDocumentsForPruefauftrag].Params[0].Element, "file");
  EXPECT_EQ(ops[kQCOp_SyncTestStationTemplate].Params[0].Element, "template");
  EXPECT_EQ(ops[kQCOp_CreateInspectionOrderPaCmdTlfId].Params[2].Flags, qcNillable);
  EXPECT_EQ(ops[kQCOp_IsAuditCheckoutAllowed].Result.TypeName(), "xs:boolean");
  EXPECT_EQ(QCHTTPOperations()[16], "GetAnalyseTableColums");

  // External and letter-for-letter names, areas and xs:float.
  struct Name {
    const char* cls;
    const char* field;
    const char* element;
    const char* type;
  } names[] = {{"AnalyseGraphicRequest", "LengendVisible", "LengendVisible", "xs:boolean"},
               {"PartWeWa", "EnntryAmount", "EnntryAmount", "xs:double"},
               {"PartWeWa", "EnntryNumber", "EnntryNumber", "xs:string"},
               {"PartWeWa", "PartBusinessPartnerID", "PartBusinessPartnerID", "PartBusinessPartner"},
               {"InspectionOrderCharacteristic", "InitalLast", "InitalLast", "xs:int"},
               {"AuditCheckoutItem", "Businesspartner", "Businesspartner", "xs:string"},
               {"Manufactoring", "Type_", "Type", "xs:int"},
               {"Characteristic", "Unit_", "Unit", "xs:string"},
               {"Characteristic", "Label_", "Label", "ArrayOfMLValue"},
               {"Characteristic", "TrendId", "TrendId", "Trend"},
               {"InspectionOrder", "InspectionOrderStatus", "InspectionOrderStatus",
                "InspectionOrder.EInspectionOrderStatus"},
               {"Document2", "Name_", "Name", "xs:string"},
               {"SamplePlanSection", "Acceptance", "Acceptance", "xs:float"},
               {"SamplePlanSection", "Rejection", "Rejection", "xs:float"},
               {"SamplePlanAmount", "Amount", "Amount", "xs:float"},
               {"SamplePlanAmount", "SampleSize", "SampleSize", "xs:float"},
               {"DateTimeOffset", "OffsetMinutes", "OffsetMinutes", "xs:short"},
               {"EmployeeDocumentsResponse", "EmployeeDocumentsResult", "EmployeeDocumentsResult", "ArrayOfDocument"},
               {"GetDCFilesResponse", "GetDCFilesResult", "GetDCFilesResult", "ArrayOfFile"},
               {"GetDCFileResponse", "GetDCFileResult", "GetDCFileResult", "File"},
               {"UploadPhoto", "data", "data", "StreamBody"}};
  auto by_name = [](const char* name) -> const TQCClassInfo& {
    for (const auto* list : {&QCDataClasses(), &QCMessageClasses()})
      for (const TQCClassInfo* c : *list)
        if (std::string_view(c->Name) == name) return *c;
    throw std::runtime_error(name);
  };
  for (const Name& n : names) {
    const TQCField& f = FieldOf(by_name(n.cls), n.field);
    EXPECT_EQ(f.Element, n.element) << n.cls << "." << n.field;
    EXPECT_EQ(f.TypeName(), n.type) << n.cls << "." << n.field;
  }
  EXPECT_EQ(FindQCClass(TQCArea::Service, "Document"), &qc::Document2::StaticClassInfo());
  EXPECT_EQ(FindQCClass(TQCArea::QC, "Document"), &qc::Document::StaticClassInfo());
  EXPECT_EQ(FindQCClass(TQCArea::DC, "File"), &qc::File_::StaticClassInfo());
  EXPECT_EQ(FindQCClass(TQCArea::DC, "FileDownloadInfo"), &qc::FileDownloadInfo::StaticClassInfo());
  EXPECT_EQ(FindQCClass(TQCArea::Service, "FileDownloadInfo"), nullptr);
  EXPECT_EQ(qc::AuditCheckoutItem::StaticClassInfo().Area, TQCArea::Audit);
  // Flags: ControlPlan of a part-resource link is required and has no specified flag; an O
  // date is not nillable where ControlChart's dates are.
  EXPECT_EQ(FieldOf(qc::PartManufactoring::StaticClassInfo(), "ControlPlan").Flags, qcRequired);
  EXPECT_EQ(FieldOf(qc::ControlPlan::StaticClassInfo(), "ReleaseDate").Flags, qcOptional);
  EXPECT_EQ(FieldOf(qc::ControlChart::StaticClassInfo(), "LockDate").Flags, qcOptional | qcNillable);
  EXPECT_EQ(FieldOf(qc::InspectionOrderUpdateData::StaticClassInfo(), "InspectionOrderID").Flags, qcRequired);
}

// ---- every class written and read with all its properties set ----

// The XML the writer gives for an object whose every property is set: the sample values below,
// nested objects two levels deep (deeper ones nil, arrays empty).
struct Sample {
  int counter = 0;
  std::string Fields(const TQCClassInfo& c, TQCArea context, uint32_t declared, int depth) {
    std::string out;
    const std::string pfx = *QCAreaPrefix(context) ? std::string(QCAreaPrefix(context)) + ":" : "";
    auto simple = [&](const std::string& e, const std::string& v) { out += "<" + pfx + e + ">" + v + "</" + pfx + e + ">"; };
    auto open = [&](const std::string& e, TQCArea area, uint32_t& d) {
      out += "<" + pfx + e;
      if ((d & (1u << static_cast<int>(area))) == 0) {
        out += std::string(" xmlns:") + QCAreaPrefix(area) + "=\"" + QCAreaNamespace(area, kQCDefaultNamespaceHost) + "\"";
        d |= 1u << static_cast<int>(area);
      }
      out += ">";
    };
    for (const TQCField& f : c.Fields) {
      const int n = ++counter;
      switch (f.Kind) {
        case TQCKind::str: simple(f.Element, "t" + std::to_string(n) + " &amp; &lt;x&gt;"); break;
        case TQCKind::dt: simple(f.Element, n % 2 ? "2024-05-06T07:08:09.123+02:00" : "1999-12-31T23:59:59Z"); break;
        case TQCKind::i32:
        case TQCKind::ni32: simple(f.Element, std::to_string(-7 * n)); break;
        case TQCKind::bln:
        case TQCKind::nbln: simple(f.Element, n % 2 ? "true" : "false"); break;
        case TQCKind::dbl: simple(f.Element, std::to_string(n) + ".125"); break;
        case TQCKind::flt: simple(f.Element, "2.5"); break;
        case TQCKind::i16: simple(f.Element, "-120"); break;
        case TQCKind::b64:
        case TQCKind::stream: simple(f.Element, Base64Encode(std::string("by\0tes\xff", 7) + std::to_string(n))); break;
        case TQCKind::ints:
        case TQCKind::strs: {
          uint32_t d = declared;
          open(f.Element, TQCArea::Arrays, d);
          if (f.Kind == TQCKind::ints) out += "<g:int>3</g:int><g:int>-4</g:int>";
          else out += "<g:string>x</g:string><g:string></g:string>";
          out += "</" + pfx + f.Element + ">";
          break;
        }
        case TQCKind::enm: simple(f.Element, f.Enum().Values.back()); break;
        case TQCKind::obj:
        case TQCKind::ref:
          if (depth >= 2) {
            out += "<" + pfx + f.Element + " i:nil=\"true\"/>";
          } else {
            uint32_t d = declared;
            open(f.Element, f.Class().Area, d);
            out += Fields(f.Class(), f.Class().Area, d, depth + 1);
            out += "</" + pfx + f.Element + ">";
          }
          break;
        case TQCKind::arr: {
          uint32_t d = declared;
          const TQCArea area = f.Class().Area;
          open(f.Element, area, d);
          if (depth < 2) {
            const std::string ipfx = *QCAreaPrefix(area) ? std::string(QCAreaPrefix(area)) + ":" : "";
            out += "<" + ipfx + f.Class().XmlName + ">" + Fields(f.Class(), area, d, depth + 1) + "</" + ipfx +
                   f.Class().XmlName + ">";
          }
          out += "</" + pfx + f.Element + ">";
          break;
        }
        case TQCKind::none: break;
      }
    }
    return out;
  }
};

std::string Wrap(const std::string& inner) {
  return "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:i=\"http://www.w3.org/2001/XMLSchema-instance\"><s:Body><Probe xmlns=\"http://tempuri.org/QC\">" +
         inner + "</Probe></s:Body></s:Envelope>";
}

// `object` written back as the element <x> of a Probe envelope.
std::string WrittenBack(const TRemotable* object) {
  TQCWriter w;
  w.BeginEnvelope("Probe");
  const TQCField x{"x", "x", TQCKind::obj, qcOptional};
  w.Object(x, object);
  w.EndEnvelope("Probe");
  return w.Text();
}

// Reads `xml` (an envelope around one element <x>) through the document into a new object of the
// class.
std::unique_ptr<TRemotable> DocumentRead(const TQCClassInfo& c, const std::string& xml,
                                         int max_depth = kQCMaxAnswerDepth) {
  std::string text = xml;
  pugi::xml_document doc;
  const pugi::xml_node probe = QCParseAnswer(text, doc, max_depth);
  std::unique_ptr<TRemotable> object = c.Create();
  TQCReader reader;
  reader.ReadObject(QCChild(probe, "x"), *object);
  return object;
}

// The same read as a stream and written back; "unread" where the stream leaves it to the document.
std::string StreamRoundTrip(const TQCClassInfo& c, const std::string& xml, int max_depth = kQCMaxAnswerDepth) {
  try {
    TQCStream s(xml, max_depth);
    std::unique_ptr<TRemotable> object = c.Create();
    if (!s.FindResult("Probe", "x")) return "no x";
    TQCReader reader;
    reader.ReadObject(s, *object);
    s.Finish();
    return WrittenBack(object.get());
  } catch (const TQCStream::Unread&) {
    return "unread";
  }
}

// Reads `xml` into a new object of the class, writes it back. Read as a stream, the answer gives
// the same object or is left to the document reader.
std::string RoundTrip(const TQCClassInfo& c, const std::string& xml, std::unique_ptr<TRemotable>* keep = nullptr) {
  std::unique_ptr<TRemotable> object = DocumentRead(c, xml);
  std::string back = WrittenBack(object.get());
  if (const std::string streamed = StreamRoundTrip(c, xml); streamed != "unread") {
    EXPECT_EQ(streamed, back) << xml;
  }
  if (keep) *keep = std::move(object);
  return back;
}

// Element names are matched by their local part whatever the prefix, the prefix of the element
// before, or the order: a prefix longer or shorter than its sibling's, none at all, fields out of
// order, and names that only end like a field or start like one ("xCulture", "xyCulture", "Cultur"), which
// are no field and leave the value read before them.
TEST(QCContract, FieldsAreFoundByLocalNameWhateverThePrefix) {
  std::string text = Wrap(
      "<x xmlns:a=\"http://tempuri.org/QC.Service\" xmlns:bb=\"http://tempuri.org/QC.Service\">"
      "<a:ActionID>A1</a:ActionID><a:Label>"
      "<bb:MLValue><bb:Culture>de</bb:Culture><Value>V</Value></bb:MLValue>"
      "<a:MLValue><a:Culture>en</a:Culture><a:Value>W</a:Value><xyCulture>no</xyCulture><a:xCulture>no</a:xCulture>"
      "<a:Cultur>no</a:Cultur>"
      "</a:MLValue>"
      "<MLValue><Culture>fr</Culture><bb:Value>X</bb:Value><V>no</V></MLValue></a:Label></x>");
  pugi::xml_document doc;
  const pugi::xml_node probe = QCParseAnswer(text, doc);
  qc::FMEAReactionAction action;
  TQCReader reader;
  reader.ReadObject(QCChild(probe, "x"), action);
  EXPECT_EQ(action.ActionID(), TXSString("A1"));
  ASSERT_EQ(action.Label_().size(), 3u);
  const std::pair<const char*, const char*> expected[] = {{"de", "V"}, {"en", "W"}, {"fr", "X"}};
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_NE(action.Label_()[i], nullptr);
    EXPECT_EQ(action.Label_()[i]->Culture(), TXSString(expected[i].first)) << i;
    EXPECT_EQ(action.Label_()[i]->Value(), TXSString(expected[i].second)) << i;
  }
}

// The depth limit counts the envelope as depth 0: a node at the limit's depth is refused, one
// above it read. Text nodes count as nodes.
TEST(QCContract, AnswerDepthLimitIsExact) {
  struct Case {
    const char* body;
    int limit;
    bool refused;
  } cases[] = {
      {"<r/>", 3, false},   {"<r/>", 2, true},     {"<r>t</r>", 4, false},
      {"<r>t</r>", 3, true}, {"<r/><q><p/></q>", 4, false}, {"<r/><q><p/></q>", 3, true},
  };
  for (const Case& c : cases) {
    std::string text = std::string("<s:Envelope><s:Body>") + c.body + "</s:Body></s:Envelope>";
    pugi::xml_document doc;
    bool refused = false;
    try {
      QCParseAnswer(text, doc, c.limit);
    } catch (const EQCServiceError& e) {
      refused = true;
      EXPECT_EQ(std::string(e.what()),
                "The answer of the QC service is nested deeper than " + std::to_string(c.limit) + " elements");
    }
    EXPECT_EQ(refused, c.refused) << c.body << " " << c.limit;
  }
}

TEST(QCContract, EveryClassRoundTripsWithAllPropertiesSet) {
  size_t properties = 0;
  for (const auto* list : {&QCDataClasses(), &QCMessageClasses()}) {
    for (const TQCClassInfo* c : *list) {
      Sample sample;
      uint32_t declared = 1;
      std::string open = "<x";
      if (c->Area != TQCArea::QC) {
        open += std::string(" xmlns:") + QCAreaPrefix(c->Area) + "=\"" + QCAreaNamespace(c->Area, kQCDefaultNamespaceHost) + "\"";
        declared |= 1u << static_cast<int>(c->Area);
      }
      const std::string xml = Wrap(open + ">" + sample.Fields(*c, c->Area, declared, 0) + "</x>");
      EXPECT_EQ(RoundTrip(*c, xml), xml) << c->Name;
      properties += c->Fields.size();
    }
  }
  EXPECT_EQ(properties, 471u + 64u);  // data classes, messages
}

TEST(QCContract, SpecifiedFlagsNilAndOwnership) {
  // Unset O properties stay out even at 0; set to 0 they are written; R always.
  qc::ComplaintData complaint;
  complaint.SetInspectedAmount(0);
  qc::InspectionOrderUpdateData update;
  TQCWriter w;
  w.BeginEnvelope("Probe");
  w.Object({"c", "c", TQCKind::obj, qcOptional}, &complaint);
  w.Object({"u", "u", TQCKind::obj, qcOptional}, &update);
  w.EndEnvelope("Probe");
  EXPECT_EQ(w.Text(), Wrap("<c xmlns:a=\"http://schemas.datacontract.org/2004/07/Iqs.CAQ.Service\">"
                           "<a:InspectedAmount>0</a:InspectedAmount></c>"
                           "<u xmlns:a=\"http://schemas.datacontract.org/2004/07/Iqs.CAQ.Service\">"
                           "<a:InspectionOrderID>0</a:InspectionOrderID></u>"));

  // A nil plain number or enumeration stays unspecified; a nil text holder is specified and empty.
  std::unique_ptr<TRemotable> read;
  const std::string nils = Wrap(
      "<x><a:CpkLimit i:nil=\"true\"/><a:Formula i:nil=\"true\"/><a:TrendId i:nil=\"true\"/><a:Unit>mm</a:Unit></x>");
  RoundTrip(qc::Characteristic::StaticClassInfo(), nils, &read);
  const auto& ch = static_cast<const qc::Characteristic&>(*read);
  EXPECT_FALSE(ch.FCpkLimit_Specified);
  EXPECT_FALSE(ch.FTrendId_Specified);
  EXPECT_TRUE(ch.FFormula_Specified);
  EXPECT_FALSE(ch.Formula().has_value());
  EXPECT_EQ(ch.Unit_(), "mm");

  // A reassigned object frees the old one; a caller's control plan is not freed with the link.
  auto plan = std::make_unique<qc::ControlPlan>();
  {
    qc::PartManufactoring link;
    link.SetPart(std::make_unique<qc::Part>());
    link.SetPart(std::make_unique<qc::Part>());
    link.SetControlPlan(plan.get());
    EXPECT_FALSE(link.FPart_Specified == false);
  }
  plan->SetIfpIntegerID(5);  // still alive
  EXPECT_EQ(plan->IfpIntegerID(), 5);

  // A received control plan lives as long as its link; unassigned it goes out nil.
  RoundTrip(qc::PartManufactoring::StaticClassInfo(), Wrap("<x><a:ControlPlan><a:IfpID>7</a:IfpID></a:ControlPlan></x>"),
            &read);
  const auto& link = static_cast<const qc::PartManufactoring&>(*read);
  ASSERT_NE(link.ControlPlan(), nullptr);
  EXPECT_EQ(link.ControlPlan()->IfpID(), "7");
  EXPECT_EQ(RoundTrip(qc::PartManufactoring::StaticClassInfo(), Wrap("<x/>")),
            Wrap("<x xmlns:a=\"http://schemas.datacontract.org/2004/07/Iqs.CAQ.Service\">"
                 "<a:ControlPlan i:nil=\"true\"/></x>"));
}

// Text reads alike whichever way the answer carries it: plain, escaped, as CDATA, after a
// comment or after a child element.
TEST(QCContract, TextFormsReadAlike) {
  const std::pair<const char*, const char*> cases[] = {
      {"mm", "mm"},          {"m&amp;m", "m&m"},           {"<![CDATA[<mm>]]>", "<mm>"},
      {"<!-- c -->mm", "mm"}, {"<a:Unit/>mm", "mm"},         {"", ""},
  };
  for (const auto& [inner, expected] : cases) {
    std::unique_ptr<TRemotable> read;
    RoundTrip(qc::Characteristic::StaticClassInfo(),
              Wrap(std::string("<x><a:CpkLimit><![CDATA[1.5]]></a:CpkLimit><a:Unit>") + inner + "</a:Unit></x>"),
              &read);
    const auto& ch = static_cast<const qc::Characteristic&>(*read);
    EXPECT_EQ(ch.Unit_(), expected) << inner;
    EXPECT_DOUBLE_EQ(ch.CpkLimit(), 1.5);
  }
}

// Text, CDATA and comments between the fields of an object and between the items of an array
// are passed over: only the elements are read, a nil item stays a null item.
TEST(QCContract, TextBetweenElementsIsPassedOver) {
  std::unique_ptr<TRemotable> read;
  RoundTrip(qc::Characteristic::StaticClassInfo(),
            Wrap("<x>lead<a:Unit>mm</a:Unit> &amp; <![CDATA[<a:Number>9</a:Number>]]><!-- c -->"
                 "<a:Label>x<a:MLValue><a:Value>v1</a:Value></a:MLValue><![CDATA[c]]> &lt; "
                 "<a:MLValue i:nil=\"true\"/>tail</a:Label>after</x>"),
            &read);
  const auto& ch = static_cast<const qc::Characteristic&>(*read);
  EXPECT_EQ(ch.Unit_(), "mm");
  EXPECT_FALSE(ch.Number().has_value());
  ASSERT_EQ(ch.Label_().size(), 2u);
  ASSERT_NE(ch.Label_()[0], nullptr);
  EXPECT_EQ(ch.Label_()[0]->Value(), "v1");
  EXPECT_EQ(ch.Label_()[1], nullptr);
}

TEST(QCContract, ElementsAreMatchedByTheirWholeLocalNameInAnyOrder) {
  std::unique_ptr<TRemotable> read;
  RoundTrip(qc::Characteristic::StaticClassInfo(),
            Wrap("<x><a:XCavityFilter>no</a:XCavityFilter><a:CavityFilter>cf</a:CavityFilter>"
                 "<aCharacteristicID>no</aCharacteristicID><x:y:CharacteristicSeOrtID>S</x:y:CharacteristicSeOrtID>"
                 "<a:Acceptance>5</a:Acceptance><CpkLimit>2.5</CpkLimit></x>"),
            &read);
  const auto& ch = static_cast<const qc::Characteristic&>(*read);
  EXPECT_EQ(ch.CavityFilter(), "cf");
  EXPECT_FALSE(ch.CharacteristicID().has_value());  // "aCharacteristicID" only ends with the name
  EXPECT_EQ(ch.CharacteristicSeOrtID(), "S");
  EXPECT_EQ(ch.Acceptance(), 5);
  EXPECT_DOUBLE_EQ(ch.CpkLimit(), 2.5);
}

// The stream reads the common answer as the document does and leaves every other form to the
// document reader: never a text that reader refuses, never another object.
TEST(QCContract, StreamReadsTheCommonFormAndLeavesTheRest) {
  const TQCClassInfo& c = qc::Characteristic::StaticClassInfo();
  const std::string unit = "<x><a:Unit>mm</a:Unit></x>";
  const struct Case {
    std::string xml;
    bool streamed;
  } cases[] = {
      {Wrap("<x><a:Unit>m&amp;m &lt;&gt;&quot;&apos;</a:Unit><a:CpkLimit> 1.5 </a:CpkLimit></x>"), true},
      {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n" + Wrap(unit) + "\n", true},
      {Wrap("<x lead='1'>text <a:Other><b><c>deep</c></b></a:Other> <a:Unit i:nil='false' >mm</a:Unit> tail</x>"), true},
      {Wrap("<x><a:Unit>  \r\n </a:Unit><a:Label><a:MLValue i:nil=\"true\">v</a:MLValue><a:MLValue/></a:Label></x>"), true},
      {Wrap("<x><a:Unit i:nil=\"1\">mm</a:Unit><a:TrendId>Rising</a:TrendId></x>"), true},
      {Wrap("<x><a:Unit>&#109;m</a:Unit></x>"), false},
      {Wrap("<x><a:Unit>m&m</a:Unit></x>"), false},
      {Wrap("<x><a:Unit><![CDATA[mm]]></a:Unit></x>"), false},
      {Wrap("<x><!-- c --><a:Unit>mm</a:Unit></x>"), false},
      {Wrap("<x><a:Unit><b/>mm</a:Unit></x>"), false},
      {Wrap("<x><a:Unit a=\"&amp;\">mm</a:Unit></x>"), true},
      {Wrap("<x><a:Unit i:nil=\"&#49;\">mm</a:Unit></x>"), false},
      {Wrap("<x><a:Unit a=\"<\">mm</a:Unit></x>"), false},
      {Wrap("<x><a:CpkLimit>one</a:CpkLimit></x>"), false},
      {Wrap("<x><a:TrendId>Sideways</a:TrendId></x>"), false},
      {Wrap(unit) + "<!-- after -->", false},
      {Wrap(unit) + "<y/>", false},
      {"\xEF\xBB\xBF" + Wrap(unit), false},
      {"<!DOCTYPE s:Envelope>" + Wrap(unit), false},
      {Wrap("<x><a:Unit>mm</a:Unitx></x>"), false},
      {Wrap("<x><a:Unit>mm</x>"), false},
      {Wrap("<x><a:Unit a=\"1\"b=\"2\">mm</a:Unit></x>"), false},
      {Wrap("<x><a:Unit>m\0m</a:Unit></x>"), false},
      {Wrap(unit).substr(0, 100), false},
      {"<s:Envelope><s:Body><s:Fault><faultstring>no</faultstring></s:Fault></s:Body></s:Envelope>", false},
      {"<s:Envelope><s:Body><Other>" + unit + "</Other></s:Body></s:Envelope>", false},
  };
  for (const Case& k : cases) {
    std::string document;
    try {
      document = WrittenBack(DocumentRead(c, k.xml).get());
    } catch (const EQCServiceError& e) {
      document = std::string("refused: ") + e.what();
    }
    const std::string streamed = StreamRoundTrip(c, k.xml);
    if (k.streamed) {
      EXPECT_EQ(streamed, document) << k.xml;
      EXPECT_EQ(document.rfind("refused", 0), std::string::npos) << k.xml;
    } else {
      EXPECT_EQ(streamed, "unread") << k.xml << "\n" << document;
    }
  }
  // At the depth limit: where the document refuses, the stream leaves it; with room, both read
  // (the text of <a:Value> lies at depth 7).
  const std::string nested = Wrap("<x><a:Label><a:MLValue><a:Value>v</a:Value></a:MLValue></a:Label></x>");
  for (int limit = 4; limit <= 9; ++limit) {
    bool refused = false;
    try {
      (void)DocumentRead(c, nested, limit);
    } catch (const EQCServiceError&) {
      refused = true;
    }
    EXPECT_EQ(refused, limit <= 7) << limit;
    if (refused) {
      EXPECT_EQ(StreamRoundTrip(c, nested, limit), "unread") << limit;
    }
  }
  EXPECT_EQ(StreamRoundTrip(c, nested, 8), WrittenBack(DocumentRead(c, nested, 8).get()));
}

TEST(QCContract, PartIdentityAndCopy) {
  qc::Part a, b;
  a.SetPartID(4);
  a.SetNumber(TXSString("N-1"));
  a.FDescription = "desc";  // held but never specified
  b.FPartID = 4;
  b.SetNumber(TXSString("other"));
  EXPECT_TRUE(a.SamePart(&b));
  EXPECT_FALSE(a.SamePart(nullptr));
  b.FPartID = 5;
  EXPECT_FALSE(a.SamePart(&b));

  qc::Part target;
  target.SetDrawingIndex(TXSString("keep"));
  a.CopyPart(&target);
  EXPECT_EQ(target.Number(), "N-1");
  EXPECT_FALSE(target.FNumber_Specified);
  EXPECT_EQ(target.Description(), "desc");
  EXPECT_EQ(target.DrawingIndex(), "keep");  // a has no holder for it
  EXPECT_EQ(target.PartID(), 4);
  EXPECT_TRUE(target.FPartID_Specified);
  qc::Part blank;
  blank.CopyPart(&target);
  EXPECT_EQ(target.PartID(), 0);
  EXPECT_EQ(target.Number(), "N-1");
  a.CopyPart(nullptr);
}

TEST(QCContract, DateTimeTexts) {
  struct Case {
    const char* in;
    const char* out;  // nullptr: rejected
  } cases[] = {{"2024-05-06T07:08:09", "2024-05-06T07:08:09"},
               {"2024-05-06T07:08:09.5Z", "2024-05-06T07:08:09.500Z"},
               {"2024-05-06T07:08:09.1234567-05:30", "2024-05-06T07:08:09.123-05:30"},
               {"2024-05-06T24:00:00", "2024-05-07T00:00:00"},
               {"2024-02-30T00:00:00", nullptr},
               {"2024-05-06 07:08:09", nullptr},
               {"2024-05-06T07:08:09+5", nullptr},
               {"", nullptr}};
  for (const Case& c : cases) {
    TXSDateTimeValue v;
    const bool ok = XSDateTimeFromText(c.in, v);
    EXPECT_EQ(ok, c.out != nullptr) << c.in;
    if (ok && c.out) {
      EXPECT_EQ(XSDateTimeToText(v), c.out) << c.in;
    }
  }
}

}  // namespace
}  // namespace lorvik
