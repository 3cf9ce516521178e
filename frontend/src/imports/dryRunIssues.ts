// The validation the wizard shows: the page's own checks of every row, and
// the rows the back end's dry run says will fail, in row order.
import type { PreviewSummary } from './importSession';
import type { ImportIssue } from './recordChecks';

const shownIssues = 100;

/** The preview with the dry run's errors counted in; the dry run is only sent rows the page passed. */
export function withDryRunErrors(preview: PreviewSummary, errors: readonly ImportIssue[]): PreviewSummary {
  if (errors.length === 0) return preview;
  const failedRows = new Set(errors.map((issue) => issue.row)).size;
  // Stable: within one row the page's issues stay before the dry run's.
  const firstIssues = [...preview.firstIssues, ...errors].sort((a, b) => a.row - b.row).slice(0, shownIssues);
  return {
    ...preview,
    validRows: preview.validRows - failedRows,
    invalidRows: preview.invalidRows + failedRows,
    issueCount: preview.issueCount + errors.length,
    firstIssues,
  };
}
