// The demo shop's staff, clients and pets.
import type { Client, Pet, PetWarning, Staff, StaffRole } from '../../records';
import type { DemoClock } from './demoClock';
import {
  clientEmailDomain,
  demoAreaCode,
  demoCities,
  demoClientNames,
  demoClinicPhone,
  demoClinics,
  demoPetEntries,
  demoShop,
  demoStaffNames,
  demoState,
  demoStreetNames,
} from './demoWords';

/** `object` when the condition holds, else nothing to spread. */
export function when<T extends object>(condition: boolean, object: T): T | Record<string, never> {
  return condition ? object : {};
}

const staffProfiles: ReadonlyArray<{ role: StaffRole; color: string }> = [
  { role: 'owner_admin', color: '#2c7a73' },
  { role: 'groomer', color: '#8b5fbf' },
  { role: 'groomer', color: '#d17b36' },
  { role: 'receptionist', color: '#4c6f9f' },
];

export function demoStaff(clock: DemoClock): Staff[] {
  return demoStaffNames.map(({ firstName, lastName }, k) => {
    const profile = staffProfiles[k]!;
    const key = firstName.toLowerCase();
    return {
      id: `staff-${key}`,
      firstName,
      lastName,
      displayName: firstName,
      role: profile.role,
      phone: `(${demoAreaCode}) 555-${String(181 + k).padStart(4, '0')}`,
      email: `${key}@${demoShop.emailDomain}`,
      color: profile.color,
      active: true,
      canTakeAppointments: profile.role !== 'receptionist',
      createdAt: clock.origin,
    };
  });
}

const twoDigits = (n: number) => String(n).padStart(2, '0');
export const clientId = (i: number) => `client-${twoDigits(i + 1)}`;
export const petId = (u: number) => `pet-${twoDigits(u + 1)}`;

function demoPhone(exchange: string, line: number): string {
  return `(${demoAreaCode}) ${exchange}-${line}`;
}

/** Lower case, accents removed: "Chloé" gives "chloe". */
function plainLetters(text: string): string {
  return text
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .toLowerCase();
}

export function demoClients(clock: DemoClock): Client[] {
  return demoClientNames.map(([firstName, lastName], i) => {
    const home = demoCities[i % 4 === 0 ? 0 : 1];
    return {
      id: clientId(i),
      firstName,
      lastName,
      ...when(i % 7 === 0, { preferredName: firstName.slice(0, Math.max(3, firstName.length - 2)) }),
      primaryPhone: demoPhone('555', 1100 + i),
      ...when(i % 6 === 0, { alternatePhone: demoPhone('410', 1100 + i) }),
      email: `${plainLetters(firstName)}.${plainLetters(lastName)}@${clientEmailDomain}`,
      address: {
        street: `${201 + 17 * i} ${demoStreetNames[i % 6]} Avenue`,
        city: home.city,
        state: demoState,
        postalCode: home.postalCode,
      },
      preferredContactMethod: i % 5 === 0 ? 'phone' : 'sms',
      ...when(i % 5 === 0, { emergencyContact: `Family contact · ${demoPhone('555', 7100 + i)}` }),
      ...when(i === 4, { internalNotes: 'Prefers appointments after school drop-off.' }),
      accountStatus: 'active',
      createdAt: clock.origin,
      updatedAt: clock.now,
      lastVisitAt: clock.dayAt(-((i % 35) + 1), 12),
      ...when(i < 20, { nextAppointmentAt: clock.dayAt((i % 16) + 1, 9 + (i % 6)) }),
      totalVisits: 2 + ((3 * i) % 24),
      lifetimeSpendCents: 14_000 + ((17_500 * i) % 165_000),
    };
  });
}

type DemoWarning = Pick<PetWarning, 'type' | 'label' | 'severity'> & { details: string };

const warningsByPet = new Map<number, DemoWarning>([
  [
    2,
    { type: 'senior_pet', label: 'SENIOR PET', severity: 'important', details: 'Move slowly and offer floor breaks.' },
  ],
  [
    8,
    {
      type: 'bite_warning',
      label: 'BITE WARNING',
      severity: 'critical',
      details: 'Muzzle for nail work; owner approved.',
    },
  ],
  [12, { type: 'allergy', label: 'ALLERGY', severity: 'critical', details: 'Use fragrance-free products only.' }],
  [
    17,
    {
      type: 'skin_condition',
      label: 'SKIN CONDITION',
      severity: 'important',
      details: 'Owner reports recurring dry patches.',
    },
  ],
  [
    23,
    {
      type: 'seizure_history',
      label: 'SEIZURE HISTORY',
      severity: 'critical',
      details: 'Keep visit calm and call owner with concerns.',
    },
  ],
  [
    29,
    {
      type: 'difficult_handling',
      label: 'DIFFICULT HANDLING',
      severity: 'important',
      details: 'Two-person lift for tub entry.',
    },
  ],
  [
    36,
    {
      type: 'diabetic',
      label: 'DIABETIC',
      severity: 'critical',
      details: 'Confirm meal and pickup timing with owner.',
    },
  ],
]);

/** The demo warnings were all recorded at one fixed instant. */
const warningsRecordedAt = '2025-01-04T15:00:00.000Z';

const colours = ['Cream', 'Black', 'Golden', 'Chocolate', 'Gray', 'White'] as const;
const coatTypes = ['Silky', 'Double coat', 'Curly', 'Wire', 'Short', 'Long'] as const;

function warningsOf(u: number): PetWarning[] {
  const warning = warningsByPet.get(u);
  if (warning === undefined) return [];
  const { type, label, details, severity } = warning;
  return [
    {
      id: `${petId(u)}-warning-${type}`,
      petId: petId(u),
      type,
      label,
      details,
      severity,
      active: true,
      createdAt: warningsRecordedAt,
    },
  ];
}

function behaviouralNotes(u: number): string | undefined {
  if (u === 8) return 'Sensitive about front feet.';
  return u % 10 === 0 ? 'Nervous with dryers.' : undefined;
}

function shampooPreference(u: number): string {
  if (u === 12) return 'Fragrance-free hypoallergenic';
  return u % 6 === 0 ? 'Oatmeal' : 'House gentle-clean';
}

/** `staff` and the two service ids name the records the pets refer to. */
export function demoPets(
  clock: DemoClock,
  staff: readonly Staff[],
  services: { fullGroom: string; bathAndBrush: string },
): Pet[] {
  return demoPetEntries.map(([owner, name, breed, weightLbs], u) => {
    const ageYears = 1 + (u % 12);
    const behavioralNotes = behaviouralNotes(u);
    return {
      id: petId(u),
      clientId: clientId(owner),
      name,
      species: breed.includes('Domestic') || breed === 'Maine Coon' ? 'cat' : 'dog',
      breed,
      mixedBreed: breed.includes('Mix') || breed === 'Mixed Breed',
      sex: u % 2 === 1 ? 'female' : 'male',
      spayedNeutered: u % 9 !== 0,
      birthday: clock.dayDate(-(365 * ageYears + ((11 * u) % 300))),
      approximateAgeYears: ageYears,
      weightLbs,
      primaryColor: colours[u % 6]!,
      coatType: coatTypes[u % 6]!,
      coatCondition: u % 8 === 0 ? 'Light tangles behind ears' : 'Good',
      veterinarian: demoClinics[u % 3 === 0 ? 0 : 1],
      veterinarianPhone: demoClinicPhone,
      vaccineInformation: 'Rabies vaccination reported by owner',
      vaccineExpiration: clock.dayDate(120 + 4 * u),
      ...when(u === 12, { allergies: 'Fragrance' }),
      ...when(u === 36, { medications: 'Insulin — managed by owner' }),
      ...when(u === 23, { medicalNotes: 'Owner-reported seizure history.' }),
      ...(behavioralNotes === undefined ? {} : { behavioralNotes }),
      ...when(u === 29, { handlingInstructions: 'Use ramp and two-person assist.' }),
      groomingPreferences: u % 3 === 0 ? 'Keep face round and feet tidy.' : 'Follow established coat pattern.',
      preferredGroomerId: staff[u % 3]!.id,
      typicalServiceId: u % 5 === 0 ? services.bathAndBrush : services.fullGroom,
      haircutStyle: u % 4 === 0 ? 'Teddy bear trim' : 'Breed-appropriate pet trim',
      bladeInformation: u % 3 === 0 ? '#5F body' : '#7F sanitary only',
      ...when(u % 4 === 0, { guardInformation: '1/2-inch guard' }),
      shampooPreference: shampooPreference(u),
      ...when(u % 11 === 0, { specialInstructions: 'Call before any major style change.' }),
      status: 'active',
      createdAt: clock.origin,
      updatedAt: clock.now,
      warnings: warningsOf(u),
      photos: [],
    };
  });
}
