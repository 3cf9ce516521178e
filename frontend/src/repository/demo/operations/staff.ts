// Staff members and their weekly availability. The demo has no sign-in: it
// keeps no password, only that one was set, and a PIN only to refuse one
// another active member uses.
import type {
  AvailabilityType,
  Id,
  Staff,
  StaffAvailability,
  StaffAvailabilityInput,
  StaffRole,
  StaffUpdateInput,
  StaffWriteInput,
} from '../../records';
import { takesAppointments } from '../../../helpers/staffRoles';
import { keepSignInReachable } from '../credentialedManager';
import { conflict, invalid, notFound } from '../failures';
import { withoutAbsent } from '../objects';
import type { DemoOperations, DemoRunner } from '../runner';
import type { DemoStore } from '../store';
import { checkEmail, checkPhone, optionalText, requireOneOf, requireText } from '../validation';

const roles: readonly StaffRole[] = ['owner_admin', 'receptionist', 'groomer'];
const availabilityTypes: readonly AvailabilityType[] = ['working_hours', 'break', 'unavailable'];
const defaultColor = '#64748B';
const missingMember = 'That staff member no longer exists.';

const lastOwnerAdmin = 'Tolvane needs at least one active owner/admin.';
const emailInUse = 'Another staff member already uses that email address.';

function member(store: DemoStore, staffId: Id): Staff {
  const found = store.staff.get(staffId);
  if (found === undefined) throw notFound(missingMember);
  return found;
}

/** A trimmed phone or e-mail, checked when not blank. */
function contact(phone: unknown, email: unknown) {
  const checkedPhone = optionalText(phone);
  const checkedEmail = optionalText(email);
  checkEmail(checkedEmail);
  checkPhone(checkedPhone ?? '', false);
  return { phone: checkedPhone, email: checkedEmail };
}

/** Like the desktop's unique index: one member per address, in any letter case. */
function refuseEmailInUse(store: DemoStore, email: string | undefined, memberId?: Id): void {
  if (email === undefined || email === '') return;
  const folded = email.toLowerCase();
  const holder = [...store.staff.values()].find(
    (each) => each.id !== memberId && each.email?.toLowerCase() === folded,
  );
  if (holder !== undefined) throw conflict(emailInUse);
}

export function createStaff(store: DemoStore, input: StaffWriteInput): Staff {
  const firstName = requireText(input.firstName, 'First name');
  const role = requireOneOf(input.role, roles, 'Role');
  const { phone, email } = contact(input.phone, input.email);
  refuseEmailInUse(store, email);
  const staff: Staff = withoutAbsent({
    id: store.newId('staff'),
    firstName,
    lastName: optionalText(input.lastName) ?? '',
    displayName: optionalText(input.displayName) ?? firstName,
    role,
    phone,
    email,
    color: optionalText(input.color) ?? defaultColor,
    active: true,
    canTakeAppointments: takesAppointments(role),
    createdAt: store.now(),
  });
  store.staff.set(staff.id, staff);
  store.audit('staff.created', 'staff', staff.id, 'Staff member created');
  return staff;
}

/** Refuses a change that would leave the shop without an active owner/admin. */
function keepAnotherActiveOwnerAdmin(store: DemoStore, current: Staff): void {
  if (current.role !== 'owner_admin' || !current.active) return;
  const others = [...store.staff.values()].filter(
    (each) => each.id !== current.id && each.role === 'owner_admin' && each.active,
  );
  if (others.length === 0) throw conflict(lastOwnerAdmin);
}

function updateStaff(store: DemoStore, staffId: Id, changes: StaffUpdateInput): Staff {
  const current = member(store, staffId);
  const role = changes.role === undefined ? current.role : requireOneOf(changes.role, roles, 'Role');
  if (role !== 'owner_admin') {
    keepAnotherActiveOwnerAdmin(store, current);
    keepSignInReachable(store, current.id);
  }
  const { phone, email } = contact(
    changes.phone === undefined ? current.phone : changes.phone,
    changes.email === undefined ? current.email : changes.email,
  );
  refuseEmailInUse(store, email, current.id);
  const staff: Staff = withoutAbsent({
    ...current,
    firstName: changes.firstName === undefined ? current.firstName : requireText(changes.firstName, 'First name'),
    lastName: changes.lastName == null ? current.lastName : changes.lastName.trim(),
    displayName: changes.displayName == null ? current.displayName : requireText(changes.displayName, 'Display name'),
    role,
    phone,
    email,
    color: changes.color === undefined ? current.color : (optionalText(changes.color) ?? defaultColor),
    canTakeAppointments: takesAppointments(role),
  });
  store.staff.set(staff.id, staff);
  store.audit('staff.updated', 'staff', staff.id, 'Staff member updated');
  return staff;
}

function setStaffActive(store: DemoStore, staffId: Id, active: boolean): Staff {
  const current = member(store, staffId);
  if (!active) {
    keepAnotherActiveOwnerAdmin(store, current);
    keepSignInReachable(store, current.id);
  }
  const staff: Staff = { ...current, active };
  store.staff.set(staff.id, staff);
  store.audit(active ? 'staff.activated' : 'staff.deactivated', 'staff', staff.id, 'Staff status changed');
  return staff;
}

function setStaffPin(store: DemoStore, staffId: Id, pin: string): null {
  const staff = member(store, staffId);
  const checked = typeof pin === 'string' ? pin.trim() : '';
  if (!/^\d{4,8}$/.test(checked)) throw invalid('Quick-login PIN must be 4 to 8 digits.');
  const takenByAnother = [...store.staffCredentials].some(
    ([holder, held]) => holder !== staff.id && held.pin === checked && store.staff.get(holder)?.active === true,
  );
  if (takenByAnother)
    throw invalid('Another active staff member already uses that quick-login PIN. Choose a different PIN.');
  store.staffCredentials.set(staff.id, { hasPassword: false, ...store.staffCredentials.get(staff.id), pin: checked });
  store.audit('staff.pin_set', 'staff', staff.id, 'Quick-login PIN updated');
  return null;
}

function setStaffPassword(store: DemoStore, staffId: Id, password: string): null {
  const staff = member(store, staffId);
  const length = typeof password === 'string' ? password.trim().length : 0;
  if (length < 8 || length > 128) throw invalid('Password must be between 8 and 128 characters.');
  store.staffCredentials.set(staff.id, { ...store.staffCredentials.get(staff.id), hasPassword: true });
  store.audit('staff.password_set', 'staff', staff.id, 'Staff password updated');
  return null;
}

/** Letter case folded the way the desktop's staff list compares names: A to Z only. */
const foldedName = ({ displayName }: Staff) => displayName.replace(/[A-Z]/g, (letter) => letter.toLowerCase());

/** Active members first, then by display name in any letter case. */
function listStaff(store: DemoStore): Staff[] {
  return [...store.staff.values()].sort((left, right) => {
    const [leftName, rightName] = [foldedName(left), foldedName(right)];
    return Number(right.active) - Number(left.active) || (leftName < rightName ? -1 : leftName > rightName ? 1 : 0);
  });
}

function listStaffAvailability(store: DemoStore, staffId: Id): StaffAvailability[] {
  return [...store.staffAvailability.values()]
    .filter((entry) => entry.staffId === staffId)
    .sort((left, right) => left.weekday - right.weekday || left.startsAtLocal.localeCompare(right.startsAtLocal));
}

const clockTime = /^\d{2}:\d{2}$/;

function saveStaffAvailability(store: DemoStore, input: StaffAvailabilityInput): StaffAvailability {
  const staff = member(store, input.staffId);
  if (!Number.isInteger(input.weekday) || input.weekday < 0 || input.weekday > 6)
    throw invalid('Choose a valid weekday.');
  const { startsAtLocal, endsAtLocal } = input;
  if (!clockTime.test(startsAtLocal) || !clockTime.test(endsAtLocal) || endsAtLocal <= startsAtLocal) {
    throw invalid('Enter availability times in HH:MM format with end after start.');
  }
  const entry: StaffAvailability = withoutAbsent({
    id: input.id ?? store.newId('availability'),
    staffId: staff.id,
    availabilityType: requireOneOf(input.availabilityType, availabilityTypes, 'Availability type'),
    weekday: input.weekday,
    startsAtLocal,
    endsAtLocal,
    label: optionalText(input.label),
  });
  store.staffAvailability.set(entry.id, entry);
  store.audit('staff.availability_saved', 'staff', staff.id, 'Staff availability updated');
  return entry;
}

function deleteStaffAvailability(store: DemoStore, availabilityId: Id): null {
  if (!store.staffAvailability.delete(availabilityId)) throw notFound('That availability entry no longer exists.');
  return null;
}

export function staffOperations({
  read,
  write,
}: DemoRunner): DemoOperations<
  | 'listStaff'
  | 'createStaff'
  | 'updateStaff'
  | 'setStaffActive'
  | 'setStaffPin'
  | 'setStaffPassword'
  | 'listStaffAvailability'
  | 'saveStaffAvailability'
  | 'deleteStaffAvailability'
> {
  return {
    listStaff: () => read(listStaff),
    createStaff: (input) => write((store) => createStaff(store, input)),
    updateStaff: (staffId, changes) => write((store) => updateStaff(store, staffId, changes)),
    setStaffActive: (staffId, active) => write((store) => setStaffActive(store, staffId, active)),
    setStaffPin: (staffId, pin) => write((store) => setStaffPin(store, staffId, pin)),
    setStaffPassword: (staffId, password) => write((store) => setStaffPassword(store, staffId, password)),
    listStaffAvailability: (staffId) => read((store) => listStaffAvailability(store, staffId)),
    saveStaffAvailability: (input) => write((store) => saveStaffAvailability(store, input)),
    deleteStaffAvailability: (availabilityId) => write((store) => deleteStaffAvailability(store, availabilityId)),
  };
}
