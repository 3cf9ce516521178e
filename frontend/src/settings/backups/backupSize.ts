const largerUnits = ['KB', 'MB', 'GB', 'TB'] as const;

/**
 * An archive size as the backup history shows it: bytes below one kilobyte,
 * else the largest binary unit up to TB, with one decimal from 10 on and two
 * below ("1.50 KB", "12.0 MB"). No size reads "—".
 */
export function formatBackupSize(bytes: number | undefined): string {
  if (bytes === undefined) return '—';
  if (bytes < 1024) return `${bytes} B`;
  let value = bytes / 1024;
  let unit = 0;
  while (value >= 1024 && unit < largerUnits.length - 1) {
    value /= 1024;
    unit += 1;
  }
  return `${value.toFixed(value >= 10 ? 1 : 2)} ${largerUnits[unit]}`;
}
