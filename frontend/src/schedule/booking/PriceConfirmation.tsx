import { useId } from 'react';
import { FormField } from '../../components/FormField';
import type { Id, Service } from '../../repository/records';

interface PriceConfirmationProps {
  /** The selected services, in the menu's order. */
  services: readonly Service[];
  priceTexts: Readonly<Record<Id, string>>;
  adjustmentReasons: Readonly<Record<Id, string>>;
  onPriceChange: (serviceId: Id, text: string) => void;
  onReasonChange: (serviceId: Id, text: string) => void;
  disabled: boolean;
}

/** A price and a reason per selected service; a blank price keeps the service's default. */
export function PriceConfirmation(props: PriceConfirmationProps) {
  const idPrefix = useId();
  return (
    <fieldset className="booking-adjustments" disabled={props.disabled}>
      <legend>Price confirmation</legend>
      <p className="booking-adjustments__hint">Leave blank to use the service default.</p>
      {props.services.map((service) => {
        const priceId = `${idPrefix}-${service.id}-price`;
        const reasonId = `${idPrefix}-${service.id}-reason`;
        return (
          <div key={service.id} className="booking-adjustment-row" role="group" aria-label={service.name}>
            <FormField label={`Price for ${service.name}`} htmlFor={priceId}>
              <span className="money-input">
                <span aria-hidden="true">$</span>
                <input
                  id={priceId}
                  inputMode="decimal"
                  value={props.priceTexts[service.id] ?? ''}
                  onChange={(event) => props.onPriceChange(service.id, event.target.value)}
                  placeholder={(service.defaultPriceCents / 100).toFixed(2)}
                />
              </span>
            </FormField>
            <FormField label="Adjustment reason" htmlFor={reasonId}>
              <input
                id={reasonId}
                value={props.adjustmentReasons[service.id] ?? ''}
                onChange={(event) => props.onReasonChange(service.id, event.target.value)}
                placeholder="Required if price changes"
              />
            </FormField>
          </div>
        );
      })}
    </fieldset>
  );
}
