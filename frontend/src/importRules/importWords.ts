// The sentences the wizard says about imports: what the last one brought (or
// that it never ran), that the chosen file was imported before, and what an
// import did with one row.
import type { LastImport, PreviousImport } from '../repository/records';
import { countOf } from '../helpers/countText';
import { localMomentText } from './importFormatting';
import { importTypes, type ImportType } from './importTypes';
import { isUnstartedImport, unstartedImportSentence } from './unstartedImport';

// One record of each type, as "1 client imported" says it.
const oneRecord: Record<ImportType, string> = {
  clients: 'client',
  pets: 'pet',
  services: 'service',
  staff: 'staff',
  appointments: 'appointment',
  grooming_history: 'grooming history',
};

// The records an import of each type brings, one and several.
const recordWords: Record<ImportType, readonly [string, string]> = {
  clients: ['client', 'clients'],
  pets: ['pet', 'pets'],
  services: ['service', 'services'],
  staff: ['staff member', 'staff members'],
  appointments: ['appointment', 'appointments'],
  grooming_history: ['grooming record', 'grooming records'],
};

/** The words for one record of a type and for several: ['client', 'clients']. */
export function recordWordsOf(type: ImportType): readonly [string, string] {
  return recordWords[type];
}

/** "2 clients the shop already holds are skipped.", "1 appointment the shop already holds is skipped." */
export function heldSkippedSentence(type: ImportType, count: number): string {
  const [one, several] = recordWords[type];
  return `${countOf(count, `${one} the shop already holds is`, `${several} the shop already holds are`)} skipped.`;
}

/** "1 client", "3 clients", "2 grooming records", "1 staff member". */
export function recordsOfType(type: ImportType, count: number): string {
  const [one, several] = recordWords[type];
  return countOf(count, one, several);
}

/** "New client added.", "New grooming record added.": what an import did with a row it wrote. */
export function addedRecordSentence(type: ImportType): string {
  return `New ${recordWords[type][0]} added.`;
}

const isImportType = (text: string): text is ImportType => (importTypes as readonly string[]).includes(text);

/** "Last import: 3 client records from customers.csv on 3/5/2026, 9:30 AM.", or that it was not run. */
export function lastImportSentence(run: LastImport): string {
  if (isUnstartedImport(run)) return unstartedImportSentence(run);
  const records = isImportType(run.importType)
    ? countOf(run.importedRowCount, `${oneRecord[run.importType]} record`)
    : countOf(run.importedRowCount, 'record');
  const status = run.status === 'completed' ? '' : ` It ended as “${run.status}”.`;
  const when = run.completedAt === null ? '' : ` on ${localMomentText(run.completedAt)}`;
  return `Last import: ${records} from ${run.sourceFilename}${when}.${status}`;
}

export function previousImportSentence(previous: PreviousImport): string {
  return (
    `This file was imported on ${localMomentText(previous.completedAt)}: ` +
    `${countOf(previous.importedRowCount, 'record')}. Importing it again adds them again.`
  );
}
