import { ArrowRight, TriangleAlert, Users } from 'lucide-react';
import { DashboardPanel, EmptyPanelText } from './DashboardPanel';
import type { DashboardAlert } from './dashboardSummary';

interface AlertsPanelProps {
  alerts: readonly DashboardAlert[];
  onNavigate: (path: string) => void;
}

/** What needs the desk's attention, each leading to where it is dealt with. */
export function AlertsPanel({ alerts, onNavigate }: AlertsPanelProps) {
  return (
    <DashboardPanel
      headingId="alerts-title"
      eyebrow="NEEDS ATTENTION"
      title="Important alerts"
      className="panel--compact"
      aside={<span className="count-badge">{alerts.length}</span>}
    >
      {alerts.length === 0 ? (
        <EmptyPanelText>Nothing needs attention right now.</EmptyPanelText>
      ) : (
        <ul className="alerts-list">
          {alerts.map((alert) => {
            const Icon = alert.tone === 'warning' ? TriangleAlert : Users;
            return (
              <li key={alert.id}>
                <button type="button" onClick={() => onNavigate(alert.path)}>
                  <span className={`alert-icon alert-icon--${alert.tone}`}>
                    <Icon size={16} aria-hidden="true" />
                  </span>
                  <span className="alerts-list__text">
                    <strong>{alert.title}</strong>
                    <span>{alert.detail}</span>
                    <span className="alerts-list__action">
                      {alert.actionLabel} <ArrowRight size={12} aria-hidden="true" />
                    </span>
                  </span>
                </button>
              </li>
            );
          })}
        </ul>
      )}
    </DashboardPanel>
  );
}
