import { useNavigate } from 'react-router-dom';
import { LoadingPanel } from '../components/LoadingPanel';
import { useShellLayout } from '../shell/shellLayoutContext';
import { AlertsPanel } from './AlertsPanel';
import './dashboard.css';
import { DashboardHeading } from './DashboardHeading';
import { FollowUpsPanel } from './FollowUpsPanel';
import { MetricsGrid } from './MetricsGrid';
import { QuickActions } from './QuickActions';
import { RestoreCutShortNotice } from './RestoreCutShortNotice';
import { RevenuePanel } from './RevenuePanel';
import { ShopFloorPanel } from './ShopFloorPanel';
import { UnstartedImportNotice } from './UnstartedImportNotice';
import { UpcomingAppointmentsPanel } from './UpcomingAppointmentsPanel';
import { useDashboardSummary } from './useDashboardSummary';

/** The home screen: today at the shop at a glance, every row a way into the screen that handles it. */
export function DashboardPage() {
  const { data: summary, error } = useDashboardSummary();
  const navigate = useNavigate();
  const { openGlobalSearch } = useShellLayout();

  if (error !== undefined) {
    return (
      <div className="loading-panel" role="alert">
        <p className="loading-panel__message">{error}</p>
      </div>
    );
  }
  if (summary === undefined) return <LoadingPanel message="Loading today’s shop activity…" />;

  return (
    <div className="dashboard-page">
      <DashboardHeading {...summary} />
      <RestoreCutShortNotice onNavigate={navigate} />
      <UnstartedImportNotice onNavigate={navigate} />
      <QuickActions onNavigate={navigate} onSearch={openGlobalSearch} />
      <MetricsGrid summary={summary} />
      <div className="dashboard-columns">
        <div className="dashboard-primary-column">
          <UpcomingAppointmentsPanel rows={summary.upcoming} onNavigate={navigate} />
          <ShopFloorPanel cards={summary.shopFloor} onNavigate={navigate} />
        </div>
        <div className="dashboard-rail">
          <RevenuePanel {...summary} onNavigate={navigate} />
          <AlertsPanel alerts={summary.alerts} onNavigate={navigate} />
          <FollowUpsPanel followUps={summary.followUps} onNavigate={navigate} />
        </div>
      </div>
    </div>
  );
}
