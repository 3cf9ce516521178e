import { Calculator } from 'lucide-react';
import { useId, useState } from 'react';
import { formatCents } from '../../helpers/money';
import type { Id, Pet } from '../../repository/records';
import { usePriceCheck } from './usePriceCheck';
import './pricing.css';

function petChoiceLabel(pet: Pet): string {
  return pet.breed.trim() === '' ? pet.name : `${pet.name} · ${pet.breed}`;
}

/** What the repository would quote for a service and a pet; reads the repository of the nearest provider. */
export function PriceCheckCard() {
  const [chosenServiceId, setChosenServiceId] = useState<Id>();
  const [chosenPetId, setChosenPetId] = useState<Id>();
  const { services, pets, serviceId, petId, quote } = usePriceCheck(chosenServiceId, chosenPetId);
  const titleId = useId();
  const serviceFieldId = useId();
  const petFieldId = useId();

  return (
    <section className="settings-card pricing-card" aria-labelledby={titleId}>
      <header className="pricing-card__header">
        <span className="settings-card__icon">
          <Calculator size={19} aria-hidden="true" />
        </span>
        <div className="pricing-card__title">
          <h2 id={titleId}>Price check</h2>
          <p>See the price and duration Tolvane will quote for a pet.</p>
        </div>
      </header>

      <div className="price-check__fields">
        <div className="settings-field">
          <label htmlFor={serviceFieldId}>Service</label>
          <select id={serviceFieldId} value={serviceId ?? ''} onChange={(event) => setChosenServiceId(event.target.value)}>
            {services.map((service) => (
              <option key={service.id} value={service.id}>
                {service.name}
              </option>
            ))}
          </select>
        </div>
        <div className="settings-field">
          <label htmlFor={petFieldId}>Pet (optional)</label>
          <select
            id={petFieldId}
            value={petId ?? ''}
            onChange={(event) => setChosenPetId(event.target.value === '' ? undefined : event.target.value)}
          >
            <option value="">No pet — base price</option>
            {pets.map((pet) => (
              <option key={pet.id} value={pet.id}>
                {petChoiceLabel(pet)}
              </option>
            ))}
          </select>
        </div>
      </div>

      {quote !== undefined && (
        <div className="pricing-quote" role="status" aria-label="Quote">
          <strong className="pricing-quote__price">{formatCents(quote.priceCents)}</strong>
          <span className="pricing-quote__duration">{quote.durationMinutes} minutes</span>
          {quote.ruleName != null && (
            <p className="pricing-quote__rule">
              Rule: {quote.ruleName} · matched {quote.matchedOn.join(', ')}
            </p>
          )}
        </div>
      )}
    </section>
  );
}
