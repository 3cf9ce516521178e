// Adds a client and their first pet from the panel. The client is created once:
// when the pet then fails, the next attempt adds the pet to that same client.
import { useState } from 'react';
import { useHeldAction } from '../../components/useHeldAction';
import { useRepository } from '../../repository/TolvaneProvider';
import type { Client, Pet } from '../../repository/records';
import { failureSentence } from '../../helpers/failureSentence';

export interface HouseholdForm {
  firstName: string;
  lastName: string;
  phone: string;
  petName: string;
  breed: string;
}

const addFailureFallback = 'Tolvane could not create this client and pet.';

/** Every field of the inline form is needed; the first one left blank is named. */
const blankFieldSentences: [keyof HouseholdForm, string][] = [
  ['firstName', 'Enter the client’s first name.'],
  ['lastName', 'Enter the client’s last name.'],
  ['phone', 'Enter the client’s phone number.'],
  ['petName', 'Enter the pet’s name.'],
  ['breed', 'Enter the pet’s breed.'],
];

function blankHouseholdField(form: HouseholdForm): string | undefined {
  return blankFieldSentences.find(([field]) => form[field].trim() === '')?.[1];
}

export function useNewHousehold(onPetAdded: (pet: Pet) => void, reportError: (sentence: string | undefined) => void) {
  const { repository, refresh } = useRepository();
  const [createdClient, setCreatedClient] = useState<Client>();
  const { busy: adding, run } = useHeldAction();

  const add = (form: HouseholdForm) => {
    const blank = blankHouseholdField(form);
    if (blank !== undefined) return reportError(blank);
    return run(async () => {
      reportError(undefined);
      try {
        const owner =
          createdClient ??
          (await repository.createClient({
            firstName: form.firstName.trim(),
            lastName: form.lastName.trim(),
            primaryPhone: form.phone,
            address: { street: '', city: '', state: '', postalCode: '' },
            preferredContactMethod: 'sms',
          }));
        setCreatedClient(owner);
        const pet = await repository.createPet({
          clientId: owner.id,
          name: form.petName.trim(),
          species: 'dog',
          breed: form.breed.trim() === '' ? 'Unknown' : form.breed.trim(),
          mixedBreed: false,
          sex: 'unknown',
        });
        setCreatedClient(undefined);
        refresh();
        onPetAdded(pet);
      } catch (failure) {
        reportError(failureSentence(failure, addFailureFallback));
      }
    });
  };

  return { createdClient, adding, add };
}
