// Adds a client and their first pet from the panel. The client is created once:
// when the pet then fails, the next attempt adds the pet to that same client.
import { useRef, useState } from 'react';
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

export function useNewHousehold(onPetAdded: (pet: Pet) => void, reportError: (sentence: string | undefined) => void) {
  const { repository, refresh } = useRepository();
  const [createdClient, setCreatedClient] = useState<Client>();
  const [adding, setAdding] = useState(false);
  const inFlight = useRef(false);

  async function add(form: HouseholdForm) {
    if (inFlight.current) return;
    inFlight.current = true;
    setAdding(true);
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
    } finally {
      inFlight.current = false;
      setAdding(false);
    }
  }

  return { createdClient, adding, add };
}
