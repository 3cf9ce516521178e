import type { ShopSettings } from '../repository/records';

export interface LoadedSettings {
  settings: ShopSettings;
  /** Whether a change is kept beyond the running page. */
  durable: boolean;
}

export interface SavedSettings extends LoadedSettings {
  /** ISO 8601 time of the save. */
  savedAt: string;
}

/**
 * Where the Settings screen reads and writes the shop's settings. Both
 * operations hand out deep copies: a caller may change what it gets.
 */
export interface SettingsAdapter {
  environment: 'native' | 'demo';
  /** Shown in the page header. */
  label: string;
  loadSettings(): Promise<LoadedSettings>;
  saveSettings(settings: ShopSettings): Promise<SavedSettings>;
}

export function copySettings(settings: ShopSettings): ShopSettings {
  return structuredClone(settings);
}
