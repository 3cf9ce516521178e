import { InlineNotice } from '../../components/InlineNotice';
import { formatCents } from '../../helpers/money';
import type { Id, Service } from '../../repository/records';

interface ServicePickerProps {
  services: readonly Service[];
  loadError?: string | undefined;
  selectedIds: readonly Id[];
  onChange: (selectedIds: Id[]) => void;
  disabled: boolean;
}

/** One check box per service on the menu, with its usual length and price. */
export function ServicePicker({ services, loadError, selectedIds, onChange, disabled }: ServicePickerProps) {
  function toggle(id: Id, checked: boolean) {
    onChange(checked ? [...selectedIds, id] : selectedIds.filter((selected) => selected !== id));
  }
  return (
    <fieldset className="service-picker" disabled={disabled}>
      <legend>Services</legend>
      {loadError !== undefined && <InlineNotice tone="error">{loadError}</InlineNotice>}
      {services.map((service) => (
        <label key={service.id} className="service-picker__option">
          <input
            type="checkbox"
            checked={selectedIds.includes(service.id)}
            onChange={(event) => toggle(service.id, event.target.checked)}
          />
          <span className="service-picker__name">{service.name}</span>
          <span className="service-picker__meta">{service.defaultDurationMinutes} min</span>
          <span className="service-picker__price">{formatCents(service.defaultPriceCents)}</span>
        </label>
      ))}
    </fieldset>
  );
}
