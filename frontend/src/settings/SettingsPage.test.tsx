// @vitest-environment jsdom
import { fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import type { ShopSettingsUpdateInput } from '../repository/records';
import { DemoRuntimeAdapter } from '../runtime/demoRuntimeAdapter';
import type { RuntimeAdapter } from '../runtime/runtimeAdapter';
import { testRepository } from '../test/demoRepository';
import { DemoSettingsAdapter } from './DemoSettingsAdapter';
import { DesktopSettingsAdapter } from './DesktopSettingsAdapter';
import { SettingsPage } from './SettingsPage';
import type { SettingsPanelId } from './settingsSections';
import { SentenceError } from '../helpers/failureSentence';
import { RepositoryError } from '../repository/RepositoryError';
import { TolvaneProvider } from '../repository/TolvaneProvider';

afterEach(() => {
  delete document.documentElement.dataset.theme;
});

/** The page over the demo shop's repository, as the route builds it. */
async function openSettings(initialSection: SettingsPanelId = 'shop', runtimeAdapter: RuntimeAdapter = new DemoRuntimeAdapter()) {
  const { repository } = testRepository();
  render(
    <SettingsPage
      settingsAdapter={new DesktopSettingsAdapter(repository)}
      runtimeAdapter={runtimeAdapter}
      initialSection={initialSection}
    />,
  );
  await screen.findByRole('heading', { level: 1, name: 'Settings' });
  return repository;
}

const section = (label: string) =>
  fireEvent.click(within(screen.getByRole('navigation', { name: 'Settings sections' })).getByRole('button', { name: label }));
const textbox = (name: string) => screen.getByRole<HTMLInputElement>('textbox', { name });
const type = (name: string, value: string) => fireEvent.change(textbox(name), { target: { value } });
const press = (name: string) => fireEvent.click(screen.getByRole('button', { name }));
const notice = async (text: string) => screen.findByText(text);

// Whole-page stories over the real demo repository; a loaded machine runs them slowly.
describe('saving one section at a time', () => {
  it('stores only the saved section: a shop name edited and left unsaved stays out of the appearance save', async () => {
    const repository = await openSettings();
    const before = await repository.getShopSettings();
    type('Shop name', 'Wag Lab');
    type('Email', 'not-an-address');

    section('Appearance');
    fireEvent.click(screen.getByRole('radio', { name: 'Dark' }));
    // The theme changes before anything is saved.
    expect(document.documentElement.dataset.theme).toBe('dark');
    press('Save appearance');
    await notice('Appearance preference saved.');

    const stored = await repository.getShopSettings();
    expect(stored.appearance).toBe('dark');
    expect(stored.shopName).toBe(before.shopName);
    expect(stored.email).toBe(before.email);

    // The unsaved edits wait in their own form.
    section('Shop');
    expect(textbox('Shop name').value).toBe('Wag Lab');
    press('Save shop information');
    await notice('Enter a complete shop email address.');
    expect((await repository.getShopSettings()).shopName).toBe(before.shopName);
  });

  it('a saved section keeps the unsaved edits of another and takes what the repository stored', async () => {
    const repository = await openSettings('pricing');
    type('Tax rate (%)', '6.5');
    section('Shop');
    type('Shop name', '  Wag Lab  ');
    press('Save shop information');
    await notice('Shop information saved.');

    expect(await repository.getShopSettings()).toMatchObject({ shopName: 'Wag Lab', taxRateBasisPoints: 825 });
    expect(textbox('Shop name').value).toBe('Wag Lab');
    section('Pricing');
    expect(textbox('Tax rate (%)').value).toBe('6.5');
  });

  it.each([
    ['8.25', 'Pricing settings saved.', 825],
    ['12', 'Pricing settings saved.', 1200],
    ['8.255', 'Enter a tax percentage with no more than two decimal places.', 825],
    ['', 'Enter a tax percentage with no more than two decimal places.', 825],
    ['100.01', 'Tax rate must be between 0 and 100%.', 825],
  ])('tax text %j: %s, stored %i', async (text, sentence, stored) => {
    const repository = await openSettings('pricing');
    type('Tax rate (%)', text);
    press('Save pricing');
    await notice(sentence);
    expect((await repository.getShopSettings()).taxRateBasisPoints).toBe(stored);
  });

  it('refuses an open day that closes when it opens, and saves once it is closed', async () => {
    const repository = await openSettings('schedule');
    const tuesday = within(screen.getByRole('group', { name: 'Tuesday' }));
    fireEvent.change(tuesday.getByLabelText('Tuesday opens'), { target: { value: '09:00' } });
    fireEvent.change(tuesday.getByLabelText('Tuesday closes'), { target: { value: '09:00' } });
    press('Save business hours');
    await notice('Tuesday closing time must be later than opening time.');

    fireEvent.click(tuesday.getByRole('checkbox', { name: 'Open' }));
    expect(tuesday.getByLabelText<HTMLInputElement>('Tuesday opens').disabled).toBe(true);
    press('Save business hours');
    await notice('Business hours saved.');
    expect((await repository.getShopSettings()).businessHours['2']?.closed).toBe(true);
  });
});

describe('the settings adapters', () => {
  it('the desktop adapter sends exactly the ten updatable fields, in order', async () => {
    const sent: ShopSettingsUpdateInput[] = [];
    const { repository } = testRepository();
    const stored = await repository.getShopSettings();
    const adapter = new DesktopSettingsAdapter({
      getShopSettings: () => repository.getShopSettings(),
      updateShopSettings: (input) => {
        sent.push(input);
        return repository.updateShopSettings(input);
      },
    });
    const saved = await adapter.saveSettings({ ...stored, logoPath: 'C:/logo.png', demoMode: false, firstRunComplete: false });
    expect(Object.keys(sent[0]!)).toEqual([
      'shopName',
      'address',
      'phone',
      'email',
      'businessHours',
      'appearance',
      'loginEnabled',
      'backupSchedule',
      'backupRetention',
      'taxRateBasisPoints',
    ]);
    expect(saved.durable).toBe(true);
    expect(Number.isNaN(Date.parse(saved.savedAt))).toBe(false);
  });

  it('the demo adapter keeps a private copy and says a save lasts for this session only', async () => {
    const { repository } = testRepository();
    const initial = await repository.getShopSettings();
    const adapter = new DemoSettingsAdapter(initial);
    const loaded = await adapter.loadSettings();
    loaded.settings.address.city = 'Changed outside';
    expect((await adapter.loadSettings()).settings.address.city).toBe(initial.address.city);

    render(<SettingsPage settingsAdapter={adapter} runtimeAdapter={new DemoRuntimeAdapter()} initialSection="appearance" />);
    expect(await screen.findByText('Demo settings adapter')).toBeTruthy();
    fireEvent.click(await screen.findByRole('radio', { name: 'Dark' }));
    press('Save appearance');
    await notice('Appearance preference saved. Demo Mode keeps this change for this session only.');
    expect((await adapter.loadSettings()).settings.appearance).toBe('dark');
  });

  it('in the browser demo refuses to require a staff login that it cannot give, though an owner has a PIN', async () => {
    const repository = await openSettings('staff');
    const owner = (await repository.listStaff()).find(({ role, active }) => role === 'owner_admin' && active);
    await repository.setStaffPin(owner!.id, '4821');
    fireEvent.click(await screen.findByRole('switch', { name: 'Require staff login' }));
    press('Save login preference');
    await notice('Demo Mode has no staff sign-in, so it cannot require staff login.');
    expect((await repository.getShopSettings()).loginEnabled).toBe(false);
  });
});

describe('loading, navigation and folders', () => {
  it('shows the failure alone when the settings cannot be loaded', async () => {
    const failing = {
      environment: 'native' as const,
      label: 'Local Tolvane database',
      loadSettings: () => Promise.reject(new RepositoryError('The shop database is locked.')),
      saveSettings: () => Promise.reject(new Error('unused')),
    };
    render(<SettingsPage settingsAdapter={failing} runtimeAdapter={new DemoRuntimeAdapter()} />);
    expect((await screen.findByRole('alert')).textContent).toBe('The shop database is locked.');
    expect(screen.queryByRole('navigation', { name: 'Settings sections' })).toBeNull();
  });

  it('without a navigation callback names where a target lives', async () => {
    await openSettings('imports');
    press('Start an import');
    await notice('Imports is available from Tolvane’s main navigation.');
  });

  it('reports a folder that cannot be opened, from the path rows and the exports card alike', async () => {
    class UnopenableFolders extends DemoRuntimeAdapter {
      override openFolder = () => Promise.reject(new SentenceError('That folder no longer exists.'));
    }
    const { repository } = testRepository();
    render(
      <TolvaneProvider repository={repository}>
        <SettingsPage
          settingsAdapter={new DesktopSettingsAdapter(repository)}
          runtimeAdapter={new UnopenableFolders()}
          repository={repository}
          initialSection="data"
        />
      </TolvaneProvider>,
    );
    fireEvent.click(within(await screen.findByRole('group', { name: 'Attachments and photos' })).getByRole('button', { name: 'Open' }));
    await notice('That folder no longer exists.');
    press('Dismiss');
    await waitFor(() => expect(screen.queryByText('That folder no longer exists.')).toBeNull());
    press('Open exports folder');
    await notice('That folder no longer exists.');
  });

  it('in the demo runtime says there is no folder to open', async () => {
    await openSettings('advanced');
    press('Open Logs Folder');
    await notice('Demo Mode has no folder to open; installed Tolvane will open it here.');
  });
});
