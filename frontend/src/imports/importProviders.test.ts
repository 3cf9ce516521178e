import { afterEach, describe, expect, it, vi } from 'vitest';
import type { TolvaneRepository } from '../repository/RepositoryClient';
import { RepositoryError } from '../repository/RepositoryError';
import type { ImportRequest, ImportResult } from '../repository/records';
import { matchColumns } from './columnMatching';
import { parseCsv } from './csvParser';
import { buildPreview } from './importPreview';
import { desktopImportProvider, noFingerprintSentence, type ImportRequestOfWizard } from './importProviders';

const document = parseCsv('First,Last,Phone,Taxed\nAda,Byrne,541-555-0100,x\nCy,Dunn,541-555-0101,y\n');
const request: ImportRequestOfWizard = {
  entity: 'clients',
  sourceFileName: 'clients.csv',
  document,
  mappings: [
    { sourceColumn: 'First', targetField: 'client.first_name', confidence: 1 },
    { sourceColumn: 'Last', targetField: 'client.last_name', confidence: 0.96 },
    { sourceColumn: 'Phone', targetField: 'client.primary_phone', confidence: 0 },
    { sourceColumn: 'Taxed', targetField: null, confidence: 0 },
  ],
  records: [
    { 'client.first_name': 'Ada', 'client.last_name': 'Byrne', 'client.primary_phone': '541-555-0100' },
    { 'client.first_name': 'Cy', 'client.last_name': 'Dunn', 'client.primary_phone': '541-555-0101' },
  ],
  existingRecords: 'skip',
  heldRowsToAdd: [],
  backupId: '12',
  transactionMode: 'all-or-nothing',
};

function repositoryAnswering(answer: () => Promise<ImportResult>) {
  const executeImport = vi.fn((_request: ImportRequest) => answer());
  return { repository: { executeImport } as unknown as TolvaneRepository, executeImport };
}

const committed = (imported: number): ImportResult => ({
  committed: true,
  dryRun: false,
  runPublicId: 'run-1',
  imported,
  rejected: 0,
  ignored: 0,
  warnings: [],
  errors: [],
  heldRecords: [],
  message: `Imported ${imported} records safely.`,
  previousImport: null,
});

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('the desktop import provider', () => {
  it('sends the fingerprint, the columns and the backup id, and marks every row imported on a whole commit', async () => {
    const { repository, executeImport } = repositoryAnswering(async () => committed(2));
    const execution = await desktopImportProvider(repository).executeImport(request);
    const sent = executeImport.mock.calls[0]?.[0];
    // SHA-256 of "First,Last,Phone,Taxed\nAda,Byrne,541-555-0100,x,Cy,Dunn,541-555-0101,y".
    const bytes = new TextEncoder().encode('First,Last,Phone,Taxed\nAda,Byrne,541-555-0100,x,Cy,Dunn,541-555-0101,y');
    const digest = Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', bytes)), (byte) =>
      byte.toString(16).padStart(2, '0'),
    ).join('');
    expect(sent).toMatchObject({ entityType: 'clients', sourceFileName: 'clients.csv', sourceSha256: digest, backupHistoryId: 12 });
    expect(sent?.columns).toEqual([
      { sourceColumn: 'First', targetField: 'client.first_name', confidenceBasisPoints: 10000, confirmed: true },
      { sourceColumn: 'Last', targetField: 'client.last_name', confidenceBasisPoints: 9600, confirmed: true },
      { sourceColumn: 'Phone', targetField: 'client.primary_phone', confidenceBasisPoints: 0, confirmed: true },
      { sourceColumn: 'Taxed', confidenceBasisPoints: 0, confirmed: true },
    ]);
    expect(sent?.rows.map((row) => row.sourceRow)).toEqual([2, 3]);
    expect(execution).toMatchObject({ importId: 'run-1', committed: true, messages: ['Imported 2 records safely.'] });
    expect(execution.rowOutcomes.map((outcome) => [outcome.sourceRow, outcome.status])).toEqual([
      [2, 'imported'],
      [3, 'imported'],
    ]);
  });

  it('dry-runs the very request the import sends, without a backup and without the rows the page refused', async () => {
    const failing = { sourceRow: 3, severity: 'error' as const, code: 'row_failed', message: 'Cy cannot be matched.' };
    const previousImport = { completedAt: '2025-03-10T14:05:00Z', importedRowCount: 2, sourceFilename: 'clients.csv' };
    const { repository, executeImport } = repositoryAnswering(async () => ({
      ...committed(1),
      committed: false,
      dryRun: true,
      runPublicId: null,
      errors: [failing],
      warnings: [{ sourceRow: 2, severity: 'warning', code: 'row_warning', message: 'Ada’s sex is not known.' }],
      previousImport,
    }));
    const provider = desktopImportProvider(repository);
    const check = await provider.checkImport({ ...request, refusedRows: new Set() });
    expect(check).toEqual({
      errors: [{ row: 3, field: null, severity: 'error', message: 'Cy cannot be matched.' }],
      warnings: [{ row: 2, field: null, severity: 'warning', message: 'Ada’s sex is not known.' }],
      heldRecords: [],
      skipped: 0,
      previousImport,
    });
    await provider.checkImport({ ...request, refusedRows: new Set([2]) });
    await provider.executeImport(request);
    const [dry, dryWithoutRow2, real] = executeImport.mock.calls.map(([sent]) => sent);
    const { backupHistoryId, ...realWithoutBackup } = real!;
    expect(backupHistoryId).toBe(12);
    expect(dry).toEqual({ ...realWithoutBackup, dryRun: true });
    expect(dryWithoutRow2?.rows.map((row) => row.sourceRow)).toEqual([3]);
  });

  it('says on each row what became of that row, not the run’s sentence', async () => {
    const held = 'The shop already holds this client: Ada Byrne, with the same name and phone.';
    const warning = 'Cy’s extension 4 is kept in the client’s notes.';
    const answer = (ignored: number): ImportResult => ({
      ...committed(2 - ignored),
      ignored,
      warnings: [{ sourceRow: 3, severity: 'warning', code: 'row_warning', message: warning }],
      heldRecords: [{ sourceRow: 2, message: held }],
    });
    const outcomes = async (existingRecords: 'skip' | 'add') => {
      const { repository, executeImport } = repositoryAnswering(async () => answer(existingRecords === 'skip' ? 1 : 0));
      const { rowOutcomes } = await desktopImportProvider(repository).executeImport({ ...request, existingRecords });
      expect(executeImport.mock.calls[0]?.[0]).toMatchObject({ existingRecords });
      return rowOutcomes.map(({ sourceRow, status, message }) => [sourceRow, status, message]);
    };
    expect(await outcomes('skip')).toEqual([
      [2, 'skipped', held],
      [3, 'imported', `New client added. ${warning}`],
    ]);
    expect(await outcomes('add')).toEqual([
      [2, 'imported', `New client added. ${held}`],
      [3, 'imported', `New client added. ${warning}`],
    ]);
  });

  it('marks no row imported when the answer does not account for every row', async () => {
    const { repository } = repositoryAnswering(async () => committed(1));
    expect((await desktopImportProvider(repository).executeImport(request)).rowOutcomes).toEqual([]);
  });

  it('passes a rejection on with the repository’s sentence', async () => {
    const sentence = 'A verified pre-import backup is required before Tolvane writes imported records.';
    const { repository } = repositoryAnswering(async () => {
      throw new RepositoryError(sentence);
    });
    await expect(desktopImportProvider(repository).executeImport(request)).rejects.toThrow(sentence);
  });

  it('names the file to the pre-import backup, so an import the window’s closing stops is told later', async () => {
    const invoke = vi.fn(async () => ({
      path: '/data/backups/pre.tolvane-backup',
      archive_sha256: 'f'.repeat(64),
      archive_size_bytes: 4096,
      history_id: 12,
      manifest: {
        format: 'tolvane-backup',
        format_version: 1,
        archive_id: 'arch-1',
        created_at_unix_ms: 1741165200000,
        application_version: '0.1.0',
        schema_version: 14,
        sqlite_application_id: 1414485580,
        database_filename: 'tolvane.sqlite3',
        attachment_layout_version: 1,
        kind: 'pre_import',
        files: [],
      },
    }));
    vi.stubGlobal('window', { __TOLVANE_BRIDGE__: { invoke } });
    const { repository } = repositoryAnswering(async () => committed(2));
    const backup = await desktopImportProvider(repository).createBackup({
      reason: 'pre-import',
      entity: 'clients',
      sourceFileName: 'clients.csv',
      sourceRowCount: 2,
    });
    expect(backup.backupId).toBe('12');
    expect(invoke).toHaveBeenCalledWith('create_backup', { kind: 'pre_import', sourceFilename: 'clients.csv' });
  });

  it('refuses before any backup when this computer has no SHA-256', async () => {
    vi.stubGlobal('crypto', { randomUUID: () => 'x' });
    const bridge = vi.fn();
    vi.stubGlobal('__TOLVANE_BRIDGE__', { invoke: bridge });
    const { repository, executeImport } = repositoryAnswering(async () => committed(2));
    const provider = desktopImportProvider(repository);
    await expect(
      provider.createBackup({ reason: 'pre-import', entity: 'clients', sourceFileName: 'clients.csv', sourceRowCount: 2 }),
    ).rejects.toThrow(noFingerprintSentence);
    await expect(provider.executeImport(request)).rejects.toThrow(noFingerprintSentence);
    expect(bridge).not.toHaveBeenCalled();
    expect(executeImport).not.toHaveBeenCalled();
  });
});

describe('an appointments export of this program read back', () => {
  // Written by the export: the visit's UTC date and time, and its price in cents.
  const exported = parseCsv(
    '"date","time","owner_first_name","owner_last_name","owner_phone","pet_name","groomer","services","status","source","expected_price","notes","created_at"\n' +
      '"2027-03-10","15:30","","","(541) 555-0100","Biscuit","Maya","Bath & Brush","scheduled","phone","4500","","2027-03-01T17:00:00Z"\n',
  );

  afterEach(() => {
    vi.unstubAllEnvs();
  });

  it('sends the visit at the same UTC instant and the price in dollars, whatever this computer’s clock', async () => {
    vi.stubEnv('TZ', 'America/Chicago');
    const mappings = matchColumns('appointments', exported.headers);
    const preview = buildPreview('appointments', exported, mappings);
    expect(preview.issues).toEqual([]);
    const { repository, executeImport } = repositoryAnswering(async () => committed(1));
    await desktopImportProvider(repository).executeImport({
      ...request,
      entity: 'appointments',
      document: exported,
      mappings,
      records: preview.records,
    });
    expect(executeImport.mock.calls[0]?.[0].rows[0]?.values).toMatchObject({
      'appointment.date': '2027-03-10',
      'appointment.time': '15:30',
      'appointment.price': '45.00',
      'pet.name': 'Biscuit',
      'owner.phone': '(541) 555-0100',
    });
  });

  it('checks its prices as whole cents', () => {
    const document = { headers: exported.headers, rows: [exported.rows[0]!.map((cell) => (cell === '4500' ? '45.00' : cell))] };
    const issues = buildPreview('appointments', document, matchColumns('appointments', document.headers)).issues;
    expect(issues.map(({ field, severity, message }) => [field, severity, message])).toEqual([
      ['appointment.price', 'error', '“45.00” is not a whole number of cents.'],
    ]);
  });
});

describe('a grooming history export of this program read back', () => {
  // Written by the export: the record's price in cents, and the visit it belongs to.
  const exported = parseCsv(
    '"date","owner_first_name","owner_last_name","owner_phone","pet_name","groomer","services","haircut_style","blade",' +
      '"guard","shampoo","coat_condition","behavior","grooming_notes","price","appointment_id"\n' +
      '"2027-03-10","","","(541) 555-0100","Biscuit","Maya","Bath & Brush, Nail Trim","Teddy","#10","","","","Calm","",' +
      '"4500","0123456789abcdef0123456789abcdef"\n',
  );

  it('sends its price in dollars ($45, not $4,500) and names the visit by the export’s own identifier', async () => {
    const mappings = matchColumns('grooming_history', exported.headers);
    const preview = buildPreview('grooming_history', exported, mappings);
    expect(preview.issues).toEqual([]);
    const { repository, executeImport } = repositoryAnswering(async () => committed(1));
    await desktopImportProvider(repository).executeImport({
      ...request,
      entity: 'grooming_history',
      document: exported,
      mappings,
      records: preview.records,
    });
    expect(executeImport.mock.calls[0]?.[0].rows[0]?.values).toMatchObject({
      'groom.price': '45.00',
      'groom.external_id': '0123456789abcdef0123456789abcdef',
      'groom.behavior': 'Calm',
    });
  });
});
