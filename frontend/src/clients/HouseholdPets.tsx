import type { Pet } from '../repository/records';

const warningCount = (pet: Pet) => pet.warnings.filter((warning) => warning.active).length;

/** The household's pets as cards that open each pet's record. */
export function HouseholdPets({ pets, onOpenPet }: { pets: readonly Pet[]; onOpenPet: (petId: string) => void }) {
  if (pets.length === 0) return <p className="record-panel__empty">No pets are attached to this client yet.</p>;
  return (
    <div className="record-card-grid">
      {pets.map((pet) => {
        const warnings = warningCount(pet);
        return (
          <button key={pet.id} type="button" className="record-card" onClick={() => onOpenPet(pet.id)}>
            <span className="pet-avatar" aria-hidden="true">
              {pet.name.charAt(0).toUpperCase()}
            </span>
            <span className="record-card__text">
              <strong>{pet.name}</strong>
              <span>{pet.breed}</span>
            </span>
            {warnings > 0 && (
              <span className="crm-warning-count">
                {warnings} {warnings === 1 ? 'warning' : 'warnings'}
              </span>
            )}
          </button>
        );
      })}
    </div>
  );
}
