import { Check } from 'lucide-react';
import { DashboardPanel, EmptyPanelText } from './DashboardPanel';
import type { DashboardFollowUp } from './dashboardSummary';

interface FollowUpsPanelProps {
  followUps: readonly DashboardFollowUp[];
  onNavigate: (path: string) => void;
}

/** What to finish before closing. */
export function FollowUpsPanel({ followUps, onNavigate }: FollowUpsPanelProps) {
  return (
    <DashboardPanel
      headingId="followups-title"
      eyebrow="FOLLOW-UPS"
      title="Before you close"
      className="panel--compact followups-panel"
    >
      {followUps.length === 0 ? (
        <EmptyPanelText>No follow-ups are due today.</EmptyPanelText>
      ) : (
        <ul className="followups-list">
          {followUps.map((followUp) => (
            <li key={followUp.id}>
              <button type="button" onClick={() => onNavigate(followUp.path)}>
                <span className="followup-check">
                  <Check size={12} aria-hidden="true" />
                </span>
                <span className="followups-list__text">
                  <strong>{followUp.label}</strong>
                  <span>{followUp.detail}</span>
                </span>
                <span className="followups-list__due">{followUp.due}</span>
              </button>
            </li>
          ))}
        </ul>
      )}
    </DashboardPanel>
  );
}
