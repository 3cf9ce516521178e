// Exports and imports. The demo writes no file; an import runs its rows
// through the ordinary create operations and keeps all of them or none.
import { nationalDigits } from '../../../helpers/phones';
import type {
  Client,
  ExportKind,
  ExportResult,
  ImportRequest,
  ImportResult,
  ImportRowIssue,
  LastImport,
  PreviousImport,
  StaffRole,
} from '../../records';
import { RepositoryError } from '../../RepositoryError';
import { conflict, invalid } from '../failures';
import type { DemoOperations, DemoRunner } from '../runner';
import type { DemoStore } from '../store';
import { optionalText, requireOneOf } from '../validation';
import { createClient } from './clients';
import { createPet } from './pets';
import { createService } from './services';
import { createStaff } from './staff';

const exportKinds: readonly ExportKind[] = ['clients', 'pets', 'appointments', 'grooming_history', 'transactions'];
const importTypes = ['clients', 'pets', 'services', 'staff', 'appointments', 'grooming_history'] as const;
type ImportType = (typeof importTypes)[number];
type Cells = Record<string, string>;

function exportRecords(store: DemoStore, kind: string): ExportResult {
  const checked = requireOneOf(kind, exportKinds, 'Export type');
  return { kind: checked, path: `exports/tolvane-${checked}-${store.nowMs()}.csv`, rowCount: 0 };
}

function importClient(store: DemoStore, cells: Cells): void {
  const firstName = optionalText(cells['client.first_name']);
  const lastName = optionalText(cells['client.last_name']);
  const preferredName = optionalText(cells['client.preferred_name']);
  if (firstName === undefined && lastName === undefined && preferredName === undefined)
    throw invalid('Client first name, last name, or preferred name is required.');
  const client = createClient(store, {
    firstName,
    lastName,
    preferredName,
    primaryPhone: cells['client.primary_phone'],
    alternatePhone: cells['client.alternate_phone'],
    email: optionalText(cells['client.email']),
    internalNotes: optionalText(cells['client.notes']),
    address: {
      street: cells['client.street'] ?? '',
      city: cells['client.city'] ?? '',
      state: cells['client.state'] ?? '',
      postalCode: cells['client.postal_code'] ?? '',
    },
    preferredContactMethod: 'phone',
  });
  keepExternalId(store.clientExternalIds, cells['client.external_id'], client.id);
}

function keepExternalId(kept: Map<string, string>, externalId: string | undefined, recordId: string): void {
  const id = optionalText(externalId);
  if (id !== undefined) kept.set(id, recordId);
}

/** As on the desktop: the client kept with the owner's ID first, then by phone, then by e-mail. */
function importOwner(store: DemoStore, cells: Cells): Client {
  const externalId = optionalText(cells['owner.external_id']);
  const kept = externalId === undefined ? undefined : store.clientExternalIds.get(externalId);
  if (kept !== undefined) return store.client(kept);
  const phone = nationalDigits(cells['owner.phone'] ?? '');
  const email = optionalText(cells['owner.email'])?.toLowerCase();
  const clients = [...store.clients.values()];
  const owner =
    (phone === '' ? undefined : clients.find((client) => nationalDigits(client.primaryPhone) === phone)) ??
    (email === undefined ? undefined : clients.find((client) => client.email?.toLowerCase() === email));
  if (owner !== undefined) return owner;
  if (externalId !== undefined)
    throw invalid(
      `No existing client has the owner ID “${externalId}”. Import clients first, with their ID column mapped to External ID.`,
    );
  throw invalid("No existing client matches this pet's owner phone or email. Import clients first.");
}

function importPet(store: DemoStore, cells: Cells): void {
  const name = optionalText(cells['pet.name']);
  if (name === undefined) throw invalid('Pet name is required.');
  const owner = importOwner(store, cells);
  const species = cells['pet.species'];
  const pet = createPet(store, {
    clientId: owner.id,
    name,
    species: species === 'cat' || species === 'dog' || species === 'other' ? species : 'dog',
    breed: cells['pet.breed'],
    mixedBreed: false,
    sex: optionalText(cells['pet.sex']) ?? 'unknown',
    allergies: cells['pet.allergies'],
    medicalNotes: cells['pet.medical_notes'],
    behavioralNotes: cells['pet.behavioral_notes'],
    groomingPreferences: cells['pet.grooming_preferences'],
  });
  keepExternalId(store.petExternalIds, cells['pet.external_id'], pet.id);
}

/** "$1,250.50" gives 125050 cents; anything unreadable gives 0. */
function priceCents(text: string | undefined): number {
  const amount = Number((text ?? '').replaceAll('$', '').replaceAll(',', ''));
  return Number.isFinite(amount) ? Math.round(amount * 100) : 0;
}

function importService(store: DemoStore, cells: Cells): void {
  const name = optionalText(cells['service.name']);
  if (name === undefined) throw invalid('Service name is required.');
  if ([...store.services.values()].some((service) => service.name.toLowerCase() === name.toLowerCase())) {
    throw conflict(`A service named “${name}” already exists.`);
  }
  const minutes = Number(cells['service.duration_minutes']);
  const taxable = (cells['service.taxable'] ?? '').trim().toLowerCase();
  createService(store, {
    name,
    category: cells['service.category'],
    description: cells['service.description'] ?? '',
    defaultDurationMinutes: Number.isFinite(minutes) && minutes !== 0 ? minutes : 60,
    defaultPriceCents: priceCents(cells['service.price']),
    taxable: !['false', 'no', '0'].includes(taxable),
  });
}

const staffRoles: readonly string[] = ['owner_admin', 'receptionist', 'groomer'];

function importStaff(store: DemoStore, cells: Cells): void {
  const firstName = optionalText(cells['staff.first_name']);
  if (firstName === undefined) throw invalid('Staff first name is required.');
  const role = cells['staff.role'] ?? '';
  createStaff(store, {
    firstName,
    lastName: cells['staff.last_name'] ?? '',
    displayName: cells['staff.display_name'] ?? null,
    role: (staffRoles.includes(role) ? role : 'groomer') as StaffRole,
  });
}

const rowImporters: Record<ImportType, (store: DemoStore, cells: Cells) => void> = {
  clients: importClient,
  pets: importPet,
  services: importService,
  staff: importStaff,
  appointments: refuseVisits,
  grooming_history: refuseVisits,
};

function refuseVisits(): void {
  throw invalid(
    'This browser build cannot write appointments from imports. Use the desktop application for live migrations.',
  );
}

const rolledBackSentence =
  'The import was stopped and rolled back because one or more rows failed validation. No records were imported.';

const failureText = (failure: unknown) => (failure instanceof RepositoryError ? failure.message : 'The row could not be saved.');

/** The latest committed import of the same file (by its fingerprint) and type. */
function previousImport(store: DemoStore, type: ImportType, sourceSha256: string): PreviousImport | null {
  const fingerprint = sourceSha256.toLowerCase();
  const runs = [...store.importRuns.values()].filter(
    (run) => run.importType === type && run.sourceSha256 === fingerprint,
  );
  const latest = runs.at(-1);
  return latest === undefined
    ? null
    : { completedAt: latest.completedAt, importedRowCount: latest.importedRowCount, sourceFilename: latest.sourceFilename };
}

/** Thrown out of a dry run's transaction so that it puts every record back. */
class DryRunDone extends Error {
  constructor(readonly errors: ImportRowIssue[]) {
    super();
  }
}

/** Every row's failure, with the rows written as the real run writes them and then all put back. */
function dryRun(store: DemoStore, type: ImportType, request: ImportRequest): ImportResult {
  let errors: ImportRowIssue[] = [];
  try {
    store.transaction(() => {
      const found: ImportRowIssue[] = [];
      for (const row of request.rows) {
        try {
          store.transaction(() => rowImporters[type](store, row.values));
        } catch (failure) {
          found.push({ sourceRow: row.sourceRow, severity: 'error', code: 'row_failed', message: failureText(failure) });
        }
      }
      throw new DryRunDone(found);
    });
  } catch (failure) {
    if (!(failure instanceof DryRunDone)) throw failure;
    errors = failure.errors;
  }
  const imported = request.rows.length - errors.length;
  return {
    committed: false,
    dryRun: true,
    runPublicId: null,
    imported,
    rejected: errors.length,
    ignored: 0,
    warnings: [],
    errors,
    message: errors.length === 0 ? 'Every row can be imported.' : rolledBackSentence,
    previousImport: previousImport(store, type, request.sourceSha256),
  };
}

function executeImport(store: DemoStore, request: ImportRequest): ImportResult {
  const rows = request.rows ?? [];
  if (rows.length === 0) throw invalid('There are no rows to import.');
  const type = requireOneOf(request.entityType, importTypes, 'Import type');
  if (request.dryRun) return dryRun(store, type, request);
  const earlier = previousImport(store, type, request.sourceSha256);
  return store.transaction(() => {
    for (const row of rows) {
      try {
        rowImporters[type](store, row.values);
      } catch (failure) {
        // As on the desktop: the first failing row rejects the whole call,
        // names itself, and the transaction puts every record back.
        throw conflict(`${rolledBackSentence} Row ${row.sourceRow}: ${failureText(failure)}`);
      }
    }
    const message = `Imported ${rows.length} ${rows.length === 1 ? 'record' : 'records'} safely.`;
    store.audit('import.completed', 'import_run', 'import', message);
    const runPublicId = store.newId('import');
    store.importRuns.set(runPublicId, {
      importType: type,
      sourceFilename: request.sourceFileName.trim(),
      sourceSha256: request.sourceSha256.toLowerCase(),
      importedRowCount: rows.length,
      completedAt: store.now(),
      status: 'completed',
    });
    return {
      committed: true,
      runPublicId,
      imported: rows.length,
      rejected: 0,
      ignored: 0,
      warnings: [],
      errors: [],
      message,
      previousImport: earlier,
    };
  });
}

function lastImport(store: DemoStore): LastImport | null {
  const latest = [...store.importRuns.values()].at(-1);
  if (latest === undefined) return null;
  const { sourceSha256: _fingerprint, ...run } = latest;
  return run;
}

export function dataExchangeOperations({
  read,
  write,
}: DemoRunner): DemoOperations<'exportRecords' | 'executeImport' | 'getLastImport'> {
  return {
    exportRecords: (kind) => read((store) => exportRecords(store, kind)),
    executeImport: (request) => write((store) => executeImport(store, request)),
    getLastImport: () => read(lastImport),
  };
}
