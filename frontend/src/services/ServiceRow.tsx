import { Scissors } from 'lucide-react';
import { TruncatedText } from '../components/TruncatedText';
import { formatCents } from '../helpers/money';
import type { Service } from '../repository/records';

interface ServiceRowProps {
  service: Service;
  selected: boolean;
  onSelect: () => void;
}

export function ServiceRow({ service, selected, onSelect }: ServiceRowProps) {
  return (
    <li>
      <button
        type="button"
        className={selected ? 'service-row selected' : 'service-row'}
        aria-current={selected ? 'true' : undefined}
        onClick={onSelect}
      >
        <span className="service-row__icon" aria-hidden="true">
          <Scissors size={15} />
        </span>
        <span className="service-row__identity">
          <TruncatedText as="strong" text={service.name} />
          <span>
            {service.category} · {service.defaultDurationMinutes} min
          </span>
        </span>
        <span className="service-row__price">{formatCents(service.defaultPriceCents)}</span>
        <span className={service.active ? 'crm-state crm-state--active' : 'crm-state crm-state--muted'}>
          {service.active ? 'Active' : 'Inactive'}
        </span>
      </button>
    </li>
  );
}
