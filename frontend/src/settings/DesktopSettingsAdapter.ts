import type { TolvaneRepository } from '../repository/RepositoryClient';
import type { ShopSettings } from '../repository/records';
import { copySettings, type LoadedSettings, type SavedSettings, type SettingsAdapter } from './settingsAdapter';

type SettingsRepository = Pick<TolvaneRepository, 'getShopSettings' | 'updateShopSettings'>;

/** The shop's settings in whatever repository the page holds; every change is stored. */
export class DesktopSettingsAdapter implements SettingsAdapter {
  readonly environment = 'native';
  readonly label = 'Local Tolvane database';
  readonly #repository: SettingsRepository;

  constructor(repository: SettingsRepository) {
    this.#repository = repository;
  }

  async loadSettings(): Promise<LoadedSettings> {
    return { settings: copySettings(await this.#repository.getShopSettings()), durable: true };
  }

  async saveSettings(settings: ShopSettings): Promise<SavedSettings> {
    // The update carries these ten fields and nothing else; demo mode, setup
    // completion and the logo path are not the page's to change.
    const stored = await this.#repository.updateShopSettings({
      shopName: settings.shopName,
      address: settings.address,
      phone: settings.phone,
      email: settings.email,
      businessHours: settings.businessHours,
      appearance: settings.appearance,
      loginEnabled: settings.loginEnabled,
      backupSchedule: settings.backupSchedule,
      backupRetention: settings.backupRetention,
      taxRateBasisPoints: settings.taxRateBasisPoints,
    });
    return { settings: copySettings(stored), durable: true, savedAt: new Date().toISOString() };
  }
}
