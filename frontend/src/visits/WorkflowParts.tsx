// Small pieces the check-in and grooming screens draw alike.
import { TriangleAlert } from 'lucide-react';
import type { ReactNode } from 'react';
import { InlineNotice } from '../components/InlineNotice';
import { TruncatedText } from '../components/TruncatedText';
import type { Pet } from '../repository/records';
import { activeWarnings, petInitial } from './visitFacts';

/** The pet's name, with a warning mark when it has an active warning. */
export function PetNameWithWarning({ pet }: { pet: Pet }) {
  return (
    <strong>
      <TruncatedText text={pet.name} />
      {activeWarnings(pet).length > 0 && (
        <TriangleAlert size={13} className="workflow-queue-card__warning" aria-label="Active warning" role="img" />
      )}
    </strong>
  );
}

/** What a floor screen shows until its visits have arrived: the loading line, or the load's failure. */
export function FloorPending({ error, loadingText }: { error: string | undefined; loadingText: string }) {
  return error !== undefined ? (
    <div className="workflow-page">
      <InlineNotice tone="error">{error}</InlineNotice>
    </div>
  ) : (
    <p className="workflow-loading" role="status">
      {loadingText}
    </p>
  );
}

interface WorkflowPetHeaderProps {
  pet: Pet;
  nameId?: string;
  line: ReactNode;
  side: ReactNode;
}

/** Avatar, breed, the pet's name and a line about the visit; visit facts on the right. */
export function WorkflowPetHeader({ pet, nameId, line, side }: WorkflowPetHeaderProps) {
  return (
    <header className="workflow-pet-header">
      <span className="pet-avatar pet-avatar--large" aria-hidden="true">
        {petInitial(pet)}
      </span>
      <div className="workflow-pet-header__main">
        <p className="panel__eyebrow">{pet.breed.toUpperCase()}</p>
        <h2 id={nameId}>{pet.name}</h2>
        <p>{line}</p>
      </div>
      <div className="workflow-pet-header__side">{side}</div>
    </header>
  );
}
