// The desktop repository: every shop-data operation is one call of the native
// `tolvane_repository` command with the operation's name and its positional
// arguments. A position the caller leaves out travels as null, so the list
// keeps its length. A refusal becomes a `RepositoryError` with the native
// sentence as its message. Over the shell's bridge, the calls of one task
// travel together (gatherRepositoryCalls.ts).
import { invokeCommand } from '../runtime/bridge';
import { gatherRepositoryCalls } from './gatherRepositoryCalls';
import { toPageMessage, withStoredMessageType, fromNativeMessageType } from './messageTypes';
import type * as R from './records';
import { toRepositoryError } from './RepositoryError';
import { toSearchPage } from './searchResults';

/** An invoke like `invokeCommand`: a refusal rejects with its sentence in a `SentenceError`. */
export type InvokeFn = (command: string, args: Record<string, unknown>) => Promise<unknown>;

export class RepositoryClient {
  readonly #invoke: InvokeFn;

  constructor(invoke: InvokeFn = gatherRepositoryCalls(invokeCommand)) {
    this.#invoke = invoke;
  }

  async #send<T>(operation: string, args: unknown[] = []): Promise<T> {
    const positional = args.map((value) => (value === undefined ? null : value));
    try {
      return (await this.#invoke('tolvane_repository', { operation, args: positional })) as T;
    } catch (reason) {
      throw toRepositoryError(reason);
    }
  }

  // Shop settings, snapshot, search and audit.
  getSnapshot = () => this.#send<R.DataSnapshot>('getSnapshot');
  getShopSettings = () => this.#send<R.ShopSettings>('getShopSettings');
  updateShopSettings = (input: R.ShopSettingsUpdateInput) => this.#send<R.ShopSettings>('updateShopSettings', [input]);
  searchGlobal = async (text: string, paging: R.PageRequest = {}) =>
    toSearchPage(await this.#send<R.GlobalSearchHit[]>('searchGlobal', [text, paging]), paging);
  getReports = (range: R.DateRange) => this.#send<R.BusinessReport>('getReports', [range]);
  listAuditLog = (paging: R.PageRequest = {}) => this.#send<R.Page<R.AuditEntry>>('listAuditLog', [paging]);

  // Clients and their phones.
  getClient = (clientId: R.Id) => this.#send<R.Client | null>('getClient', [clientId]);
  searchClients = (text: string, options: R.ClientSearchOptions = {}) =>
    this.#send<R.Page<R.Client>>('searchClients', [text, options]);
  createClient = (input: R.ClientWriteInput) => this.#send<R.Client>('createClient', [input]);
  updateClient = (clientId: R.Id, input: R.ClientUpdateInput) => this.#send<R.Client>('updateClient', [clientId, input]);
  archiveClient = (clientId: R.Id) => this.#send<R.Client>('archiveClient', [clientId]);
  listClientPhones = (clientId: R.Id) => this.#send<R.ClientPhone[]>('listClientPhones', [clientId]);
  saveClientPhone = (input: R.ClientPhoneInput) => this.#send<R.ClientPhone>('saveClientPhone', [input]);
  deleteClientPhone = (phoneId: R.Id) => this.#send<null>('deleteClientPhone', [phoneId]);

  // Pets, warnings, photos and attachments.
  getPet = (petId: R.Id) => this.#send<R.Pet | null>('getPet', [petId]);
  searchPets = (text: string, options: R.PetSearchOptions = {}) => this.#send<R.PetPage>('searchPets', [text, options]);
  createPet = (input: R.PetProfileInput) => this.#send<R.Pet>('createPet', [input]);
  updatePet = (petId: R.Id, input: R.PetUpdateInput) => this.#send<R.Pet>('updatePet', [petId, input]);
  archivePet = (petId: R.Id) => this.#send<R.Pet>('archivePet', [petId]);
  addPetWarning = (petId: R.Id, input: R.PetWarningInput) => this.#send<R.PetWarning>('addPetWarning', [petId, input]);
  setPetWarningActive = (petId: R.Id, warningId: R.Id, active: boolean) =>
    this.#send<R.PetWarning>('setPetWarningActive', [petId, warningId, active]);
  addPetPhoto = (petId: R.Id, input: R.PetPhotoInput) => this.#send<R.PetPhoto>('addPetPhoto', [petId, input]);
  setPrimaryPetPhoto = (petId: R.Id, photoId: R.Id) => this.#send<R.Pet>('setPrimaryPetPhoto', [petId, photoId]);
  ingestAttachment = (input: R.IngestAttachmentInput) => this.#send<R.Attachment>('ingestAttachment', [input]);

  // Services.
  getService = (serviceId: R.Id) => this.#send<R.Service | null>('getService', [serviceId]);
  listServices = (options: R.ServiceListOptions = {}) => this.#send<R.Page<R.Service>>('listServices', [options]);
  createService = (input: R.ServiceWriteInput) => this.#send<R.Service>('createService', [input]);
  updateService = (serviceId: R.Id, input: R.ServiceUpdateInput) =>
    this.#send<R.Service>('updateService', [serviceId, input]);
  deactivateService = (serviceId: R.Id) => this.#send<R.Service>('deactivateService', [serviceId]);

  // Appointments and recurring series.
  getAppointment = (appointmentId: R.Id) => this.#send<R.Appointment | null>('getAppointment', [appointmentId]);
  listAppointments = (options: R.AppointmentListOptions = {}) =>
    this.#send<R.Page<R.Appointment>>('listAppointments', [options]);
  findAppointmentConflicts = (groomerId: R.Id, startsAt: R.Instant, endsAt: R.Instant, excludeAppointmentId?: R.Id) =>
    this.#send<R.Appointment[]>('findAppointmentConflicts', [groomerId, startsAt, endsAt, excludeAppointmentId]);
  bookAppointment = (input: R.BookAppointmentInput) => this.#send<R.Appointment>('bookAppointment', [input]);
  rescheduleAppointment = (appointmentId: R.Id, input: R.RescheduleAppointmentInput) =>
    this.#send<R.Appointment>('rescheduleAppointment', [appointmentId, input]);
  overrideAppointmentServicePrice = (
    appointmentId: R.Id,
    appointmentServiceId: R.Id,
    adjustedPriceCents: number,
    reason: string,
  ) =>
    this.#send<R.AppointmentService>('overrideAppointmentServicePrice', [
      appointmentId,
      appointmentServiceId,
      adjustedPriceCents,
      reason,
    ]);
  transitionAppointment = (appointmentId: R.Id, input: R.AppointmentTransitionInput) =>
    this.#send<R.Appointment>('transitionAppointment', [appointmentId, input]);
  rebookAppointment = (input: R.RebookAppointmentInput) => this.#send<R.Appointment>('rebookAppointment', [input]);
  createRecurrence = (input: R.CreateRecurrenceInput) => this.#send<R.RecurrenceCreated>('createRecurrence', [input]);
  updateRecurrenceSeries = (input: R.UpdateRecurrenceSeriesInput) =>
    this.#send<R.SeriesUpdateResult>('updateRecurrenceSeries', [input]);

  // Blocked time and the waitlist.
  listScheduleBlocks = (rangeStart: R.Instant, rangeEnd: R.Instant, staffId?: R.Id) =>
    this.#send<R.ScheduleBlock[]>('listScheduleBlocks', [rangeStart, rangeEnd, staffId]);
  createScheduleBlock = (input: R.ScheduleBlockInput) => this.#send<R.ScheduleBlock>('createScheduleBlock', [input]);
  deleteScheduleBlock = (blockId: R.Id) => this.#send<null>('deleteScheduleBlock', [blockId]);
  listWaitlistEntries = (status?: R.WaitlistStatus) => this.#send<R.WaitlistEntry[]>('listWaitlistEntries', [status]);
  addWaitlistEntry = (input: R.WaitlistEntryInput) => this.#send<R.WaitlistEntry>('addWaitlistEntry', [input]);
  updateWaitlistEntry = (entryId: R.Id, input: R.WaitlistUpdateInput) =>
    this.#send<R.WaitlistEntry>('updateWaitlistEntry', [entryId, input]);
  bookFromWaitlist = (input: R.BookFromWaitlistInput) => this.#send<R.Appointment>('bookFromWaitlist', [input]);

  // Check-in and grooming.
  checkInAppointment = (appointmentId: R.Id, input: R.CheckInInput) =>
    this.#send<R.CheckInResult>('checkInAppointment', [appointmentId, input]);
  startGroom = (appointmentId: R.Id) => this.#send<R.Appointment>('startGroom', [appointmentId]);
  markReadyForPickup = (appointmentId: R.Id) => this.#send<R.Appointment>('markReadyForPickup', [appointmentId]);
  getGroomingDraft = (appointmentId: R.Id) => this.#send<R.GroomingDraft | null>('getGroomingDraft', [appointmentId]);
  useLastGroom = (appointmentId: R.Id) => this.#send<R.GroomingDraft>('useLastGroom', [appointmentId]);
  saveGroomingDraft = (appointmentId: R.Id, update: R.GroomingDraftUpdate) =>
    this.#send<R.GroomingDraft>('saveGroomingDraft', [appointmentId, update]);
  completeGroom = (appointmentId: R.Id, update?: R.GroomingDraftUpdate) =>
    this.#send<R.GroomingRecord>('completeGroom', [appointmentId, update]);
  getLastGroomingRecord = (petId: R.Id) => this.#send<R.GroomingRecord | null>('getLastGroomingRecord', [petId]);
  listGroomingRecords = (petId: R.Id, paging: R.PageRequest = {}) =>
    this.#send<R.Page<R.GroomingRecord>>('listGroomingRecords', [petId, paging]);

  // Pricing and checkout.
  listPricingRules = (serviceId?: R.Id) => this.#send<R.PricingRule[]>('listPricingRules', [serviceId]);
  savePricingRule = (input: R.PricingRuleInput) => this.#send<R.PricingRule>('savePricingRule', [input]);
  deletePricingRule = (ruleId: R.Id) => this.#send<null>('deletePricingRule', [ruleId]);
  quoteServicePrice = (serviceId: R.Id, petId?: R.Id) => this.#send<R.PriceQuote>('quoteServicePrice', [serviceId, petId]);
  completeCheckout = (input: R.CompleteCheckoutInput) => this.#send<R.Transaction>('completeCheckout', [input]);
  getTransaction = (transactionId: R.Id) => this.#send<R.Transaction | null>('getTransaction', [transactionId]);
  listTransactions = (options: R.TransactionListOptions = {}) =>
    this.#send<R.Page<R.Transaction>>('listTransactions', [options]);
  getTransactionForAppointment = (appointmentId: R.Id) =>
    this.#send<R.Transaction | null>('getTransactionForAppointment', [appointmentId]);

  // Staff.
  listStaff = () => this.#send<R.Staff[]>('listStaff');
  createStaff = (input: R.StaffWriteInput) => this.#send<R.Staff>('createStaff', [input]);
  updateStaff = (staffId: R.Id, input: R.StaffUpdateInput) => this.#send<R.Staff>('updateStaff', [staffId, input]);
  setStaffActive = (staffId: R.Id, active: boolean) => this.#send<R.Staff>('setStaffActive', [staffId, active]);
  setStaffPin = (staffId: R.Id, pin: string) => this.#send<null>('setStaffPin', [staffId, pin]);
  setStaffPassword = (staffId: R.Id, password: string) => this.#send<null>('setStaffPassword', [staffId, password]);
  listStaffAvailability = (staffId: R.Id) => this.#send<R.StaffAvailability[]>('listStaffAvailability', [staffId]);
  saveStaffAvailability = (input: R.StaffAvailabilityInput) =>
    this.#send<R.StaffAvailability>('saveStaffAvailability', [input]);
  deleteStaffAvailability = (availabilityId: R.Id) => this.#send<null>('deleteStaffAvailability', [availabilityId]);

  // Messaging.
  sendSms = async (input: R.SendSmsInput): Promise<R.SmsSendResult> => {
    const answer = await this.#send<R.StoredSmsSendResult>('sendSms', [withStoredMessageType(input)]);
    return { ...answer, message: toPageMessage(answer.message) };
  };
  getMessagingReadiness = () => this.#send<R.MessagingReadiness>('getMessagingReadiness');
  getMessagingStatus = () => this.#send<R.MessagingStatus>('getMessagingStatus');
  saveTwilioConfiguration = (input: R.TwilioConfigurationInput) =>
    this.#send<R.MessagingStatus>('saveTwilioConfiguration', [input]);
  /** Not reshaped: the templates keep the stored type words. */
  listMessageTemplates = () => this.#send<R.MessageTemplate[]>('listMessageTemplates');
  saveMessageTemplate = async (input: R.MessageTemplateUpdate): Promise<R.MessageTemplate> => {
    const answer = await this.#send<R.MessageTemplate>('saveMessageTemplate', [withStoredMessageType(input)]);
    return { ...answer, messageType: fromNativeMessageType(answer.messageType) };
  };
  recordMessage = async (input: R.RecordMessageInput): Promise<R.Message> =>
    toPageMessage(await this.#send<R.StoredMessage>('recordMessage', [withStoredMessageType(input)]));
  listMessages = async (options: R.MessageListOptions = {}): Promise<R.Page<R.Message>> => {
    const answer = await this.#send<R.Page<R.StoredMessage>>('listMessages', [options]);
    return { ...answer, items: answer.items.map(toPageMessage) };
  };

  // Exports, imports and demo data.
  exportRecords = (kind: R.ExportKind, startDate?: R.CalendarDate, endDate?: R.CalendarDate) =>
    this.#send<R.ExportResult>('exportRecords', [kind, startDate, endDate]);
  executeImport = (request: R.ImportRequest) => {
    // Exactly the keys of the native import record travel.
    const input = {
      entityType: request.entityType,
      sourceFilename: request.sourceFileName,
      sourceSha256: request.sourceSha256,
      columns: request.columns,
      rows: request.rows,
      backupHistoryId: request.backupHistoryId,
      optionsJson: request.optionsJson,
      ...(request.dryRun === undefined ? {} : { dryRun: request.dryRun }),
      ...(request.existingRecords === undefined ? {} : { existingRecords: request.existingRecords }),
      ...(request.heldRowsToAdd === undefined ? {} : { heldRowsToAdd: request.heldRowsToAdd }),
    };
    return this.#send<R.ImportResult>('executeImport', [input]);
  };
  getLastImport = () => this.#send<R.LastImport | null>('getLastImport');
  dismissUnstartedImport = () => this.#send<null>('dismissUnstartedImport');
  seedDemoShop = (payload: R.DemoSeedPayload) => this.#send<R.ShopSettings>('seedDemoShop', [payload]);
  resetDemoData = () => this.#send<null>('resetDemoData');
}

/** What every screen may call on the repository of the context, whichever mode the page runs in. */
export type TolvaneRepository = { [K in keyof RepositoryClient]: RepositoryClient[K] };
