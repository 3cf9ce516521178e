import { CalendarDays, Download, X } from 'lucide-react';
import { GroomerProductionPanel } from './GroomerProductionPanel';
import { ReportMetrics } from './ReportMetrics';
import { ReportRangeBar } from './ReportRangeBar';
import { exportFileName } from './reportRange';
import './reports.css';
import { ServiceRevenuePanel } from './ServiceRevenuePanel';
import { useBusinessReport } from './useBusinessReport';
import { useReportExport, type ReportExporter } from './useReportExport';
import { useReportRange } from './useReportRange';
import { VisitOutcomesPanel } from './VisitOutcomesPanel';

interface ReportsPageProps {
  /** Replaces the shell's save dialog (or the browser download) for the CSV. */
  onExport?: ReportExporter;
}

/** The shop's figures for a range of local calendar days, and their CSV export. */
export default function ReportsPage({ onExport }: ReportsPageProps) {
  const range = useReportRange();
  const { data: report, loading, error } = useBusinessReport(range.range);
  const { notice, saving, exportReport, dismissNotice } = useReportExport(onExport);

  return (
    <div className="reports-page">
      <header className="page-heading reports-heading">
        <div>
          <p className="page-eyebrow">BUSINESS HEALTH</p>
          <h1>Reports</h1>
          <p className="page-heading__line">Revenue and shop activity, focused on decisions you can act on.</p>
        </div>
        <button
          type="button"
          className="button button--primary"
          disabled={report === undefined || loading || saving}
          onClick={() => report && void exportReport(report, exportFileName(range.days))}
        >
          <Download size={15} aria-hidden="true" />
          Export CSV
        </button>
      </header>

      <ReportRangeBar range={range} />

      {notice !== undefined && (
        <div className="schedule-notice" role="status">
          <span>{notice}</span>
          <button type="button" className="button button--link" onClick={dismissNotice}>
            <X size={13} aria-hidden="true" />
            Dismiss
          </button>
        </div>
      )}
      {error !== undefined && (
        <p className="form-error" role="alert">
          {error}
        </p>
      )}

      {report === undefined && loading && (
        <p className="reports-loading" role="status">
          <CalendarDays size={18} aria-hidden="true" />
          Loading reports…
        </p>
      )}
      {report !== undefined && (
        <>
          <ReportMetrics report={report} />
          <div className="reports-grid">
            <ServiceRevenuePanel services={report.services} />
            <GroomerProductionPanel groomers={report.groomers} />
            <VisitOutcomesPanel appointments={report.appointments} />
          </div>
        </>
      )}
    </div>
  );
}
