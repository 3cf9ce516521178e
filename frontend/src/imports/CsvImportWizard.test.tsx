// @vitest-environment jsdom
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { TolvaneProvider } from '../repository/TolvaneProvider';
import { testRepository } from '../test/demoRepository';
import { CsvImportWizard, type CsvImportWizardProps } from './CsvImportWizard';
import type { BackupActivity } from '../runtime/backupRecords';
import type { BackupStatus, CheckImport, CreateBackup, ExecuteImport, ImportCheck } from './importProviders';
import type { ImportReport } from './importReport';
import { SentenceError } from '../helpers/failureSentence';

const csv = 'Service,Price,Taxable\nBath,$45,yes\nNail trim,$15,no\n';
const backupRecord = { backupId: '5', archiveName: 'pre.tolvane-backup', createdAt: '2025-03-12T15:30:00.000Z' };
const nothingFound: ImportCheck = { errors: [], warnings: [], heldRecords: [], skipped: 0, previousImport: null };

const importingEveryRow = () =>
  vi.fn<ExecuteImport>(async ({ records }) => ({
    importId: `run-${records.length}`,
    committed: true,
    completedAt: '2025-03-12T15:31:00.000Z',
    rowOutcomes: records.map((_, index) => ({ sourceRow: index + 2, status: 'imported' as const, message: 'ok' })),
    messages: [],
  }));

/** The wizard over a demo repository; without `checkImport` the dry run is that repository's own. */
/**
 * The clients wizard on the demo repository's own dry run and import, with
 * two of the shop's clients and the CSV row that names each of them.
 */
async function renderClientsWizardOnTheDemoShop() {
  const { repository } = testRepository();
  render(
    <TolvaneProvider repository={repository}>
      <CsvImportWizard initialEntity="clients" onCreateBackup={vi.fn<CreateBackup>(async () => backupRecord)} />
    </TolvaneProvider>,
  );
  const [ada, bo] = (await repository.searchClients('', { pageSize: 2 })).items;
  const row = (client: typeof ada) => `${client!.firstName},${client!.lastName},${client!.primaryPhone}`;
  return { repository, ada, bo, row };
}

function renderWizard(props: Partial<CsvImportWizardProps>, checkImport: CheckImport | null = async () => nothingFound) {
  const { repository } = testRepository();
  render(
    <TolvaneProvider repository={repository}>
      <CsvImportWizard
        initialEntity="services"
        {...(checkImport === null ? {} : { onCheckImport: vi.fn<CheckImport>(checkImport) })}
        onCreateBackup={vi.fn<CreateBackup>(async () => backupRecord)}
        onExecuteImport={importingEveryRow()}
        {...props}
      />
    </TolvaneProvider>,
  );
  return repository;
}

async function enabled(name: string) {
  const button = await screen.findByRole('button', { name });
  await waitFor(() => expect(button).toHaveProperty('disabled', false));
  return button;
}

/** Chooses the file and takes it to the validation step. */
async function validate(text = csv, name = 'services.csv') {
  fireEvent.change(screen.getByLabelText('Choose CSV file'), { target: { files: [new File([text], name, { type: 'text/csv' })] } });
  await screen.findByText(name);
  fireEvent.click(await enabled('Map CSV columns'));
  fireEvent.click(screen.getByRole('button', { name: 'Validate records' }));
}

async function review() {
  fireEvent.click(await enabled('Review import'));
  fireEvent.click(screen.getByRole('checkbox', { name: /I confirm the record type/ }));
}

describe('CsvImportWizard', () => {
  it('stays on review with the backup’s failure, imports nothing, and runs again from Retry safely', async () => {
    const onCreateBackup = vi
      .fn<CreateBackup>()
      .mockRejectedValueOnce(new SentenceError('Another backup or restore is already running. Please wait and try again.'))
      .mockResolvedValueOnce(backupRecord);
    const onExecuteImport = importingEveryRow();
    renderWizard({ onCreateBackup, onExecuteImport });
    expect(screen.queryByText('Demo adapters · no data persisted')).toBeNull();
    await validate();
    await review();
    fireEvent.click(screen.getByRole('button', { name: 'Create backup & import 2 rows' }));

    await screen.findByText('The import did not start or complete');
    screen.getByText('Another backup or restore is already running. Please wait and try again.');
    expect(onExecuteImport).not.toHaveBeenCalled();

    fireEvent.click(screen.getByRole('button', { name: 'Retry safely' }));
    await screen.findByRole('heading', { name: 'Import transaction complete' });
    expect(onExecuteImport.mock.calls[0]?.[0]).toMatchObject({ backupId: '5', transactionMode: 'all-or-nothing' });
    screen.getByText('2 services imported from services.csv.');
  });

  it('shows every row the dry run refuses, with its row and reason, and never reaches the backup', async () => {
    const onCheckImport = vi.fn<CheckImport>(async () => ({
      errors: [
        { row: 4, field: null, severity: 'error', message: 'A service named “Bath” already exists.' },
        { row: 2, field: null, severity: 'error', message: 'Row two cannot be written.' },
      ],
      warnings: [],
      heldRecords: [],
      skipped: 0,
      previousImport: null,
    }));
    const onCreateBackup = vi.fn<CreateBackup>(async () => backupRecord);
    renderWizard({ onCheckImport, onCreateBackup });
    // Row 3's price fails the page's own check, so the dry run is not sent it.
    await validate('Service,Price\nBath,$45\nTrim,abc\nBath,$50\n');
    await screen.findByText('Import blocked: 3 source rows have errors');
    const sent = onCheckImport.mock.calls[0]?.[0];
    expect(sent?.records).toHaveLength(3);
    expect([...(sent?.refusedRows ?? [])]).toEqual([3]);
    const issues = screen.getAllByRole('listitem').filter((item) => item.textContent?.includes('CSV row'));
    expect(issues.map((item) => within(item).getByText(/^CSV row/).textContent)).toEqual(['CSV row 2', 'CSV row 3', 'CSV row 4']);
    screen.getByText('A service named “Bath” already exists.');
    expect(screen.getByRole('button', { name: 'Review import' })).toHaveProperty('disabled', true);
    expect(onCreateBackup).not.toHaveBeenCalled();
  });

  it('lists the warnings of the repository’s dry run at validation, lets their rows through and keeps them in the report', async () => {
    const onDownloadReport = vi.fn(async (_report: ImportReport) => 'report.json');
    const repository = renderWizard({ initialEntity: 'pets', onDownloadReport }, null);
    const { primaryPhone } = (await repository.searchClients('', { pageSize: 1 })).items[0]!;
    await validate(`Pet Name,Owner Phone,Breed,Sex\nRex,${primaryPhone},Beagle,Hermaphrodite\nFig,${primaryPhone},Pug,F\n`, 'pets.csv');
    await screen.findByText('All 2 source rows can be imported');
    screen.getByText('1 non-blocking warning will be included in the report.');
    const issue = screen.getAllByRole('listitem').find((item) => item.textContent?.includes('CSV row 2'));
    within(issue!).getByText('“Hermaphrodite” is not a sex Tolvane knows; the pet is saved with sex Unknown.');
    await review();
    fireEvent.click(screen.getByRole('button', { name: 'Create backup & import 2 rows' }));
    fireEvent.click(await screen.findByRole('button', { name: 'Download import report (.json)' }));
    await waitFor(() => expect(onDownloadReport).toHaveBeenCalled());
    expect(onDownloadReport.mock.calls[0]?.[0].validationIssues).toEqual([
      { row: 2, field: null, severity: 'warning', message: '“Hermaphrodite” is not a sex Tolvane knows; the pet is saved with sex Unknown.' },
    ]);
  });

  it('names the clients the shop already holds at validation, and skips or adds them as chosen, the results saying so per row', async () => {
    // The demo repository's own dry run and the demo provider's import, which says of each row what that dry run says.
    const { repository, ada, bo, row } = await renderClientsWizardOnTheDemoShop();
    await validate(`First Name,Last Name,Phone\n${row(ada)}\nNew,Person,541-555-3199\n${row(bo)}\n`, 'clients.csv');
    await screen.findByText('1 source row can be imported');
    screen.getByText('2 clients the shop already holds are skipped.');
    const held = screen.getByRole('region', { name: '2 rows name clients the shop already holds' });
    const said = (client: typeof ada) => `The shop already holds this client: ${client!.firstName} ${client!.lastName}, with the same name and phone.`;
    within(held).getByText(said(ada));
    within(held).getByText(said(bo));
    within(held).getByRole('group', { name: 'What should the import do with these rows?' });
    expect(within(held).getByRole('radio', { name: 'Skip these rows' })).toHaveProperty('checked', true);

    fireEvent.click(within(held).getByRole('radio', { name: 'Add them as new clients' }));
    await screen.findByText('All 3 source rows can be imported');
    fireEvent.click(within(held).getByRole('radio', { name: 'Skip these rows' }));
    await screen.findByText('1 source row can be imported');
    await review();
    fireEvent.click(screen.getByRole('button', { name: 'Create backup & import 1 row' }));
    await screen.findByText('1 client imported from clients.csv.');
    const outcomes = screen.getByRole('table', { name: 'Source row import outcomes' });
    expect(
      within(outcomes)
        .getAllByRole('row')
        .slice(1)
        .map((line) => within(line).getAllByRole('cell').slice(0, 2).map((cell) => cell.textContent)),
    ).toEqual([
      ['Skipped', said(ada)],
      ['Imported', 'New client added.'],
      ['Skipped', said(bo)],
    ]);
    expect((await repository.searchClients('New Person', { pageSize: 5 })).items).toHaveLength(0);
  });

  it('adds a held row chosen on its own while the others are skipped, tells a copy of an earlier row apart, and reviews the skipped rows apart', async () => {
    const { ada, bo, row } = await renderClientsWizardOnTheDemoShop();
    // Row 3 is a newcomer of a name and phone the shop holds; row 5 repeats row 4.
    await validate(`First Name,Last Name,Phone\n${row(ada)}\n${row(bo)}\nNew,Person,541-555-3199\nNew,Person,541-555-3199\n`, 'clients.csv');
    await screen.findByText('1 source row can be imported');
    const held = screen.getByRole('region', {
      name: '2 rows name clients the shop already holds; 1 row is the same as an earlier row of this file',
    });
    within(held).getByText('ALREADY IN THE SHOP OR THIS FILE');
    within(held).getByText('Row 4 of this file is the same client: New Person, with the same name and phone.');
    const addBo = within(held).getByRole('checkbox', { name: 'Add CSV row 3 as a new client' });
    expect(addBo).toHaveProperty('checked', false);
    fireEvent.click(addBo);
    await screen.findByText('2 source rows can be imported');
    screen.getByText('2 clients the shop already holds are skipped.');
    // Adding them all checks every row's own box and holds it there.
    fireEvent.click(within(held).getByRole('radio', { name: 'Add them as new clients' }));
    await screen.findByText('All 4 source rows can be imported');
    const addAda = within(held).getByRole<HTMLInputElement>('checkbox', { name: 'Add CSV row 2 as a new client' });
    expect([addAda.checked, addAda.disabled]).toEqual([true, true]);
    fireEvent.click(within(held).getByRole('radio', { name: 'Skip these rows' }));
    await screen.findByText('2 source rows can be imported');
    expect(addAda).toHaveProperty('checked', false);

    await review();
    screen.getByText('Skipped as already held, not imported: CSV rows 2 and 5.');
    const received = screen.getByRole('group', { name: 'Records as they will be imported into Tolvane' });
    expect(
      within(received)
        .getAllByRole('row')
        .slice(1)
        .map((line) => within(line).getAllByRole('rowheader')[0]?.textContent ?? within(line).getAllByRole('cell')[0]?.textContent),
    ).toEqual(['3', '4']);
    fireEvent.click(screen.getByRole('button', { name: 'Create backup & import 2 rows' }));
    await screen.findByText('2 clients imported from clients.csv.');
    const outcomes = screen.getByRole('table', { name: 'Source row import outcomes' });
    expect(
      within(outcomes)
        .getAllByRole('row')
        .slice(1)
        .map((line) => within(line).getAllByRole('cell')[0]?.textContent),
    ).toEqual(['Skipped', 'Imported', 'Imported', 'Skipped']);
  });

  it('names the appointments the shop already holds in the words of the file’s records, and sends the choice with the check', async () => {
    const held = { sourceRow: 2, message: 'The shop already holds this appointment: Rex (Ada Moss), at the same date and time.' };
    const onCheckImport = vi.fn<CheckImport>(async ({ existingRecords }) => ({
      ...nothingFound,
      heldRecords: [held],
      skipped: existingRecords === 'skip' ? 1 : 0,
    }));
    renderWizard({ initialEntity: 'appointments', onCheckImport });
    await validate('Date,Time,Pet Name,Owner Phone\n2024-03-05,09:00,Rex,555-010-0123\n2024-03-06,09:00,Rex,555-010-0123\n', 'visits.csv');
    await screen.findByText('1 source row can be imported');
    screen.getByText('1 appointment the shop already holds is skipped.');
    const region = screen.getByRole('region', { name: '1 row names an appointment the shop already holds' });
    within(region).getByText(held.message);
    fireEvent.click(within(region).getByRole('radio', { name: 'Add them as new appointments' }));
    await screen.findByText('All 2 source rows can be imported');
    expect(onCheckImport.mock.lastCall?.[0]).toMatchObject({ existingRecords: 'add' });
  });

  it('shows how far the safety backup is while it is created, from the backup lock’s activity', async () => {
    let finishBackup = () => {};
    const onCreateBackup = vi.fn<CreateBackup>(
      () =>
        new Promise((resolve) => {
          finishBackup = () => resolve(backupRecord);
        }),
    );
    const mebibyte = 1024 * 1024;
    const packing = (done: number): BackupActivity => ({ running: true, kind: 'pre_import', stage: 'packing', bytesDone: done * mebibyte, bytesTotal: 40 * mebibyte });
    const onBackupStatus = vi
      .fn<BackupStatus>()
      .mockResolvedValueOnce({ running: true, kind: 'pre_import', stage: 'copying_database', bytesDone: 0, bytesTotal: 0 })
      .mockResolvedValueOnce(packing(10))
      .mockResolvedValueOnce(packing(30))
      .mockResolvedValue({ running: true, kind: 'pre_import', stage: 'checking_copy', bytesDone: 40 * mebibyte, bytesTotal: 40 * mebibyte });
    renderWizard({ onCreateBackup, onBackupStatus });
    await validate();
    await review();
    fireEvent.click(screen.getByRole('button', { name: 'Create backup & import 2 rows' }));

    await screen.findByText('Creating safety backup…');
    await screen.findByText('Copying the shop database…');
    await screen.findByText('Packing the database and files: 25% (10.0 MB of 40.0 MB)');
    await screen.findByText('Packing the database and files: 75% (30.0 MB of 40.0 MB)');
    expect(screen.getByRole('progressbar', { name: 'Backup progress' })).toHaveProperty('value', 0.75);
    await screen.findByText('Checking the copy of the shop database…');
    expect(screen.getByRole('progressbar', { name: 'Backup progress' }).hasAttribute('value')).toBe(false);

    finishBackup();
    await screen.findByRole('heading', { name: 'Import transaction complete' });
    expect(screen.queryByRole('progressbar', { name: 'Backup progress' })).toBeNull();
  });

  it('blocks validation with the dry run’s failure until it is checked again', async () => {
    const onCheckImport = vi
      .fn<CheckImport>()
      .mockRejectedValueOnce(new SentenceError('Another import is running. Wait for it to finish, then try again.'))
      .mockResolvedValueOnce(nothingFound);
    renderWizard({ onCheckImport });
    await validate();
    await screen.findByText('Another import is running. Wait for it to finish, then try again.');
    expect(screen.getByRole('button', { name: 'Review import' })).toHaveProperty('disabled', true);
    fireEvent.click(screen.getByRole('button', { name: 'Check again' }));
    await enabled('Review import');
    expect(onCheckImport).toHaveBeenCalledTimes(2);
  });

  it('says a file was imported before, and imports it again only when told to', async () => {
    const previousImport = { completedAt: '2025-03-10T14:05:00.000Z', importedRowCount: 1, sourceFilename: 'services.csv' };
    const onExecuteImport = importingEveryRow();
    renderWizard({ onCheckImport: vi.fn<CheckImport>(async () => ({ ...nothingFound, previousImport })), onExecuteImport });
    await validate();
    await review();
    const moment = new Date(previousImport.completedAt);
    const when = `${moment.getMonth() + 1}/${moment.getDate()}/${moment.getFullYear()}`;
    screen.getByText(new RegExp(`^This file was imported on ${when}, .*: 1 record\\. Importing it again adds them again\\.$`));
    const run = screen.getByRole('button', { name: 'Create backup & import 2 rows' });
    expect(run).toHaveProperty('disabled', true);
    fireEvent.click(screen.getByRole('checkbox', { name: 'Import this file again' }));
    fireEvent.click(run);
    await screen.findByRole('heading', { name: 'Import transaction complete' });
    expect(onExecuteImport).toHaveBeenCalledTimes(1);
  });

  it('tells on opening what the last import brought', async () => {
    const repository = testRepository().repository;
    await repository.executeImport({
      entityType: 'clients',
      sourceFileName: 'customers.csv',
      sourceSha256: 'b'.repeat(64),
      columns: [],
      rows: [{ sourceRow: 2, values: { 'client.first_name': 'Ada', 'client.primary_phone': '541-555-3100' } }],
    });
    render(
      <TolvaneProvider repository={repository}>
        <CsvImportWizard />
      </TolvaneProvider>,
    );
    await screen.findByText(/^Last import: 1 client record from customers\.csv on \d+\/\d+\/\d{4}, \d+:\d\d [AP]M\.$/);
  });

  it('tells on opening that the last import was not run because the window closed after its backup', async () => {
    const repository = testRepository().repository;
    vi.spyOn(repository, 'getLastImport').mockResolvedValue({
      importType: null,
      sourceFilename: 'customers.csv',
      importedRowCount: 0,
      completedAt: null,
      status: 'not_run',
      backupCreatedAt: new Date(2025, 2, 12, 9, 5).toISOString(),
    });
    render(
      <TolvaneProvider repository={repository}>
        <CsvImportWizard />
      </TolvaneProvider>,
    );
    await screen.findByText(
      'The import of customers.csv was not run because Tolvane closed after its backup at 3/12/2025, 9:05 AM. ' +
        'The shop is as the backup left it; run the import again.',
    );
  });

  it('counts a single row with its noun, and keeps a saved report’s notice to that import', async () => {
    const onDownloadReport = vi.fn(async () => '/home/shop/Tolvane-import-report-run-1.json');
    renderWizard({ onDownloadReport });
    await validate('Service,Price\nBath,$45\n');
    await screen.findByText('1 source row can be imported');
    await review();
    fireEvent.click(screen.getByRole('button', { name: 'Create backup & import 1 row' }));
    await screen.findByText('1 service imported from services.csv.');
    fireEvent.click(screen.getByRole('button', { name: 'Download import report (.json)' }));
    await screen.findByText(/Tolvane-import-report-run-1\.json/);

    fireEvent.click(screen.getByRole('button', { name: 'Import another file' }));
    await validate(csv, 'more.csv');
    await review();
    fireEvent.click(screen.getByRole('button', { name: 'Create backup & import 2 rows' }));
    await screen.findByText('2 services imported from more.csv.');
    expect(screen.queryByText(/Tolvane-import-report-run-1\.json/)).toBeNull();
  });
});
