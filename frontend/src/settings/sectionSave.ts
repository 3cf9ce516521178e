// A section saves only its own fields: what it sends is the last stored
// settings with that section's changes, so an unchecked edit made in another
// section is never stored with it.
import type { ShopSettings } from '../repository/records';
import { copySettings } from './settingsAdapter';

export type SettingsChanges = Partial<ShopSettings>;

export function settingsToSave(stored: ShopSettings, changes: SettingsChanges): ShopSettings {
  return copySettings({ ...stored, ...changes });
}

const sameValue = (left: unknown, right: unknown) => JSON.stringify(left) === JSON.stringify(right);

/**
 * The working copy after a save: the saved fields and every untouched field
 * as now stored; a field edited in another section and not yet saved keeps
 * the user's edit.
 */
export function workingCopyAfterSave(
  previousStored: ShopSettings,
  working: ShopSettings,
  saved: ShopSettings,
  changes: SettingsChanges,
): ShopSettings {
  const next = copySettings(saved);
  for (const key of Object.keys(working) as (keyof ShopSettings)[]) {
    if (key in changes || sameValue(working[key], previousStored[key])) continue;
    (next as unknown as Record<string, unknown>)[key] = structuredClone(working[key]);
  }
  return next;
}
