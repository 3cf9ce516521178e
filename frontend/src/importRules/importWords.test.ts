import { describe, expect, it } from 'vitest';
import { recordsOfType } from './importWords';

describe('recordsOfType', () => {
  it.each([
    ['clients', '1 client', '3 clients'],
    ['pets', '1 pet', '3 pets'],
    ['services', '1 service', '3 services'],
    ['staff', '1 staff member', '3 staff members'],
    ['appointments', '1 appointment', '3 appointments'],
    ['grooming_history', '1 grooming record', '3 grooming records'],
  ] as const)('counts what an import of %s brought', (type, one, three) => {
    expect([recordsOfType(type, 1), recordsOfType(type, 3)]).toEqual([one, three]);
  });
});
