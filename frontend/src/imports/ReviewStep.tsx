import { Database, LoaderCircle, ShieldCheck } from 'lucide-react';
import { useMemo } from 'react';
import { SafetyBackupStep } from '../settings/backups/BackupProgress';
import { useBackupActivity, type BackupStatusSource } from '../settings/backups/useBackupActivity';
import { ImportDataTable } from './ImportDataTable';
import { countOf, countText } from '../helpers/countText';
import { fileSizeText } from '../importRules/importFormatting';
import { previousImportSentence } from '../importRules/importWords';
import { reviewedValues } from './importForms';
import { csvRowNumber } from './importPreview';
import { skipsHeldRow } from './importReport';
import { joinNames } from '../helpers/text';
import { importTypeInfo, targetFields } from '../importRules/importTypes';
import { isOwnExport } from '../importRules/ownExports';
import { StepFrame } from './StepFrame';
import type { CsvImportWizardState } from './useCsvImportWizard';

const shownRecords = 5;

function SummaryItem({ label, value, detail }: { label: string; value: string; detail: string }) {
  return (
    <div className="review-summary-grid__item">
      <span>{label}</span>
      <strong>{value}</strong>
      <small>{detail}</small>
    </div>
  );
}

function Tick({ checked, onChange, disabled, children }: { checked: boolean; onChange: (checked: boolean) => void; disabled: boolean; children: string }) {
  return (
    <label className="import-checkbox">
      <input type="checkbox" checked={checked} disabled={disabled} onChange={(event) => onChange(event.target.checked)} />
      <span>{children}</span>
    </label>
  );
}

/** How far the pre-import backup is, asked for as long as it shows. */
function PreImportBackupStep({ source }: { source: BackupStatusSource }) {
  return <SafetyBackupStep activity={useBackupActivity(source)} />;
}

export function ReviewStep({ wizard }: { wizard: CsvImportWizardState }) {
  const { source, preview, matches, entity, unmappedColumns, phase, backup, previousImport, heldRecords } = wizard;
  const running = phase !== 'idle';
  const mappedFields = useMemo(() => {
    const mapped = new Set(matches.map((match) => match.targetField));
    return targetFields(entity).filter((field) => mapped.has(field.key));
  }, [matches, entity]);
  // The rows whose records the shop already holds that the run leaves out, listed apart from what it imports.
  const skippedRows = useMemo(
    () =>
      heldRecords
        .map((held) => held.sourceRow)
        .filter((row) => skipsHeldRow({ existingRecords: wizard.existingRecords, heldRowsToAdd: wizard.heldRowsToAdd }, row)),
    [heldRecords, wizard.existingRecords, wizard.heldRowsToAdd],
  );
  // The first records in the forms the repository stores, dates and times on this computer's clock.
  const firstRecords = useMemo(() => {
    const ownExport = source !== null && isOwnExport(entity, source.headers);
    return (preview?.firstRecords ?? [])
      .map((record, index) => ({ record, row: csvRowNumber(index) }))
      .filter(({ row }) => !skippedRows.includes(row))
      .slice(0, shownRecords)
      .map(({ record, row }) => {
        const forms = reviewedValues(record, ownExport);
        return { row, cells: mappedFields.map((field) => forms[field.key] ?? '') };
      });
  }, [preview, mappedFields, source, entity, skippedRows]);
  if (source === null || preview === null) return null;
  const warnings = preview.warningCount;
  const total = preview.recordCount;
  return (
    <StepFrame
      number={4}
      title="Final import preview"
      line="Nothing has changed yet. Confirm this exact scope before Tolvane creates the safety backup."
      footer={
        <>
          <button type="button" className="button button--quiet" disabled={running} onClick={wizard.goBack}>
            Validation
          </button>
          <button
            type="button"
            className="button button--primary import-commit"
            disabled={running || !wizard.canRun}
            onClick={() => void wizard.run()}
          >
            Create backup &amp; import {countOf(preview.validRows, 'row')}
          </button>
        </>
      }
    >
      <div className="review-summary-grid">
        <SummaryItem label="Source file" value={source.name} detail={fileSizeText(source.size)} />
        <SummaryItem label="Record type" value={importTypeInfo(entity).label} detail={countOf(total, 'source row')} />
        <SummaryItem
          label="Mapped columns"
          value={countText(matches.length - unmappedColumns.length)}
          detail={`of ${countOf(matches.length, 'CSV column')}`}
        />
        <SummaryItem
          label="Validation"
          value={`${countText(preview.validRows)} ready`}
          detail={`${countOf(warnings, 'warning')} · 0 errors${preview.skippedRows > 0 ? ` · ${countText(preview.skippedRows)} skipped` : ''}`}
        />
      </div>
      <section className="final-import-preview" aria-labelledby="import-exact-preview">
        <p className="page-eyebrow">EXACT FIELD PREVIEW</p>
        <h3 id="import-exact-preview">Records as Tolvane will receive them</h3>
        <p>
          Showing {countText(firstRecords.length)} of {countText(total)}
        </p>
        <ImportDataTable
          caption="Records as they will be imported into Tolvane"
          rowHeading="CSV row"
          columns={mappedFields.map((field) => field.label)}
          rows={firstRecords}
        />
        {skippedRows.length > 0 && (
          <p className="review-skipped">
            Skipped as already held, not imported: CSV {skippedRows.length === 1 ? 'row' : 'rows'}{' '}
            {joinNames(skippedRows.map(String))}.
          </p>
        )}
      </section>
      <div className="import-gates">
        <div className="import-gate">
          <ShieldCheck size={20} aria-hidden="true" />
          <p className="page-eyebrow">REQUIRED SAFETY GATE</p>
          <h3>Automatic backup comes first</h3>
          <p>
            Tolvane will create a complete portable backup immediately before opening the import transaction. If backup
            creation fails, the import will not start.
          </p>
          {backup && <p className="backup-created-label">Created {backup.archiveName}</p>}
        </div>
        <div className="import-gate">
          <Database size={20} aria-hidden="true" />
          <p className="page-eyebrow">ALL-OR-NOTHING</p>
          <h3>One database transaction</h3>
          <p>
            The adapter receives an all-or-nothing request. A failed operation must roll back rather than leaving a
            partial migration.
          </p>
        </div>
      </div>
      {previousImport && (
        <div className="import-notice import-notice--warning" role="alert">
          <strong>{previousImportSentence(previousImport)}</strong>
          <Tick checked={wizard.importAgain} onChange={wizard.setImportAgain} disabled={running}>
            Import this file again
          </Tick>
          <button type="button" className="button" disabled={running} onClick={wizard.removeFile}>
            Choose another file
          </button>
        </div>
      )}
      {unmappedColumns.length > 0 && (
        <div className="unmapped-review">
          <strong>
            {unmappedColumns.length === 1
              ? `${unmappedColumns.length} source column is intentionally not imported`
              : `${countText(unmappedColumns.length)} source columns are intentionally not imported`}
          </strong>
          <p>The values remain in your original CSV and are listed in the downloadable report.</p>
          <p className="unmapped-review__names">{unmappedColumns.join(', ')}</p>
          <Tick checked={wizard.acknowledgedUnmapped} onChange={wizard.setAcknowledgedUnmapped} disabled={running}>
            I reviewed these unmapped columns and understand they will not be imported.
          </Tick>
        </div>
      )}
      <Tick checked={wizard.confirmed} onChange={wizard.setConfirmed} disabled={running}>
        I confirm the record type, mappings, validation results, and transactional import scope shown above.
      </Tick>
      {wizard.operationError && (
        <div className="import-notice import-notice--danger" role="alert">
          <strong>The import did not start or complete</strong>
          <span>{wizard.operationError}</span>
          <button type="button" className="button" disabled={!wizard.canRun} onClick={() => void wizard.run()}>
            Retry safely
          </button>
        </div>
      )}
      {running && (
        <div className="import-operation" role="status">
          <LoaderCircle className="import-spin" size={18} aria-hidden="true" />
          {phase === 'creating-backup' ? (
            <span className="import-operation__backup">
              <span>
                <strong>Creating safety backup…</strong> No records are being changed yet.
              </span>
              <PreImportBackupStep source={wizard.backupStatusSource} />
            </span>
          ) : (
            <span>
              <strong>Importing in one transaction…</strong> Keep Tolvane open until the transaction reports its result.
            </span>
          )}
        </div>
      )}
    </StepFrame>
  );
}
