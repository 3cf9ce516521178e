// The validation the wizard shows: the page's own checks of every row, and
// what the back end's dry run says of the rows (those that will fail, the
// warnings of those that will not, and the rows the import leaves out as
// the shop already holds their records), in row order.
import type { ImportCheck } from './importProviders';
import type { PreviewSummary } from './importSession';
import type { ImportIssue } from '../importRules/recordChecks';

const shownIssues = 100;

/** The issues of both checks in row order; within one row the page's stay before the dry run's. */
export function withDryRunIssues(pageIssues: readonly ImportIssue[], check: ImportCheck): ImportIssue[] {
  return [...pageIssues, ...check.errors, ...check.warnings].sort((a, b) => a.row - b.row);
}

/** The preview with the dry run's findings counted in; the dry run is only sent rows the page passed. */
export function withDryRunFindings(preview: PreviewSummary, check: ImportCheck): PreviewSummary {
  const { errors, warnings, skipped } = check;
  if (errors.length === 0 && warnings.length === 0 && skipped === 0) return preview;
  const failedRows = new Set(errors.map((issue) => issue.row)).size;
  return {
    ...preview,
    validRows: preview.validRows - failedRows - skipped,
    invalidRows: preview.invalidRows + failedRows,
    skippedRows: skipped,
    issueCount: preview.issueCount + errors.length + warnings.length,
    warningCount: preview.warningCount + warnings.length,
    firstIssues: withDryRunIssues(preview.firstIssues, check).slice(0, shownIssues),
  };
}
