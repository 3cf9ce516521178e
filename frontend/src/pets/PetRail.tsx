import { formatShortDate } from '../helpers/dates';
import type { Pet } from '../repository/records';
import { DetailList, RecordPanel } from '../clients/browser/RecordScreen';

/** The grooming preferences and the staff's health and handling reference. */
export function PetRail({ pet }: { pet: Pet }) {
  const vaccines =
    (pet.vaccineInformation || 'Not recorded') +
    (pet.vaccineExpiration ? ` · expires ${formatShortDate(pet.vaccineExpiration)}` : '');
  return (
    <div className="record-rail">
      <RecordPanel eyebrow="GROOMING" title="Preferences">
        <DetailList
          items={[
            ['Style', pet.haircutStyle || 'Not recorded'],
            ['Blade', pet.bladeInformation || 'Not recorded'],
            ['Guard', pet.guardInformation || 'Not recorded'],
            ['Shampoo', pet.shampooPreference || 'No preference'],
            ['Special instructions', pet.specialInstructions || pet.groomingPreferences || 'None'],
          ]}
        />
      </RecordPanel>
      <RecordPanel eyebrow="HEALTH & HANDLING" title="Staff reference">
        <DetailList
          items={[
            ['Allergies', pet.allergies || 'None reported'],
            ['Medications', pet.medications || 'None reported'],
            ['Medical notes', pet.medicalNotes || 'None reported'],
            ['Behavior', pet.behavioralNotes || 'No concerns recorded'],
            ['Handling', pet.handlingInstructions || 'Standard handling'],
            ['Vaccines', vaccines],
          ]}
        />
        <p className="record-panel__footnote">Information entered by shop staff; not a diagnosis.</p>
      </RecordPanel>
    </div>
  );
}
