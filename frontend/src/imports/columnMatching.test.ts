import { describe, expect, it } from 'vitest';
import { matchColumns, matchScore, normalizeHeader } from './columnMatching';

describe('normalizeHeader', () => {
  it.each([
    ['Customer First-Name', 'customer first name'],
    ['  Émail   Address! ', 'email address'],
    ['Ｐｈｏｎｅ２', 'phone2'],
    ['#?!', ''],
  ])('%s becomes "%s"', (header, normalized) => {
    expect(normalizeHeader(header)).toBe(normalized);
  });
});

describe('matchScore', () => {
  it.each([
    ['phone', 'phone', 1],
    ['first name', 'firstname', 0.96],
    ['customer phone number', 'phone number', 0.82],
    ['pet breed notes', 'breed description', 0.25],
    ['', 'phone', 0],
  ])('%s against %s scores %s', (a, b, score) => {
    expect(matchScore(a, b)).toBeCloseTo(score, 5);
  });
});

describe('matchColumns', () => {
  it('lets an earlier column claim a field so a later one stays unmatched', () => {
    expect(matchColumns('clients', ['Phone', 'Cell', 'First-Name', 'Favourite colour'])).toEqual([
      { sourceColumn: 'Phone', targetField: 'client.primary_phone', confidence: 1 },
      { sourceColumn: 'Cell', targetField: null, confidence: 0 },
      { sourceColumn: 'First-Name', targetField: 'client.first_name', confidence: 1 },
      { sourceColumn: 'Favourite colour', targetField: null, confidence: 0 },
    ]);
  });

  it('leaves a header of punctuation only unmatched', () => {
    expect(matchColumns('services', ['***', 'Service'])).toEqual([
      { sourceColumn: '***', targetField: null, confidence: 0 },
      { sourceColumn: 'Service', targetField: 'service.name', confidence: 1 },
    ]);
  });

  it('gives a tie to the field that comes first and rounds to hundredths', () => {
    // "id" is an alias of both External ID fields of appointments; the first wins.
    expect(matchColumns('appointments', ['ID', 'Appt Date Booked'])).toEqual([
      { sourceColumn: 'ID', targetField: 'appointment.external_id', confidence: 1 },
      { sourceColumn: 'Appt Date Booked', targetField: 'appointment.date', confidence: 0.82 },
    ]);
  });

  it.each(['appointments', 'grooming_history'] as const)(
    'links %s to owners and pets by the other program’s customer and pet IDs',
    (type) => {
      expect(matchColumns(type, ['Pet ID', 'Pet Name', 'Customer ID']).map((match) => match.targetField)).toEqual([
        'pet.external_id',
        'pet.name',
        'owner.external_id',
      ]);
    },
  );
});

// The header lines Tolvane's own exports write for the kinds an import brings back.
const exportHeaders = {
  clients:
    'first_name,last_name,preferred_name,primary_phone,alternate_phone,email,street,city,state,postal_code,account_status,' +
    'internal_notes,total_visits,lifetime_spend,last_visit_at,next_appointment_at,created_at',
  pets:
    'owner_first_name,owner_last_name,owner_phone,owner_email,pet_name,species,breed,mixed_breed,sex,birthday,weight_lbs,' +
    'coat_type,coat_condition,allergies,medications,medical_notes,behavioral_notes,handling_instructions,' +
    'grooming_preferences,haircut_style,blade_information,guard_information,shampoo_preference,special_instructions,' +
    'status,active_warnings,created_at',
  appointments: 'date,time,owner_first_name,owner_last_name,owner_phone,pet_name,groomer,services,status,source,expected_price,notes,created_at',
} as const;

const mappedColumns = (type: keyof typeof exportHeaders) =>
  Object.fromEntries(
    matchColumns(type, exportHeaders[type].split(','))
      .filter((match) => match.targetField !== null)
      .map((match) => [match.sourceColumn, match.targetField]),
  );

describe('matchColumns on the files Tolvane exports', () => {
  it('maps each column of the clients export to the field it was written from', () => {
    expect(mappedColumns('clients')).toEqual({
      first_name: 'client.first_name',
      last_name: 'client.last_name',
      preferred_name: 'client.preferred_name',
      primary_phone: 'client.primary_phone',
      alternate_phone: 'client.alternate_phone',
      email: 'client.email',
      street: 'client.street',
      city: 'client.city',
      state: 'client.state',
      postal_code: 'client.postal_code',
      internal_notes: 'client.notes',
    });
  });

  it('names the pets after the pet and links them by the owner’s phone and e-mail, never the owner’s name', () => {
    expect(mappedColumns('pets')).toEqual({
      owner_phone: 'owner.phone',
      owner_email: 'owner.email',
      pet_name: 'pet.name',
      species: 'pet.species',
      breed: 'pet.breed',
      sex: 'pet.sex',
      birthday: 'pet.birthday',
      weight_lbs: 'pet.weight',
      allergies: 'pet.allergies',
      medical_notes: 'pet.medical_notes',
      behavioral_notes: 'pet.behavioral_notes',
      grooming_preferences: 'pet.grooming_preferences',
    });
  });

  it('maps the appointments export’s visit, pet, owner phone, service, price and notes', () => {
    expect(mappedColumns('appointments')).toEqual({
      date: 'appointment.date',
      time: 'appointment.time',
      owner_phone: 'owner.phone',
      pet_name: 'pet.name',
      groomer: 'appointment.groomer',
      services: 'appointment.service',
      status: 'appointment.status',
      expected_price: 'appointment.price',
      notes: 'appointment.notes',
    });
  });

  it('lets a heading that names a field exactly win over an earlier heading that only contains one of its aliases', () => {
    expect(matchColumns('clients', ['Emergency Phone', 'Phone']).map((match) => match.targetField)).toEqual([
      null,
      'client.primary_phone',
    ]);
  });

  it.each([
    ['pets', ['Owner Name'], [null]],
    ['pets', ['Customer Name'], [null]],
    ['pets', ['Pet Owner Phone'], ['owner.phone']],
  ] as const)('never takes a heading about the owner for a pet field (%s %j)', (type, headers, targets) => {
    expect(matchColumns(type, headers).map((match) => match.targetField)).toEqual(targets);
  });
});
