// The QC service's two interfaces: IQCService (97 operations, document/literal, a SOAPAction per
// operation) and IQCHTTPService (24 operations, one request object each, empty SOAPAction). Every
// typed method is one call of the generic invocation over the contract's tables.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <type_traits>

#include "services/qc_soap.h"
#include "services/qc_transport.h"

namespace lorvik {

#define QC_OP_INDEX(Name, K, T, F) kQCOp_##Name,
enum TQCOperationIndex : int { QC_OPERATIONS(QC_OP_INDEX) kQCOperationCount };
#undef QC_OP_INDEX

struct TQCOperation {
  std::string Name;
  TQCField Result;  // element Name + "Result"; kind none for a procedure
  std::vector<TQCField> Params;
  bool IsProcedure() const { return Result.Kind == TQCKind::none; }
};
// The 97 operations of IQCService in the contract's order.
const std::vector<TQCOperation>& QCOperations();
// The 24 operations of IQCHTTPService: each has a request and a response class.
const std::vector<std::string>& QCHTTPOperations();

namespace qc_detail {

#define QC_PARAM_OP(Op, P, E, K, T, F) kQCOp_##Op,
inline constexpr int kParamOps[] = {QC_PARAMETERS(QC_PARAM_OP) -1};
#undef QC_PARAM_OP
#define QC_PARAM_KIND(Op, P, E, K, T, F) TQCKind::K,
inline constexpr TQCKind kParamKinds[] = {QC_PARAMETERS(QC_PARAM_KIND) TQCKind::none};
#undef QC_PARAM_KIND

constexpr int ParamCount(int op) {
  int n = 0;
  for (int x : kParamOps) n += x == op;
  return n;
}
constexpr int FirstParam(int op) {
  int i = 0;
  while (kParamOps[i] != op && kParamOps[i] != -1) ++i;
  return i;
}
// Whether an argument of type A carries a parameter of kind k.
template <class A>
constexpr bool Fits(TQCKind k) {
  if constexpr (std::is_same_v<A, TXSString>) return k == TQCKind::str;
  else if constexpr (std::is_same_v<A, TXSDateTime>) return k == TQCKind::dt;
  else if constexpr (std::is_same_v<A, int32_t>) return k == TQCKind::i32;
  else if constexpr (std::is_same_v<A, TXSInteger>) return k == TQCKind::ni32;
  else if constexpr (std::is_same_v<A, double>) return k == TQCKind::dbl;
  else if constexpr (std::is_same_v<A, std::string>) return k == TQCKind::b64 || k == TQCKind::stream;
  else if constexpr (std::is_same_v<A, ArrayOfstring>) return k == TQCKind::strs;
  else if constexpr (std::is_pointer_v<A>) return k == TQCKind::obj;
  else return false;
}
template <int Op, class... A>
constexpr bool ArgumentsFit() {
  int i = FirstParam(Op);
  return ((Fits<A>(kParamKinds[i++])) && ...);
}

}  // namespace qc_detail

class IQCService {
 public:
  static constexpr char IID[] = "{E94A165E-A4F6-7FF4-51A5-E1D73AB12840}";
  // The transport is not owned and must outlive the interface.
  explicit IQCService(THTTPRIO& transport) : FTransport(&transport) {}
  THTTPRIO& Transport() const { return *FTransport; }
  // Service namespace + "/IQCService/" + operation.
  std::string SOAPAction(const std::string& operation) const;

  qc::ArrayOfPartManufactoring GetPartManufactoringByMaterial(const TXSString& materialNumber) { return Call<qc::ArrayOfPartManufactoring, kQCOp_GetPartManufactoringByMaterial>(materialNumber); }
  std::unique_ptr<qc::ControlPlan> GetControlPlan(const TXSString& ifpSeOrtID) { return Call<std::unique_ptr<qc::ControlPlan>, kQCOp_GetControlPlan>(ifpSeOrtID); }
  std::unique_ptr<qc::ControlPlan> GetControlPlanByDate(const TXSString& ifpSeOrtID, const TXSDateTime& releaseDate) { return Call<std::unique_ptr<qc::ControlPlan>, kQCOp_GetControlPlanByDate>(ifpSeOrtID, releaseDate); }
  qc::ArrayOfPart GetAllParts() { return Call<qc::ArrayOfPart, kQCOp_GetAllParts>(); }
  qc::ArrayOfPart GetPartsByPCName(const TXSString& pcName) { return Call<qc::ArrayOfPart, kQCOp_GetPartsByPCName>(pcName); }
  qc::ArrayOfBusinessPartner GetAllBusinessPartners() { return Call<qc::ArrayOfBusinessPartner, kQCOp_GetAllBusinessPartners>(); }
  qc::ArrayOfManufactoring GetAllManufactorings() { return Call<qc::ArrayOfManufactoring, kQCOp_GetAllManufactorings>(); }
  qc::ArrayOfManufactoring GetManufactoringsByPCName(const TXSString& pcName) { return Call<qc::ArrayOfManufactoring, kQCOp_GetManufactoringsByPCName>(pcName); }
  qc::ArrayOfPartManufactoring GetAllPartManufactorings() { return Call<qc::ArrayOfPartManufactoring, kQCOp_GetAllPartManufactorings>(); }
  qc::ArrayOfPartManufactoring GetPartManufactoringsByPCName(const TXSString& pcName) { return Call<qc::ArrayOfPartManufactoring, kQCOp_GetPartManufactoringsByPCName>(pcName); }
  qc::ArrayOfGauge GetAllGauges() { return Call<qc::ArrayOfGauge, kQCOp_GetAllGauges>(); }
  qc::ArrayOfConcreteGauge GetAllConcreteGauges() { return Call<qc::ArrayOfConcreteGauge, kQCOp_GetAllConcreteGauges>(); }
  std::unique_ptr<qc::GlobalOptions> GetGlobalOptions() { return Call<std::unique_ptr<qc::GlobalOptions>, kQCOp_GetGlobalOptions>(); }
  std::unique_ptr<qc::FMEAFailure> CreateFailure(const TXSString& characteristicSeOrtID, const qc::FMEAFailure* failure) { return Call<std::unique_ptr<qc::FMEAFailure>, kQCOp_CreateFailure>(characteristicSeOrtID, failure); }
  StreamBody GetSPCRegelkarteDocument(const TXSString& spcRegelkarteDokumentId) { return Call<StreamBody, kQCOp_GetSPCRegelkarteDocument>(spcRegelkarteDokumentId); }
  ArrayOfint GetDocumentVersionIdsForPartId(int32_t partId) { return Call<ArrayOfint, kQCOp_GetDocumentVersionIdsForPartId>(partId); }
  ArrayOfint GetDocumentVersionIdsForManufactoringId(int32_t manufactoringId) { return Call<ArrayOfint, kQCOp_GetDocumentVersionIdsForManufactoringId>(manufactoringId); }
  ArrayOfint GetDocumentVersionIdsForBusinessPartnerId(int32_t businessPartnerId) { return Call<ArrayOfint, kQCOp_GetDocumentVersionIdsForBusinessPartnerId>(businessPartnerId); }
  ArrayOfint GetDocumentVersionIdsForPruefplatzId(int32_t pruefplatzId) { return Call<ArrayOfint, kQCOp_GetDocumentVersionIdsForPruefplatzId>(pruefplatzId); }
  ArrayOfint GetDocumentVersionIdsForStichprobeId(int32_t stichprobeId) { return Call<ArrayOfint, kQCOp_GetDocumentVersionIdsForStichprobeId>(stichprobeId); }
  ArrayOfint GetDocumentVersionIdsForPruefauftragId(int32_t pruefauftragId) { return Call<ArrayOfint, kQCOp_GetDocumentVersionIdsForPruefauftragId>(pruefauftragId); }
  TByteDynArray GetFileAsArray(int32_t documentversionId) { return Call<TByteDynArray, kQCOp_GetFileAsArray>(documentversionId); }
  StreamBody GetFileAsStream(int32_t documentversionId) { return Call<StreamBody, kQCOp_GetFileAsStream>(documentversionId); }
  TByteDynArray GetSPCRegelkarteDocumentByteArray(const TXSString& spcRegelkarteDokumentId) { return Call<TByteDynArray, kQCOp_GetSPCRegelkarteDocumentByteArray>(spcRegelkarteDokumentId); }
  std::unique_ptr<qc::FileDownloadInfo> GetFileDownloadInfoByDocumentVersionId(int32_t documentVersionId) { return Call<std::unique_ptr<qc::FileDownloadInfo>, kQCOp_GetFileDownloadInfoByDocumentVersionId>(documentVersionId); }
  void StoreDocumentsForPruefplatz(const TByteDynArray& file_, const TXSString& title, const TXSString& description, const TXSString& fileExtension, const TXSString& originalName, int32_t pruefplatzId) { return Call<void, kQCOp_StoreDocumentsForPruefplatz>(file_, title, description, fileExtension, originalName, pruefplatzId); }
  void StoreDocumentsForStichprobe(const TByteDynArray& file_, const TXSString& title, const TXSString& description, const TXSString& fileExtension, const TXSString& originalName, int32_t stichprobeId) { return Call<void, kQCOp_StoreDocumentsForStichprobe>(file_, title, description, fileExtension, originalName, stichprobeId); }
  void StoreDocumentsForPruefauftrag(const TByteDynArray& file_, const TXSString& title, const TXSString& description, const TXSString& fileExtension, const TXSString& originalName, int32_t pruefauftragId) { return Call<void, kQCOp_StoreDocumentsForPruefauftrag>(file_, title, description, fileExtension, originalName, pruefauftragId); }
  int32_t GetDocumentVersionIdBySPCRegelkarteDocumentId(const TXSString& spcRegelkarteDokumentId) { return Call<int32_t, kQCOp_GetDocumentVersionIdBySPCRegelkarteDocumentId>(spcRegelkarteDokumentId); }
  std::unique_ptr<qc::FileDownloadInfo> GetFileDownloadInfoBySPCRegelkarteDokumentId(const TXSString& spcRegelkarteDokumentId) { return Call<std::unique_ptr<qc::FileDownloadInfo>, kQCOp_GetFileDownloadInfoBySPCRegelkarteDokumentId>(spcRegelkarteDokumentId); }
  std::unique_ptr<qc::FMEAFailure> CreateCause(const TXSString& characteristicSeOrtID, const TXSString& failureID, const qc::FMEAFailure* cause) { return Call<std::unique_ptr<qc::FMEAFailure>, kQCOp_CreateCause>(characteristicSeOrtID, failureID, cause); }
  std::unique_ptr<qc::Complaint> CreateComplaint(const qc::ComplaintData* rkmData) { return Call<std::unique_ptr<qc::Complaint>, kQCOp_CreateComplaint>(rkmData); }
  std::unique_ptr<qc::Complaint> CreateComplaintInternal(const qc::ComplaintDataInternal* rkmData) { return Call<std::unique_ptr<qc::Complaint>, kQCOp_CreateComplaintInternal>(rkmData); }
  std::unique_ptr<qc::Concession> CreateConcession(const qc::ConcessionData* sfData) { return Call<std::unique_ptr<qc::Concession>, kQCOp_CreateConcession>(sfData); }
  qc::ArrayOfInspectionOrder InspectionOrderSpcDue(const TXSString& pcName) { return Call<qc::ArrayOfInspectionOrder, kQCOp_InspectionOrderSpcDue>(pcName); }
  std::unique_ptr<qc::InspectionOrderDetail> InspectionOrderSpcDueDetails(int32_t InspectionOrderID) { return Call<std::unique_ptr<qc::InspectionOrderDetail>, kQCOp_InspectionOrderSpcDueDetails>(InspectionOrderID); }
  qc::ArrayOfInspectionOrder InspectionOrderWeDue(const TXSString& pcName) { return Call<qc::ArrayOfInspectionOrder, kQCOp_InspectionOrderWeDue>(pcName); }
  qc::ArrayOfInspectionOrder InspectionOrderWaDue(const TXSString& pcName) { return Call<qc::ArrayOfInspectionOrder, kQCOp_InspectionOrderWaDue>(pcName); }
  qc::ArrayOfInspectionOrder InspectionOrderZpDue(const TXSString& pcName) { return Call<qc::ArrayOfInspectionOrder, kQCOp_InspectionOrderZpDue>(pcName); }
  void InspectionOrderSampleCreated(int32_t InspectionOrderID, const ArrayOfstring& Characteristics, const TXSString& SampleGuid) { return Call<void, kQCOp_InspectionOrderSampleCreated>(InspectionOrderID, Characteristics, SampleGuid); }
  void InspectionOrderSetupResult(int32_t InspectionOrderID, const TXSInteger& InspectionLocationID, int32_t StatusID) { return Call<void, kQCOp_InspectionOrderSetupResult>(InspectionOrderID, InspectionLocationID, StatusID); }
  qc::ArrayOfConcession ProductionConcession(int32_t PartManufactoringID) { return Call<qc::ArrayOfConcession, kQCOp_ProductionConcession>(PartManufactoringID); }
  void SyncTestStationTemplate(const qc::TestStationTemplate* template_) { return Call<void, kQCOp_SyncTestStationTemplate>(template_); }
  void DeleteTemplate(const TXSString& templateID) { return Call<void, kQCOp_DeleteTemplate>(templateID); }
  std::unique_ptr<qc::TestStation> GetTestStationInformation(const TXSString& pcName) { return Call<std::unique_ptr<qc::TestStation>, kQCOp_GetTestStationInformation>(pcName); }
  void InspectionOrderSampleLotCreated(int32_t InspectionOrderID) { return Call<void, kQCOp_InspectionOrderSampleLotCreated>(InspectionOrderID); }
  void InspectionOrderSampleLotResponse(int32_t InspectionOrderID, int32_t StatusId, int32_t Step) { return Call<void, kQCOp_InspectionOrderSampleLotResponse>(InspectionOrderID, StatusId, Step); }
  qc::ArrayOfQualityStep GetSampleLotRatings() { return Call<qc::ArrayOfQualityStep, kQCOp_GetSampleLotRatings>(); }
  std::unique_ptr<qc::SamplePlan> GetSamplePlan(const TXSString& SamplePlanID) { return Call<std::unique_ptr<qc::SamplePlan>, kQCOp_GetSamplePlan>(SamplePlanID); }
  qc::ArrayOfManufactoringCavity GetToolCavities(int32_t ManufactoringID) { return Call<qc::ArrayOfManufactoringCavity, kQCOp_GetToolCavities>(ManufactoringID); }
  void SetToolCavityStatus(int32_t ManufacturingCavityID, int32_t StatusID) { return Call<void, kQCOp_SetToolCavityStatus>(ManufacturingCavityID, StatusID); }
  qc::ArrayOfManufactoring InspectionOrderSpcSelectWorkshops(const TXSString& pcName) { return Call<qc::ArrayOfManufactoring, kQCOp_InspectionOrderSpcSelectWorkshops>(pcName); }
  qc::ArrayOfManufactoring InspectionOrderSpcSelectMachines(const TXSString& pcName, int32_t WorkshopID) { return Call<qc::ArrayOfManufactoring, kQCOp_InspectionOrderSpcSelectMachines>(pcName, WorkshopID); }
  qc::ArrayOfPart InspectionOrderSpcSelectParts(const TXSString& pcName, int32_t WorkshopID, int32_t MachineID) { return Call<qc::ArrayOfPart, kQCOp_InspectionOrderSpcSelectParts>(pcName, WorkshopID, MachineID); }
  std::unique_ptr<qc::InspectionOrder> InspectionOrderSpcCreateForMachine(const TXSString& pcName, int32_t WorkshopID, int32_t MachineID, int32_t PartID, const TXSString& seOrtId, const TXSInteger& setupId) { return Call<std::unique_ptr<qc::InspectionOrder>, kQCOp_InspectionOrderSpcCreateForMachine>(pcName, WorkshopID, MachineID, PartID, seOrtId, setupId); }
  qc::ArrayOfManufactoring InspectionOrderSpcSelectTools(const TXSString& pcName, int32_t WorkshopID, int32_t MachineID, int32_t PartID) { return Call<qc::ArrayOfManufactoring, kQCOp_InspectionOrderSpcSelectTools>(pcName, WorkshopID, MachineID, PartID); }
  std::unique_ptr<qc::InspectionOrder> InspectionOrderSpcCreateForTool(const TXSString& pcName, int32_t WorkshopID, int32_t MachineID, int32_t PartID, int32_t ToolID, const TXSString& OrderNumber, const TXSString& ChargeNumber, const TXSString& Description, const TXSString& seOrtId, const TXSInteger& setupId) { return Call<std::unique_ptr<qc::InspectionOrder>, kQCOp_InspectionOrderSpcCreateForTool>(pcName, WorkshopID, MachineID, PartID, ToolID, OrderNumber, ChargeNumber, Description, seOrtId, setupId); }
  std::unique_ptr<qc::InspectionOrder> InspectionOrderSpcGetInfo(int32_t InspectionOrderID) { return Call<std::unique_ptr<qc::InspectionOrder>, kQCOp_InspectionOrderSpcGetInfo>(InspectionOrderID); }
  void InspectionOrderSpcStart(int32_t InspectionOrderID) { return Call<void, kQCOp_InspectionOrderSpcStart>(InspectionOrderID); }
  void InspectionOrderSpcBreak(int32_t InspectionOrderID) { return Call<void, kQCOp_InspectionOrderSpcBreak>(InspectionOrderID); }
  void InspectionOrderSpcStop(int32_t InspectionOrderID) { return Call<void, kQCOp_InspectionOrderSpcStop>(InspectionOrderID); }
  qc::ArrayOfInspectionOrder InspectionOrderGetWaitList(const TXSString& pcName) { return Call<qc::ArrayOfInspectionOrder, kQCOp_InspectionOrderGetWaitList>(pcName); }
  qc::ArrayOfPart InspectionOrderWeSelectParts(const TXSString& pcName) { return Call<qc::ArrayOfPart, kQCOp_InspectionOrderWeSelectParts>(pcName); }
  qc::ArrayOfBusinessPartner InspectionOrderWeSelectSupplier(const TXSString& pcName, int32_t PartID) { return Call<qc::ArrayOfBusinessPartner, kQCOp_InspectionOrderWeSelectSupplier>(pcName, PartID); }
  qc::ArrayOfManufactoring InspectionOrderWeSelectTools(const TXSString& pcName, int32_t PartID, int32_t BusinessPartnerID) { return Call<qc::ArrayOfManufactoring, kQCOp_InspectionOrderWeSelectTools>(pcName, PartID, BusinessPartnerID); }
  std::unique_ptr<qc::InspectionOrder> InspectionOrderWeCreate(const TXSString& pcName, int32_t PartID, int32_t BusinessPartnerID, int32_t ToolID, int32_t Amount, const TXSString& OrderNumber, const TXSString& ChargeNumber, const TXSString& Description, const TXSDateTime& ReferenceDate, const TXSString& seOrtId, const TXSInteger& setupId) { return Call<std::unique_ptr<qc::InspectionOrder>, kQCOp_InspectionOrderWeCreate>(pcName, PartID, BusinessPartnerID, ToolID, Amount, OrderNumber, ChargeNumber, Description, ReferenceDate, seOrtId, setupId); }
  std::unique_ptr<qc::InspectionOrder> InspectionOrderWeGetInfo(int32_t InspectionOrderID) { return Call<std::unique_ptr<qc::InspectionOrder>, kQCOp_InspectionOrderWeGetInfo>(InspectionOrderID); }
  std::unique_ptr<qc::PartWeWa> InspectionOrderWeGetLibInfo(const TXSString& OrderNumber) { return Call<std::unique_ptr<qc::PartWeWa>, kQCOp_InspectionOrderWeGetLibInfo>(OrderNumber); }
  qc::ArrayOfPart InspectionOrderWaSelectParts(const TXSString& pcName) { return Call<qc::ArrayOfPart, kQCOp_InspectionOrderWaSelectParts>(pcName); }
  qc::ArrayOfBusinessPartner InspectionOrderWaSelectCustomer(const TXSString& pcName, int32_t PartID) { return Call<qc::ArrayOfBusinessPartner, kQCOp_InspectionOrderWaSelectCustomer>(pcName, PartID); }
  qc::ArrayOfManufactoring InspectionOrderWaSelectTools(const TXSString& pcName, int32_t PartID, int32_t BusinessPartnerID) { return Call<qc::ArrayOfManufactoring, kQCOp_InspectionOrderWaSelectTools>(pcName, PartID, BusinessPartnerID); }
  std::unique_ptr<qc::InspectionOrder> InspectionOrderWaCreate(const TXSString& pcName, int32_t PartID, int32_t BusinessPartnerID, int32_t ToolID, int32_t Amount, const TXSString& OrderNumber, const TXSString& ChargeNumber, const TXSString& Description, const TXSDateTime& ReferenceDate, const TXSString& seOrtId, const TXSInteger& setupId) { return Call<std::unique_ptr<qc::InspectionOrder>, kQCOp_InspectionOrderWaCreate>(pcName, PartID, BusinessPartnerID, ToolID, Amount, OrderNumber, ChargeNumber, Description, ReferenceDate, seOrtId, setupId); }
  std::unique_ptr<qc::InspectionOrder> InspectionOrderWaGetInfo(int32_t InspectionOrderID) { return Call<std::unique_ptr<qc::InspectionOrder>, kQCOp_InspectionOrderWaGetInfo>(InspectionOrderID); }
  qc::ArrayOfManufactoring InspectionOrderZpSelectWorkshops(const TXSString& pcName) { return Call<qc::ArrayOfManufactoring, kQCOp_InspectionOrderZpSelectWorkshops>(pcName); }
  qc::ArrayOfManufactoring InspectionOrderZpSelectMachines(const TXSString& pcName, int32_t WorkshopID) { return Call<qc::ArrayOfManufactoring, kQCOp_InspectionOrderZpSelectMachines>(pcName, WorkshopID); }
  qc::ArrayOfPart InspectionOrderZpSelectParts(const TXSString& pcName, int32_t WorkshopID, int32_t MachineID) { return Call<qc::ArrayOfPart, kQCOp_InspectionOrderZpSelectParts>(pcName, WorkshopID, MachineID); }
  std::unique_ptr<qc::InspectionOrder> InspectionOrderZpCreateForMachine(const TXSString& pcName, int32_t WorkshopID, int32_t MachineID, int32_t PartID, const TXSString& seOrtId, const TXSInteger& setupId) { return Call<std::unique_ptr<qc::InspectionOrder>, kQCOp_InspectionOrderZpCreateForMachine>(pcName, WorkshopID, MachineID, PartID, seOrtId, setupId); }
  qc::ArrayOfManufactoring InspectionOrderZpSelectTools(const TXSString& pcName, int32_t WorkshopID, int32_t MachineID, int32_t PartID) { return Call<qc::ArrayOfManufactoring, kQCOp_InspectionOrderZpSelectTools>(pcName, WorkshopID, MachineID, PartID); }
  std::unique_ptr<qc::InspectionOrder> InspectionOrderZpCreateForTool(const TXSString& pcName, int32_t WorkshopID, int32_t MachineID, int32_t PartID, int32_t ToolID, const TXSString& OrderNumber, const TXSString& ChargeNumber, const TXSString& Description, const TXSDateTime& ReferenceDate, const TXSString& seOrtId, const TXSInteger& setupId) { return Call<std::unique_ptr<qc::InspectionOrder>, kQCOp_InspectionOrderZpCreateForTool>(pcName, WorkshopID, MachineID, PartID, ToolID, OrderNumber, ChargeNumber, Description, ReferenceDate, seOrtId, setupId); }
  std::unique_ptr<qc::InspectionOrder> InspectionOrderZpGetInfo(int32_t InspectionOrderID) { return Call<std::unique_ptr<qc::InspectionOrder>, kQCOp_InspectionOrderZpGetInfo>(InspectionOrderID); }
  qc::ArrayOfIntervalType GetIntervalTypes() { return Call<qc::ArrayOfIntervalType, kQCOp_GetIntervalTypes>(); }
  qc::ArrayOfPruefplatzSetup GetSetupsForPcName(const TXSString& pcName) { return Call<qc::ArrayOfPruefplatzSetup, kQCOp_GetSetupsForPcName>(pcName); }
  void UpdateInspectionOrder(const qc::InspectionOrderUpdateData* data) { return Call<void, kQCOp_UpdateInspectionOrder>(data); }
  void InspectionOrderFinishSetup(int32_t paID, const TXSString& reason) { return Call<void, kQCOp_InspectionOrderFinishSetup>(paID, reason); }
  int32_t CreateInspectionOrderPaCmdTlfId(int32_t messtyp, int32_t tlfId, double menge, const TXSInteger& pcId) { return Call<int32_t, kQCOp_CreateInspectionOrderPaCmdTlfId>(messtyp, tlfId, menge, pcId); }
  qc::ArrayOfProcessIfp GetAllPossibleProcessesForInspectionOrderCreation(int32_t inspectionType, int32_t partId, int32_t manufactoringId, const TXSInteger& businessPartnerId) { return Call<qc::ArrayOfProcessIfp, kQCOp_GetAllPossibleProcessesForInspectionOrderCreation>(inspectionType, partId, manufactoringId, businessPartnerId); }
  void DeleteInspectionOrder(int32_t paId) { return Call<void, kQCOp_DeleteInspectionOrder>(paId); }
  TXSString AuditHello() { return Call<TXSString, kQCOp_AuditHello>(); }
  int32_t AuditValidUser(const TXSString& domain, const TXSString& user) { return Call<int32_t, kQCOp_AuditValidUser>(domain, user); }
  std::unique_ptr<qc::AuditData> GetAuditByID(int32_t auditid) { return Call<std::unique_ptr<qc::AuditData>, kQCOp_GetAuditByID>(auditid); }
  qc::ArrayOfAuditCheckoutItem GetAuditCheckoutList(int32_t employee, int32_t ageindays) { return Call<qc::ArrayOfAuditCheckoutItem, kQCOp_GetAuditCheckoutList>(employee, ageindays); }
  StreamBody GetAuditExportFile(const TXSString& fileguid) { return Call<StreamBody, kQCOp_GetAuditExportFile>(fileguid); }
  TXSString GetAuditExportName(int32_t auditid) { return Call<TXSString, kQCOp_GetAuditExportName>(auditid); }
  void MarkAuditExportDone(int32_t auditid, const TXSString& fileguid, const TXSString& domain, const TXSString& user) { return Call<void, kQCOp_MarkAuditExportDone>(auditid, fileguid, domain, user); }
  bool UploadAuditFile(const StreamBody& auditstream) { return Call<bool, kQCOp_UploadAuditFile>(auditstream); }
  int32_t IsAuditCheckinAllowed(int32_t auditid, const TXSString& domain, const TXSString& user) { return Call<int32_t, kQCOp_IsAuditCheckinAllowed>(auditid, domain, user); }
  bool IsAuditCheckoutAllowed(int32_t auditid) { return Call<bool, kQCOp_IsAuditCheckoutAllowed>(auditid); }

 private:
  template <class R, int Op, class... A>
  R Call(const A&... args) {
    static_assert(sizeof...(A) == qc_detail::ParamCount(Op), "parameter count differs from the contract");
    static_assert(qc_detail::ArgumentsFit<Op, A...>(), "parameter type differs from the contract");
    const TQCOperation& op = QCOperations()[Op];
    TQCWriter w(FTransport->NamespaceHost);
    w.BeginEnvelope(op.Name);
    size_t i = 0;
    (QCWrite(w, op.Params[i++], args), ...);
    w.EndEnvelope(op.Name);
    TQCHttpAnswer answer = FTransport->Post(SOAPAction(op.Name), w.Text());
    const TQCAnswerRecycler recycle(*FTransport, answer.body);
    if constexpr (!std::is_void_v<R>) {
      R value{};
      if (ReadAsStream(op, answer, value)) return value;
    }
    pugi::xml_document doc;
    const pugi::xml_node result = ResultElement(op, answer, doc);
    if constexpr (!std::is_void_v<R>) {
      R value{};
      if (result) {
        TQCReader r;
        QCRead(r, op.Result, result, value);
      }
      return value;
    }
  }
  // The common answer (see TQCStream) read straight from its text into `value`; false, `value`
  // empty again, where the document reader is to read it.
  template <class R>
  static bool ReadAsStream(const TQCOperation& op, const TQCHttpAnswer& answer, R& value) {
    if (!AnswerIsOk(answer)) return false;
    try {
      TQCStream s(answer.body, kQCMaxAnswerDepth);
      if (s.FindResult(op.Name + "Response", op.Result.Element)) {
        TQCReader r;
        QCRead(r, op.Result, s, value);
      }
      s.Finish();
      return true;
    } catch (const TQCStream::Unread&) {
      // reason: false is the answer to `ReadAsStream`'s caller, whose document reader then reads the text or
      // refuses it with its own messages
      value = R{};
      return false;
    }
  }
  static bool AnswerIsOk(const TQCHttpAnswer& answer);
  // The result element of the answer, parsed in place (an empty node when absent); throws for
  // an HTTP error, a fault or a wrong answer.
  static pugi::xml_node ResultElement(const TQCOperation& op, TQCHttpAnswer& answer, pugi::xml_document& doc);

  THTTPRIO* FTransport;
};

class IQCHTTPService {
 public:
  static constexpr char IID[] = "{C101E220-0933-E7F2-93F1-D7423B47A4B7}";
  explicit IQCHTTPService(THTTPRIO& transport) : FTransport(&transport) {}
  THTTPRIO& Transport() const { return *FTransport; }

  std::unique_ptr<qc::UploadPhotoResponse> UploadPhoto(const qc::UploadPhoto* parameters) { return Call<qc::UploadPhotoResponse>(parameters); }
  std::unique_ptr<qc::GetDrawingHtmlResponse> GetDrawingHtml(const qc::GetDrawingHtml* parameters) { return Call<qc::GetDrawingHtmlResponse>(parameters); }
  std::unique_ptr<qc::GetDrawingHtmlTabletResponse> GetDrawingHtmlTablet(const qc::GetDrawingHtmlTablet* parameters) { return Call<qc::GetDrawingHtmlTabletResponse>(parameters); }
  std::unique_ptr<qc::GetDrawingImageResponse> GetDrawingImage(const qc::GetDrawingImage* parameters) { return Call<qc::GetDrawingImageResponse>(parameters); }
  std::unique_ptr<qc::GetStaticResourceResponse> GetStaticResource(const qc::GetStaticResource* parameters) { return Call<qc::GetStaticResourceResponse>(parameters); }
  std::unique_ptr<qc::EmployeeDocumentsResponse> EmployeeDocuments(const qc::EmployeeDocuments* parameters) { return Call<qc::EmployeeDocumentsResponse>(parameters); }
  std::unique_ptr<qc::DocumentResponse> Document(const qc::Document* parameters) { return Call<qc::DocumentResponse>(parameters); }
  std::unique_ptr<qc::GetAllPartsFilteredResponse> GetAllPartsFiltered(const qc::GetAllPartsFiltered* parameters) { return Call<qc::GetAllPartsFilteredResponse>(parameters); }
  std::unique_ptr<qc::GetDrawingPathFromPartResponse> GetDrawingPathFromPart(const qc::GetDrawingPathFromPart* parameters) { return Call<qc::GetDrawingPathFromPartResponse>(parameters); }
  std::unique_ptr<qc::GetDrawingStampsFromPartResponse> GetDrawingStampsFromPart(const qc::GetDrawingStampsFromPart* parameters) { return Call<qc::GetDrawingStampsFromPartResponse>(parameters); }
  std::unique_ptr<qc::NewConfigurationResponse> NewConfiguration(const qc::NewConfiguration* parameters) { return Call<qc::NewConfigurationResponse>(parameters); }
  std::unique_ptr<qc::GetAnalyseFoldersResponse> GetAnalyseFolders(const qc::GetAnalyseFolders* parameters) { return Call<qc::GetAnalyseFoldersResponse>(parameters); }
  std::unique_ptr<qc::GetSubAnalyseFoldersResponse> GetSubAnalyseFolders(const qc::GetSubAnalyseFolders* parameters) { return Call<qc::GetSubAnalyseFoldersResponse>(parameters); }
  std::unique_ptr<qc::GetFolderAnalysisResponse> GetFolderAnalysis(const qc::GetFolderAnalysis* parameters) { return Call<qc::GetFolderAnalysisResponse>(parameters); }
  std::unique_ptr<qc::GetFolderAnalysisNoPlaceholdersResponse> GetFolderAnalysisNoPlaceholders(const qc::GetFolderAnalysisNoPlaceholders* parameters) { return Call<qc::GetFolderAnalysisNoPlaceholdersResponse>(parameters); }
  std::unique_ptr<qc::SearchResponse> Search(const qc::Search* parameters) { return Call<qc::SearchResponse>(parameters); }
  std::unique_ptr<qc::GetAnalyseTableColumsResponse> GetAnalyseTableColums(const qc::GetAnalyseTableColums* parameters) { return Call<qc::GetAnalyseTableColumsResponse>(parameters); }
  std::unique_ptr<qc::GetAnalyseGraphicResponse> GetAnalyseGraphic(const qc::GetAnalyseGraphic* parameters) { return Call<qc::GetAnalyseGraphicResponse>(parameters); }
  std::unique_ptr<qc::GetTopDCFoldersResponse> GetTopDCFolders(const qc::GetTopDCFolders* parameters) { return Call<qc::GetTopDCFoldersResponse>(parameters); }
  std::unique_ptr<qc::GetDCFolderResponse> GetDCFolder(const qc::GetDCFolder* parameters) { return Call<qc::GetDCFolderResponse>(parameters); }
  std::unique_ptr<qc::GetDCFoldersResponse> GetDCFolders(const qc::GetDCFolders* parameters) { return Call<qc::GetDCFoldersResponse>(parameters); }
  std::unique_ptr<qc::GetDCFilesResponse> GetDCFiles(const qc::GetDCFiles* parameters) { return Call<qc::GetDCFilesResponse>(parameters); }
  std::unique_ptr<qc::GetDCFileResponse> GetDCFile(const qc::GetDCFile* parameters) { return Call<qc::GetDCFileResponse>(parameters); }
  std::unique_ptr<qc::GetDCFileDataResponse> GetDCFileData(const qc::GetDCFileData* parameters) { return Call<qc::GetDCFileDataResponse>(parameters); }

 private:
  // Writes the request object (an empty one for nil) and reads the response object.
  template <class Resp, class Req>
  std::unique_ptr<Resp> Call(const Req* parameters) {
    auto response = std::make_unique<Resp>();
    Invoke(Req::StaticClassInfo(), parameters, *response);
    return response;
  }
  void Invoke(const TQCClassInfo& request_class, const TRemotable* request, TRemotable& response);

  THTTPRIO* FTransport;
};

}  // namespace lorvik
