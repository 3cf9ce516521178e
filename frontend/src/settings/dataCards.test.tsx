// @vitest-environment jsdom
import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { TolvaneProvider } from '../repository/TolvaneProvider';
import { onStaffAccessChange } from '../shell/staffSession';
import { testRepository } from '../test/demoRepository';
import { DemoDataCard } from './DemoDataCard';
import { ExportRecordsCard } from './ExportRecordsCard';

const button = (name: string) => screen.getByRole<HTMLButtonElement>('button', { name });

describe('the data cards', () => {
  it('reloads the demo shop around the current shop’s own settings after a reset', async () => {
    const { repository } = testRepository();
    await repository.updateShopSettings({ shopName: 'Wag Lab', taxRateBasisPoints: 700 });
    let announcements = 0;
    const stopListening = onStaffAccessChange(() => (announcements += 1));
    render(
      <TolvaneProvider repository={repository}>
        <DemoDataCard demoMode />
      </TolvaneProvider>,
    );

    fireEvent.click(button('Reset Demo Data'));
    await screen.findByText('Demo shop cleared. Reload Demo Data to restore the fictional records.');
    expect((await repository.searchClients('')).total).toBe(0);
    // The shell reads the session and the sign-in setting again: both were replaced.
    expect(announcements).toBe(1);

    fireEvent.click(button('Reload Demo Data'));
    expect(button('Reset Demo Data').disabled).toBe(true);
    await screen.findByText('Demo shop reloaded with a fresh fictional dataset.');
    expect((await repository.searchClients('')).total).toBe(30);
    expect(await repository.getShopSettings()).toMatchObject({ shopName: 'Wag Lab', taxRateBasisPoints: 700, demoMode: true });
    expect(announcements).toBe(2);
    stopListening();
  });

  it('shows the export fallback for a failure without a sentence and frees the buttons again', async () => {
    const { repository } = testRepository();
    const failing = { ...repository, exportRecords: () => Promise.reject({}) } as typeof repository;
    render(
      <TolvaneProvider repository={failing}>
        <ExportRecordsCard onOpenFolder={() => {}} />
      </TolvaneProvider>,
    );
    expect(screen.queryByRole('button', { name: 'Open exports folder' })).toBeNull();
    fireEvent.click(button('Pets CSV'));
    expect(button('Exporting…').disabled).toBe(true);
    expect(button('Clients CSV').disabled).toBe(true);
    await screen.findByText('Tolvane could not create that export.');
    await waitFor(() => expect(button('Pets CSV').disabled).toBe(false));
  });

  it.each([
    [1, 'Exported 1 row to exports/one.csv'],
    [1204, 'Exported 1,204 rows to exports/one.csv'],
  ])('counts the noun of an export of %i', async (rowCount, notice) => {
    const { repository } = testRepository();
    const exporting = { ...repository, exportRecords: async () => ({ kind: 'clients', rowCount, path: 'exports/one.csv' }) };
    render(
      <TolvaneProvider repository={exporting}>
        <ExportRecordsCard onOpenFolder={() => {}} />
      </TolvaneProvider>,
    );
    fireEvent.click(button('Clients CSV'));
    await screen.findByText(notice);
  });
});
