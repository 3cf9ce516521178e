import { Calculator } from 'lucide-react';
import { useId, useState } from 'react';
import { FormField } from '../../components/FormField';
import { formatCents } from '../../helpers/money';
import type { Id, Pet } from '../../repository/records';
import { PricingCard } from './PricingCard';
import { ServiceOptions } from './ServiceOptions';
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
  const serviceFieldId = useId();
  const petFieldId = useId();

  return (
    <PricingCard icon={Calculator} title="Price check" description="See the price and duration Tolvane will quote for a pet.">

      <div className="price-check__fields">
        <FormField label="Service" htmlFor={serviceFieldId}>
          <select id={serviceFieldId} value={serviceId ?? ''} onChange={(event) => setChosenServiceId(event.target.value)}>
            <ServiceOptions services={services} />
          </select>
        </FormField>
        <FormField label="Pet (optional)" htmlFor={petFieldId}>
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
        </FormField>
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
    </PricingCard>
  );
}
