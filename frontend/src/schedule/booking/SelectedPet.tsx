import { ArrowLeft, TriangleAlert } from 'lucide-react';
import type { Pet } from '../../repository/records';
import { PetAvatar } from './PetAvatar';

interface SelectedPetProps {
  pet: Pet;
  onChange: () => void;
  /** The visit is booked: the pet can no longer change. */
  locked: boolean;
}

/** The chosen pet, the way back to the search, and the pet's active warnings. */
export function SelectedPet({ pet, onChange, locked }: SelectedPetProps) {
  const warnings = pet.warnings.filter((warning) => warning.active);
  return (
    <div className="booking-selected-pet">
      <button type="button" className="booking-selected-pet__change" onClick={onChange} disabled={locked}>
        <ArrowLeft size={16} aria-hidden="true" />
        <PetAvatar name={pet.name} />
        <span>
          <strong>{pet.name}</strong> <span>{pet.breed} · Change pet</span>
        </span>
      </button>
      {warnings.map((warning) => (
        <div key={warning.id} className={`pet-warning pet-warning--${warning.severity}`}>
          <TriangleAlert size={16} aria-hidden="true" />
          <p>
            <strong>{warning.label}</strong>
            {warning.details != null && warning.details !== '' && <span>{warning.details}</span>}
          </p>
        </div>
      ))}
    </div>
  );
}
