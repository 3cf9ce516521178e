// @vitest-environment jsdom
import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { TolvaneProvider } from '../repository/TolvaneProvider';
import { testRepository } from '../test/demoRepository';
import { CsvImportWizard } from './CsvImportWizard';
import type { CreateBackup, ExecuteImport } from './importProviders';
import { SentenceError } from '../helpers/failureSentence';

const csv = 'Service,Price,Taxable\nBath,$45,yes\nNail trim,$15,no\n';
const backupRecord = { backupId: '5', archiveName: 'pre.tolvane-backup', createdAt: '2025-03-12T15:30:00.000Z' };

function renderWizard(onCreateBackup: CreateBackup, onExecuteImport: ExecuteImport) {
  render(
    <TolvaneProvider repository={testRepository().repository}>
      <CsvImportWizard initialEntity="services" onCreateBackup={onCreateBackup} onExecuteImport={onExecuteImport} />
    </TolvaneProvider>,
  );
}

describe('CsvImportWizard', () => {
  it('stays on review with the backup’s failure, imports nothing, and runs again from Retry safely', async () => {
    const onCreateBackup = vi
      .fn<CreateBackup>()
      .mockRejectedValueOnce(new SentenceError('Another backup or restore is already running. Please wait and try again.'))
      .mockResolvedValueOnce(backupRecord);
    const onExecuteImport = vi.fn<ExecuteImport>(async ({ records }) => ({
      importId: 'run-9',
      committed: true,
      completedAt: '2025-03-12T15:31:00.000Z',
      rowOutcomes: records.map((_, index) => ({ sourceRow: index + 2, status: 'imported' as const, message: 'ok' })),
      messages: [],
    }));
    renderWizard(onCreateBackup, onExecuteImport);
    expect(screen.queryByText('Demo adapters · no data persisted')).toBeNull();
    fireEvent.change(screen.getByLabelText('Choose CSV file'), {
      target: { files: [new File([csv], 'services.csv', { type: 'text/csv' })] },
    });
    await screen.findByText('services.csv');
    const mapButton = screen.getByRole('button', { name: 'Map CSV columns' });
    await waitFor(() => expect(mapButton).toHaveProperty('disabled', false));
    fireEvent.click(mapButton);
    fireEvent.click(screen.getByRole('button', { name: 'Validate records' }));
    const review = await screen.findByRole('button', { name: 'Review import' });
    await waitFor(() => expect(review).toHaveProperty('disabled', false));
    fireEvent.click(review);
    fireEvent.click(screen.getByRole('checkbox', { name: /I confirm the record type/ }));
    fireEvent.click(screen.getByRole('button', { name: 'Create backup & import 2 rows' }));

    await screen.findByText('The import did not start or complete');
    screen.getByText('Another backup or restore is already running. Please wait and try again.');
    expect(onExecuteImport).not.toHaveBeenCalled();

    fireEvent.click(screen.getByRole('button', { name: 'Retry safely' }));
    await screen.findByRole('heading', { name: 'Import transaction complete' });
    expect(onExecuteImport.mock.calls[0]?.[0]).toMatchObject({ backupId: '5', transactionMode: 'all-or-nothing' });
    screen.getByText('2 services imported from services.csv.');
  });
});
