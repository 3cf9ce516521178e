// The kinds of record a CSV file can bring in and the fields each one fills.
// The order of a type's fields is the order of the mapping choices and the
// order in which automatic matching tries them.

export const importTypes = ['clients', 'pets', 'services', 'staff', 'appointments', 'grooming_history'] as const;
export type ImportType = (typeof importTypes)[number];

export interface ImportTypeInfo {
  value: ImportType;
  label: string;
  description: string;
}

export const importTypeList: readonly ImportTypeInfo[] = [
  { value: 'clients', label: 'Clients', description: 'Names, contact details, addresses, and notes' },
  { value: 'pets', label: 'Pets', description: 'Pet profiles, owner links, health notes, and preferences' },
  { value: 'services', label: 'Services', description: 'Service names, durations, prices, and tax settings' },
  { value: 'staff', label: 'Staff', description: 'Team members, roles, and contact details' },
  { value: 'appointments', label: 'Appointments', description: 'Bookings, services, groomers, prices, and statuses' },
  {
    value: 'grooming_history',
    label: 'Grooming history',
    description: 'Past visits, styles, products, pricing, and notes',
  },
];

export function importTypeInfo(type: ImportType): ImportTypeInfo {
  return importTypeList.find((info) => info.value === type) as ImportTypeInfo;
}

export interface ImportTargetField {
  key: string;
  label: string;
  required: boolean;
  aliases: readonly string[];
}

// [key, label, aliases separated by ", "]; a key ending in "*" is required.
type FieldRow = readonly [key: string, label: string, aliases: string];

const fieldRows: Record<ImportType, readonly FieldRow[]> = {
  clients: [
    ['client.external_id', 'External ID', 'id, record id, customer id, client id, pet id'],
    ['client.first_name', 'First name', 'first, first name, customer first, customer first name, firstname, owner first'],
    ['client.last_name', 'Last name', 'last, last name, surname, customer last, customer last name, lastname, owner last'],
    ['client.preferred_name', 'Preferred name', 'preferred name, nickname, goes by'],
    ['client.primary_phone*', 'Primary phone', 'phone, phone number, primary phone, mobile, cell, customer phone'],
    ['client.alternate_phone', 'Alternate phone', 'alternate phone, secondary phone, phone 2, work phone'],
    ['client.email', 'Email', 'email, email address, customer email'],
    ['client.street', 'Street', 'address, address 1, street, street address'],
    ['client.city', 'City', 'city'],
    ['client.state', 'State', 'state, province'],
    ['client.postal_code', 'ZIP code', 'zip, zip code, postal, postal code'],
    ['client.notes', 'Internal notes', 'notes, customer notes, client notes, memo, internal notes'],
    ['client.account_status', 'Account status', 'account status, client status, status'],
    ['client.preferred_contact_method', 'Preferred contact', 'preferred contact method, contact method, preferred contact'],
    ['client.third_phone', 'Third phone', 'third phone, phone 3, other phone'],
  ],
  pets: [
    ['pet.external_id', 'External ID', 'pet id, animal id, record id'],
    ['pet.name*', 'Pet name', 'pet, pet name, animal name, name'],
    ['owner.external_id', 'Owner external ID', 'owner id, customer id, client id'],
    ['owner.phone', 'Owner phone', 'owner phone, customer phone, phone'],
    ['owner.email', 'Owner email', 'owner email, customer email, email'],
    ['owner.first_name', 'Owner first name', 'owner first name, client first name, customer first name'],
    ['owner.last_name', 'Owner last name', 'owner last name, client last name, customer last name'],
    ['pet.species', 'Species', 'species, animal type, type'],
    ['pet.breed', 'Breed', 'breed, breed description'],
    ['pet.sex', 'Sex', 'sex, gender'],
    ['pet.birthday', 'Birthday', 'birthday, birth date, date of birth, dob'],
    ['pet.weight', 'Weight', 'weight, weight lbs, lbs, weight grams'],
    ['pet.allergies', 'Allergies', 'allergies, allergy'],
    ['pet.medical_notes', 'Medical notes', 'medical notes, health notes'],
    ['pet.behavioral_notes', 'Behavior notes', 'behavior, behavior notes, temperament'],
    ['pet.grooming_preferences', 'Grooming preferences', 'groom notes, grooming notes, grooming preferences, style'],
    ['pet.mixed_breed', 'Mixed breed', 'mixed breed, mixed'],
    ['pet.reproductive_status', 'Spayed / neutered', 'reproductive status, spayed neutered, spay neuter, altered'],
    ['pet.coat_type', 'Coat type', 'coat type, coat'],
    ['pet.coat_condition', 'Coat condition', 'coat condition'],
    ['pet.medications', 'Medications', 'medications, medication, meds'],
    ['pet.handling_instructions', 'Handling instructions', 'handling instructions, handling'],
    ['pet.haircut_style', 'Haircut style', 'haircut style, haircut'],
    ['pet.blade', 'Blade', 'blade, blade information'],
    ['pet.guard', 'Guard', 'guard, guard information, guard comb'],
    ['pet.shampoo', 'Shampoo', 'shampoo, shampoo preference'],
    ['pet.special_instructions', 'Special instructions', 'special instructions'],
    ['pet.status', 'Status', 'status, pet status'],
    ['pet.warnings', 'Active warnings', 'active warnings, warnings, alerts'],
  ],
  services: [
    ['service.name*', 'Service name', 'service, service name, description, item'],
    ['service.category', 'Category', 'category, service category'],
    ['service.description', 'Description', 'details, service description'],
    ['service.duration_minutes', 'Duration (minutes)', 'duration, minutes, duration minutes, length'],
    ['service.price', 'Default price', 'price, amount, default price, rate'],
    ['service.taxable', 'Taxable', 'taxable, tax'],
    ['service.active', 'Active', 'active, enabled'],
  ],
  staff: [
    ['staff.first_name*', 'First name', 'first, first name, firstname'],
    ['staff.last_name*', 'Last name', 'last, last name, lastname'],
    ['staff.display_name', 'Display name', 'display name, nickname, employee'],
    ['staff.role', 'Role', 'role, position, job title'],
    ['staff.email', 'Email', 'email, email address'],
    ['staff.phone', 'Phone', 'phone, mobile, cell'],
  ],
  appointments: [
    ['appointment.external_id', 'External ID', 'appointment id, booking id, id'],
    ['appointment.date*', 'Date', 'date, appointment date, service date'],
    ['appointment.time*', 'Time', 'time, appointment time, start time'],
    ['pet.external_id', 'Pet external ID', 'pet id, animal id'],
    ['pet.name*', 'Pet name', 'pet, pet name, animal name'],
    ['owner.external_id', 'Owner external ID', 'owner id, customer id, client id'],
    ['owner.phone', 'Owner phone', 'owner phone, customer phone, phone'],
    ['owner.email', 'Owner email', 'owner email, customer email, email'],
    ['owner.first_name', 'Owner first name', 'owner first name, client first name, customer first name'],
    ['owner.last_name', 'Owner last name', 'owner last name, client last name, customer last name'],
    ['appointment.groomer', 'Groomer', 'groomer, employee, staff'],
    ['appointment.service', 'Service', 'service, services, service name'],
    ['appointment.duration_minutes', 'Duration', 'duration, minutes, length'],
    ['appointment.price', 'Price', 'price, amount, total'],
    ['appointment.status', 'Status', 'status, appointment status'],
    ['appointment.notes', 'Notes', 'notes, appointment notes, instructions'],
    ['appointment.price_override_reason', 'Price change reason', 'price override reason, override reason'],
  ],
  grooming_history: [
    ['groom.external_id', 'External ID', 'visit id, appointment id, id'],
    ['groom.date*', 'Date', 'date, groom date, service date'],
    ['pet.external_id', 'Pet external ID', 'pet id, animal id'],
    ['pet.name*', 'Pet name', 'pet, pet name, animal name'],
    ['owner.external_id', 'Owner external ID', 'owner id, customer id, client id'],
    ['owner.phone', 'Owner phone', 'owner phone, customer phone, phone'],
    ['owner.email', 'Owner email', 'owner email, customer email, email'],
    ['owner.first_name', 'Owner first name', 'owner first name, client first name, customer first name'],
    ['owner.last_name', 'Owner last name', 'owner last name, client last name, customer last name'],
    ['groom.groomer', 'Groomer', 'groomer, employee'],
    ['groom.services', 'Services', 'service, services, service performed'],
    ['groom.price', 'Price', 'price, amount, total'],
    ['groom.style', 'Haircut/style', 'haircut, style, cut'],
    ['groom.blade', 'Blade', 'blade, blade information'],
    ['groom.guard', 'Guard', 'guard, guard comb'],
    ['groom.shampoo', 'Shampoo', 'shampoo, products'],
    ['groom.notes', 'Grooming notes', 'notes, groom notes, grooming notes'],
    ['groom.coat_condition', 'Coat condition', 'coat condition'],
    ['groom.behavior', 'Behavior', 'behavior, behaviour, temperament'],
  ],
};

const fieldsByType = Object.fromEntries(
  importTypes.map((type) => [
    type,
    fieldRows[type].map(([key, label, aliases]): ImportTargetField => {
      const required = key.endsWith('*');
      return { key: required ? key.slice(0, -1) : key, label, required, aliases: aliases.split(', ') };
    }),
  ]),
) as unknown as Record<ImportType, readonly ImportTargetField[]>;

export function targetFields(type: ImportType): readonly ImportTargetField[] {
  return fieldsByType[type];
}

export function fieldLabel(type: ImportType, key: string | null | undefined): string | undefined {
  return fieldsByType[type].find((field) => field.key === key)?.label;
}
