// The check of each step: the first rule that fails gives the sentence shown
// above the step; none means the step may be left.
import { parseDollarsToCents } from '../helpers/money';
import { timesInOrder } from '../helpers/timeText';
import type { WeeklyBusinessHours } from '../repository/records';
import { serviceNameKey } from './serviceNames';
import { largestTaxRateBasisPoints, parseTaxPercent } from './taxRate';
import { type ServiceDraft, type ShopDraft, type StaffDraft, type WizardDraft, weekdayNames } from './wizardModel';

type StepCheck = (draft: WizardDraft) => string | undefined;

const emailPattern = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
const wholeNumberPattern = /^\d+$/;

function wholeNumberWithin(text: string, smallest: number, largest: number): boolean {
  const trimmed = text.trim();
  if (!wholeNumberPattern.test(trimmed)) return false;
  const value = Number(trimmed);
  return value >= smallest && value <= largest;
}

export function checkShop(shop: ShopDraft): string | undefined {
  if (shop.shopName.trim() === '') return 'Enter the shop name before continuing.';
  const email = shop.email.trim();
  if (email !== '' && !emailPattern.test(email)) return 'Enter a complete business email address.';
  const basisPoints = parseTaxPercent(shop.taxRate);
  if (basisPoints === undefined) return 'Enter tax as a percentage with no more than two decimal places.';
  if (basisPoints > largestTaxRateBasisPoints) return 'Tax rate must be between 0 and 100%.';
  return undefined;
}

export function checkHours(hours: WeeklyBusinessHours): string | undefined {
  for (const [weekday, name] of weekdayNames.entries()) {
    const day = hours[String(weekday)];
    // A time typed that does not read is no opening or closing time.
    if (day !== undefined && !day.closed && !timesInOrder(day.open, day.close)) {
      return `${name} closing time must be later than opening time.`;
    }
  }
  return undefined;
}

export function checkStaff(staff: readonly StaffDraft[]): string | undefined {
  if (staff.length === 0) return 'Add at least one staff member.';
  if (staff.some((row) => row.firstName.trim() === '' || row.lastName.trim() === '')) {
    return 'Every staff member needs a first and last name.';
  }
  if (!staff.some((row) => row.role === 'owner_admin')) return 'At least one staff member must be an Owner / Admin.';
  return undefined;
}

/**
 * The sentence of each selected row whose name an earlier selected row already
 * has, by row key. The repository would refuse the second of the two at launch.
 */
export function repeatedServiceNames(services: readonly ServiceDraft[]): Map<string, string> {
  const firstNumbers = new Map<string, number>();
  const sentences = new Map<string, string>();
  for (const [index, row] of services.entries()) {
    const name = row.name.trim();
    if (!row.selected || name === '') continue;
    const key = serviceNameKey(name);
    const first = firstNumbers.get(key);
    if (first === undefined) firstNumbers.set(key, index + 1);
    else sentences.set(row.key, `${name}: service ${first} already has this name. Names that differ only in letter case count as the same.`);
  }
  return sentences;
}

export function checkServices(services: readonly ServiceDraft[]): string | undefined {
  const selected = services.filter((row) => row.selected);
  if (selected.length === 0) return 'Select at least one initial service.';
  const repeated = repeatedServiceNames(services);
  for (const row of selected) {
    const name = row.name.trim();
    if (name === '') return 'Every selected service needs a name.';
    if (!wholeNumberWithin(row.durationMinutes, 1, 1440)) return `${name}: duration must be a whole number from 1 to 1,440.`;
    if (parseDollarsToCents(row.priceDollars) === undefined) {
      return `${name}: enter dollars with no more than two decimal places.`;
    }
    const repeat = repeated.get(row.key);
    if (repeat !== undefined) return repeat;
  }
  return undefined;
}

export function checkBackupRetention(retention: string): string | undefined {
  return wholeNumberWithin(retention, 2, 365) ? undefined : 'Backup generations must be a whole number from 2 to 365.';
}

/** The checks of the first five steps, in step order; the last step has none of its own. */
export const stepChecks: readonly StepCheck[] = [
  (draft) => checkShop(draft.shop),
  (draft) => checkHours(draft.businessHours),
  (draft) => checkStaff(draft.staff),
  (draft) => checkServices(draft.services),
  (draft) => checkBackupRetention(draft.backupRetention),
];

/** The first step whose check fails, with its sentence. */
export function firstFailingStep(draft: WizardDraft): { step: number; sentence: string } | undefined {
  for (const [step, check] of stepChecks.entries()) {
    const sentence = check(draft);
    if (sentence !== undefined) return { step, sentence };
  }
  return undefined;
}
