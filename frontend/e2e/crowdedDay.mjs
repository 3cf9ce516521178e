// A crowded day to look at by hand in desktop mode (the test host, or the
// real window through its bridge): one groomer holds three visits this
// morning whose times overlap (booked with the override that allows it), the
// pets and their owners carry long names and warnings, and the visits stand
// at each step of the day, so the day view lays overlapping cards side by
// side, Check-in offers the long-named pet, and the grooming board shows the
// others. "This morning" is the local day of the computer that writes it.

export const crowdedDayNames = {
  expected: 'Sir Reginald Fluffington Bartholomew the Third',
  inProgress: 'Ziggy Stardust Montgomery Featherstone',
  waiting: 'Princess Buttercup Marshmallow Snickerdoodle',
};

const households = [
  {
    firstName: 'Bartholomew Fitzwilliam',
    lastName: 'Ashcombe-Delacourt',
    pet: crowdedDayNames.expected,
    breed: 'Cavalier King Charles Spaniel',
    warning: { type: 'bite_warning', label: 'Bites when his paws are handled', severity: 'critical' },
    startsAt: [10, 0],
  },
  {
    firstName: 'Maximiliano Alessandro',
    lastName: 'Sandoval-Wetherington de la Fontaine',
    pet: crowdedDayNames.inProgress,
    breed: 'Cavalier King Charles Spaniel and Miniature Poodle Cross',
    warning: { type: 'seizure_history', label: 'Seizure history, keep the dryer low', severity: 'important' },
    startsAt: [10, 15],
  },
  {
    firstName: 'Philippa',
    lastName: 'Montgomery-Whitcombe',
    pet: crowdedDayNames.waiting,
    breed: 'Bernese Mountain Dog',
    warning: { type: 'allergy', label: 'Allergic to oatmeal shampoo', severity: 'notice' },
    startsAt: [10, 30],
  },
];

/** The screens that show the crowded day, each with a pet name it shows once its visits are drawn. */
export const crowdedDayScreens = [
  { name: 'schedule', route: '/schedule', shows: crowdedDayNames.expected },
  { name: 'check-in', route: '/check-in', shows: crowdedDayNames.expected },
  { name: 'grooming', route: '/grooming', shows: crowdedDayNames.inProgress },
];

/** Writes the crowded day through `call(operation, ...args)`, which answers the repository's result. */
export async function writeCrowdedDay(call) {
  const hours = { open: '07:00', close: '19:00', closed: false };
  await call('updateShopSettings', {
    shopName: 'Mossgate Grooming Co.',
    businessHours: Object.fromEntries(['0', '1', '2', '3', '4', '5', '6'].map((day) => [day, hours])),
    firstRunComplete: true,
  });
  const groomer = await call('createStaff', { firstName: 'Maren', lastName: 'Holt', role: 'groomer' });
  const service = await call('createService', {
    name: 'Full Groom with Hand Scissoring',
    category: 'Grooming',
    description: '',
    defaultDurationMinutes: 75,
    defaultPriceCents: 8500,
    taxable: true,
  });
  const visits = [];
  for (const household of households) {
    const client = await call('createClient', {
      firstName: household.firstName,
      lastName: household.lastName,
      primaryPhone: '555-201-4821',
      address: { street: '', city: '', state: '', postalCode: '' },
      preferredContactMethod: 'sms',
    });
    const pet = await call('createPet', {
      clientId: client.id,
      name: household.pet,
      species: 'dog',
      breed: household.breed,
      mixedBreed: false,
      sex: 'male',
    });
    await call('addPetWarning', pet.id, household.warning);
    const start = new Date();
    start.setHours(...household.startsAt, 0, 0);
    visits.push(
      await call('bookAppointment', {
        clientId: client.id,
        petId: pet.id,
        groomerId: groomer.id,
        startsAt: start.toISOString(),
        source: 'scheduled',
        services: [{ serviceId: service.id }],
        allowOverlap: true,
      }),
    );
  }
  const [, inProgress, waiting] = visits;
  await call('checkInAppointment', inProgress.id, {});
  await call('startGroom', inProgress.id);
  await call('checkInAppointment', waiting.id, {});
}
