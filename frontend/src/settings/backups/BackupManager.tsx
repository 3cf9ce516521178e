import type { RuntimeAdapter } from '../../runtime/runtimeAdapter';
import type { RuntimeInformation } from '../../runtime/runtimeInformation';

export interface BackupPreferences {
  schedule: string;
  generations: number;
}

export interface BackupManagerProps {
  runtimeAdapter: RuntimeAdapter;
  schedule: string;
  generations: number;
  preferencesDurable: boolean;
  runtimeInformation?: RuntimeInformation;
  onSavePreferences: (preferences: BackupPreferences) => Promise<{ durable: boolean }>;
  onRestoreComplete?: () => void;
}

/** The backup cards of the Settings screen. */
export function BackupManager(_props: BackupManagerProps) {
  return (
    <section className="backup-manager">
      <h2>Protect today’s shop data</h2>
    </section>
  );
}
