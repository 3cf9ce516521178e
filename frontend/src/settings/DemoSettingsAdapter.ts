import type { ShopSettings } from '../repository/records';
import { copySettings, type LoadedSettings, type SavedSettings, type SettingsAdapter } from './settingsAdapter';

/** The settings of a freshly generated demo shop; its code is fetched only when needed. */
async function freshDemoSettings(): Promise<ShopSettings> {
  const { generateDemoDataSet } = await import('../repository/demo/dataSet/generateDemoDataSet');
  return generateDemoDataSet().settings;
}

/** Settings kept in memory for this page life only: nothing is stored. */
export class DemoSettingsAdapter implements SettingsAdapter {
  readonly environment = 'demo';
  readonly label = 'Demo settings adapter';
  #settings: ShopSettings | undefined;

  constructor(initialSettings?: ShopSettings) {
    this.#settings = initialSettings === undefined ? undefined : copySettings(initialSettings);
  }

  async loadSettings(): Promise<LoadedSettings> {
    this.#settings ??= await freshDemoSettings();
    return { settings: copySettings(this.#settings), durable: false };
  }

  async saveSettings(settings: ShopSettings): Promise<SavedSettings> {
    this.#settings = copySettings(settings);
    return { settings: copySettings(settings), durable: false, savedAt: new Date().toISOString() };
  }
}
