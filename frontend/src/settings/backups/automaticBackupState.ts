import type { PreferenceState } from './useBackupPreferences';

export interface AutomaticBackupState {
  tone: 'pending' | 'demo' | 'off' | 'active';
  title: string;
  detail: string;
}

/**
 * What the automatic-backup badge promises. It only says backups are active
 * when the preferences are saved to this computer's database and the desktop
 * runtime will act on them.
 */
export function automaticBackupState(
  preferenceState: PreferenceState,
  environment: 'native' | 'demo',
  schedule: string,
  generationsText: string,
): AutomaticBackupState {
  if (preferenceState === 'unsaved') {
    return { tone: 'pending', title: 'Changes not saved', detail: 'Save these preferences before relying on them.' };
  }
  if (preferenceState !== 'saved-durable' || environment !== 'native') {
    return {
      tone: 'demo',
      title: 'Not active on this computer',
      detail: 'This adapter only keeps preferences for the current demo session.',
    };
  }
  if (schedule === 'disabled') {
    return { tone: 'off', title: 'Automatic backups disabled', detail: 'Manual backups remain available at any time.' };
  }
  return {
    tone: 'active',
    title: 'Automatic backups active',
    detail: `Tolvane will keep ${generationsText} historical generations.`,
  };
}
