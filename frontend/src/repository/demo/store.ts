// The demo repository's records, kept in maps by id, with its clock, its ids,
// its audit entries and the one way a change is made.
import type * as R from '../records';
import { duplicate, invalid, notFound } from './failures';
import { compareInstants } from './instants';
import { requireText } from './validation';

export type DemoMessage = R.Message;

/**
 * The quick-login PIN, kept only to refuse one another active member uses,
 * and whether a password was set; the demo never keeps the password itself.
 */
export interface DemoCredentials {
  pin?: string;
  hasPassword: boolean;
}

/** A committed import: what the wizard says of it later, and how a file imported again is known. */
export interface DemoImportRun extends R.ImportRun {
  sourceSha256: string;
}

export interface DemoOptions {
  /** The current date and time; default the system clock. */
  clock?: () => Date;
  /** A new id for a prefix; default the prefix, the time in base 36 and a counter. */
  idFactory?: (prefix: string) => string;
}

function defaultIdFactory(): (prefix: string) => string {
  let counter = 0;
  return (prefix) => {
    counter += 1;
    return `${prefix}-${Date.now().toString(36)}-${counter}`;
  };
}

export class DemoStore {
  settings: R.ShopSettings;
  twilio: R.MessagingStatus = {
    activeProvider: 'Tolvane Test Provider',
    twilioEnabled: false,
    twilioConfigured: false,
    twilioStatusDetail: 'Add your Twilio Account SID in Settings › Messages.',
    authTokenVariable: 'TOLVANE_TWILIO_AUTH_TOKEN',
    authTokenPresent: false,
  };

  // Filled from the seed.
  readonly clients = new Map<R.Id, R.Client>();
  readonly pets = new Map<R.Id, R.Pet>();
  readonly staff = new Map<R.Id, R.Staff>();
  readonly services = new Map<R.Id, R.Service>();
  readonly appointments = new Map<R.Id, R.Appointment>();
  readonly groomingRecords = new Map<R.Id, R.GroomingRecord>();
  readonly transactions = new Map<R.Id, R.Transaction>();
  readonly recurrences = new Map<R.Id, R.RecurrenceRule>();
  readonly auditLog = new Map<R.Id, R.AuditEntry>();
  // Made only in memory.
  readonly scheduleBlocks = new Map<R.Id, R.ScheduleBlock>();
  readonly waitlistEntries = new Map<R.Id, R.WaitlistEntry>();
  readonly pricingRules = new Map<R.Id, R.PricingRule>();
  readonly messageTemplates = new Map<R.Id, R.MessageTemplate>();
  readonly messages = new Map<R.Id, DemoMessage>();
  readonly clientPhones = new Map<R.Id, R.ClientPhone>();
  readonly staffAvailability = new Map<R.Id, R.StaffAvailability>();
  /** Keyed by appointment id. */
  readonly groomingDrafts = new Map<R.Id, R.GroomingDraft>();
  /** Keyed by staff id: what the demo keeps of each member's secrets. */
  readonly staffCredentials = new Map<R.Id, DemoCredentials>();
  /** Keyed by another program's ID of an imported client or pet: the newest record brought in with it. */
  readonly clientExternalIds = new Map<string, R.Id>();
  readonly petExternalIds = new Map<string, R.Id>();
  readonly importRuns = new Map<R.Id, DemoImportRun>();

  readonly #clock: () => Date;
  readonly #makeId: (prefix: string) => string;

  constructor(settings: R.ShopSettings, options: DemoOptions = {}) {
    this.settings = settings;
    this.#clock = options.clock ?? (() => new Date());
    this.#makeId = options.idFactory ?? defaultIdFactory();
  }

  /** The maps whose ids a checked id must not reuse. */
  get seededTables(): ReadonlyArray<Map<R.Id, unknown>> {
    return [
      this.clients,
      this.pets,
      this.staff,
      this.services,
      this.appointments,
      this.groomingRecords,
      this.transactions,
      this.recurrences,
      this.auditLog,
    ];
  }

  get #allTables(): ReadonlyArray<Map<R.Id, unknown>> {
    return [
      ...this.seededTables,
      this.scheduleBlocks,
      this.waitlistEntries,
      this.pricingRules,
      this.messageTemplates,
      this.messages,
      this.clientPhones,
      this.staffAvailability,
      this.groomingDrafts,
      this.staffCredentials,
      this.clientExternalIds,
      this.petExternalIds,
      this.importRuns,
    ];
  }

  nowMs(): number {
    const time = this.#clock().getTime();
    if (Number.isNaN(time)) throw invalid('Repository clock returned an invalid date.');
    return time;
  }

  /** The current time as RFC 3339 UTC text. */
  now(): string {
    return new Date(this.nowMs()).toISOString();
  }

  /** An id as the factory makes it. */
  newId(prefix: string): string {
    return this.#makeId(prefix);
  }

  /** An id for a record of the seeded kinds: never blank and never one already in use. */
  checkedId(prefix: string): string {
    const id = requireText(this.#makeId(prefix), 'Generated identifier');
    if (this.seededTables.some((table) => table.has(id)))
      throw duplicate(`Generated identifier ${id} is already in use.`);
    return id;
  }

  audit(action: string, entityType: string, entityId: string | undefined, summary: string): void {
    const id = this.newId('audit');
    const entry: R.AuditEntry = { id, occurredAt: this.now(), action, entityType, summary };
    this.auditLog.set(id, entityId ? { ...entry, entityId } : entry);
  }

  /**
   * Runs one change: on any failure every map and record is put back as it
   * was. Stored records are replaced, never changed in place, so a shallow
   * copy of each map is enough to restore it.
   */
  transaction<T>(change: () => T): T {
    const restore = this.#saved();
    try {
      return change();
    } catch (failure) {
      restore();
      throw failure;
    }
  }

  /** Runs a change as a rehearsal: whatever it answers, every map and record is put back as it was. */
  rehearsal<T>(change: () => T): T {
    const restore = this.#saved();
    try {
      return change();
    } finally {
      restore();
    }
  }

  /** What puts every map and the settings back as they are now. */
  #saved(): () => void {
    const tables = this.#allTables.map((table) => [table, new Map(table)] as const);
    const { settings, twilio } = this;
    return () => {
      for (const [table, saved] of tables) {
        table.clear();
        for (const [id, record] of saved) table.set(id, record);
      }
      this.settings = settings;
      this.twilio = twilio;
    };
  }

  client(id: R.Id): R.Client {
    return found(this.clients.get(id), 'Client was not found.');
  }

  pet(id: R.Id): R.Pet {
    return found(this.pets.get(id), 'Pet was not found.');
  }

  service(id: R.Id): R.Service {
    return found(this.services.get(id), 'Service was not found.');
  }

  appointment(id: R.Id): R.Appointment {
    return found(this.appointments.get(id), 'Appointment was not found.');
  }
}

function found<T>(record: T | undefined, sentence: string): T {
  if (record === undefined) throw notFound(sentence);
  return record;
}

/** Records newest first: by their time, then the later-stored first. */
export function newestFirst<T>(records: Iterable<T>, time: (record: T) => string): T[] {
  return [...records]
    .map((record, order) => ({ record, order }))
    .sort((left, right) => compareInstants(time(right.record), time(left.record)) || right.order - left.order)
    .map(({ record }) => record);
}
