import { Clock } from 'lucide-react';
import { StatusPill } from '../components/StatusPill';
import { DashboardPanel, EmptyPanelText } from './DashboardPanel';
import { PanelLinkButton } from './PanelLinkButton';
import type { ShopFloorCard } from './dashboardSummary';
import { WarningLabel } from './WarningLabel';

interface ShopFloorPanelProps {
  cards: readonly ShopFloorCard[];
  onNavigate: (path: string) => void;
}

/** The pets in the shop now, each opening its visit in the groomer view. */
export function ShopFloorPanel({ cards, onNavigate }: ShopFloorPanelProps) {
  return (
    <DashboardPanel
      headingId="shop-floor-title"
      eyebrow="LIVE WORKFLOW"
      title="On the shop floor"
      aside={<PanelLinkButton label="Groomer view" onClick={() => onNavigate('/grooming')} />}
    >
      {cards.length === 0 ? (
        <EmptyPanelText>No pets are on the shop floor right now.</EmptyPanelText>
      ) : (
        <div className="shop-floor-grid">
          {cards.map((card) => (
            <button
              key={card.appointmentId}
              type="button"
              className="shop-floor-card"
              onClick={() => onNavigate(`/grooming?appointment=${encodeURIComponent(card.appointmentId)}`)}
            >
              <span className="pet-avatar pet-avatar--large" aria-hidden="true">
                {card.pet.charAt(0)}
              </span>
              <span className="shop-floor-card__text">
                <strong>{card.pet}</strong>
                <span>
                  {card.breed} · with {card.groomer}
                </span>
                <span className="shop-floor-card__since">
                  <Clock size={12} aria-hidden="true" /> Since {card.since}
                </span>
              </span>
              <span className="shop-floor-card__state">
                <StatusPill status={card.status} compact />
                <WarningLabel label={card.warning} />
              </span>
            </button>
          ))}
        </div>
      )}
    </DashboardPanel>
  );
}
