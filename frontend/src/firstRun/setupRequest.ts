import { firstAndLastName } from '../helpers/clientName';
import { parseDollarsToCents } from '../helpers/money';
import type { FirstRunService, FirstRunSetupRequest, FirstRunStaff, LaunchMode } from './firstRunTypes';
import { parseTaxPercent } from './taxRate';
import { type ServiceDraft, type StaffDraft, type WizardDraft, takesAppointments } from './wizardModel';

function readable<T>(value: T | undefined, what: string): T {
  if (value === undefined) throw new Error(`The setup was launched with an unreadable ${what}.`);
  return value;
}

function staffInput({ key: _key, ...row }: StaffDraft): FirstRunStaff {
  const displayName = row.displayName.trim() || firstAndLastName(row);
  return { ...row, displayName, canTakeAppointments: takesAppointments(row.role) };
}

function serviceInput(row: ServiceDraft): FirstRunService {
  return {
    name: row.name.trim(),
    category: row.category.trim() || 'Grooming',
    description: row.description.trim(),
    defaultDurationMinutes: Number(row.durationMinutes.trim()),
    defaultPriceCents: readable(parseDollarsToCents(row.priceDollars), 'price'),
    taxable: row.taxable,
  };
}

/** The setup as the adapter writes it; built only from a draft whose steps all pass their checks. */
export function buildSetupRequest(draft: WizardDraft, launchMode: LaunchMode): FirstRunSetupRequest {
  const { shop } = draft;
  return {
    settings: {
      shopName: shop.shopName.trim(),
      address: {
        street: shop.street.trim(),
        city: shop.city.trim(),
        state: shop.state.trim(),
        postalCode: shop.postalCode.trim(),
      },
      phone: shop.phone.trim(),
      email: shop.email.trim(),
      businessHours: structuredClone(draft.businessHours),
      appearance: 'system',
      loginEnabled: false,
      demoMode: launchMode === 'demo',
      backupSchedule: draft.backupSchedule,
      backupRetention: Number(draft.backupRetention.trim()),
      taxRateBasisPoints: readable(parseTaxPercent(shop.taxRate), 'tax rate'),
      firstRunComplete: true,
    },
    initialStaff: draft.staff.map(staffInput),
    initialServices: draft.services.filter((row) => row.selected).map(serviceInput),
    launchMode,
  };
}
