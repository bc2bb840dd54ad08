// The QC service contract as data: every class, array, enumeration and operation of the service,
// one line per row. Expanded by services/qc_types.h and services/qc_service.cpp.
//
// A property row is X(Name, "element", kind, Type, flags). Kinds: str (text holder), dt (date-time
// holder), i32 / ni32 (xs:int plain / holder), bool / nbool, dbl, flt, i16, b64 (xs:base64Binary),
// stream (StreamBody), ints / strs (ArrayOfint / ArrayOfstring), obj (owned object), ref (object not
// owned), arr (array of owned objects), enm (enumeration); Type names the class or enumeration, "_"
// otherwise. Flags: O (written only when specified), ON (the same, nillable), R (always written),
// N (a nillable parameter), P (a plain parameter).
#pragma once

// Data-contract classes: C(Name, "XML type name", area).
#define QC_DATA_CLASSES(C) \
  C(Part, "Part", Service) \
  C(PartManufactoringCavity, "PartManufactoringCavity", Service) \
  C(Manufactoring, "Manufactoring", Service) \
  C(ManufactoringCavity, "ManufactoringCavity", Service) \
  C(BusinessPartner, "BusinessPartner", Service) \
  C(PartBusinessPartner, "PartBusinessPartner", Service) \
  C(PartBusinessPartnerManufactoring, "PartBusinessPartnerManufactoring", Service) \
  C(Gauge, "Gauge", Service) \
  C(ConcreteGauge, "ConcreteGauge", Service) \
  C(GlobalOptions, "GlobalOptions", Service) \
  C(ProcessStepReference, "ProcessStepReference", Service) \
  C(ProcessIfp, "ProcessIfp", Service) \
  C(Employee, "Employee", Service) \
  C(TeamMember, "TeamMember", Service) \
  C(MLValue, "MLValue", Service) \
  C(AppliedPart, "AppliedPart", Service) \
  C(IntervalType, "IntervalType", Service) \
  C(QualityStep, "QualityStep", Service) \
  C(DateTimeOffset, "DateTimeOffset", System) \
  C(PartManufactoring, "PartManufactoring", Service) \
  C(ControlPlan, "ControlPlan", Service) \
  C(Characteristic, "Characteristic", Service) \
  C(ControlChart, "ControlChart", Service) \
  C(FMEAFailure, "FMEAFailure", Service) \
  C(FMEAReactionAction, "FMEAReactionAction", Service) \
  C(IfpDocument, "IfpDocument", Service) \
  C(IfpReferenceRecord, "IfpReferenceRecord", Service) \
  C(InspectionLocation, "InspectionLocation", Service) \
  C(DrawingAttribute, "DrawingAttribute", Service) \
  C(InspectionOrder, "InspectionOrder", Service) \
  C(InspectionOrderDetail, "InspectionOrderDetail", Service) \
  C(InspectionOrderCharacteristic, "InspectionOrderCharacteristic", Service) \
  C(InspectionOrderUpdateData, "InspectionOrderUpdateData", Service) \
  C(PartWeWa, "PartWeWa", Service) \
  C(PruefplatzSetup, "PruefplatzSetup", Service) \
  C(PruefplatzSetupPruefmittelKanal, "PruefplatzSetupPruefmittelKanal", Service) \
  C(TestStation, "TestStation", Service) \
  C(TestStationChannel, "TestStationChannel", Service) \
  C(TestStationFixture, "TestStationFixture", Service) \
  C(TestStationTemplate, "TestStationTemplate", Service) \
  C(SamplePlan, "SamplePlan", Service) \
  C(SamplePlanStep, "SamplePlanStep", Service) \
  C(SamplePlanSection, "SamplePlanSection", Service) \
  C(SamplePlanAmount, "SamplePlanAmount", Service) \
  C(ComplaintData, "ComplaintData", Service) \
  C(ComplaintDataInternal, "ComplaintDataInternal", Service) \
  C(Complaint, "Complaint", Service) \
  C(ConcessionData, "ConcessionData", Service) \
  C(Concession, "Concession", Service) \
  C(Deviation, "Deviation", Service) \
  C(FileDownloadInfo, "FileDownloadInfo", DC) \
  C(AuditData, "AuditData", Audit) \
  C(AuditCheckoutItem, "AuditCheckoutItem", Audit) \
  C(Document2, "Document", Service) \
  C(DrawingStamps, "DrawingStamps", Service) \
  C(PhotoUploadResult, "PhotoUploadResult", Service) \
  C(AnalyseFolder, "AnalyseFolder", Analyse) \
  C(Analyse, "Analyse", Analyse) \
  C(AnalyseGraphic, "AnalyseGraphic", Analyse) \
  C(AnalyseGraphicRequest, "AnalyseGraphicRequest", Analyse) \
  C(TableColumn, "TableColumn", Analyse) \
  C(RequestEnvelopeOfArrayOfAnalyseFolderW3s1iGmb, "RequestEnvelopeOfArrayOfAnalyseFolderW3s1iGmb", Analyse) \
  C(RequestEnvelopeOfArrayOfAnalyseW3s1iGmb, "RequestEnvelopeOfArrayOfAnalyseW3s1iGmb", Analyse) \
  C(RequestEnvelopeOfArrayOfTableColumnW3s1iGmb, "RequestEnvelopeOfArrayOfTableColumnW3s1iGmb", Analyse) \
  C(RequestEnvelopeOfAnalyseGraphicW3s1iGmb, "RequestEnvelopeOfAnalyseGraphicW3s1iGmb", Analyse) \
  C(File_, "File", DC) \
  C(Folder, "Folder", DC) \

// Message types of IQCHTTPService (QC area): the request named after the operation, the response
// after it with "Response".
#define QC_MESSAGE_CLASSES(C) \
  C(UploadPhoto, "UploadPhoto", QC) \
  C(UploadPhotoResponse, "UploadPhotoResponse", QC) \
  C(GetDrawingHtml, "GetDrawingHtml", QC) \
  C(GetDrawingHtmlResponse, "GetDrawingHtmlResponse", QC) \
  C(GetDrawingHtmlTablet, "GetDrawingHtmlTablet", QC) \
  C(GetDrawingHtmlTabletResponse, "GetDrawingHtmlTabletResponse", QC) \
  C(GetDrawingImage, "GetDrawingImage", QC) \
  C(GetDrawingImageResponse, "GetDrawingImageResponse", QC) \
  C(GetStaticResource, "GetStaticResource", QC) \
  C(GetStaticResourceResponse, "GetStaticResourceResponse", QC) \
  C(EmployeeDocuments, "EmployeeDocuments", QC) \
  C(EmployeeDocumentsResponse, "EmployeeDocumentsResponse", QC) \
  C(Document, "Document", QC) \
  C(DocumentResponse, "DocumentResponse", QC) \
  C(GetAllPartsFiltered, "GetAllPartsFiltered", QC) \
  C(GetAllPartsFilteredResponse, "GetAllPartsFilteredResponse", QC) \
  C(GetDrawingPathFromPart, "GetDrawingPathFromPart", QC) \
  C(GetDrawingPathFromPartResponse, "GetDrawingPathFromPartResponse", QC) \
  C(GetDrawingStampsFromPart, "GetDrawingStampsFromPart", QC) \
  C(GetDrawingStampsFromPartResponse, "GetDrawingStampsFromPartResponse", QC) \
  C(NewConfiguration, "NewConfiguration", QC) \
  C(NewConfigurationResponse, "NewConfigurationResponse", QC) \
  C(GetAnalyseFolders, "GetAnalyseFolders", QC) \
  C(GetAnalyseFoldersResponse, "GetAnalyseFoldersResponse", QC) \
  C(GetSubAnalyseFolders, "GetSubAnalyseFolders", QC) \
  C(GetSubAnalyseFoldersResponse, "GetSubAnalyseFoldersResponse", QC) \
  C(GetFolderAnalysis, "GetFolderAnalysis", QC) \
  C(GetFolderAnalysisResponse, "GetFolderAnalysisResponse", QC) \
  C(GetFolderAnalysisNoPlaceholders, "GetFolderAnalysisNoPlaceholders", QC) \
  C(GetFolderAnalysisNoPlaceholdersResponse, "GetFolderAnalysisNoPlaceholdersResponse", QC) \
  C(Search, "Search", QC) \
  C(SearchResponse, "SearchResponse", QC) \
  C(GetAnalyseTableColums, "GetAnalyseTableColums", QC) \
  C(GetAnalyseTableColumsResponse, "GetAnalyseTableColumsResponse", QC) \
  C(GetAnalyseGraphic, "GetAnalyseGraphic", QC) \
  C(GetAnalyseGraphicResponse, "GetAnalyseGraphicResponse", QC) \
  C(GetTopDCFolders, "GetTopDCFolders", QC) \
  C(GetTopDCFoldersResponse, "GetTopDCFoldersResponse", QC) \
  C(GetDCFolder, "GetDCFolder", QC) \
  C(GetDCFolderResponse, "GetDCFolderResponse", QC) \
  C(GetDCFolders, "GetDCFolders", QC) \
  C(GetDCFoldersResponse, "GetDCFoldersResponse", QC) \
  C(GetDCFiles, "GetDCFiles", QC) \
  C(GetDCFilesResponse, "GetDCFilesResponse", QC) \
  C(GetDCFile, "GetDCFile", QC) \
  C(GetDCFileResponse, "GetDCFileResponse", QC) \
  C(GetDCFileData, "GetDCFileData", QC) \
  C(GetDCFileDataResponse, "GetDCFileDataResponse", QC) \

// Arrays: A(Name, element class, area).
#define QC_ARRAYS(A) \
  A(ArrayOfPart, Part, Service) \
  A(ArrayOfPartManufactoringCavity, PartManufactoringCavity, Service) \
  A(ArrayOfManufactoring, Manufactoring, Service) \
  A(ArrayOfManufactoringCavity, ManufactoringCavity, Service) \
  A(ArrayOfBusinessPartner, BusinessPartner, Service) \
  A(ArrayOfGauge, Gauge, Service) \
  A(ArrayOfConcreteGauge, ConcreteGauge, Service) \
  A(ArrayOfProcessStepReference, ProcessStepReference, Service) \
  A(ArrayOfProcessIfp, ProcessIfp, Service) \
  A(ArrayOfTeamMember, TeamMember, Service) \
  A(ArrayOfMLValue, MLValue, Service) \
  A(ArrayOfAppliedPart, AppliedPart, Service) \
  A(ArrayOfIntervalType, IntervalType, Service) \
  A(ArrayOfQualityStep, QualityStep, Service) \
  A(ArrayOfPartManufactoring, PartManufactoring, Service) \
  A(ArrayOfCharacteristic, Characteristic, Service) \
  A(ArrayOfFMEAFailure, FMEAFailure, Service) \
  A(ArrayOfFMEAReactionAction, FMEAReactionAction, Service) \
  A(ArrayOfIfpDocument, IfpDocument, Service) \
  A(ArrayOfInspectionLocation, InspectionLocation, Service) \
  A(ArrayOfInspectionOrder, InspectionOrder, Service) \
  A(ArrayOfInspectionOrderCharacteristic, InspectionOrderCharacteristic, Service) \
  A(ArrayOfPruefplatzSetup, PruefplatzSetup, Service) \
  A(ArrayOfPruefplatzSetupPruefmittelKanal, PruefplatzSetupPruefmittelKanal, Service) \
  A(ArrayOfTestStationChannel, TestStationChannel, Service) \
  A(ArrayOfTestStationFixture, TestStationFixture, Service) \
  A(ArrayOfSamplePlanStep, SamplePlanStep, Service) \
  A(ArrayOfSamplePlanSection, SamplePlanSection, Service) \
  A(ArrayOfSamplePlanAmount, SamplePlanAmount, Service) \
  A(ArrayOfConcession, Concession, Service) \
  A(ArrayOfDeviation, Deviation, Service) \
  A(ArrayOfAuditCheckoutItem, AuditCheckoutItem, Audit) \
  A(ArrayOfDocument, Document2, Service) \
  A(ArrayOfDrawingStamps, DrawingStamps, Service) \
  A(ArrayOfAnalyseFolder, AnalyseFolder, Analyse) \
  A(ArrayOfAnalyse, Analyse, Analyse) \
  A(ArrayOfTableColumn, TableColumn, Analyse) \
  A(ArrayOfFile, File_, DC) \
  A(ArrayOfFolder, Folder, DC) \

// Each row ends with a backslash, so the blank line after the last row is what ends the macro;
// without it the next #define would be spliced into this one. PartID is a plain xs:int with flag
// O: it cannot be nil, so "no ID" can only be said by leaving the element out. The texts with ON
// have three states: absent, nil or a value.
#define QC_PROPS_Part(X) \
  X(Description, "Description", str, _, ON) \
  X(DrawingIndex, "DrawingIndex", str, _, ON) \
  X(DrawingNumber, "DrawingNumber", str, _, ON) \
  X(Number, "Number", str, _, ON) \
  X(PartID, "PartID", i32, _, O) \

// A link between a part's manufacturing and a cavity. It has its own ID beside the
// ManufactoringCavityID inside Cavity, and the two must not be mixed up.
// PartManufactoring.Cavities holds these links, while GetToolCavities returns the cavities
// themselves.
#define QC_PROPS_PartManufactoringCavity(X) \
  X(Cavity, "Cavity", obj, ManufactoringCavity, ON) \
  X(PartManufactoringCavityID, "PartManufactoringCavityID", i32, _, O) \

// One class for workshops, machines and tools: InspectionOrder uses it for all three, and the
// operations that select workshops, machines and tools all return arrays of it. Name_ and Type_
// have the underscore only as C++ names; the quoted element is what appears in the XML, so the two
// can differ freely.
#define QC_PROPS_Manufactoring(X) \
  X(HasTools, "HasTools", bln, _, O) \
  X(ManufactoringID, "ManufactoringID", i32, _, O) \
  X(Name_, "Name", str, _, ON) \
  X(Number, "Number", str, _, ON) \
  X(NumberOfCavities, "NumberOfCavities", i32, _, O) \
  X(Type_, "Type", i32, _, O) \

// Status can be nil here, but SetToolCavityStatus takes a plain StatusID, so "no status" can be
// read and not sent back that way. That operation also spells its parameter ManufacturingCavityID,
// unlike the element here; each string has to stay as the service has it. CavityNo is a text, so
// "01" keeps its zero.
#define QC_PROPS_ManufactoringCavity(X) \
  X(CavityNo, "CavityNo", str, _, ON) \
  X(ManufactoringCavityID, "ManufactoringCavityID", i32, _, O) \
  X(Status, "Status", ni32, _, ON) \

// Customers and suppliers share this class. The two flags are independent, so one partner can be
// both, and neither flag excludes the other. InspectionOrderWaSelectCustomer and
// InspectionOrderWeSelectSupplier both return arrays of it.
#define QC_PROPS_BusinessPartner(X) \
  X(Abbreviation, "Abbreviation", str, _, ON) \
  X(BusinessPartnerID, "BusinessPartnerID", i32, _, O) \
  X(IsCustomer, "IsCustomer", bln, _, O) \
  X(IsSupplier, "IsSupplier", bln, _, O) \
  X(Name1, "Name1", str, _, ON) \
  X(Name2, "Name2", str, _, ON) \
  X(Number, "Number", str, _, ON) \

// Customer and Supplier are two owned objects of the same class. A partner that has both roles
// needs two objects here: one object put in both places would have two owners.
#define QC_PROPS_PartBusinessPartner(X) \
  X(Customer, "Customer", obj, BusinessPartner, ON) \
  X(Part, "Part", obj, Part, ON) \
  X(PartBusinessPartnerID, "PartBusinessPartnerID", i32, _, O) \
  X(Supplier, "Supplier", obj, BusinessPartner, ON) \

// Has a single partner without a role, unlike PartBusinessPartner with its separate Customer and
// Supplier. Whether it is a customer or a supplier can be read only from the flags of the partner
// itself. InspectionOrder and PartWeWa both own objects of this class.
#define QC_PROPS_PartBusinessPartnerManufactoring(X) \
  X(BusinessPartner, "BusinessPartner", obj, BusinessPartner, ON) \
  X(Manufactoring, "Manufactoring", obj, Manufactoring, ON) \
  X(Part, "Part", obj, Part, ON) \
  X(PartBusinessPartnerManufactoringID, "PartBusinessPartnerManufactoringID", i32, _, O) \

// Label_ is a single text here, not an array of MLValue as in Characteristic or IntervalType, so
// there is no choice of language.
#define QC_PROPS_Gauge(X) \
  X(GaugeID, "GaugeID", i32, _, O) \
  X(Kind, "Kind", str, _, ON) \
  X(Label_, "Label", str, _, ON) \

// Owns the Gauge it belongs to and adds its own ID and number. Characteristic holds both classes
// as objects, whereas ControlChart holds the Gauge as an object but this one only by number, as
// ConcreteGaugeId.
#define QC_PROPS_ConcreteGauge(X) \
  X(ConcreteGaugeID, "ConcreteGaugeID", i32, _, O) \
  X(Gauge, "Gauge", obj, Gauge, ON) \
  X(Number, "Number", str, _, ON) \
  X(State, "State", str, _, ON) \

// The whole answer of GetGlobalOptions is this one text. It is nillable and written only when
// specified, so a reader has to expect an answer without a version.
#define QC_PROPS_GlobalOptions(X) \
  X(Version, "Version", str, _, ON) \

// Both values are texts. PartManufactoring has an IfpSeOrtID of its own beside its list of these
// references, so the one of the step and the one of the whole can differ.
#define QC_PROPS_ProcessStepReference(X) \
  X(IfpSeOrtID, "IfpSeOrtID", str, _, ON) \
  X(Number, "Number", str, _, ON) \

// The elements here are SeOrtId and TfTlfId, with a small d, while other classes write IfpSeOrtID.
// XML names are case-sensitive, so the spelling of each row has to stay as it is. Returned by
// GetAllPossibleProcessesForInspectionOrderCreation.
#define QC_PROPS_ProcessIfp(X) \
  X(ProcessNumber, "ProcessNumber", str, _, ON) \
  X(SeOrtId, "SeOrtId", str, _, ON) \
  X(TfTlfId, "TfTlfId", i32, _, O) \

// EmployeeID is the number; Domain and Username are separate texts, just as AuditValidUser takes
// domain and user as two parameters rather than one joined name.
#define QC_PROPS_Employee(X) \
  X(Domain, "Domain", str, _, ON) \
  X(EMail, "EMail", str, _, ON) \
  X(EmployeeID, "EmployeeID", i32, _, O) \
  X(Firstname, "Firstname", str, _, ON) \
  X(Lastname, "Lastname", str, _, ON) \
  X(Username, "Username", str, _, ON) \

// Wraps an Employee with three independent role flags, so one person can have several roles in a
// team or none. The roles belong to the membership and not to the employee, which is why they are
// not rows of Employee.
#define QC_PROPS_TeamMember(X) \
  X(Employee, "Employee", obj, Employee, ON) \
  X(HasCPRole, "HasCPRole", bln, _, O) \
  X(HasFMEARole, "HasFMEARole", bln, _, O) \
  X(HasPPRole, "HasPPRole", bln, _, O) \

// One text in one language. Labels, titles and notes are arrays of this class, and a reader picks
// the entry whose Culture fits. Nothing here makes a Culture unique within its array or promises
// an entry for a given language, so the search needs an answer for "not found" and for an empty
// array.
#define QC_PROPS_MLValue(X) \
  X(Culture, "Culture", str, _, ON) \
  X(Value, "Value", str, _, ON) \

// Consists of labels only, with neither number nor PartID. An entry can be shown but not traced
// back to a Part by a key.
#define QC_PROPS_AppliedPart(X) \
  X(Label_, "Label", arr, MLValue, ON) \

// The conditions are independent flags, so the table lets several be set at once. Seconds is
// nillable, which keeps "no length" apart from 0. Characteristic.IntervalType is not of this class
// despite its name: it is an IfpReferenceRecord, and in ControlChart it is a bare number.
#define QC_PROPS_IntervalType(X) \
  X(IntervalID, "IntervalID", i32, _, O) \
  X(IsQuantityDependent, "IsQuantityDependent", bln, _, O) \
  X(IsTimeDependent, "IsTimeDependent", bln, _, O) \
  X(Label_, "Label", arr, MLValue, ON) \
  X(LabelPlural, "LabelPlural", arr, MLValue, ON) \
  X(OnBatchChange, "OnBatchChange", bln, _, O) \
  X(OnSetup, "OnSetup", bln, _, O) \
  X(OnTearDown, "OnTearDown", bln, _, O) \
  X(PerShift, "PerShift", bln, _, O) \
  X(Seconds, "Seconds", ni32, _, ON) \

// GetSampleLotRatings returns these. Step is a number, as is the Step parameter of
// InspectionOrderSampleLotResponse; Status is a text here, while that operation takes its StatusId
// as a number.
#define QC_PROPS_QualityStep(X) \
  X(Points, "Points", i32, _, O) \
  X(Status, "Status", str, _, ON) \
  X(Step, "Step", i32, _, O) \

// A point in time in two parts. Both rows have R, so a zero offset is written as 0 and never left
// out. The offset counts minutes in an i16: two hours ahead of UTC is 120. ControlChart uses this
// class for its dates, most other classes the single dt kind, so the two cannot be assigned to
// each other directly.
#define QC_PROPS_DateTimeOffset(X) \
  X(DateTime, "DateTime", dt, _, R) \
  X(OffsetMinutes, "OffsetMinutes", i16, _, R) \

// ControlPlan is the one row of kind ref: the object points to the plan and does not free it, so
// whoever owns the plan has to keep it alive as long as it is reached from here. It is also the
// row that stands outside the alphabetical order, and it has R, so it is written even when nothing
// was set. The other objects and arrays are owned and go with this one.
#define QC_PROPS_PartManufactoring(X) \
  X(Cavities, "Cavities", arr, PartManufactoringCavity, ON) \
  X(IfpSeOrtID, "IfpSeOrtID", str, _, ON) \
  X(Manufactoring, "Manufactoring", obj, Manufactoring, ON) \
  X(Part, "Part", obj, Part, ON) \
  X(PartManufactoringID, "PartManufactoringID", i32, _, O) \
  X(ProcessSteps, "ProcessSteps", arr, ProcessStepReference, ON) \
  X(ControlPlan, "ControlPlan", ref, ControlPlan, R) \

// The root of an owned tree: characteristics, titles and team members are freed with the plan. A
// PartManufactoring only refers to its plan, so its pointer must not be followed after the plan is
// gone. IfpID is a text and IfpIntegerID a number; they are separate values. ReleaseDate is not
// nillable, so a plan without a release date leaves the element out.
#define QC_PROPS_ControlPlan(X) \
  X(Characteristics, "Characteristics", arr, Characteristic, ON) \
  X(IfpID, "IfpID", str, _, ON) \
  X(IfpIntegerID, "IfpIntegerID", i32, _, O) \
  X(IfpTitle, "IfpTitle", arr, MLValue, ON) \
  X(PreSeries, "PreSeries", bln, _, O) \
  X(Prototype, "Prototype", bln, _, O) \
  X(ReleaseDate, "ReleaseDate", dt, _, O) \
  X(Series, "Series", bln, _, O) \
  X(TeamMembers, "TeamMembers", arr, TeamMember, ON) \

// CharacteristicType, DistributionType, DocumentationType, IntervalType and MeasurementSequence
// are IfpReferenceRecord objects here but bare numbers in ControlChart; code that moves values
// between the two has to go through RecordID. Acceptance and AppliedParts differ in type as well.
// The limits are nillable doubles, so "no limit" is distinct from a limit of 0.0. The trend's
// element is TrendId here and Trend in ControlChart, with the same enumeration behind both.
#define QC_PROPS_Characteristic(X) \
  X(Acceptance, "Acceptance", ni32, _, ON) \
  X(AppliedParts, "AppliedParts", arr, AppliedPart, ON) \
  X(Barrier, "Barrier", arr, MLValue, ON) \
  X(CavityFilter, "CavityFilter", str, _, ON) \
  X(CharacteristicID, "CharacteristicID", str, _, ON) \
  X(CharacteristicKind, "CharacteristicKind", enm, CharacteristicKind, O) \
  X(CharacteristicSeOrtID, "CharacteristicSeOrtID", str, _, ON) \
  X(CharacteristicType, "CharacteristicType", obj, IfpReferenceRecord, ON) \
  X(ConcreteGauge, "ConcreteGauge", obj, ConcreteGauge, ON) \
  X(CpkLimit, "CpkLimit", dbl, _, ON) \
  X(DecimalPlaces, "DecimalPlaces", ni32, _, ON) \
  X(DetectionActionID, "DetectionActionID", str, _, ON) \
  X(DetectionActionSeOrtID, "DetectionActionSeOrtID", str, _, ON) \
  X(DetectionActionSortNumber, "DetectionActionSortNumber", i32, _, O) \
  X(DistributionType, "DistributionType", obj, IfpReferenceRecord, ON) \
  X(DocumentationType, "DocumentationType", obj, IfpReferenceRecord, ON) \
  X(Documents, "Documents", arr, IfpDocument, ON) \
  X(DrawingAttribute, "DrawingAttribute", obj, DrawingAttribute, ON) \
  X(Failures, "Failures", arr, FMEAFailure, ON) \
  X(Formula, "Formula", str, _, ON) \
  X(Gauge, "Gauge", obj, Gauge, ON) \
  X(InspectionCharacteristicID, "InspectionCharacteristicID", str, _, ON) \
  X(InspectionCharacteristicSeOrtID, "InspectionCharacteristicSeOrtID", str, _, ON) \
  X(InspectionCharacteristicSortNumber, "InspectionCharacteristicSortNumber", i32, _, O) \
  X(InspectionLocation, "InspectionLocation", obj, InspectionLocation, ON) \
  X(InspectionNote, "InspectionNote", arr, MLValue, ON) \
  X(Interval, "Interval", ni32, _, ON) \
  X(IntervalType, "IntervalType", obj, IfpReferenceRecord, ON) \
  X(Label_, "Label", arr, MLValue, ON) \
  X(LowerControlLimitS, "LowerControlLimitS", dbl, _, ON) \
  X(LowerControlLimitX, "LowerControlLimitX", dbl, _, ON) \
  X(LowerLimit, "LowerLimit", dbl, _, ON) \
  X(LowerLimitIsNatural, "LowerLimitIsNatural", bln, _, O) \
  X(LowerTolerance, "LowerTolerance", dbl, _, ON) \
  X(MaintenancePlan, "MaintenancePlan", arr, MLValue, ON) \
  X(MeasurementSequence, "MeasurementSequence", obj, IfpReferenceRecord, ON) \
  X(NormCharacteristicId, "NormCharacteristicId", ni32, _, ON) \
  X(Number, "Number", str, _, ON) \
  X(Offset, "Offset", dbl, _, ON) \
  X(ProcessSortNumber, "ProcessSortNumber", i32, _, O) \
  X(Responsable, "Responsable", obj, IfpReferenceRecord, ON) \
  X(SampleCount, "SampleCount", ni32, _, ON) \
  X(SamplingPlanID, "SamplingPlanID", str, _, ON) \
  X(Scale, "Scale", dbl, _, ON) \
  X(SpecialCharacter, "SpecialCharacter", arr, MLValue, ON) \
  X(SymmetricTolerance, "SymmetricTolerance", dbl, _, ON) \
  X(TargetS, "TargetS", dbl, _, ON) \
  X(TargetValue, "TargetValue", dbl, _, ON) \
  X(Tolerance, "Tolerance", arr, MLValue, ON) \
  X(TrendId, "TrendId", enm, Trend, ON) \
  X(Unit_, "Unit", str, _, ON) \
  X(UpperControlLimitS, "UpperControlLimitS", dbl, _, ON) \
  X(UpperControlLimitX, "UpperControlLimitX", dbl, _, ON) \
  X(UpperLimit, "UpperLimit", dbl, _, ON) \
  X(UpperLimitIsNatural, "UpperLimitIsNatural", bln, _, O) \
  X(UpperTolerance, "UpperTolerance", dbl, _, ON) \

// Much like Characteristic, but flatter: catalogue values are numbers, AppliedParts is one text,
// and Acceptance is a double instead of an integer. The two IsNatural flags are nillable (nbln),
// so they have a third state that Characteristic's lack. Dates are DateTimeOffset objects, each of
// them owned. PreviousControlCardId and RootControlCardId are IDs, so a chart never owns another
// chart. The Concession object and the two concession IDs are separate rows, and nothing in the
// table keeps them in step.
#define QC_PROPS_ControlChart(X) \
  X(Acceptance, "Acceptance", dbl, _, ON) \
  X(AppliedParts, "AppliedParts", str, _, ON) \
  X(AzPartVersionId, "AzPartVersionId", ni32, _, ON) \
  X(AzPositionNo, "AzPositionNo", str, _, ON) \
  X(Cavities, "Cavities", arr, ManufactoringCavity, ON) \
  X(CharacteristicKind, "CharacteristicKind", enm, CharacteristicKind, O) \
  X(CharacteristicSeOrtID, "CharacteristicSeOrtID", str, _, ON) \
  X(CharacteristicType, "CharacteristicType", i32, _, O) \
  X(Concession, "Concession", obj, Concession, ON) \
  X(ConcessionId, "ConcessionId", ni32, _, ON) \
  X(ConcessionVersionId, "ConcessionVersionId", ni32, _, ON) \
  X(ConcreteGaugeId, "ConcreteGaugeId", ni32, _, ON) \
  X(ControlCardID, "ControlCardID", i32, _, O) \
  X(CpkLimit, "CpkLimit", dbl, _, ON) \
  X(CreationDate, "CreationDate", obj, DateTimeOffset, ON) \
  X(DecimalPlaces, "DecimalPlaces", ni32, _, ON) \
  X(DetectionActionSeOrtID, "DetectionActionSeOrtID", str, _, ON) \
  X(DetectionActionSortNumber, "DetectionActionSortNumber", ni32, _, ON) \
  X(DistributionType, "DistributionType", ni32, _, ON) \
  X(DocumentationType, "DocumentationType", i32, _, O) \
  X(EmpbCharacteristicId, "EmpbCharacteristicId", ni32, _, ON) \
  X(Formula, "Formula", str, _, ON) \
  X(Gauge, "Gauge", obj, Gauge, ON) \
  X(InspectionCharacteristicSortNumber, "InspectionCharacteristicSortNumber", ni32, _, ON) \
  X(InspectionNote, "InspectionNote", arr, MLValue, ON) \
  X(Interval, "Interval", ni32, _, ON) \
  X(IntervalType, "IntervalType", ni32, _, ON) \
  X(LastMeasurement, "LastMeasurement", obj, DateTimeOffset, ON) \
  X(LockDate, "LockDate", obj, DateTimeOffset, ON) \
  X(LowerControlLimitS, "LowerControlLimitS", dbl, _, ON) \
  X(LowerControlLimitX, "LowerControlLimitX", dbl, _, ON) \
  X(LowerLimit, "LowerLimit", dbl, _, ON) \
  X(LowerLimitIsNatural, "LowerLimitIsNatural", nbln, _, ON) \
  X(MeasurementSequence, "MeasurementSequence", ni32, _, ON) \
  X(Number, "Number", str, _, ON) \
  X(Offset, "Offset", dbl, _, ON) \
  X(PreviousControlCardId, "PreviousControlCardId", ni32, _, ON) \
  X(ProcessNumber, "ProcessNumber", str, _, ON) \
  X(ProcessSortNumber, "ProcessSortNumber", ni32, _, ON) \
  X(ReleaseDate, "ReleaseDate", obj, DateTimeOffset, ON) \
  X(RootControlCardId, "RootControlCardId", ni32, _, ON) \
  X(SampleCount, "SampleCount", ni32, _, ON) \
  X(SamplingPlanID, "SamplingPlanID", str, _, ON) \
  X(Scale, "Scale", dbl, _, ON) \
  X(SortNumber, "SortNumber", ni32, _, ON) \
  X(SpecialCharacter, "SpecialCharacter", arr, MLValue, ON) \
  X(TargetS, "TargetS", dbl, _, ON) \
  X(TargetValue, "TargetValue", dbl, _, ON) \
  X(Trend, "Trend", enm, Trend, ON) \
  X(Unit_, "Unit", str, _, ON) \
  X(UpperControlLimitS, "UpperControlLimitS", dbl, _, ON) \
  X(UpperControlLimitX, "UpperControlLimitX", dbl, _, ON) \
  X(UpperLimit, "UpperLimit", dbl, _, ON) \
  X(UpperLimitIsNatural, "UpperLimitIsNatural", nbln, _, ON) \

// Refers to itself: Causes is an array of owned FMEAFailure objects, so a failure is a tree of any
// depth, and freeing the top frees all the causes under it. A cause must not be hung below itself
// or under two parents. CreateFailure and CreateCause take this class as a parameter and also
// return it, so the object sent and the object received are different ones.
#define QC_PROPS_FMEAFailure(X) \
  X(Causes, "Causes", arr, FMEAFailure, ON) \
  X(FailureID, "FailureID", str, _, ON) \
  X(Label_, "Label", arr, MLValue, ON) \
  X(ReactionActions, "ReactionActions", arr, FMEAReactionAction, ON) \
  X(Unchecked, "Unchecked", bln, _, O) \

// A leaf of the failure tree, owned by FMEAFailure.ReactionActions. Its ID is a text, like
// FailureID.
#define QC_PROPS_FMEAReactionAction(X) \
  X(ActionID, "ActionID", str, _, ON) \
  X(Label_, "Label", arr, MLValue, ON) \

// DocumentID is a text, whereas GetFileAsArray and GetFileAsStream take a document version as
// xs:int. The two kinds of ID cannot be passed for each other. Filename is only a name; the class
// carries no contents.
#define QC_PROPS_IfpDocument(X) \
  X(DocumentID, "DocumentID", str, _, ON) \
  X(Filename, "Filename", str, _, ON) \
  X(Label_, "Label", arr, MLValue, ON) \

// A catalogue entry as ID and label. Nothing in the object says which catalogue RecordID belongs
// to; only the property that holds it does. ID 3 under DistributionType and ID 3 under
// DocumentationType are therefore unrelated.
#define QC_PROPS_IfpReferenceRecord(X) \
  X(Label_, "Label", arr, MLValue, ON) \
  X(RecordID, "RecordID", i32, _, O) \

// The ID is a plain number here, while InspectionOrder.InspectionLocationID is nillable, so an
// order can be without a location but a location without an ID simply lacks the element.
#define QC_PROPS_InspectionLocation(X) \
  X(InspectionLocationID, "InspectionLocationID", i32, _, O) \
  X(Label_, "Label", arr, MLValue, ON) \
  X(TargetSystemID, "TargetSystemID", str, _, ON) \

// ComplaintData and ConcessionData carry only the DrawingAttributeID of such an object, as a
// number. MarkerNumber is a text, so it can hold more than digits.
#define QC_PROPS_DrawingAttribute(X) \
  X(DrawingAttributeID, "DrawingAttributeID", i32, _, O) \
  X(MarkerNumber, "MarkerNumber", str, _, ON) \
  X(PartVersionID, "PartVersionID", i32, _, O) \

// The result of the due lists, the wait list and the create operations. Machine, Tool and Workshop
// are three separately owned objects of one class. InspectionLocationID is one location,
// InspectionLocations a list, and the table does not tie them together. Rows follow the ordinal
// order of the elements, capitals first, so SetUpState (a number) stands before Setup (an object).
// The default search fields in the QC service's settings name OrderNumber, InspectionLocationID,
// OperationNumber and SetUpState as plain texts, which no compiler checks against these rows.
#define QC_PROPS_InspectionOrder(X) \
  X(ChargeNumber, "ChargeNumber", str, _, ON) \
  X(ControlPlanSeOrtID, "ControlPlanSeOrtID", str, _, ON) \
  X(DateOfReceipt, "DateOfReceipt", dt, _, ON) \
  X(Description, "Description", str, _, ON) \
  X(DueAlert, "DueAlert", ni32, _, ON) \
  X(DueMin, "DueMin", ni32, _, ON) \
  X(DueQuantity, "DueQuantity", ni32, _, ON) \
  X(IfpAgNo, "IfpAgNo", str, _, ON) \
  X(InspectionLocationID, "InspectionLocationID", ni32, _, ON) \
  X(InspectionLocations, "InspectionLocations", arr, InspectionLocation, ON) \
  X(InspectionOrderID, "InspectionOrderID", i32, _, O) \
  X(InspectionOrderStatus, "InspectionOrderStatus", enm, InspectionOrder_EInspectionOrderStatus, O) \
  X(InspectionOrderType, "InspectionOrderType", str, _, ON) \
  X(Machine, "Machine", obj, Manufactoring, ON) \
  X(NowMeasure, "NowMeasure", bln, _, O) \
  X(OperationNumber, "OperationNumber", str, _, ON) \
  X(OrderNumber, "OrderNumber", str, _, ON) \
  X(OrderQuantity, "OrderQuantity", ni32, _, ON) \
  X(Part, "Part", obj, Part, ON) \
  X(PartBusinessPartnerManufactoring, "PartBusinessPartnerManufactoring", obj, PartBusinessPartnerManufactoring, ON) \
  X(PartManufactoring, "PartManufactoring", obj, PartManufactoring, ON) \
  X(PrototypeEffective, "PrototypeEffective", str, _, ON) \
  X(Quantity, "Quantity", ni32, _, ON) \
  X(ReferenceDate, "ReferenceDate", dt, _, ON) \
  X(SampleSize, "SampleSize", ni32, _, ON) \
  X(SetUpState, "SetUpState", ni32, _, ON) \
  X(Setup, "Setup", obj, PruefplatzSetup, ON) \
  X(Supplier, "Supplier", obj, BusinessPartner, ON) \
  X(Tool, "Tool", obj, Manufactoring, ON) \
  X(Workshop, "Workshop", obj, Manufactoring, ON) \

// The answer of InspectionOrderSpcDueDetails. It does not repeat the order's ID, so the caller has
// to remember which order it asked for.
#define QC_PROPS_InspectionOrderDetail(X) \
  X(Characteristics, "Characteristics", arr, InspectionOrderCharacteristic, ON) \
  X(ReferenceDate, "ReferenceDate", dt, _, ON) \

// Repeats the due values and NowMeasure of InspectionOrder for a single characteristic.
// ControlCardID is a plain number beside the owned ControlChart, which has an ID of its own; the
// chart can be absent or nil while the number is given. InitalLast is spelled as the service
// spells it, and the string has to match letter for letter.
#define QC_PROPS_InspectionOrderCharacteristic(X) \
  X(CharacteristicTitle, "CharacteristicTitle", arr, MLValue, ON) \
  X(ControlCardID, "ControlCardID", i32, _, O) \
  X(ControlChart, "ControlChart", obj, ControlChart, ON) \
  X(ControlPlanSeOrtID, "ControlPlanSeOrtID", str, _, ON) \
  X(DueAlert, "DueAlert", ni32, _, ON) \
  X(DueMin, "DueMin", ni32, _, ON) \
  X(DueQuantity, "DueQuantity", ni32, _, ON) \
  X(InitalLast, "InitalLast", ni32, _, ON) \
  X(InspectionCharacteristicSeOrtID, "InspectionCharacteristicSeOrtID", str, _, ON) \
  X(InspectionLocationID, "InspectionLocationID", ni32, _, ON) \
  X(NowMeasure, "NowMeasure", bln, _, O) \

// InspectionOrderID has R and is written even when it was never set, in which case the service
// receives a 0; set it before calling UpdateInspectionOrder. The texts are written only when
// specified, so a text that was not touched is missing from the message and differs from one sent
// as nil. The batch is BatchNumber here and ChargeNumber in InspectionOrder.
#define QC_PROPS_InspectionOrderUpdateData(X) \
  X(BatchNumber, "BatchNumber", str, _, ON) \
  X(InspectionOrderID, "InspectionOrderID", i32, _, R) \
  X(OrderNumber, "OrderNumber", str, _, ON) \

// PartBusinessPartnerID and PartBusinessPartnerManufactoringID are owned objects in spite of their
// names; the number is one level down, in the property of the same name. EnntryAmount and
// EnntryNumber have a double n, EntryDate and the others do not: the strings are the wire names
// and must not be evened out. Amounts are doubles, points and step IDs nillable integers.
// InspectionOrderWeGetLibInfo finds the record by order number.
#define QC_PROPS_PartWeWa(X) \
  X(AbNumber, "AbNumber", str, _, ON) \
  X(ComparisonDate, "ComparisonDate", dt, _, ON) \
  X(Description, "Description", str, _, ON) \
  X(DifferenceAmount, "DifferenceAmount", dbl, _, ON) \
  X(DifferenceAmountPercent, "DifferenceAmountPercent", dbl, _, ON) \
  X(DifferenceDays, "DifferenceDays", ni32, _, ON) \
  X(EnntryAmount, "EnntryAmount", dbl, _, ON) \
  X(EnntryNumber, "EnntryNumber", str, _, ON) \
  X(EntryDate, "EntryDate", dt, _, ON) \
  X(EntryPositionNumber, "EntryPositionNumber", str, _, ON) \
  X(EntrySubAmount, "EntrySubAmount", dbl, _, ON) \
  X(InventoryLocation, "InventoryLocation", str, _, ON) \
  X(LastEntryDate, "LastEntryDate", dt, _, ON) \
  X(LastEntryDatePos, "LastEntryDatePos", dt, _, ON) \
  X(LibAmountPoints, "LibAmountPoints", ni32, _, ON) \
  X(LibAmountStepID, "LibAmountStepID", ni32, _, ON) \
  X(LibAppointmentPoints, "LibAppointmentPoints", ni32, _, ON) \
  X(LibAppointmentStepID, "LibAppointmentStepID", ni32, _, ON) \
  X(LibEvaluate, "LibEvaluate", ni32, _, ON) \
  X(LibQualityPoints, "LibQualityPoints", ni32, _, ON) \
  X(LibQualityStepID, "LibQualityStepID", ni32, _, ON) \
  X(OrderAmount, "OrderAmount", dbl, _, ON) \
  X(OrderDate, "OrderDate", dt, _, ON) \
  X(OrderNumber, "OrderNumber", str, _, ON) \
  X(OrderPositionNumber, "OrderPositionNumber", str, _, ON) \
  X(OrderSubPositionNumber, "OrderSubPositionNumber", str, _, ON) \
  X(PartBusinessPartnerID, "PartBusinessPartnerID", obj, PartBusinessPartner, ON) \
  X(PartBusinessPartnerManufactoringID, "PartBusinessPartnerManufactoringID", obj, PartBusinessPartnerManufactoring, ON) \
  X(PartWeWaID, "PartWeWaID", i32, _, O) \
  X(Price, "Price", dbl, _, ON) \

// SetupId is a plain number here, but the create operations take setupId as nillable, so an order
// can be created without naming a setup. IsActive and IsStandard are independent of each other.
// The channels are owned and freed with the setup.
#define QC_PROPS_PruefplatzSetup(X) \
  X(IsActive, "IsActive", bln, _, O) \
  X(IsStandard, "IsStandard", bln, _, O) \
  X(PruefmittelKanaele, "PruefmittelKanaele", arr, PruefplatzSetupPruefmittelKanal, ON) \
  X(SetupId, "SetupId", i32, _, O) \
  X(SetupName, "SetupName", str, _, ON) \

// Every row has ON, the IDs included, so a channel may arrive without KanalId or KanalNr, and a
// reader cannot rely on either as a key. ComPort is a bare number, not a text such as COM3. It is
// written ComPort here but COMPort in TestStationChannel, and XML keeps the two apart.
#define QC_PROPS_PruefplatzSetupPruefmittelKanal(X) \
  X(Ablaufdatum, "Ablaufdatum", dt, _, ON) \
  X(Bezeichner, "Bezeichner", str, _, ON) \
  X(ComPort, "ComPort", ni32, _, ON) \
  X(EaInterface, "EaInterface", str, _, ON) \
  X(EaInterfaceId, "EaInterfaceId", ni32, _, ON) \
  X(FixtureId, "FixtureId", ni32, _, ON) \
  X(KanalId, "KanalId", ni32, _, ON) \
  X(KanalNr, "KanalNr", ni32, _, ON) \
  X(Merkmal, "Merkmal", str, _, ON) \
  X(Ogw, "Ogw", dbl, _, ON) \
  X(PruefmittelExemplar, "PruefmittelExemplar", str, _, ON) \
  X(PruefmittelTyp, "PruefmittelTyp", str, _, ON) \
  X(SetupPruefmittelId, "SetupPruefmittelId", ni32, _, ON) \
  X(Ugw, "Ugw", dbl, _, ON) \
  X(Vorrichtung, "Vorrichtung", str, _, ON) \

// Channels and fixtures are two lists side by side. A channel names its fixture by FixtureID and
// does not hold the object, so the fixture has to be looked up in Fixtures; a nil FixtureID means
// there is none to look up.
#define QC_PROPS_TestStation(X) \
  X(Channels, "Channels", arr, TestStationChannel, ON) \
  X(Fixtures, "Fixtures", arr, TestStationFixture, ON) \
  X(InspectionLocationID, "InspectionLocationID", i32, _, O) \
  X(TemplateID, "TemplateID", str, _, ON) \

// The rows follow the ordinal order of the element names, in which capitals come before small
// letters: O is 79 and h is 104, so COMPort stands before ChannelID. Sorting without regard to
// case would swap them. Only ChannelID is a plain number; the other numbers can be nil.
#define QC_PROPS_TestStationChannel(X) \
  X(COMPort, "COMPort", ni32, _, ON) \
  X(ChannelID, "ChannelID", i32, _, O) \
  X(ChannelNumber, "ChannelNumber", ni32, _, ON) \
  X(EAInterface, "EAInterface", ni32, _, ON) \
  X(FixtureID, "FixtureID", ni32, _, ON) \
  X(InspectionEquipmentID, "InspectionEquipmentID", ni32, _, ON) \
  X(InspectionEquipmentTitle, "InspectionEquipmentTitle", str, _, ON) \
  X(Title, "Title", str, _, ON) \

// FixtureID is plain here and is the target of the nillable FixtureID in TestStationChannel.
// TemplateID is a text, the same type as TestStationTemplate.ID.
#define QC_PROPS_TestStationFixture(X) \
  X(Comment, "Comment", str, _, ON) \
  X(EID, "EID", ni32, _, ON) \
  X(FixtureID, "FixtureID", i32, _, O) \
  X(TemplateID, "TemplateID", str, _, ON) \
  X(Title, "Title", str, _, ON) \

// The image travels inside the message as base64, which turns 3 bytes into 4 characters: 300000
// bytes of image become 400000 characters of XML. SyncTestStationTemplate sends the object;
// DeleteTemplate needs only a text ID.
#define QC_PROPS_TestStationTemplate(X) \
  X(ID, "ID", str, _, ON) \
  X(Image, "Image", b64, _, ON) \
  X(Label_, "Label", arr, MLValue, ON) \

// The root of an owned tree of four levels: plan, Steps, Amounts, Sections. Each lower level also
// carries the ID of its parent as a text, so the nesting and the IDs state the same relation
// twice, and whoever builds or rearranges a tree has to keep both in agreement.
#define QC_PROPS_SamplePlan(X) \
  X(CharacteristicType, "CharacteristicType", i32, _, O) \
  X(Comment, "Comment", arr, MLValue, ON) \
  X(SamplePlanID, "SamplePlanID", str, _, ON) \
  X(Steps, "Steps", arr, SamplePlanStep, ON) \
  X(Title, "Title", arr, MLValue, ON) \
  X(Version, "Version", i32, _, O) \

// SamplePlanID repeats the parent's ID; SamplePlanStepID is repeated in turn by the amounts below.
// PositionNumber is carried beside the place in the array, and the table does not promise that the
// two agree.
#define QC_PROPS_SamplePlanStep(X) \
  X(Amounts, "Amounts", arr, SamplePlanAmount, ON) \
  X(Comment, "Comment", arr, MLValue, ON) \
  X(Counter, "Counter", i32, _, O) \
  X(JumpWidth, "JumpWidth", i32, _, O) \
  X(PositionNumber, "PositionNumber", i32, _, O) \
  X(SamplePlanID, "SamplePlanID", str, _, ON) \
  X(SamplePlanStepID, "SamplePlanStepID", str, _, ON) \
  X(SuspendWidth, "SuspendWidth", i32, _, O) \
  X(Title, "Title", arr, MLValue, ON) \

// The lowest level, with both an acceptance and a rejection value, while SamplePlanAmount has only
// the first. These are single-precision values: whole numbers are exact up to 16777216, and
// fractions such as 0.1 are rounded, so compare them with a tolerance.
#define QC_PROPS_SamplePlanSection(X) \
  X(Acceptance, "Acceptance", flt, _, O) \
  X(Rejection, "Rejection", flt, _, O) \
  X(SamplePlanAmountID, "SamplePlanAmountID", str, _, ON) \
  X(SamplePlanSectionID, "SamplePlanSectionID", str, _, ON) \
  X(SampleSize, "SampleSize", flt, _, O) \
  X(Section, "Section", i32, _, O) \

// Has an Acceptance and a SampleSize of its own, and the sections below have theirs. Sections can
// be absent, nil or empty, and then only the values at this level are there.
#define QC_PROPS_SamplePlanAmount(X) \
  X(Acceptance, "Acceptance", flt, _, O) \
  X(Amount, "Amount", flt, _, O) \
  X(SamplePlanAmountID, "SamplePlanAmountID", str, _, ON) \
  X(SamplePlanStepID, "SamplePlanStepID", str, _, ON) \
  X(SampleSize, "SampleSize", flt, _, O) \
  X(Sections, "Sections", arr, SamplePlanSection, ON) \

// The input of CreateComplaint. StichprobeID is a text and DrawingAttributeID a plain number here;
// in ComplaintDataInternal the first is a number and the second nillable, so the two classes
// cannot be filled by the same code without conversion.
#define QC_PROPS_ComplaintData(X) \
  X(BatchNumber, "BatchNumber", str, _, ON) \
  X(DefectiveAmount, "DefectiveAmount", i32, _, O) \
  X(Deviations, "Deviations", arr, Deviation, ON) \
  X(DrawingAttributeID, "DrawingAttributeID", i32, _, O) \
  X(InspectedAmount, "InspectedAmount", i32, _, O) \
  X(OrderNumber, "OrderNumber", str, _, ON) \
  X(StichprobeID, "StichprobeID", str, _, ON) \
  X(TotalAmount, "TotalAmount", i32, _, O) \

// The input of CreateComplaintInternal, which answers with the same Complaint class as
// CreateComplaint. It has no list of deviations; the finding goes into the texts
// ProblemDescription and Symptom. CreatorID, StichprobeID and TlbID are plain numbers, so leaving
// one unspecified is the only way to say "none".
#define QC_PROPS_ComplaintDataInternal(X) \
  X(CreatorID, "CreatorID", i32, _, O) \
  X(DefectiveAmount, "DefectiveAmount", i32, _, O) \
  X(DrawingAttributeID, "DrawingAttributeID", ni32, _, ON) \
  X(ErrorTypeID, "ErrorTypeID", ni32, _, ON) \
  X(InspectedAmount, "InspectedAmount", i32, _, O) \
  X(InternalNr, "InternalNr", str, _, ON) \
  X(ProblemDescription, "ProblemDescription", str, _, ON) \
  X(RegelkarteID, "RegelkarteID", ni32, _, ON) \
  X(StichprobeID, "StichprobeID", i32, _, O) \
  X(Symptom, "Symptom", str, _, ON) \
  X(TlbID, "TlbID", i32, _, O) \
  X(TotalAmount, "TotalAmount", i32, _, O) \

// The answer to both ways of creating a complaint. All its IDs are texts, unlike Concession, where
// the ID and the version ID are numbers.
#define QC_PROPS_Complaint(X) \
  X(ComplaintID, "ComplaintID", str, _, ON) \
  X(ComplaintNumber, "ComplaintNumber", str, _, ON) \
  X(ComplaintVersionID, "ComplaintVersionID", str, _, ON) \
  X(PositionID, "PositionID", str, _, ON) \

// The input of CreateConcession: ComplaintData without the three amounts. The deviations are
// owned, so a list already owned by a ComplaintData object cannot be shared with this one.
#define QC_PROPS_ConcessionData(X) \
  X(BatchNumber, "BatchNumber", str, _, ON) \
  X(Deviations, "Deviations", arr, Deviation, ON) \
  X(DrawingAttributeID, "DrawingAttributeID", i32, _, O) \
  X(OrderNumber, "OrderNumber", str, _, ON) \
  X(StichprobeID, "StichprobeID", str, _, ON) \

// The four new limits are nillable doubles: one that was not changed can be absent or nil, which
// is not the same as a new limit of 0.0. A reader has to test for a value before it replaces the
// old limit. ProductionConcession lists these by PartManufactoringID, and a ControlChart can own
// one.
#define QC_PROPS_Concession(X) \
  X(ConcessionID, "ConcessionID", i32, _, O) \
  X(ConcessionNumber, "ConcessionNumber", str, _, ON) \
  X(ConcessionVersionID, "ConcessionVersionID", i32, _, O) \
  X(InspectionCharacteristicID, "InspectionCharacteristicID", str, _, ON) \
  X(LowerControlLimitNew, "LowerControlLimitNew", dbl, _, ON) \
  X(LowerLimitNew, "LowerLimitNew", dbl, _, ON) \
  X(UpperControlLimitNew, "UpperControlLimitNew", dbl, _, ON) \
  X(UpperLimitNew, "UpperLimitNew", dbl, _, ON) \

#define QC_PROPS_Deviation(X) \
  X(Description, "Description", str, _, ON) \
  X(Value, "Value", dbl, _, O) \

// Describes a stored file without its contents. The bytes come from a second call, GetFileAsArray
// or GetFileAsStream, with the DocumentVersionID from here. Revision and Version are nillable
// numbers, while in File_ they are texts.
#define QC_PROPS_FileDownloadInfo(X) \
  X(Description, "Description", str, _, ON) \
  X(DocumentVersionID, "DocumentVersionID", i32, _, O) \
  X(Extension, "Extension", str, _, ON) \
  X(OriginalFileName, "OriginalFileName", str, _, ON) \
  X(Revision, "Revision", ni32, _, ON) \
  X(Title, "Title", str, _, ON) \
  X(Version, "Version", ni32, _, ON) \

// The answer of GetAuditByID: two plain numbers, either of which can be missing from the message.
#define QC_PROPS_AuditData(X) \
  X(AuditEmployeeID, "AuditEmployeeID", i32, _, O) \
  X(AuditID, "AuditID", i32, _, O) \

// AuditID and AuditVersionID are separate numbers; the audit operations take auditid.
// ScheduleRange is one text and not a pair of dates, so it can be shown but not sorted by time.
// Businesspartner has a small p, unlike the class BusinessPartner.
#define QC_PROPS_AuditCheckoutItem(X) \
  X(AuditID, "AuditID", i32, _, O) \
  X(AuditTeam, "AuditTeam", str, _, ON) \
  X(AuditVersionID, "AuditVersionID", i32, _, O) \
  X(Businesspartner, "Businesspartner", str, _, ON) \
  X(ScheduleRange, "ScheduleRange", str, _, ON) \
  X(Title, "Title", str, _, ON) \

// Named Document2 in C++ because Document is already the request message of that name. Both have
// the XML type name "Document" and are told apart by their area, Service here and QC for the
// message. The array of this class is still called ArrayOfDocument.
#define QC_PROPS_Document2(X) \
  X(Id, "Id", i32, _, O) \
  X(Name_, "Name", str, _, ON) \
  X(Thumbnail, "Thumbnail", str, _, ON) \

// One object is one stamp in spite of the plural; the list is ArrayOfDrawingStamps. It holds two
// points, one for the arrow and one for the position, as doubles that cannot be nil, so a point
// left out is missing and not at 0, 0.
#define QC_PROPS_DrawingStamps(X) \
  X(DrawingPositionArrowX, "DrawingPositionArrowX", dbl, _, O) \
  X(DrawingPositionArrowY, "DrawingPositionArrowY", dbl, _, O) \
  X(DrawingPositionX, "DrawingPositionX", dbl, _, O) \
  X(DrawingPositionY, "DrawingPositionY", dbl, _, O) \
  X(PositionId, "PositionId", i32, _, O) \
  X(PositionNumber, "PositionNumber", str, _, ON) \

// Success and Error are separate rows and both can be missing, so a reply without an error text is
// not yet proof of success.
#define QC_PROPS_PhotoUploadResult(X) \
  X(Error, "Error", str, _, ON) \
  X(Success, "Success", bln, _, O) \

// The folder does not contain its children. Its Id goes as folderId into GetSubAnalyseFolders for
// the folders below and into GetFolderAnalysis for the analyses, so a tree is read one level per
// call.
#define QC_PROPS_AnalyseFolder(X) \
  X(Id, "Id", str, _, ON) \
  X(Title, "Title", str, _, ON) \

// ImageData is of kind str and not b64, so it is handled as a text and not turned into bytes here.
// Id is the text that GetAnalyseTableColums and AnalyseGraphicRequest take as the analysis ID.
#define QC_PROPS_Analyse(X) \
  X(Description, "Description", str, _, ON) \
  X(Id, "Id", str, _, ON) \
  X(ImageData, "ImageData", str, _, ON) \
  X(Name_, "Name", str, _, ON) \

// The image is declared as a text in spite of its name: with kind str instead of b64, decoding it
// is left to whoever uses the value.
#define QC_PROPS_AnalyseGraphic(X) \
  X(Base64ImageData, "Base64ImageData", str, _, ON) \
  X(Description, "Description", str, _, ON) \
  X(Height, "Height", i32, _, O) \
  X(Name_, "Name", str, _, ON) \
  X(Width, "Width", i32, _, O) \

// The parameter object of GetAnalyseGraphic. The numbers and flags are written only when
// specified, so a size or flag that was merely left at its default in memory is not sent, and the
// service decides. LengendVisible is the service's spelling, beside LegendPosition; both strings
// have to stay.
#define QC_PROPS_AnalyseGraphicRequest(X) \
  X(AnalyseId, "AnalyseId", str, _, ON) \
  X(Height, "Height", i32, _, O) \
  X(LegendPosition, "LegendPosition", i32, _, O) \
  X(LengendVisible, "LengendVisible", bln, _, O) \
  X(ThemingAllowed, "ThemingAllowed", bln, _, O) \
  X(Width, "Width", i32, _, O) \

// Describes a column only; the contract has no row here for the values below it.
#define QC_PROPS_TableColumn(X) \
  X(Id, "Id", str, _, ON) \
  X(Name_, "Name", str, _, ON) \

// A reply envelope: the payload in Data, the messages in Errors, and a flag. HasErrors can be
// missing and Data can be nil, so a reader checks the flag and the data before using the array.
// The envelopes differ only in what Data holds, and each needs a class of its own because a row
// has one fixed type.
#define QC_PROPS_RequestEnvelopeOfArrayOfAnalyseFolderW3s1iGmb(X) \
  X(Data, "Data", arr, AnalyseFolder, ON) \
  X(Errors, "Errors", strs, _, ON) \
  X(HasErrors, "HasErrors", bln, _, O) \

// Shared by three replies: GetFolderAnalysis, GetFolderAnalysisNoPlaceholders and Search. A change
// here affects all of them.
#define QC_PROPS_RequestEnvelopeOfArrayOfAnalyseW3s1iGmb(X) \
  X(Data, "Data", arr, Analyse, ON) \
  X(Errors, "Errors", strs, _, ON) \
  X(HasErrors, "HasErrors", bln, _, O) \

// Used by the reply of GetAnalyseTableColums alone. An empty Data array means no columns, which is
// different from a nil one.
#define QC_PROPS_RequestEnvelopeOfArrayOfTableColumnW3s1iGmb(X) \
  X(Data, "Data", arr, TableColumn, ON) \
  X(Errors, "Errors", strs, _, ON) \
  X(HasErrors, "HasErrors", bln, _, O) \

// The only envelope whose Data is a single object instead of an array, so there is a nil check to
// make and no count to look at.
#define QC_PROPS_RequestEnvelopeOfAnalyseGraphicW3s1iGmb(X) \
  X(Data, "Data", obj, AnalyseGraphic, ON) \
  X(Errors, "Errors", strs, _, ON) \
  X(HasErrors, "HasErrors", bln, _, O) \

// Describes a file, with its dates, revision and version as texts, so they have to be parsed
// before they are compared. ID is a number, but GetDCFile and GetDCFileData take fileID as a text:
// ID 42 is passed as "42". The underscore exists only in the C++ name; the XML type is "File".
#define QC_PROPS_File_(X) \
  X(CreationDate, "CreationDate", str, _, ON) \
  X(Description, "Description", str, _, ON) \
  X(DocumentType, "DocumentType", str, _, ON) \
  X(ExpiryDate, "ExpiryDate", str, _, ON) \
  X(Extension, "Extension", str, _, ON) \
  X(ID, "ID", i32, _, O) \
  X(OriginalFileName, "OriginalFileName", str, _, ON) \
  X(ReleaseDate, "ReleaseDate", str, _, ON) \
  X(Revision, "Revision", str, _, ON) \
  X(Status, "Status", str, _, ON) \
  X(Title, "Title", str, _, ON) \
  X(Usage, "Usage", str, _, ON) \
  X(Version, "Version", str, _, ON) \

// Holds neither subfolders nor files; these come from GetDCFolders and GetDCFiles. As with File_,
// the number in ID has to be turned into a text for the folderID parameter.
#define QC_PROPS_Folder(X) \
  X(Description, "Description", str, _, ON) \
  X(ID, "ID", i32, _, O) \
  X(Title, "Title", str, _, ON) \

// The stream is the whole request: there is no row for a file name or type, so the service learns
// nothing beyond the bytes. R means that the element is written even without data.
#define QC_PROPS_UploadPhoto(X) \
  X(data, "data", stream, _, R) \

// Here, as in the other replies that return something, the element is the operation's name
// followed by "Result".
#define QC_PROPS_UploadPhotoResponse(X) \
  X(UploadPhotoResult, "UploadPhotoResult", obj, PhotoUploadResult, ON) \

// In the messages the rows follow the order of the operation's parameters, not the alphabet:
// partVersionId comes before page. All three are written only when specified, so a page left
// unspecified is not sent as 0.
#define QC_PROPS_GetDrawingHtml(X) \
  X(partVersionId, "partVersionId", i32, _, O) \
  X(page, "page", i32, _, O) \
  X(positionId, "positionId", i32, _, O) \

// The page arrives as a stream of bytes and not as a text; nothing in the contract states its
// character encoding.
#define QC_PROPS_GetDrawingHtmlResponse(X) \
  X(GetDrawingHtmlResult, "GetDrawingHtmlResult", stream, _, R) \

// Takes the same three parameters as GetDrawingHtml. It is still a class of its own, since a
// request is named after its operation; a change to one of the two does not reach the other.
#define QC_PROPS_GetDrawingHtmlTablet(X) \
  X(partVersionId, "partVersionId", i32, _, O) \
  X(page, "page", i32, _, O) \
  X(positionId, "positionId", i32, _, O) \

// Same shape as the reply of GetDrawingHtml, but the element carries the name of this operation.
#define QC_PROPS_GetDrawingHtmlTabletResponse(X) \
  X(GetDrawingHtmlTabletResult, "GetDrawingHtmlTabletResult", stream, _, R) \

// Extends the parameters of GetDrawingHtml by a scale and a rectangle. The scale is a
// single-precision float, the rectangle whole numbers given as a corner plus width and height, not
// as two corners: left 100 and width 50 end at 150.
#define QC_PROPS_GetDrawingImage(X) \
  X(partVersionId, "partVersionId", i32, _, O) \
  X(page, "page", i32, _, O) \
  X(positionId, "positionId", i32, _, O) \
  X(scale, "scale", flt, _, O) \
  X(left, "left", i32, _, O) \
  X(top, "top", i32, _, O) \
  X(width, "width", i32, _, O) \
  X(height, "height", i32, _, O) \

// Only the bytes are returned; the image format is not part of the reply.
#define QC_PROPS_GetDrawingImageResponse(X) \
  X(GetDrawingImageResult, "GetDrawingImageResult", stream, _, R) \

// The resource is chosen by name alone, a text that can be absent or nil.
#define QC_PROPS_GetStaticResource(X) \
  X(resourceName, "resourceName", str, _, ON) \

// A stream like the drawing replies. There is no row for a content type, so the caller has to know
// it from the name it asked for.
#define QC_PROPS_GetStaticResourceResponse(X) \
  X(GetStaticResourceResult, "GetStaticResourceResult", stream, _, R) \

// userId is a text here and not the numeric EmployeeID of Employee.
#define QC_PROPS_EmployeeDocuments(X) \
  X(userId, "userId", str, _, ON) \

// The elements are Document2 objects, the data class, and not the request message Document. The Id
// of an entry is what the Document operation needs next.
#define QC_PROPS_EmployeeDocumentsResponse(X) \
  X(EmployeeDocumentsResult, "EmployeeDocumentsResult", arr, Document2, ON) \

// The request for one document of a user. documentId is a text, while Document2.Id is a number, so
// an entry with Id 7 is asked for as "7".
#define QC_PROPS_Document(X) \
  X(userId, "userId", str, _, ON) \
  X(documentId, "documentId", str, _, ON) \

// The contents as a stream. Name and thumbnail are in the list from EmployeeDocuments and are not
// repeated here.
#define QC_PROPS_DocumentResponse(X) \
  X(DocumentResult, "DocumentResult", stream, _, R) \

// The counterpart of GetAllParts with a filter text. The contract does not define the filter's
// syntax or what a nil filter selects.
#define QC_PROPS_GetAllPartsFiltered(X) \
  X(filter, "filter", str, _, ON) \

// Returns the same Part class as the operations of IQCService, so the results of both can be
// handled by the same code.
#define QC_PROPS_GetAllPartsFilteredResponse(X) \
  X(GetAllPartsFilteredResult, "GetAllPartsFilteredResult", arr, Part, ON) \

// teileID is the operation's own name for the number; it is written only when specified, so
// forgetting it sends a request without any part.
#define QC_PROPS_GetDrawingPathFromPart(X) \
  X(teileID, "teileID", i32, _, O) \

// A path as a text, not the drawing itself. It can be absent or nil, for which a reader needs a
// branch.
#define QC_PROPS_GetDrawingPathFromPartResponse(X) \
  X(GetDrawingPathFromPartResult, "GetDrawingPathFromPartResult", str, _, ON) \

// Takes the same single number as GetDrawingPathFromPart, in a separate message.
#define QC_PROPS_GetDrawingStampsFromPart(X) \
  X(teileID, "teileID", i32, _, O) \

// An array with one DrawingStamps object for each stamp; the array and its objects are owned by
// the reply and freed with it.
#define QC_PROPS_GetDrawingStampsFromPartResponse(X) \
  X(GetDrawingStampsFromPartResult, "GetDrawingStampsFromPartResult", arr, DrawingStamps, ON) \

// Eight texts, each written only when specified, so one that is left unset is absent and not sent
// as an empty text. The signature is a text too: with kind str it is passed on as given, and the
// caller has to encode it beforehand.
#define QC_PROPS_NewConfiguration(X) \
  X(appSettings, "appSettings", str, _, ON) \
  X(iqsCenter, "iqsCenter", str, _, ON) \
  X(iqscaqini, "iqscaqini", str, _, ON) \
  X(iqspoolini, "iqspoolini", str, _, ON) \
  X(paCmd, "paCmd", str, _, ON) \
  X(poolImportDataPaCmd, "poolImportDataPaCmd", str, _, ON) \
  X(poolImportDataPool, "poolImportDataPool", str, _, ON) \
  X(signatureBase64, "signatureBase64", str, _, ON) \

// Has no rows and expands to nothing, the backslash joining only the blank line. It has to exist
// all the same, because the class has its row in QC_MESSAGE_CLASSES. The reply tells the caller
// that the call went through and carries no result.
#define QC_PROPS_NewConfigurationResponse(X) \

// An empty table: the operation takes no parameters and returns the folders from which
// GetSubAnalyseFolders goes further down.
#define QC_PROPS_GetAnalyseFolders(X) \

// The folders are inside an envelope, two levels down: the result object first, then its Data
// array. Either can be nil.
#define QC_PROPS_GetAnalyseFoldersResponse(X) \
  X(GetAnalyseFoldersResult, "GetAnalyseFoldersResult", obj, RequestEnvelopeOfArrayOfAnalyseFolderW3s1iGmb, ON) \

// folderId is the Id of an AnalyseFolder, a text on both sides, so it needs no conversion.
#define QC_PROPS_GetSubAnalyseFolders(X) \
  X(folderId, "folderId", str, _, ON) \

// Uses the same envelope class as GetAnalyseFolders, so one routine can read every level of the
// folder tree.
#define QC_PROPS_GetSubAnalyseFoldersResponse(X) \
  X(GetSubAnalyseFoldersResult, "GetSubAnalyseFoldersResult", obj, RequestEnvelopeOfArrayOfAnalyseFolderW3s1iGmb, ON) \

// Takes the folder as GetSubAnalyseFolders does, but asks for the analyses in it and not for the
// folders below.
#define QC_PROPS_GetFolderAnalysis(X) \
  X(folderId, "folderId", str, _, ON) \

// Holds Analyse objects in the envelope that the search reply also uses.
#define QC_PROPS_GetFolderAnalysisResponse(X) \
  X(GetFolderAnalysisResult, "GetFolderAnalysisResult", obj, RequestEnvelopeOfArrayOfAnalyseW3s1iGmb, ON) \

// Same parameter as GetFolderAnalysis; the difference lies in the operation's name alone, and the
// service acts on it.
#define QC_PROPS_GetFolderAnalysisNoPlaceholders(X) \
  X(folderId, "folderId", str, _, ON) \

// Same envelope as GetFolderAnalysis, under its own element name. Reading it under the other
// operation's element would find nothing.
#define QC_PROPS_GetFolderAnalysisNoPlaceholdersResponse(X) \
  X(GetFolderAnalysisNoPlaceholdersResult, "GetFolderAnalysisNoPlaceholdersResult", obj, RequestEnvelopeOfArrayOfAnalyseW3s1iGmb, ON) \

// Takes only a text and no folder, so the search cannot be narrowed to a folder through this
// message.
#define QC_PROPS_Search(X) \
  X(searchText, "searchText", str, _, ON) \

// The matches come as Analyse objects without their folder, so a match cannot be placed in the
// folder tree from this reply alone.
#define QC_PROPS_SearchResponse(X) \
  X(SearchResult, "SearchResult", obj, RequestEnvelopeOfArrayOfAnalyseW3s1iGmb, ON) \

// The name ends in Colums, as do the reply and its element; all of them have to keep this spelling
// together, because the names go over the wire.
#define QC_PROPS_GetAnalyseTableColums(X) \
  X(analyseId, "analyseId", str, _, ON) \

// The columns are in the Data array of an envelope, like the folders and analyses.
#define QC_PROPS_GetAnalyseTableColumsResponse(X) \
  X(GetAnalyseTableColumsResult, "GetAnalyseTableColumsResult", obj, RequestEnvelopeOfArrayOfTableColumnW3s1iGmb, ON) \

// The parameters are bundled in one owned object, unlike the other requests, which list theirs as
// rows. The request frees requestModel, so the caller must not free it as well.
#define QC_PROPS_GetAnalyseGraphic(X) \
  X(requestModel, "requestModel", obj, AnalyseGraphicRequest, ON) \

// The graphic is in Data as a single object, and its image is a base64 text inside that.
#define QC_PROPS_GetAnalyseGraphicResponse(X) \
  X(GetAnalyseGraphicResult, "GetAnalyseGraphicResult", obj, RequestEnvelopeOfAnalyseGraphicW3s1iGmb, ON) \

// An empty table again: the operation takes no parameters and gives the starting point for
// GetDCFolders.
#define QC_PROPS_GetTopDCFolders(X) \

// The DC replies return arrays and objects directly, without the envelope of the analysis replies.
// There is no Errors list to look at here.
#define QC_PROPS_GetTopDCFoldersResponse(X) \
  X(GetTopDCFoldersResult, "GetTopDCFoldersResult", arr, Folder, ON) \

// Asks for one folder by its ID as a text; the element is folderID here but folderId in the
// analysis requests.
#define QC_PROPS_GetDCFolder(X) \
  X(folderID, "folderID", str, _, ON) \

// A single folder, which can be nil; a reader has to check before using it.
#define QC_PROPS_GetDCFolderResponse(X) \
  X(GetDCFolderResult, "GetDCFolderResult", obj, Folder, ON) \

// Same parameter as GetDCFolder, but it asks for folders in the plural and gets an array.
#define QC_PROPS_GetDCFolders(X) \
  X(folderID, "folderID", str, _, ON) \

// Has the same element class as GetTopDCFolders, so the top level and the lower levels can be read
// by the same code.
#define QC_PROPS_GetDCFoldersResponse(X) \
  X(GetDCFoldersResult, "GetDCFoldersResult", arr, Folder, ON) \

// The third request with a folderID: this one asks for the files and not for folders.
#define QC_PROPS_GetDCFiles(X) \
  X(folderID, "folderID", str, _, ON) \

// The entries are descriptions only. The contents of each file need a further call of
// GetDCFileData.
#define QC_PROPS_GetDCFilesResponse(X) \
  X(GetDCFilesResult, "GetDCFilesResult", arr, File_, ON) \

// Takes the number from File_.ID as a text.
#define QC_PROPS_GetDCFile(X) \
  X(fileID, "fileID", str, _, ON) \

// Returns the description of one file in the same class that GetDCFiles lists.
#define QC_PROPS_GetDCFileResponse(X) \
  X(GetDCFileResult, "GetDCFileResult", obj, File_, ON) \

// Same parameter as GetDCFile; this one fetches the contents.
#define QC_PROPS_GetDCFileData(X) \
  X(fileID, "fileID", str, _, ON) \

// The bytes alone, as a stream. File name and extension have to be taken from the File_ object of
// GetDCFile or GetDCFiles.
#define QC_PROPS_GetDCFileDataResponse(X) \
  X(GetDCFileDataResult, "GetDCFileDataResult", stream, _, R) \

// Operations of IQCService in the contract's order: OP(Name, result kind, result type, result flags);
// a procedure has the result kind "none".
#define QC_OPERATIONS(OP) \
  OP(GetPartManufactoringByMaterial, arr, PartManufactoring, ON) \
  OP(GetControlPlan, obj, ControlPlan, ON) \
  OP(GetControlPlanByDate, obj, ControlPlan, ON) \
  OP(GetAllParts, arr, Part, ON) \
  OP(GetPartsByPCName, arr, Part, ON) \
  OP(GetAllBusinessPartners, arr, BusinessPartner, ON) \
  OP(GetAllManufactorings, arr, Manufactoring, ON) \
  OP(GetManufactoringsByPCName, arr, Manufactoring, ON) \
  OP(GetAllPartManufactorings, arr, PartManufactoring, ON) \
  OP(GetPartManufactoringsByPCName, arr, PartManufactoring, ON) \
  OP(GetAllGauges, arr, Gauge, ON) \
  OP(GetAllConcreteGauges, arr, ConcreteGauge, ON) \
  OP(GetGlobalOptions, obj, GlobalOptions, ON) \
  OP(CreateFailure, obj, FMEAFailure, ON) \
  OP(GetSPCRegelkarteDocument, stream, _, R) \
  OP(GetDocumentVersionIdsForPartId, ints, _, ON) \
  OP(GetDocumentVersionIdsForManufactoringId, ints, _, ON) \
  OP(GetDocumentVersionIdsForBusinessPartnerId, ints, _, ON) \
  OP(GetDocumentVersionIdsForPruefplatzId, ints, _, ON) \
  OP(GetDocumentVersionIdsForStichprobeId, ints, _, ON) \
  OP(GetDocumentVersionIdsForPruefauftragId, ints, _, ON) \
  OP(GetFileAsArray, b64, _, ON) \
  OP(GetFileAsStream, stream, _, R) \
  OP(GetSPCRegelkarteDocumentByteArray, b64, _, ON) \
  OP(GetFileDownloadInfoByDocumentVersionId, obj, FileDownloadInfo, ON) \
  OP(StoreDocumentsForPruefplatz, none, _, P) \
  OP(StoreDocumentsForStichprobe, none, _, P) \
  OP(StoreDocumentsForPruefauftrag, none, _, P) \
  OP(GetDocumentVersionIdBySPCRegelkarteDocumentId, i32, _, O) \
  OP(GetFileDownloadInfoBySPCRegelkarteDokumentId, obj, FileDownloadInfo, ON) \
  OP(CreateCause, obj, FMEAFailure, ON) \
  OP(CreateComplaint, obj, Complaint, ON) \
  OP(CreateComplaintInternal, obj, Complaint, ON) \
  OP(CreateConcession, obj, Concession, ON) \
  OP(InspectionOrderSpcDue, arr, InspectionOrder, ON) \
  OP(InspectionOrderSpcDueDetails, obj, InspectionOrderDetail, ON) \
  OP(InspectionOrderWeDue, arr, InspectionOrder, ON) \
  OP(InspectionOrderWaDue, arr, InspectionOrder, ON) \
  OP(InspectionOrderZpDue, arr, InspectionOrder, ON) \
  OP(InspectionOrderSampleCreated, none, _, P) \
  OP(InspectionOrderSetupResult, none, _, P) \
  OP(ProductionConcession, arr, Concession, ON) \
  OP(SyncTestStationTemplate, none, _, P) \
  OP(DeleteTemplate, none, _, P) \
  OP(GetTestStationInformation, obj, TestStation, ON) \
  OP(InspectionOrderSampleLotCreated, none, _, P) \
  OP(InspectionOrderSampleLotResponse, none, _, P) \
  OP(GetSampleLotRatings, arr, QualityStep, ON) \
  OP(GetSamplePlan, obj, SamplePlan, ON) \
  OP(GetToolCavities, arr, ManufactoringCavity, ON) \
  OP(SetToolCavityStatus, none, _, P) \
  OP(InspectionOrderSpcSelectWorkshops, arr, Manufactoring, ON) \
  OP(InspectionOrderSpcSelectMachines, arr, Manufactoring, ON) \
  OP(InspectionOrderSpcSelectParts, arr, Part, ON) \
  OP(InspectionOrderSpcCreateForMachine, obj, InspectionOrder, ON) \
  OP(InspectionOrderSpcSelectTools, arr, Manufactoring, ON) \
  OP(InspectionOrderSpcCreateForTool, obj, InspectionOrder, ON) \
  OP(InspectionOrderSpcGetInfo, obj, InspectionOrder, ON) \
  OP(InspectionOrderSpcStart, none, _, P) \
  OP(InspectionOrderSpcBreak, none, _, P) \
  OP(InspectionOrderSpcStop, none, _, P) \
  OP(InspectionOrderGetWaitList, arr, InspectionOrder, ON) \
  OP(InspectionOrderWeSelectParts, arr, Part, ON) \
  OP(InspectionOrderWeSelectSupplier, arr, BusinessPartner, ON) \
  OP(InspectionOrderWeSelectTools, arr, Manufactoring, ON) \
  OP(InspectionOrderWeCreate, obj, InspectionOrder, ON) \
  OP(InspectionOrderWeGetInfo, obj, InspectionOrder, ON) \
  OP(InspectionOrderWeGetLibInfo, obj, PartWeWa, ON) \
  OP(InspectionOrderWaSelectParts, arr, Part, ON) \
  OP(InspectionOrderWaSelectCustomer, arr, BusinessPartner, ON) \
  OP(InspectionOrderWaSelectTools, arr, Manufactoring, ON) \
  OP(InspectionOrderWaCreate, obj, InspectionOrder, ON) \
  OP(InspectionOrderWaGetInfo, obj, InspectionOrder, ON) \
  OP(InspectionOrderZpSelectWorkshops, arr, Manufactoring, ON) \
  OP(InspectionOrderZpSelectMachines, arr, Manufactoring, ON) \
  OP(InspectionOrderZpSelectParts, arr, Part, ON) \
  OP(InspectionOrderZpCreateForMachine, obj, InspectionOrder, ON) \
  OP(InspectionOrderZpSelectTools, arr, Manufactoring, ON) \
  OP(InspectionOrderZpCreateForTool, obj, InspectionOrder, ON) \
  OP(InspectionOrderZpGetInfo, obj, InspectionOrder, ON) \
  OP(GetIntervalTypes, arr, IntervalType, ON) \
  OP(GetSetupsForPcName, arr, PruefplatzSetup, ON) \
  OP(UpdateInspectionOrder, none, _, P) \
  OP(InspectionOrderFinishSetup, none, _, P) \
  OP(CreateInspectionOrderPaCmdTlfId, i32, _, O) \
  OP(GetAllPossibleProcessesForInspectionOrderCreation, arr, ProcessIfp, ON) \
  OP(DeleteInspectionOrder, none, _, P) \
  OP(AuditHello, str, _, ON) \
  OP(AuditValidUser, i32, _, O) \
  OP(GetAuditByID, obj, AuditData, ON) \
  OP(GetAuditCheckoutList, arr, AuditCheckoutItem, ON) \
  OP(GetAuditExportFile, stream, _, R) \
  OP(GetAuditExportName, str, _, ON) \
  OP(MarkAuditExportDone, none, _, P) \
  OP(UploadAuditFile, bln, _, O) \
  OP(IsAuditCheckinAllowed, i32, _, O) \
  OP(IsAuditCheckoutAllowed, bln, _, O) \

// Parameters of the IQCService operations in wire order: PARAM(Operation, Name, "element", kind, Type, flags).
#define QC_PARAMETERS(PARAM) \
  PARAM(GetPartManufactoringByMaterial, materialNumber, "materialNumber", str, _, N) \
  PARAM(GetControlPlan, ifpSeOrtID, "ifpSeOrtID", str, _, N) \
  PARAM(GetControlPlanByDate, ifpSeOrtID, "ifpSeOrtID", str, _, N) \
  PARAM(GetControlPlanByDate, releaseDate, "releaseDate", dt, _, P) \
  PARAM(GetPartsByPCName, pcName, "pcName", str, _, N) \
  PARAM(GetManufactoringsByPCName, pcName, "pcName", str, _, N) \
  PARAM(GetPartManufactoringsByPCName, pcName, "pcName", str, _, N) \
  PARAM(CreateFailure, characteristicSeOrtID, "characteristicSeOrtID", str, _, N) \
  PARAM(CreateFailure, failure, "failure", obj, FMEAFailure, N) \
  PARAM(GetSPCRegelkarteDocument, spcRegelkarteDokumentId, "spcRegelkarteDokumentId", str, _, N) \
  PARAM(GetDocumentVersionIdsForPartId, partId, "partId", i32, _, P) \
  PARAM(GetDocumentVersionIdsForManufactoringId, manufactoringId, "manufactoringId", i32, _, P) \
  PARAM(GetDocumentVersionIdsForBusinessPartnerId, businessPartnerId, "businessPartnerId", i32, _, P) \
  PARAM(GetDocumentVersionIdsForPruefplatzId, pruefplatzId, "pruefplatzId", i32, _, P) \
  PARAM(GetDocumentVersionIdsForStichprobeId, stichprobeId, "stichprobeId", i32, _, P) \
  PARAM(GetDocumentVersionIdsForPruefauftragId, pruefauftragId, "pruefauftragId", i32, _, P) \
  PARAM(GetFileAsArray, documentversionId, "documentversionId", i32, _, P) \
  PARAM(GetFileAsStream, documentversionId, "documentversionId", i32, _, P) \
  PARAM(GetSPCRegelkarteDocumentByteArray, spcRegelkarteDokumentId, "spcRegelkarteDokumentId", str, _, N) \
  PARAM(GetFileDownloadInfoByDocumentVersionId, documentVersionId, "documentVersionId", i32, _, P) \
  PARAM(StoreDocumentsForPruefplatz, file_, "file", b64, _, N) \
  PARAM(StoreDocumentsForPruefplatz, title, "title", str, _, N) \
  PARAM(StoreDocumentsForPruefplatz, description, "description", str, _, N) \
  PARAM(StoreDocumentsForPruefplatz, fileExtension, "fileExtension", str, _, N) \
  PARAM(StoreDocumentsForPruefplatz, originalName, "originalName", str, _, N) \
  PARAM(StoreDocumentsForPruefplatz, pruefplatzId, "pruefplatzId", i32, _, P) \
  PARAM(StoreDocumentsForStichprobe, file_, "file", b64, _, N) \
  PARAM(StoreDocumentsForStichprobe, title, "title", str, _, N) \
  PARAM(StoreDocumentsForStichprobe, description, "description", str, _, N) \
  PARAM(StoreDocumentsForStichprobe, fileExtension, "fileExtension", str, _, N) \
  PARAM(StoreDocumentsForStichprobe, originalName, "originalName", str, _, N) \
  PARAM(StoreDocumentsForStichprobe, stichprobeId, "stichprobeId", i32, _, P) \
  PARAM(StoreDocumentsForPruefauftrag, file_, "file", b64, _, N) \
  PARAM(StoreDocumentsForPruefauftrag, title, "title", str, _, N) \
  PARAM(StoreDocumentsForPruefauftrag, description, "description", str, _, N) \
  PARAM(StoreDocumentsForPruefauftrag, fileExtension, "fileExtension", str, _, N) \
  PARAM(StoreDocumentsForPruefauftrag, originalName, "originalName", str, _, N) \
  PARAM(StoreDocumentsForPruefauftrag, pruefauftragId, "pruefauftragId", i32, _, P) \
  PARAM(GetDocumentVersionIdBySPCRegelkarteDocumentId, spcRegelkarteDokumentId, "spcRegelkarteDokumentId", str, _, N) \
  PARAM(GetFileDownloadInfoBySPCRegelkarteDokumentId, spcRegelkarteDokumentId, "spcRegelkarteDokumentId", str, _, N) \
  PARAM(CreateCause, characteristicSeOrtID, "characteristicSeOrtID", str, _, N) \
  PARAM(CreateCause, failureID, "failureID", str, _, N) \
  PARAM(CreateCause, cause, "cause", obj, FMEAFailure, N) \
  PARAM(CreateComplaint, rkmData, "rkmData", obj, ComplaintData, N) \
  PARAM(CreateComplaintInternal, rkmData, "rkmData", obj, ComplaintDataInternal, N) \
  PARAM(CreateConcession, sfData, "sfData", obj, ConcessionData, N) \
  PARAM(InspectionOrderSpcDue, pcName, "pcName", str, _, N) \
  PARAM(InspectionOrderSpcDueDetails, InspectionOrderID, "InspectionOrderID", i32, _, P) \
  PARAM(InspectionOrderWeDue, pcName, "pcName", str, _, N) \
  PARAM(InspectionOrderWaDue, pcName, "pcName", str, _, N) \
  PARAM(InspectionOrderZpDue, pcName, "pcName", str, _, N) \
  PARAM(InspectionOrderSampleCreated, InspectionOrderID, "InspectionOrderID", i32, _, P) \
  PARAM(InspectionOrderSampleCreated, Characteristics, "Characteristics", strs, _, N) \
  PARAM(InspectionOrderSampleCreated, SampleGuid, "SampleGuid", str, _, N) \
  PARAM(InspectionOrderSetupResult, InspectionOrderID, "InspectionOrderID", i32, _, P) \
  PARAM(InspectionOrderSetupResult, InspectionLocationID, "InspectionLocationID", ni32, _, N) \
  PARAM(InspectionOrderSetupResult, StatusID, "StatusID", i32, _, P) \
  PARAM(ProductionConcession, PartManufactoringID, "PartManufactoringID", i32, _, P) \
  PARAM(SyncTestStationTemplate, template_, "template", obj, TestStationTemplate, N) \
  PARAM(DeleteTemplate, templateID, "templateID", str, _, N) \
  PARAM(GetTestStationInformation, pcName, "pcName", str, _, N) \
  PARAM(InspectionOrderSampleLotCreated, InspectionOrderID, "InspectionOrderID", i32, _, P) \
  PARAM(InspectionOrderSampleLotResponse, InspectionOrderID, "InspectionOrderID", i32, _, P) \
  PARAM(InspectionOrderSampleLotResponse, StatusId, "StatusId", i32, _, P) \
  PARAM(InspectionOrderSampleLotResponse, Step, "Step", i32, _, P) \
  PARAM(GetSamplePlan, SamplePlanID, "SamplePlanID", str, _, N) \
  PARAM(GetToolCavities, ManufactoringID, "ManufactoringID", i32, _, P) \
  PARAM(SetToolCavityStatus, ManufacturingCavityID, "ManufacturingCavityID", i32, _, P) \
  PARAM(SetToolCavityStatus, StatusID, "StatusID", i32, _, P) \
  PARAM(InspectionOrderSpcSelectWorkshops, pcName, "pcName", str, _, N) \
  PARAM(InspectionOrderSpcSelectMachines, pcName, "pcName", str, _, N) \
  PARAM(InspectionOrderSpcSelectMachines, WorkshopID, "WorkshopID", i32, _, P) \
  PARAM(InspectionOrderSpcSelectParts, pcName, "pcName", str, _, N) \
  PARAM(InspectionOrderSpcSelectParts, WorkshopID, "WorkshopID", i32, _, P) \
  PARAM(InspectionOrderSpcSelectParts, MachineID, "MachineID", i32, _, P) \
  PARAM(InspectionOrderSpcCreateForMachine, pcName, "pcName", str, _, N) \
  PARAM(InspectionOrderSpcCreateForMachine, WorkshopID, "WorkshopID", i32, _, P) \
  PARAM(InspectionOrderSpcCreateForMachine, MachineID, "MachineID", i32, _, P) \
  PARAM(InspectionOrderSpcCreateForMachine, PartID, "PartID", i32, _, P) \
  PARAM(InspectionOrderSpcCreateForMachine, seOrtId, "seOrtId", str, _, N) \
  PARAM(InspectionOrderSpcCreateForMachine, setupId, "setupId", ni32, _, N) \
  PARAM(InspectionOrderSpcSelectTools, pcName, "pcName", str, _, N) \
  PARAM(InspectionOrderSpcSelectTools, WorkshopID, "WorkshopID", i32, _, P) \
  PARAM(InspectionOrderSpcSelectTools, MachineID, "MachineID", i32, _, P) \
  PARAM(InspectionOrderSpcSelectTools, PartID, "PartID", i32, _, P) \
  PARAM(InspectionOrderSpcCreateForTool, pcName, "pcName", str, _, N) \
  PARAM(InspectionOrderSpcCreateForTool, WorkshopID, "WorkshopID", i32, _, P) \
  PARAM(InspectionOrderSpcCreateForTool, MachineID, "MachineID", i32, _, P) \
  PARAM(InspectionOrderSpcCreateForTool, PartID, "PartID", i32, _, P) \
  PARAM(InspectionOrderSpcCreateForTool, ToolID, "ToolID", i32, _, P) \
  PARAM(InspectionOrderSpcCreateForTool, OrderNumber, "OrderNumber", str, _, N) \
  PARAM(InspectionOrderSpcCreateForTool, ChargeNumber, "ChargeNumber", str, _, N) \
  PARAM(InspectionOrderSpcCreateForTool, Description, "Description", str, _, N) \
  PARAM(InspectionOrderSpcCreateForTool, seOrtId, "seOrtId", str, _, N) \
  PARAM(InspectionOrderSpcCreateForTool, setupId, "setupId", ni32, _, N) \
  PARAM(InspectionOrderSpcGetInfo, InspectionOrderID, "InspectionOrderID", i32, _, P) \
  PARAM(InspectionOrderSpcStart, InspectionOrderID, "InspectionOrderID", i32, _, P) \
  PARAM(InspectionOrderSpcBreak, InspectionOrderID, "InspectionOrderID", i32, _, P) \
  PARAM(InspectionOrderSpcStop, InspectionOrderID, "InspectionOrderID", i32, _, P) \
  PARAM(InspectionOrderGetWaitList, pcName, "pcName", str, _, N) \
  PARAM(InspectionOrderWeSelectParts, pcName, "pcName", str, _, N) \
  PARAM(InspectionOrderWeSelectSupplier, pcName, "pcName", str, _, N) \
  PARAM(InspectionOrderWeSelectSupplier, PartID, "PartID", i32, _, P) \
  PARAM(InspectionOrderWeSelectTools, pcName, "pcName", str, _, N) \
  PARAM(InspectionOrderWeSelectTools, PartID, "PartID", i32, _, P) \
  PARAM(InspectionOrderWeSelectTools, BusinessPartnerID, "BusinessPartnerID", i32, _, P) \
  PARAM(InspectionOrderWeCreate, pcName, "pcName", str, _, N) \
  PARAM(InspectionOrderWeCreate, PartID, "PartID", i32, _, P) \
  PARAM(InspectionOrderWeCreate, BusinessPartnerID, "BusinessPartnerID", i32, _, P) \
  PARAM(InspectionOrderWeCreate, ToolID, "ToolID", i32, _, P) \
  PARAM(InspectionOrderWeCreate, Amount, "Amount", i32, _, P) \
  PARAM(InspectionOrderWeCreate, OrderNumber, "OrderNumber", str, _, N) \
  PARAM(InspectionOrderWeCreate, ChargeNumber, "ChargeNumber", str, _, N) \
  PARAM(InspectionOrderWeCreate, Description, "Description", str, _, N) \
  PARAM(InspectionOrderWeCreate, ReferenceDate, "ReferenceDate", dt, _, P) \
  PARAM(InspectionOrderWeCreate, seOrtId, "seOrtId", str, _, N) \
  PARAM(InspectionOrderWeCreate, setupId, "setupId", ni32, _, N) \
  PARAM(InspectionOrderWeGetInfo, InspectionOrderID, "InspectionOrderID", i32, _, P) \
  PARAM(InspectionOrderWeGetLibInfo, OrderNumber, "OrderNumber", str, _, N) \
  PARAM(InspectionOrderWaSelectParts, pcName, "pcName", str, _, N) \
  PARAM(InspectionOrderWaSelectCustomer, pcName, "pcName", str, _, N) \
  PARAM(InspectionOrderWaSelectCustomer, PartID, "PartID", i32, _, P) \
  PARAM(InspectionOrderWaSelectTools, pcName, "pcName", str, _, N) \
  PARAM(InspectionOrderWaSelectTools, PartID, "PartID", i32, _, P) \
  PARAM(InspectionOrderWaSelectTools, BusinessPartnerID, "BusinessPartnerID", i32, _, P) \
  PARAM(InspectionOrderWaCreate, pcName, "pcName", str, _, N) \
  PARAM(InspectionOrderWaCreate, PartID, "PartID", i32, _, P) \
  PARAM(InspectionOrderWaCreate, BusinessPartnerID, "BusinessPartnerID", i32, _, P) \
  PARAM(InspectionOrderWaCreate, ToolID, "ToolID", i32, _, P) \
  PARAM(InspectionOrderWaCreate, Amount, "Amount", i32, _, P) \
  PARAM(InspectionOrderWaCreate, OrderNumber, "OrderNumber", str, _, N) \
  PARAM(InspectionOrderWaCreate, ChargeNumber, "ChargeNumber", str, _, N) \
  PARAM(InspectionOrderWaCreate, Description, "Description", str, _, N) \
  PARAM(InspectionOrderWaCreate, ReferenceDate, "ReferenceDate", dt, _, P) \
  PARAM(InspectionOrderWaCreate, seOrtId, "seOrtId", str, _, N) \
  PARAM(InspectionOrderWaCreate, setupId, "setupId", ni32, _, N) \
  PARAM(InspectionOrderWaGetInfo, InspectionOrderID, "InspectionOrderID", i32, _, P) \
  PARAM(InspectionOrderZpSelectWorkshops, pcName, "pcName", str, _, N) \
  PARAM(InspectionOrderZpSelectMachines, pcName, "pcName", str, _, N) \
  PARAM(InspectionOrderZpSelectMachines, WorkshopID, "WorkshopID", i32, _, P) \
  PARAM(InspectionOrderZpSelectParts, pcName, "pcName", str, _, N) \
  PARAM(InspectionOrderZpSelectParts, WorkshopID, "WorkshopID", i32, _, P) \
  PARAM(InspectionOrderZpSelectParts, MachineID, "MachineID", i32, _, P) \
  PARAM(InspectionOrderZpCreateForMachine, pcName, "pcName", str, _, N) \
  PARAM(InspectionOrderZpCreateForMachine, WorkshopID, "WorkshopID", i32, _, P) \
  PARAM(InspectionOrderZpCreateForMachine, MachineID, "MachineID", i32, _, P) \
  PARAM(InspectionOrderZpCreateForMachine, PartID, "PartID", i32, _, P) \
  PARAM(InspectionOrderZpCreateForMachine, seOrtId, "seOrtId", str, _, N) \
  PARAM(InspectionOrderZpCreateForMachine, setupId, "setupId", ni32, _, N) \
  PARAM(InspectionOrderZpSelectTools, pcName, "pcName", str, _, N) \
  PARAM(InspectionOrderZpSelectTools, WorkshopID, "WorkshopID", i32, _, P) \
  PARAM(InspectionOrderZpSelectTools, MachineID, "MachineID", i32, _, P) \
  PARAM(InspectionOrderZpSelectTools, PartID, "PartID", i32, _, P) \
  PARAM(InspectionOrderZpCreateForTool, pcName, "pcName", str, _, N) \
  PARAM(InspectionOrderZpCreateForTool, WorkshopID, "WorkshopID", i32, _, P) \
  PARAM(InspectionOrderZpCreateForTool, MachineID, "MachineID", i32, _, P) \
  PARAM(InspectionOrderZpCreateForTool, PartID, "PartID", i32, _, P) \
  PARAM(InspectionOrderZpCreateForTool, ToolID, "ToolID", i32, _, P) \
  PARAM(InspectionOrderZpCreateForTool, OrderNumber, "OrderNumber", str, _, N) \
  PARAM(InspectionOrderZpCreateForTool, ChargeNumber, "ChargeNumber", str, _, N) \
  PARAM(InspectionOrderZpCreateForTool, Description, "Description", str, _, N) \
  PARAM(InspectionOrderZpCreateForTool, ReferenceDate, "ReferenceDate", dt, _, P) \
  PARAM(InspectionOrderZpCreateForTool, seOrtId, "seOrtId", str, _, N) \
  PARAM(InspectionOrderZpCreateForTool, setupId, "setupId", ni32, _, N) \
  PARAM(InspectionOrderZpGetInfo, InspectionOrderID, "InspectionOrderID", i32, _, P) \
  PARAM(GetSetupsForPcName, pcName, "pcName", str, _, N) \
  PARAM(UpdateInspectionOrder, data, "data", obj, InspectionOrderUpdateData, N) \
  PARAM(InspectionOrderFinishSetup, paID, "paID", i32, _, P) \
  PARAM(InspectionOrderFinishSetup, reason, "reason", str, _, N) \
  PARAM(CreateInspectionOrderPaCmdTlfId, messtyp, "messtyp", i32, _, P) \
  PARAM(CreateInspectionOrderPaCmdTlfId, tlfId, "tlfId", i32, _, P) \
  PARAM(CreateInspectionOrderPaCmdTlfId, menge, "menge", dbl, _, N) \
  PARAM(CreateInspectionOrderPaCmdTlfId, pcId, "pcId", ni32, _, N) \
  PARAM(GetAllPossibleProcessesForInspectionOrderCreation, inspectionType, "inspectionType", i32, _, P) \
  PARAM(GetAllPossibleProcessesForInspectionOrderCreation, partId, "partId", i32, _, P) \
  PARAM(GetAllPossibleProcessesForInspectionOrderCreation, manufactoringId, "manufactoringId", i32, _, P) \
  PARAM(GetAllPossibleProcessesForInspectionOrderCreation, businessPartnerId, "businessPartnerId", ni32, _, N) \
  PARAM(DeleteInspectionOrder, paId, "paId", i32, _, P) \
  PARAM(AuditValidUser, domain, "domain", str, _, N) \
  PARAM(AuditValidUser, user, "user", str, _, N) \
  PARAM(GetAuditByID, auditid, "auditid", i32, _, P) \
  PARAM(GetAuditCheckoutList, employee, "employee", i32, _, P) \
  PARAM(GetAuditCheckoutList, ageindays, "ageindays", i32, _, P) \
  PARAM(GetAuditExportFile, fileguid, "fileguid", str, _, N) \
  PARAM(GetAuditExportName, auditid, "auditid", i32, _, P) \
  PARAM(MarkAuditExportDone, auditid, "auditid", i32, _, P) \
  PARAM(MarkAuditExportDone, fileguid, "fileguid", str, _, N) \
  PARAM(MarkAuditExportDone, domain, "domain", str, _, N) \
  PARAM(MarkAuditExportDone, user, "user", str, _, N) \
  PARAM(UploadAuditFile, auditstream, "auditstream", stream, _, P) \
  PARAM(IsAuditCheckinAllowed, auditid, "auditid", i32, _, P) \
  PARAM(IsAuditCheckinAllowed, domain, "domain", str, _, N) \
  PARAM(IsAuditCheckinAllowed, user, "user", str, _, N) \
  PARAM(IsAuditCheckoutAllowed, auditid, "auditid", i32, _, P) \

// The operations of IQCHTTPService: H(Name), request Name, response NameResponse.
#define QC_HTTP_OPERATIONS(H) \
  H(UploadPhoto) \
  H(GetDrawingHtml) \
  H(GetDrawingHtmlTablet) \
  H(GetDrawingImage) \
  H(GetStaticResource) \
  H(EmployeeDocuments) \
  H(Document) \
  H(GetAllPartsFiltered) \
  H(GetDrawingPathFromPart) \
  H(GetDrawingStampsFromPart) \
  H(NewConfiguration) \
  H(GetAnalyseFolders) \
  H(GetSubAnalyseFolders) \
  H(GetFolderAnalysis) \
  H(GetFolderAnalysisNoPlaceholders) \
  H(Search) \
  H(GetAnalyseTableColums) \
  H(GetAnalyseGraphic) \
  H(GetTopDCFolders) \
  H(GetDCFolder) \
  H(GetDCFolders) \
  H(GetDCFiles) \
  H(GetDCFile) \
  H(GetDCFileData) \

// End of the contract.
