import { Image, UserRound } from 'lucide-react';
import { titleCaseCode } from '../helpers/dates';
import type { Client, Pet } from '../repository/records';
import { clientFullName } from '../helpers/clientName';

interface PetHeroProps {
  pet: Pet;
  owner?: Client | undefined;
  onOpenOwner: () => void;
  onEdit: () => void;
  onArchive: () => void;
}

/** The pet's photo tile, name, breed line and owner, with Edit and Archive. */
export function PetHero({ pet, owner, onOpenOwner, onEdit, onArchive }: PetHeroProps) {
  const primary = pet.photos.find((photo) => photo.isPrimary);
  return (
    <section className="record-hero" aria-label="Pet record">
      {primary !== undefined ? (
        <span className="pet-profile-photo pet-profile-photo--large" role="img" aria-label={`Primary photo: ${primary.caption || primary.path}`}>
          <Image size={22} aria-hidden="true" />
        </span>
      ) : (
        <span className="pet-profile-photo pet-profile-photo--large" role="img" aria-label="No profile photo">
          {pet.name.charAt(0).toUpperCase()}
        </span>
      )}
      <div className="record-hero__text">
        <p className="panel__eyebrow">PET RECORD</p>
        <h2>{pet.name}</h2>
        <p className="record-hero__line">{[pet.breed, titleCaseCode(pet.species), titleCaseCode(pet.sex)].join(' · ')}</p>
        {owner !== undefined && (
          <button type="button" className="button button--link" onClick={onOpenOwner}>
            <UserRound size={14} aria-hidden="true" /> {clientFullName(owner)}
          </button>
        )}
      </div>
      <div className="record-hero__actions">
        <button type="button" className="button" onClick={onEdit}>
          Edit
        </button>
        {pet.status !== 'archived' && (
          <button type="button" className="button button--danger-quiet" onClick={onArchive}>
            Archive
          </button>
        )}
      </div>
    </section>
  );
}
