import { useCallback, useEffect, useRef, useState } from 'react';
import type { ShopSettings } from '../repository/records';
import type { RuntimeAdapter } from '../runtime/runtimeAdapter';
import type { RuntimeInformation } from '../runtime/runtimeInformation';
import { announceStaffAccessChange } from '../shell/staffSession';
import { settingsToSave, workingCopyAfterSave, type SettingsChanges } from './sectionSave';
import { formatTaxText } from './settingsChecks';
import { copySettings, type SettingsAdapter } from './settingsAdapter';
import { useAppliedAppearance } from './useAppliedAppearance';
import { failureSentence } from '../helpers/failureSentence';

interface LoadedPage {
  stored: ShopSettings;
  working: ShopSettings;
  durable: boolean;
  runtimeInformation: RuntimeInformation;
}

/** What the sections of the Settings screen read and call. */
export interface SettingsPageControls {
  settings: ShopSettings;
  stored: ShopSettings;
  durable: boolean;
  runtimeInformation: RuntimeInformation;
  runtimeAdapter: RuntimeAdapter;
  saving: boolean;
  taxText: string;
  setTaxText: (text: string) => void;
  /** Changes the working copy (the forms) without storing anything. */
  edit: (changes: SettingsChanges) => void;
  /** Stores the last stored settings with `changes`; a failure is shown on the page and answered too. */
  save: (changes: SettingsChanges, message: string) => Promise<SaveOutcome>;
  showError: (message: string) => void;
  showSuccess: (message: string) => void;
  openFolder: (path: string) => void;
}

export type SaveOutcome = { durable: boolean } | { failure: string };

/** The page once the stored settings are `stored`: fields edited and not saved keep the edit. */
function followStored(page: LoadedPage, stored: ShopSettings): LoadedPage {
  if (JSON.stringify(page.stored) === JSON.stringify(stored)) return page;
  return { ...page, stored: copySettings(stored), working: workingCopyAfterSave(page.stored, page.working, stored, {}) };
}

const demoFolderNotice = 'Demo Mode has no folder to open; installed Tolvane will open it here.';
const sessionOnly = ' Demo Mode keeps this change for this session only.';

/**
 * Loads the settings and the runtime information together (again when an
 * adapter changes), and keeps the working copy, the notices and the saves.
 * `shopSettings`, the shell's copy, tells of changes made elsewhere (a demo
 * shop reloaded): the stored settings follow them and unsaved edits stay.
 */
export function useSettingsPage(settingsAdapter: SettingsAdapter, runtimeAdapter: RuntimeAdapter, shopSettings?: ShopSettings) {
  const [loading, setLoading] = useState(true);
  const [page, setPage] = useState<LoadedPage>();
  const [taxText, setTaxText] = useState('');
  const [saving, setSaving] = useState(false);
  const [success, setSuccess] = useState<string>();
  const [error, setError] = useState<string>();
  const mounted = useRef(true);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  useEffect(() => {
    let current = true;
    setLoading(true);
    Promise.all([settingsAdapter.loadSettings(), runtimeAdapter.runtimeInformation()]).then(
      ([loaded, runtimeInformation]) => {
        if (!current) return;
        setPage({
          stored: loaded.settings,
          working: copySettings(loaded.settings),
          durable: loaded.durable,
          runtimeInformation,
        });
        setTaxText(formatTaxText(loaded.settings.taxRateBasisPoints));
        setLoading(false);
      },
      (reason: unknown) => {
        if (!current) return;
        setError(failureSentence(reason, 'Tolvane could not load settings.'));
        setLoading(false);
      },
    );
    return () => {
      current = false;
    };
  }, [settingsAdapter, runtimeAdapter]);

  useAppliedAppearance(page?.working.appearance);

  // A save starts from the settings stored when it is pressed, not when its callback was made.
  const latest = useRef(page);
  latest.current = page;

  useEffect(() => {
    const current = latest.current;
    if (shopSettings === undefined || current === undefined) return;
    const next = followStored(current, shopSettings);
    if (next === current) return;
    setPage(next);
    // An untouched tax rate follows too.
    const shownTax = formatTaxText(current.stored.taxRateBasisPoints);
    setTaxText((text) => (text === shownTax ? formatTaxText(shopSettings.taxRateBasisPoints) : text));
  }, [shopSettings]);

  const clearNotices = useCallback(() => {
    setSuccess(undefined);
    setError(undefined);
  }, []);

  const edit = useCallback((changes: SettingsChanges) => {
    setPage((current) => current && { ...current, working: { ...current.working, ...changes } });
  }, []);

  const save = useCallback(
    async (changes: SettingsChanges, message: string): Promise<SaveOutcome> => {
      const before = latest.current;
      if (before === undefined) return { failure: 'Tolvane settings are unavailable.' };
      setSaving(true);
      clearNotices();
      try {
        const saved = await settingsAdapter.saveSettings(settingsToSave(before.stored, changes));
        // Any save may have switched sign-in on or off.
        announceStaffAccessChange();
        if (!mounted.current) return { durable: saved.durable };
        setPage((current) =>
          current && {
            ...current,
            stored: saved.settings,
            working: workingCopyAfterSave(current.stored, current.working, saved.settings, changes),
            durable: saved.durable,
          },
        );
        if ('taxRateBasisPoints' in changes) setTaxText(formatTaxText(saved.settings.taxRateBasisPoints));
        setSuccess(saved.durable ? message : message + sessionOnly);
        return { durable: saved.durable };
      } catch (reason) {
        const failure = failureSentence(reason, 'Tolvane could not save settings.');
        if (mounted.current) setError(failure);
        return { failure };
      } finally {
        if (mounted.current) setSaving(false);
      }
    },
    [settingsAdapter, clearNotices],
  );

  const openFolder = useCallback(
    (path: string) => {
      setError(undefined);
      runtimeAdapter.openFolder(path).then(
        () => {
          if (mounted.current && runtimeAdapter.environment === 'demo') setSuccess(demoFolderNotice);
        },
        (reason: unknown) => {
          if (mounted.current) setError(failureSentence(reason, 'Tolvane could not open that folder.'));
        },
      );
    },
    [runtimeAdapter],
  );

  const controls: SettingsPageControls | undefined = page && {
    settings: page.working,
    stored: page.stored,
    durable: page.durable,
    runtimeInformation: page.runtimeInformation,
    runtimeAdapter,
    saving,
    taxText,
    setTaxText,
    edit,
    save,
    showError: (message) => {
      setSuccess(undefined);
      setError(message);
    },
    showSuccess: (message) => {
      setError(undefined);
      setSuccess(message);
    },
    openFolder,
  };

  return {
    loading,
    controls,
    notices: { success, error, dismissSuccess: () => setSuccess(undefined), dismissError: () => setError(undefined) },
    clearNotices,
  };
}
