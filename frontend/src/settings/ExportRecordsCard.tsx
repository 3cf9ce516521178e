import { Download, FolderOpen } from 'lucide-react';
import { InlineNotice } from '../components/InlineNotice';
import { countOf } from '../helpers/countText';
import type { ExportKind } from '../repository/records';
import { useRepository } from '../repository/TolvaneProvider';
import { describedByBoth, PermissionReason, usePermissionGate } from '../shell/permissionGate';
import { SettingsCardHeading } from './SettingsCardHeading';
import { useCardAction } from './useCardAction';

const exportKinds: ReadonlyArray<{ kind: ExportKind; label: string; hint: string }> = [
  { kind: 'clients', label: 'Clients', hint: 'Names, contact details, notes, and visit totals' },
  { kind: 'pets', label: 'Pets', hint: 'Breed, grooming preferences, warnings, and health notes' },
  { kind: 'appointments', label: 'Appointments', hint: 'Dates, times, groomers, services, and statuses' },
  { kind: 'grooming_history', label: 'Grooming history', hint: 'Styles, blades, shampoos, behavior, and notes' },
  { kind: 'transactions', label: 'Transactions', hint: 'Items, totals, tips, and payment methods' },
];

/** The export card's heading takes the focus when another part of the screen leads here. */
export const exportCardHeadingId = 'settings-export-heading';

interface ExportRecordsCardProps {
  exportDirectory?: string;
  onOpenFolder: (path: string) => void;
}

export function ExportRecordsCard({ exportDirectory, onOpenFolder }: ExportRecordsCardProps) {
  const { repository } = useRepository();
  const { running, success, error, run } = useCardAction<ExportKind>();
  const gate = usePermissionGate('data.manage');

  const runExport = (kind: ExportKind) =>
    run(
      kind,
      async () => {
        const result = await repository.exportRecords(kind);
        return `Exported ${countOf(result.rowCount, 'row')} to ${result.path}`;
      },
      'Tolvane could not create that export.',
    );

  return (
    <section className="settings-card" aria-labelledby={exportCardHeadingId}>
      <SettingsCardHeading
        icon={Download}
        title="Export business data"
        headingId={exportCardHeadingId}
        description="CSV files are written into Tolvane's exports folder and can be opened in any spreadsheet application."
      />
      {exportDirectory !== undefined && (
        <button type="button" className="button button--quiet" onClick={() => onOpenFolder(exportDirectory)}>
          <FolderOpen size={15} aria-hidden="true" />
          Open exports folder
        </button>
      )}
      <PermissionReason gate={gate} />
      <div className="settings-action-grid">
        {exportKinds.map(({ kind, label, hint }) => (
          <button
            key={kind}
            type="button"
            className="button settings-export-button"
            disabled={running !== undefined || gate.refused}
            aria-labelledby={`settings-export-${kind}-label`}
            aria-describedby={describedByBoth(`settings-export-${kind}`, gate)}
            onClick={() => void runExport(kind)}
          >
            <strong id={`settings-export-${kind}-label`}>{running === kind ? 'Exporting…' : `${label} CSV`}</strong>
            <span id={`settings-export-${kind}`}>{hint}</span>
          </button>
        ))}
      </div>
      {error !== undefined && <InlineNotice tone="error">{error}</InlineNotice>}
      {success !== undefined && <InlineNotice tone="success">{success}</InlineNotice>}
    </section>
  );
}
