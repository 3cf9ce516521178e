import { describe, expect, it } from 'vitest';
import type { PricingRule } from '../../repository/records';
import { blankRuleForm, readRuleForm, ruleFormFrom, ruleSentences, type RuleFormValues } from './ruleForm';

const form = (values: Partial<RuleFormValues>): RuleFormValues => ({
  ...blankRuleForm(),
  serviceId: 'service-01',
  ...values,
});

describe('readRuleForm', () => {
  it('sends a new rule with only the conditions chosen and the default name', () => {
    expect(readRuleForm(form({ name: '   ', species: '  ', breed: ' Poodle ', priceChange: '$5' }))).toEqual({
      input: {
        serviceId: 'service-01',
        name: 'Pricing rule',
        breed: 'Poodle',
        priceDeltaCents: 500,
        durationDeltaMinutes: 0,
        priority: 0,
        active: true,
      },
    });
  });

  it('sends every chosen condition of an existing rule, with its id', () => {
    const reading = readRuleForm(
      form({
        name: ' Matted giants ',
        petSize: 'giant',
        species: 'dog',
        coatCondition: 'matted',
        difficulty: 'very_difficult',
        groomerId: 'staff-2',
        minimumAdditionalMinutes: '30',
        priceChange: '-$12.50',
        durationChange: '+45',
        priority: '-2',
        active: false,
      }),
      'rule-7',
    );
    expect(reading).toEqual({
      input: {
        id: 'rule-7',
        serviceId: 'service-01',
        name: 'Matted giants',
        petSize: 'giant',
        species: 'dog',
        coatCondition: 'matted',
        difficulty: 'very_difficult',
        groomerId: 'staff-2',
        minimumAdditionalMinutes: 30,
        priceDeltaCents: -1250,
        durationDeltaMinutes: 45,
        priority: -2,
        active: false,
      },
    });
  });

  it.each<[Partial<RuleFormValues>, Record<string, string>]>([
    [{ serviceId: '' }, { serviceId: ruleSentences.noService }],
    [{ priceChange: 'abc' }, { priceChange: ruleSentences.priceUnreadable }],
    [{ priceChange: '72.005' }, { priceChange: ruleSentences.priceUnreadable }],
    [{ priceChange: '5$' }, { priceChange: ruleSentences.priceUnreadable }],
    [{ priceChange: '1000.01' }, { priceChange: 'Price adjustment must be within $1,000 of the service price.' }],
    [{ priceChange: '-$1,000' }, { priceChange: ruleSentences.priceUnreadable }],
    [{ durationChange: '15 min' }, { durationChange: ruleSentences.durationUnreadable }],
    [{ durationChange: '-1440' }, { durationChange: 'Duration adjustment must be between -1,439 and 1,439 minutes.' }],
    [{ minimumAdditionalMinutes: '-5' }, { minimumAdditionalMinutes: ruleSentences.minimumUnreadable }],
    [{ minimumAdditionalMinutes: '1441' }, { minimumAdditionalMinutes: 'Minimum additional minutes must be 1,440 or fewer.' }],
    [{ priority: 'high' }, { priority: ruleSentences.priorityUnreadable }],
    [
      { serviceId: '', priceChange: 'abc', durationChange: '1.5', priority: '' },
      {
        serviceId: ruleSentences.noService,
        priceChange: ruleSentences.priceUnreadable,
        durationChange: ruleSentences.durationUnreadable,
      },
    ],
  ])('%j is refused with %j', (values, errors) => {
    expect(readRuleForm(form(values))).toEqual({ errors });
  });

  it.each<[Partial<RuleFormValues>, Partial<Record<string, number>>]>([
    [{ priceChange: '1000' }, { priceDeltaCents: 100_000 }],
    [{ priceChange: '-$1000.00' }, { priceDeltaCents: -100_000 }],
    [{ durationChange: '1439' }, { durationDeltaMinutes: 1439 }],
    [{ durationChange: '-1439' }, { durationDeltaMinutes: -1439 }],
    [{ minimumAdditionalMinutes: '1440' }, { minimumAdditionalMinutes: 1440 }],
    [{ priority: '' }, { priority: 0 }],
  ])('%j at the limit is sent as %j', (values, sent) => {
    expect(readRuleForm(form(values))).toMatchObject({ input: sent });
  });
});

describe('ruleFormFrom', () => {
  it('starts the editor from the stored rule and reads back to the same values', () => {
    const rule: PricingRule = {
      id: 'rule-7',
      serviceId: 'service-01',
      name: 'Small and easy',
      petSize: 'small',
      difficulty: 'easy',
      priceDeltaCents: -505,
      durationDeltaMinutes: -10,
      priority: 3,
      active: true,
      createdAt: '2025-03-12T15:30:00.000Z',
      updatedAt: '2025-03-12T15:30:00.000Z',
    };
    const values = ruleFormFrom(rule);
    expect(values).toMatchObject({ priceChange: '-5.05', durationChange: '-10', priority: '3', minimumAdditionalMinutes: '' });
    const { id, createdAt, updatedAt, ...stored } = rule;
    expect(readRuleForm(values, id)).toEqual({ input: { id, ...stored } });
  });
});
