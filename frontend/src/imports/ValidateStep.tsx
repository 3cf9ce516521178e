import { AlertTriangle, CircleCheck, CircleX, LoaderCircle } from 'lucide-react';
import { countOf, countText } from '../helpers/countText';
import { HeldRecordsChoice } from './HeldRecordsChoice';
import { fieldLabel } from '../importRules/importTypes';
import { heldSkippedSentence } from '../importRules/importWords';
import type { PreviewSummary } from './importSession';
import { StepFrame, StepMoves } from './StepFrame';
import type { CsvImportWizardState, DryRunState } from './useCsvImportWizard';

const shownIssues = 100;

function ValidationMetric({ label, value, tone }: { label: string; value: number; tone?: string | undefined }) {
  return (
    <div className={`validation-metric${tone ? ` validation-metric--${tone}` : ''}`}>
      <span>{label}</span>
      <strong>{countText(value)}</strong>
    </div>
  );
}

function Verdict({ preview, onChooseAgain }: { preview: PreviewSummary; onChooseAgain: () => void }) {
  const warnings = preview.warningCount;
  if (preview.invalidRows > 0) {
    const n = countText(preview.invalidRows);
    return (
      <div className="import-notice import-notice--danger" role="alert">
        <strong>
          {preview.invalidRows === 1
            ? `Import blocked: ${n} source row has errors`
            : `Import blocked: ${n} source rows have errors`}
        </strong>
        <span>No rows will be imported until you correct the CSV and select it again.</span>
        <button type="button" className="button" onClick={onChooseAgain}>
          Choose corrected file
        </button>
      </div>
    );
  }
  const skipped = preview.skippedRows;
  return (
    <div className="import-notice import-notice--success" role="status">
      <strong>
        {skipped > 0
          ? preview.validRows === 0
            ? 'Nothing new to import'
            : `${countOf(preview.validRows, 'source row')} can be imported`
          : preview.recordCount === 1
            ? '1 source row can be imported'
            : `All ${countText(preview.recordCount)} source rows can be imported`}
      </strong>
      {skipped > 0 && <span>{heldSkippedSentence(preview.entity, skipped)}</span>}
      <span>
        {warnings > 0
          ? `${countOf(warnings, 'non-blocking warning')} will be included in the report.`
          : 'No validation issues were found.'}
      </span>
    </div>
  );
}

/** The back end's dry run while it runs, or why it could not. */
function DryRunNotice({ dryRun, onCheckAgain }: { dryRun: DryRunState | null; onCheckAgain: () => void }) {
  if (dryRun?.status === 'failed') {
    return (
      <div className="import-notice import-notice--danger" role="alert">
        <strong>The rows could not be checked against the shop’s records</strong>
        <span>{dryRun.message}</span>
        <button type="button" className="button" onClick={onCheckAgain}>
          Check again
        </button>
      </div>
    );
  }
  return (
    <p className="import-operation" role="status">
      <LoaderCircle className="import-spin" size={18} aria-hidden="true" />
      Checking every row against the shop’s records…
    </p>
  );
}

function IssueLog({ preview }: { preview: PreviewSummary }) {
  const { firstIssues, issueCount } = preview;
  return (
    <section className="validation-issues" aria-labelledby="import-issue-log">
      <p className="page-eyebrow">ISSUE LOG</p>
      <h3 id="import-issue-log">Warnings and errors</h3>
      <p>{countText(issueCount)} total</p>
      {issueCount === 0 ? (
        <div className="validation-empty">
          <CircleCheck size={20} aria-hidden="true" />
          <strong>No issues found</strong>
          <span>Required fields and recognized values passed validation.</span>
        </div>
      ) : (
        <ul className="validation-issue-list">
          {firstIssues.slice(0, shownIssues).map((issue, index) => (
            <li key={index} className={`validation-issue validation-issue--${issue.severity}`}>
              {issue.severity === 'error' ? <CircleX size={16} aria-hidden="true" /> : <AlertTriangle size={16} aria-hidden="true" />}
              <span className="validation-issue__row">CSV row {issue.row}</span>
              <span className="validation-issue__field">{fieldLabel(preview.entity, issue.field) ?? 'Record'}</span>
              <span className="validation-issue__message">{issue.message}</span>
              <span className="validation-issue__severity">{issue.severity}</span>
            </li>
          ))}
        </ul>
      )}
      {issueCount > shownIssues && (
        <p className="validation-issue-overflow">
          Showing 100 of {countText(issueCount)} issues. The complete issue list will be retained in the report.
        </p>
      )}
    </section>
  );
}

export function ValidateStep({ wizard }: { wizard: CsvImportWizardState }) {
  const { preview, dryRun, heldRecords } = wizard;
  const warnings = preview?.warningCount ?? 0;
  return (
    <StepFrame
      number={3}
      title="Validate every source row"
      line="Errors block the import. Warnings remain visible in the final report for staff review."
      footer={
        <StepMoves
          backLabel="Column mapping"
          nextLabel="Review import"
          canGoNext={wizard.canReview}
          onBack={wizard.goBack}
          onNext={wizard.goForward}
        />
      }
    >
      {preview === null ? (
        <p className="import-operation" role="status">
          <LoaderCircle className="import-spin" size={18} aria-hidden="true" />
          Checking every row…
        </p>
      ) : (
        <>
          <div className={`validation-metrics${heldRecords.length > 0 ? ' validation-metrics--five' : ''}`}>
            <ValidationMetric label="Total source rows" value={preview.recordCount} />
            <ValidationMetric label="Ready to import" value={preview.validRows} />
            {heldRecords.length > 0 && <ValidationMetric label="Skipped, already held" value={preview.skippedRows} />}
            <ValidationMetric
              label="Rows with errors"
              value={preview.invalidRows}
              tone={preview.invalidRows > 0 ? 'danger' : undefined}
            />
            <ValidationMetric label="Warnings" value={warnings} tone={warnings > 0 ? 'warning' : undefined} />
          </div>
          {preview.columnNotes.map((note) => (
            <div key={note} className="import-notice import-notice--warning" role="status">
              <strong>Read as one order</strong>
              <span>{note}</span>
            </div>
          ))}
          {dryRun?.status === 'done' ? (
            <Verdict preview={preview} onChooseAgain={wizard.removeFile} />
          ) : (
            <DryRunNotice dryRun={dryRun} onCheckAgain={wizard.checkAgain} />
          )}
          {heldRecords.length > 0 && (
            <HeldRecordsChoice
              entity={preview.entity}
              rows={heldRecords}
              choice={wizard.existingRecords}
              onChoose={wizard.chooseExistingRecords}
              rowsToAdd={wizard.heldRowsToAdd}
              onChooseRow={wizard.chooseHeldRow}
            />
          )}
          <IssueLog preview={preview} />
        </>
      )}
    </StepFrame>
  );
}
