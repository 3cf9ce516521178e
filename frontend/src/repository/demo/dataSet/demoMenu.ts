// The demo shop's settings and its service menu.
import type { Service, ShopSettings } from '../../records';
import type { DemoClock } from './demoClock';
import { demoShop } from './demoWords';

/** The fixed sales-tax rate of the demo shop, 8.25 %. */
export const demoTaxRateBasisPoints = 825;

export function demoSettings(): ShopSettings {
  const weekday = { open: '08:00', close: '17:30', closed: false };
  return {
    shopName: demoShop.shopName,
    address: { ...demoShop.address },
    phone: demoShop.phone,
    email: demoShop.email,
    businessHours: {
      '0': { open: '09:00', close: '17:00', closed: true },
      '1': { ...weekday },
      '2': { ...weekday },
      '3': { ...weekday },
      '4': { ...weekday },
      '5': { ...weekday },
      '6': { open: '08:00', close: '15:00', closed: false },
    },
    appearance: 'system',
    loginEnabled: false,
    demoMode: true,
    backupSchedule: 'daily_and_on_exit',
    backupRetention: 14,
    taxRateBasisPoints: demoTaxRateBasisPoints,
    firstRunComplete: true,
  };
}

const menu: ReadonlyArray<readonly [name: string, category: string, minutes: number, priceCents: number]> = [
  ['Full Groom', 'Grooming', 120, 7200],
  ['Bath & Brush', 'Bathing', 75, 4800],
  ['Nail Trim', 'Quick Services', 15, 1800],
  ['Nail Grinding', 'Quick Services', 20, 2400],
  ['Face Trim', 'Add-ons', 20, 2200],
  ['Sanitary Trim', 'Add-ons', 15, 1800],
  ['De-shedding', 'Coat Care', 45, 3800],
  ['Ear Cleaning', 'Add-ons', 10, 1200],
  ['Teeth Brushing', 'Add-ons', 10, 1400],
  ['Flea Treatment', 'Specialty', 30, 3200],
  ['Special Shampoo', 'Coat Care', 10, 1500],
  ['Dematting', 'Coat Care', 30, 3500],
  ['Additional Handling', 'Specialty', 30, 3000],
  ['Puppy Groom', 'Grooming', 75, 5200],
  ['Senior Groom', 'Grooming', 135, 7800],
];

export function demoServices(clock: DemoClock): Service[] {
  return menu.map(([name, category, defaultDurationMinutes, defaultPriceCents], index) => ({
    id: `service-${String(index + 1).padStart(2, '0')}`,
    name,
    category,
    description: `${name} tailored to the pet's coat, comfort, and handling needs.`,
    defaultDurationMinutes,
    defaultPriceCents,
    taxable: true,
    active: true,
    createdAt: clock.origin,
    updatedAt: clock.now,
  }));
}
