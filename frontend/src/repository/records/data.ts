import type { Id, Instant } from './common';
import type { DataSnapshot, ShopSettings } from './settings';

export interface DateRange {
  from: Instant;
  to: Instant;
}

export interface BusinessReport {
  range: DateRange;
  revenue: {
    transactionCount: number;
    subtotalCents: number;
    discountCents: number;
    taxCents: number;
    tipCents: number;
    totalCents: number;
    averageTicketCents: number;
  };
  groomers: Array<{
    groomerId?: Id | null;
    groomerName: string;
    appointments: number;
    serviceRevenueCents: number;
    tipsCents: number;
    averageTicketCents: number;
  }>;
  services: Array<{
    serviceId?: Id | null;
    serviceName: string;
    quantity: number;
    revenueCents: number;
    averagePriceCents: number;
  }>;
  customers: {
    newClients: number;
    returningClients: number;
    inactiveClients: number;
    clientsServed: number;
    averageVisitsPerClient: number;
  };
  appointments: {
    total: number;
    completed: number;
    cancelled: number;
    noShow: number;
    cancellationRate: number;
    noShowRate: number;
  };
}

export type ExportKind = 'clients' | 'pets' | 'appointments' | 'grooming_history' | 'transactions';

export interface ExportResult {
  kind: string;
  path: string;
  rowCount: number;
}

export interface ImportColumnMapping {
  sourceColumn: string;
  targetField?: string | null;
  confidenceBasisPoints?: number | null;
  confirmed?: boolean | null;
}

export interface ImportRow {
  sourceRow: number;
  values: Record<string, string>;
}

/**
 * The import wizard's request. Only the keys of the native import record
 * travel; anything else the wizard keeps on it stays on the page.
 */
export interface ImportRequest {
  entityType: string;
  sourceFileName: string;
  sourceSha256: string;
  columns: ImportColumnMapping[];
  rows: ImportRow[];
  backupHistoryId?: number | null;
  optionsJson?: unknown;
  /** Check every row and keep nothing; no backup is needed. */
  dryRun?: boolean;
  /** What becomes of a row whose record (a client, an appointment, a grooming record) the shop already holds; skipped when not said. */
  existingRecords?: ExistingRecords;
  /** The source rows of such records added all the same although the others are skipped. */
  heldRowsToAdd?: readonly number[];
  [pageOnly: string]: unknown;
}

/** Skip the rows whose records the shop already holds, or add them as new records. */
export type ExistingRecords = 'skip' | 'add';

/** A row whose record the shop already holds, with the sentence naming that record. */
export interface HeldRecordRow {
  sourceRow: number;
  message: string;
  /** The row of the same file that added the record, when an earlier row did rather than the shop. */
  sameAsRow?: number;
}

export interface ImportRowIssue {
  sourceRow: number;
  severity: 'warning' | 'error';
  code: string;
  message: string;
}

/** The latest committed import of the same file and import type. */
export interface PreviousImport {
  completedAt: string;
  importedRowCount: number;
  sourceFilename: string;
}

/** A dry run lists every row that would be refused; a real run stops at the first. */
export interface ImportResult {
  committed: boolean;
  dryRun: boolean;
  /** Null for a dry run. */
  runPublicId: string | null;
  imported: number;
  rejected: number;
  ignored: number;
  warnings: ImportRowIssue[];
  errors: ImportRowIssue[];
  /** Every row whose record the shop already holds; `ignored` counts those skipped. */
  heldRecords: HeldRecordRow[];
  message: string;
  previousImport: PreviousImport | null;
}

/** A run of the import table. */
export interface ImportRun {
  importType: string;
  sourceFilename: string;
  importedRowCount: number;
  completedAt: string | null;
  status: string;
  backupCreatedAt: null;
}

/** An import whose pre-import backup was made and whose run never began: the window closed in between. */
export interface UnstartedImport {
  importType: null;
  sourceFilename: string;
  importedRowCount: 0;
  completedAt: null;
  status: 'not_run';
  /** When its backup was made. */
  backupCreatedAt: string;
}

/** The newest import, as the wizard tells it on opening and the dashboard when it was not run. */
export type LastImport = ImportRun | UnstartedImport;

/** The shop's own profile and settings as `seedDemoShop` takes them. */
export type DemoSeedSettings = Pick<
  ShopSettings,
  'shopName' | 'address' | 'phone' | 'email' | 'businessHours' | 'taxRateBasisPoints'
> &
  Partial<Pick<ShopSettings, 'appearance' | 'backupSchedule' | 'backupRetention'>>;

/** The records of a whole shop, as the snapshot lists them, without the audit log. */
export type ShopRecordLists = Omit<DataSnapshot, 'settings' | 'auditLog'>;

/** The generated demo shop, sent whole to `seedDemoShop`. */
export type DemoSeedPayload = { settings: DemoSeedSettings } & ShopRecordLists;
