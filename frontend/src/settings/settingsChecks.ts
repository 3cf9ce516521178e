// The checks a section makes before it saves. Each answers the sentence
// that stops the save, or nothing when the section may save.
import { timesInOrder } from '../helpers/timeText';
import { weekdayNames } from '../helpers/weekdays';
import type { ShopSettings, WeeklyBusinessHours } from '../repository/records';

export { weekdayNames };

// Characters other than white space and "@", an "@", more of them, a dot, more of them.
const completeEmail = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;

export function checkShopInformation(shop: Pick<ShopSettings, 'shopName' | 'email'>): string | undefined {
  if (shop.shopName.trim() === '') return 'Shop name is required.';
  const email = shop.email.trim();
  if (email !== '' && !completeEmail.test(email)) return 'Enter a complete shop email address.';
  return undefined;
}

/** The first weekday from Sunday on that is missing, or open without two times, the closing one later. */
export function checkBusinessHours(hours: WeeklyBusinessHours): string | undefined {
  const badDay = weekdayNames.findIndex((_, weekday) => {
    const day = hours[String(weekday)];
    return day === undefined || (!day.closed && !timesInOrder(day.open, day.close));
  });
  return badDay === -1 ? undefined : `${weekdayNames[badDay]} closing time must be later than opening time.`;
}

// One to three digits, then at most two decimals.
const taxPercentage = /^\d{1,3}(\.\d{1,2})?$/;
const largestTaxRate = 10_000; // basis points, the repository's own limit

export type TaxReading = { basisPoints: number } | { error: string };

/** The typed percentage as basis points: "8.25" is 825. */
export function readTaxText(text: string): TaxReading {
  const trimmed = text.trim();
  if (!taxPercentage.test(trimmed)) return { error: 'Enter a tax percentage with no more than two decimal places.' };
  const basisPoints = Math.round(Number(trimmed) * 100);
  if (basisPoints > largestTaxRate) return { error: 'Tax rate must be between 0 and 100%.' };
  return { basisPoints };
}

/** Basis points as the tax field shows them: 825 is "8.25". */
export function formatTaxText(basisPoints: number): string {
  return (basisPoints / 100).toFixed(2);
}
