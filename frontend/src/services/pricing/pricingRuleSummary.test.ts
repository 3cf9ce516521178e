import { describe, expect, it } from 'vitest';
import type { PricingRule } from '../../repository/records';
import { pricingRuleChanges, pricingRuleSummary } from './pricingRuleSummary';

const plainRule: PricingRule = {
  id: 'rule-1',
  serviceId: 'service-01',
  name: 'Doodle coat',
  priceDeltaCents: 0,
  durationDeltaMinutes: 0,
  priority: 0,
  active: true,
  createdAt: '2025-03-12T15:30:00.000Z',
  updatedAt: '2025-03-12T15:30:00.000Z',
};

describe('pricingRuleSummary', () => {
  it.each<[Partial<PricingRule>, string]>([
    [{}, 'All pets'],
    [{ petSize: null, species: '', groomerId: null }, 'All pets'],
    [{ difficulty: 'very_difficult' }, 'very difficult'],
    [
      {
        groomerId: 'staff-2',
        difficulty: 'difficult',
        coatCondition: 'matted',
        breed: 'Poodle',
        species: 'dog',
        petSize: 'large',
      },
      'large · dog · Poodle · matted · difficult · groomer',
    ],
  ])('%j reads %j', (conditions, summary) => {
    expect(pricingRuleSummary({ ...plainRule, ...conditions })).toBe(summary);
  });
});

describe('pricingRuleChanges', () => {
  it.each<[Partial<PricingRule>, string[]]>([
    [{}, ['+$0.00', '+0 min', 'priority 0']],
    [{ priceDeltaCents: 1550, durationDeltaMinutes: 20, priority: 5 }, ['+$15.50', '+20 min', 'priority 5']],
    // One minus sign (U+2212) and the magnitude, never "−-$5.00".
    [{ priceDeltaCents: -500, durationDeltaMinutes: -10, priority: -1 }, ['\u2212$5.00', '\u221210 min', 'priority -1']],
    [{ minimumAdditionalMinutes: 30 }, ['+$0.00', '+0 min', 'min +30 min', 'priority 0']],
    [{ minimumAdditionalMinutes: 0 }, ['+$0.00', '+0 min', 'min +0 min', 'priority 0']],
  ])('%j shows %j', (values, changes) => {
    expect(pricingRuleChanges({ ...plainRule, ...values })).toEqual(changes);
  });
});
