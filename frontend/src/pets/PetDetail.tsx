import { FigureStrip } from '../clients/browser/RecordScreen';
import { InlineNotice } from '../components/InlineNotice';
import { formatShortDate } from '../helpers/dates';
import { formatPounds } from '../helpers/weight';
import type { Pet, PetPhoto, PetWarning } from '../repository/records';
import { GroomingMemory } from './GroomingMemory';
import { PetHero } from './PetHero';
import { PetPhotos } from './PetPhotos';
import { PetRail } from './PetRail';
import type { PetRecord } from './usePetRecord';
import { WarningStack } from './WarningStack';

export interface PetDetailActions {
  onOpenOwner: () => void;
  onEdit: () => void;
  onArchive: () => void;
  onAddWarning: () => void;
  onClearWarning: (warning: PetWarning) => Promise<void>;
  onAddPhoto: () => void;
  onMakePrimary: (photo: PetPhoto) => void;
  onUseLastGroom?: (() => void) | undefined;
}

const ageText = (pet: Pet) =>
  pet.approximateAgeYears != null
    ? `${pet.approximateAgeYears} ${pet.approximateAgeYears === 1 ? 'year' : 'years'}`
    : formatShortDate(pet.birthday);

interface PetDetailProps {
  record: PetRecord;
  notice?: string | undefined;
  actions: PetDetailActions;
  /** While a write of the record runs: its buttons are held. */
  busy: boolean;
}

/** One pet's permanent record: warnings first, then the grooming memory, photos and reference. */
export function PetDetail({ record, notice, actions, busy }: PetDetailProps) {
  const { pet, owner, groomer, typicalService, grooms } = record;
  return (
    <>
      <PetHero pet={pet} owner={owner} onOpenOwner={actions.onOpenOwner} onEdit={actions.onEdit} onArchive={actions.onArchive} />
      <WarningStack pet={pet} onAdd={actions.onAddWarning} onClear={actions.onClearWarning} />
      <FigureStrip
        label="Pet profile summary"
        figures={[
          ['Age', ageText(pet)],
          ['Weight', pet.weightLbs ? `${formatPounds(pet.weightLbs)} lb` : 'Not recorded'],
          ['Preferred groomer', groomer?.displayName ?? 'No preference'],
          ['Typical service', typicalService?.name ?? 'Not set'],
        ]}
      />
      {notice !== undefined && <InlineNotice tone="success">{notice}</InlineNotice>}
      <div className="record-columns">
        <div className="record-main">
          <GroomingMemory petName={pet.name} grooms={grooms} busy={busy} onUseLastGroom={actions.onUseLastGroom} />
          <PetPhotos photos={pet.photos} busy={busy} onAdd={actions.onAddPhoto} onMakePrimary={actions.onMakePrimary} />
        </div>
        <PetRail pet={pet} />
      </div>
    </>
  );
}
