// Exports and imports. The demo writes no file; an import runs its rows
// through the ordinary create operations and keeps all of them or none. A
// clients row whose person the shop already holds is skipped or added as the
// request chooses, by the desktop's rule (heldClient below).
import { clientFullName } from '../../../helpers/clientName';
import { asciiDigits } from '../../../helpers/decimalDigits';
import { nationalDigits } from '../../../helpers/phones';
import { normalizeSearchText } from '../../../helpers/text';
import type {
  Client,
  ExistingRecords,
  ExportKind,
  ExportResult,
  ImportRequest,
  ImportResult,
  ImportRowIssue,
  HeldRecordRow,
  LastImport,
  Pet,
  PreviousImport,
  StaffRole,
} from '../../records';
import { RepositoryError } from '../../RepositoryError';
import { conflict, invalid } from '../failures';
import { checkImportCells } from '../recordText';
import type { DemoOperations, DemoRunner } from '../runner';
import type { DemoStore } from '../store';
import { optionalText, requireOneOf } from '../validation';
import { createClient } from './clients';
import { createPet } from './pets';
import { readPetSex, readPetSpecies, unknownSexWarning } from '../../../importRules/petWords';
import { gramsPerPound, readWeightGrams } from '../../../importRules/importValues';
import { recordWordsOf } from '../../../importRules/importWords';
import { importedBirthday } from '../importedBirthday';
import { createService } from './services';
import { createStaff } from './staff';

const exportKinds: readonly ExportKind[] = ['clients', 'pets', 'appointments', 'grooming_history', 'transactions'];
const importTypes = ['clients', 'pets', 'services', 'staff', 'appointments', 'grooming_history'] as const;
type ImportType = (typeof importTypes)[number];
type Cells = Record<string, string>;
/** What a row importer tells of a row it wrote: a sentence per warning. */
type RowWarnings = string[];

function exportRecords(store: DemoStore, kind: string): ExportResult {
  const checked = requireOneOf(kind, exportKinds, 'Export type');
  return { kind: checked, path: `exports/tolvane-${checked}-${store.nowMs()}.csv`, rowCount: 0 };
}

/** The new client's id. */
function importClient(store: DemoStore, cells: Cells): string {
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
  const externalId = optionalText(cells['client.external_id']);
  const holder = externalId === undefined ? undefined : store.clientExternalIds.get(externalId);
  if (externalId !== undefined && holder !== undefined && holder !== client.id)
    throw invalid(
      `Customer ID “${externalId}” already belongs to ${clientFullName(store.client(holder))}; each client needs an ID of their own.`,
    );
  keepExternalId(store.clientExternalIds, externalId, client.id);
  return client.id;
}

function keepExternalId(kept: Map<string, string>, externalId: string | undefined, recordId: string): void {
  const id = optionalText(externalId);
  if (id !== undefined) kept.set(id, recordId);
}

/** The IDs kept for a record: the keys `kept` maps to it. */
function externalIdsOf(kept: ReadonlyMap<string, string>, recordId: string): string[] {
  return [...kept].filter(([, holder]) => holder === recordId).map(([id]) => id);
}

/** The owner a row links to, and the warning of a link made by phone or e-mail because its owner ID names no client. */
interface ImportOwner {
  client: Client;
  warning?: string;
}

/** As on the desktop: the client kept with the owner's ID first, then by phone, then by e-mail. */
function importOwner(store: DemoStore, cells: Cells): ImportOwner {
  const externalId = optionalText(cells['owner.external_id']);
  const kept = externalId === undefined ? undefined : store.clientExternalIds.get(externalId);
  if (kept !== undefined) {
    const client = store.client(kept);
    if (client.accountStatus !== 'archived') return { client };
    throw invalid(
      `The client ${clientFullName(client)} is archived, so nothing is linked to them. Restore the client first, or leave this row out.`,
    );
  }
  const phone = nationalDigits(cells['owner.phone'] ?? '');
  const email = optionalText(cells['owner.email'])?.toLowerCase();
  const clients = [...store.clients.values()].filter((client) => client.accountStatus !== 'archived');
  const byPhone = phone === '' ? undefined : clients.find((client) => nationalDigits(client.primaryPhone) === phone);
  const byEmail = email === undefined ? undefined : clients.find((client) => client.email?.toLowerCase() === email);
  const owner = byPhone ?? byEmail;
  if (owner !== undefined) {
    if (externalId === undefined) return { client: owner };
    // As on the desktop: the owner ID names nobody, so the link is said, or refused for a client of another ID.
    const key = byPhone !== undefined ? `phone “${optionalText(cells['owner.phone'])}”` : `e-mail “${optionalText(cells['owner.email'])}”`;
    const name = clientFullName(owner);
    const ownId = externalIdsOf(store.clientExternalIds, owner.id).at(-1);
    if (ownId !== undefined)
      throw invalid(
        `No client has the owner ID “${externalId}”, and the owner ${key} is ${name}'s, whose customer ID is “${ownId}”. Correct the owner ID or the ${key.split(' ')[0]}, or leave this row out.`,
      );
    return { client: owner, warning: `No client has the owner ID “${externalId}”, so this row is linked to ${name} by the owner ${key}.` };
  }
  if (externalId !== undefined)
    throw invalid(
      `No existing client has the owner ID “${externalId}”. Import clients first, with their ID column mapped to External ID.`,
    );
  throw invalid("No existing client matches this pet's owner phone or email. Import clients first.");
}

function importPet(store: DemoStore, cells: Cells): RowWarnings {
  const name = optionalText(cells['pet.name']);
  if (name === undefined) throw invalid('Pet name is required.');
  const { client: owner, warning: ownerWarning } = importOwner(store, cells);
  // As on the desktop: the form's species, the file's own word kept in the breed or the notes.
  const speciesText = optionalText(cells['pet.species']);
  const { species, keepsWord } = readPetSpecies(speciesText ?? '');
  const breed = optionalText(cells['pet.breed']);
  // As on the desktop: a sex word the table does not know stores as unknown, and the row says so.
  const readSex = readPetSex(cells['pet.sex'] ?? '');
  const sex = readSex ?? { sex: 'unknown', reproductiveStatus: 'unknown' };
  // As on the desktop: a birthday no pet can have is saved as none, and the row says so.
  const { birthday, warning } = importedBirthday(optionalText(cells['pet.birthday']), new Date(store.nowMs()));
  const warnings = [ownerWarning, warning, readSex === undefined ? unknownSexWarning(cells['pet.sex'] ?? '') : undefined];
  // Whole grams as the desktop keeps them; a pet here holds no weight of 0.
  const grams = readWeightGrams(cells['pet.weight'] ?? '');
  const pet = createPet(store, {
    clientId: owner.id,
    name,
    species,
    breed: breed ?? (keepsWord ? speciesText : undefined),
    mixedBreed: ['true', 'yes', '1'].includes((cells['pet.mixed_breed'] ?? '').toLowerCase()),
    sex: sex.sex,
    spayedNeutered: sex.reproductiveStatus === 'unknown' ? undefined : sex.reproductiveStatus !== 'intact',
    birthday,
    weightLbs: grams ? grams / gramsPerPound : undefined,
    allergies: cells['pet.allergies'],
    medications: cells['pet.medications'],
    medicalNotes: cells['pet.medical_notes'],
    behavioralNotes: cells['pet.behavioral_notes'],
    handlingInstructions: cells['pet.handling_instructions'],
    groomingPreferences: cells['pet.grooming_preferences'],
    coatType: cells['pet.coat_type'],
    coatCondition: cells['pet.coat_condition'],
    haircutStyle: cells['pet.haircut_style'],
    bladeInformation: cells['pet.blade'],
    guardInformation: cells['pet.guard'],
    shampooPreference: cells['pet.shampoo'],
    specialInstructions: cells['pet.special_instructions'],
    internalNotes: keepsWord && breed !== undefined ? `Species in the imported file: ${speciesText}` : undefined,
  });
  keepExternalId(store.petExternalIds, cells['pet.external_id'], pet.id);
  return warnings.filter((sentence) => sentence !== undefined);
}

/** "$1,250.50" gives 125050 cents; anything unreadable gives 0. */
function priceCents(text: string | undefined): number {
  const amount = Number(asciiDigits(text ?? '').replaceAll('$', '').replaceAll(',', ''));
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

/** A name in one spacing, folded as the shop's search folds it (letter case, accents, kinds of apostrophe and dash). */
function nameKey(text: string): string {
  return normalizeSearchText(text.trim().split(/\s+/).filter(Boolean).join(' '));
}

/** First and last name, else the preferred name, as nameKey compares them. */
function clientNameKey(firstName?: string | null, lastName?: string | null, preferredName?: string | null): string {
  return nameKey(`${firstName ?? ''} ${lastName ?? ''}`) || nameKey(preferredName ?? '');
}

/** What a row whose record the shop already holds is told, as the desktop answers it. */
type HeldRecord = Omit<HeldRecordRow, 'sourceRow'>;

/** The clients and pets of the shop before a file, and the clients its earlier rows added with their rows. */
interface RecordsOfRun {
  clientsBefore: ReadonlySet<string>;
  petsBefore: ReadonlySet<string>;
  addedBy: Map<string, number>;
}

/**
 * As on the desktop: the sentence naming the client a clients row's person
 * already is (the same customer ID; or the same name with a phone or the
 * e-mail), in the shop before the file or added by an earlier row of it.
 */
function heldClient(store: DemoStore, cells: Cells, run: RecordsOfRun): HeldRecord | undefined {
  const externalId = optionalText(cells['client.external_id']);
  const holder = externalId === undefined ? undefined : store.clientExternalIds.get(externalId);
  if (holder !== undefined && run.clientsBefore.has(holder))
    return { message: `The shop already holds this client: ${clientFullName(store.client(holder))}, with customer ID “${externalId}”.` };
  const nameKey = clientNameKey(cells['client.first_name'], cells['client.last_name'], cells['client.preferred_name']);
  if (nameKey === '') return undefined;
  const phones = ['client.primary_phone', 'client.alternate_phone', 'client.third_phone']
    .map((field) => nationalDigits(cells[field] ?? ''))
    .filter((digits) => digits !== '');
  const email = optionalText(cells['client.email'])?.toLowerCase();
  // A client carrying a customer ID other than the row's is another person of that name.
  const otherId = (client: Client) =>
    externalId !== undefined && externalIdsOf(store.clientExternalIds, client.id).some((id) => id !== externalId);
  const namesakes = [...store.clients.values()].filter(
    (client) => clientNameKey(client.firstName, client.lastName, client.preferredName) === nameKey && !otherId(client),
  );
  const samePhone = (client: Client) =>
    [client.primaryPhone, client.alternatePhone ?? ''].some((phone) => phone !== '' && phones.includes(nationalDigits(phone)));
  const sameEmail = (client: Client) => email !== undefined && client.email?.toLowerCase() === email;
  const inShop = namesakes.filter((client) => run.clientsBefore.has(client.id));
  const held = (client: Client | undefined, what: string): HeldRecord | undefined => {
    if (client === undefined) return undefined;
    const name = clientFullName(client);
    const row = run.addedBy.get(client.id);
    return row === undefined
      ? { message: `The shop already holds this client: ${name}, with the same name and ${what}.` }
      : { message: `Row ${row} of this file is the same client: ${name}, with the same name and ${what}.`, sameAsRow: row };
  };
  const earlier = namesakes.filter((client) => run.addedBy.has(client.id));
  return (
    held(inShop.find(samePhone), 'phone') ??
    held(inShop.find(sameEmail), 'e-mail') ??
    held(earlier.find(samePhone), 'phone') ??
    held(earlier.find(sameEmail), 'e-mail')
  );
}

/**
 * As on the desktop: the sentence naming the pet a pets row's already is (a
 * pet of the owner the row links to with the row's pet ID, or one of its name,
 * active or not), in the shop before the file.
 */
function heldPet(store: DemoStore, cells: Cells, run: RecordsOfRun): HeldRecord | undefined {
  const name = optionalText(cells['pet.name']);
  if (name === undefined) return undefined;
  let owner: Client;
  try {
    owner = importOwner(store, cells).client;
  } catch {
    return undefined; // the row's own import refuses it
  }
  // As on the desktop: the breed (else the species) and the pet ID tell two pets of one name apart.
  const said = (pet: Pet, how: string) => {
    const petId = externalIdsOf(store.petExternalIds, pet.id).at(-1);
    const kind = pet.breed || pet.species;
    const told = petId === undefined ? kind : `${kind}, pet ID “${petId}”`;
    return { message: `The shop already holds this pet: ${pet.name} (${told}) of ${clientFullName(owner)}, ${how}.` };
  };
  const pets = [...store.pets.values()].filter((pet) => pet.clientId === owner.id && run.petsBefore.has(pet.id));
  const externalId = optionalText(cells['pet.external_id']);
  const idHolder = externalId === undefined ? undefined : pets.find((pet) => store.petExternalIds.get(externalId) === pet.id);
  if (idHolder !== undefined) return said(idHolder, `with pet ID “${externalId}”`);
  // A pet carrying a pet ID other than the row's is another pet of that name.
  const otherId = (pet: Pet) => externalId !== undefined && externalIdsOf(store.petExternalIds, pet.id).length > 0;
  const namesake = pets.find((pet) => nameKey(pet.name) === nameKey(name) && !otherId(pet));
  return namesake === undefined ? undefined : said(namesake, 'with the same name and owner');
}

/** What a row of an import type may make that the shop already holds: the sentence naming it. */
const heldRecordFinders: Partial<Record<ImportType, (store: DemoStore, cells: Cells, run: RecordsOfRun) => HeldRecord | undefined>> = {
  clients: heldClient,
  pets: heldPet,
};

const rowImporters: Record<Exclude<ImportType, 'clients'>, (store: DemoStore, cells: Cells) => RowWarnings | void> = {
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

/** "1 record", "2 records". */
function countedRecords(count: number): string {
  return `${count} record${count === 1 ? '' : 's'}`;
}

type ImportRowOfRequest = ImportRequest['rows'][number];
const existingRecordsChoices: readonly ExistingRecords[] = ['skip', 'add'];

/** One row through its importer, its warnings as the desktop lists them; a client it adds is noted for the rows after it. */
function importRow(store: DemoStore, type: ImportType, row: ImportRowOfRequest, records: RecordsOfRun): ImportRowIssue[] {
  checkImportCells(row.values);
  if (type === 'clients') {
    records.addedBy.set(importClient(store, row.values), row.sourceRow);
    return [];
  }
  const warnings = rowImporters[type](store, row.values) ?? [];
  return warnings.map((message) => ({ sourceRow: row.sourceRow, severity: 'warning', code: 'row_warning', message }));
}

/** What became of the rows of a run, as the desktop answers it. */
interface RowOutcomes {
  imported: number;
  skipped: number;
  warnings: ImportRowIssue[];
  heldRecords: HeldRecordRow[];
}

/**
 * The rows of a request in file order: each row whose record the shop already
 * holds is said, and skipped when the request skips them; every other
 * row goes through `attempt` (its warnings, or undefined when it was refused).
 */
function importRows(
  store: DemoStore,
  type: ImportType,
  request: ImportRequest,
  attempt: (row: ImportRowOfRequest, write: () => ImportRowIssue[]) => ImportRowIssue[] | undefined,
): RowOutcomes {
  const existingRecords = request.existingRecords ?? 'skip';
  if (!existingRecordsChoices.includes(existingRecords))
    throw invalid('Choose whether to skip or add the records the shop already holds.');
  const records: RecordsOfRun = {
    clientsBefore: new Set(store.clients.keys()),
    petsBefore: new Set(store.pets.keys()),
    addedBy: new Map(),
  };
  const heldRowsToAdd = new Set(request.heldRowsToAdd ?? []);
  const outcomes: RowOutcomes = { imported: 0, skipped: 0, warnings: [], heldRecords: [] };
  for (const row of request.rows) {
    const held = heldRecordFinders[type]?.(store, row.values, records);
    if (held !== undefined) {
      outcomes.heldRecords.push({ sourceRow: row.sourceRow, ...held });
      if (existingRecords === 'skip' && !heldRowsToAdd.has(row.sourceRow)) {
        outcomes.skipped += 1;
        continue;
      }
    }
    const warnings = attempt(row, () => importRow(store, type, row, records));
    if (warnings === undefined) continue;
    outcomes.imported += 1;
    outcomes.warnings.push(...warnings);
  }
  return outcomes;
}

/** " Skipped 2 clients the shop already holds." after a run's sentence, or nothing. */
function skippedSentence(type: ImportType, skipped: number, skippedWord: string): string {
  const [one, several] = recordWordsOf(type);
  return skipped === 0 ? '' : ` ${skippedWord} ${skipped} ${skipped === 1 ? one : several} the shop already holds.`;
}

function failureSentence(failure: unknown): string {
  return failure instanceof RepositoryError ? failure.message : 'The row could not be saved.';
}

function previousImport(store: DemoStore, request: ImportRequest): PreviousImport | null {
  const sha = request.sourceSha256.toLowerCase();
  const runs = [...store.importRuns.values()].filter(
    (run) => run.status === 'completed' && run.sourceSha256 === sha && run.importType === request.entityType,
  );
  const latest = runs[runs.length - 1];
  if (latest?.completedAt == null) return null;
  return {
    completedAt: latest.completedAt,
    importedRowCount: latest.importedRowCount,
    sourceFilename: latest.sourceFilename,
  };
}

/** As on the desktop: every row tried on its own, each refusal listed, nothing kept. */
function dryRun(store: DemoStore, type: ImportType, request: ImportRequest): ImportResult {
  const previous = previousImport(store, request);
  return store.rehearsal(() => {
    const errors: ImportRowIssue[] = [];
    const { imported, skipped, warnings, heldRecords } = importRows(store, type, request, (row, write) => {
      try {
        return store.transaction(write);
      } catch (failure) {
        errors.push({ sourceRow: row.sourceRow, severity: 'error', code: 'row_failed', message: failureSentence(failure) });
        return undefined;
      }
    });
    const refused = errors.length === 0 ? '' : ` and ${countedRecords(errors.length)} would be refused`;
    return {
      committed: false,
      dryRun: true,
      runPublicId: null,
      imported,
      rejected: errors.length,
      ignored: skipped,
      warnings,
      errors,
      heldRecords,
      message: `${countedRecords(imported)} would be imported${refused}.${skippedSentence(type, skipped, 'Would skip')}`,
      previousImport: previous,
    };
  });
}

function executeImport(store: DemoStore, request: ImportRequest): ImportResult {
  const rows = request.rows ?? [];
  if (rows.length === 0) throw invalid('There are no rows to import.');
  const type = requireOneOf(request.entityType, importTypes, 'Import type');
  if (request.dryRun === true) return dryRun(store, type, request);
  const previous = previousImport(store, request);
  return store.transaction(() => {
    const { imported, skipped, warnings, heldRecords } = importRows(store, type, request, (row, write) => {
      try {
        return write();
      } catch (failure) {
        // As on the desktop: the first failing row rejects the whole call,
        // names itself, and the transaction puts every record back.
        throw conflict(`${rolledBackSentence} Row ${row.sourceRow}: ${failureSentence(failure)}`);
      }
    });
    const message = `Imported ${countedRecords(imported)} safely.${skippedSentence(type, skipped, 'Skipped')}`;
    store.audit('import.completed', 'import_run', 'import', message);
    const runPublicId = store.newId('import');
    store.importRuns.set(runPublicId, {
      importType: type,
      sourceFilename: request.sourceFileName.trim(),
      sourceSha256: request.sourceSha256.toLowerCase(),
      importedRowCount: imported,
      completedAt: store.now(),
      status: 'completed',
      backupCreatedAt: null,
    });
    return {
      committed: true,
      dryRun: false,
      runPublicId,
      imported,
      rejected: 0,
      ignored: skipped,
      warnings,
      errors: [],
      heldRecords,
      message,
      previousImport: previous,
    };
  });
}

function lastImport(store: DemoStore): LastImport | null {
  const runs = [...store.importRuns.values()];
  const latest = runs[runs.length - 1];
  if (latest === undefined) return null;
  const { sourceSha256: _fingerprint, ...run } = latest;
  return run;
}

export function dataExchangeOperations({
  read,
  write,
}: DemoRunner): DemoOperations<'exportRecords' | 'executeImport' | 'getLastImport' | 'dismissUnstartedImport'> {
  return {
    exportRecords: (kind) => read((store) => exportRecords(store, kind)),
    executeImport: (request) => write((store) => executeImport(store, request)),
    getLastImport: () => read(lastImport),
    // The demo shop lives and dies with the page, so no import of it is ever
    // left waiting on a backup across a closed window: there is nothing to dismiss.
    dismissUnstartedImport: () => read(() => null),
  };
}
