// The pricing rule editor's text values, and the save request read from them.
import type { Id, PetSize, PricingRule, PricingRuleInput } from '../../repository/records';
import { readPriceChangeCents, readWholeNumber } from './ruleNumbers';

export interface RuleFormValues {
  serviceId: string;
  name: string;
  petSize: string;
  species: string;
  breed: string;
  coatCondition: string;
  difficulty: string;
  groomerId: string;
  minimumAdditionalMinutes: string;
  priceChange: string;
  durationChange: string;
  priority: string;
  active: boolean;
}

export type RuleField = 'serviceId' | 'priceChange' | 'durationChange' | 'minimumAdditionalMinutes' | 'priority';
export type RuleFieldErrors = Partial<Record<RuleField, string>>;

export type RuleFormReading = { input: PricingRuleInput } | { errors: RuleFieldErrors };

// The repository's own limits and sentences, checked here too so nothing is sent that it would refuse.
const largestPriceChangeCents = 100_000;
const largestDurationChange = 1439;
const mostAdditionalMinutes = 1440;

export const ruleSentences = {
  noService: 'Choose the service this rule applies to.',
  priceUnreadable: 'Enter the price change in dollars with no more than two decimal places, such as 5, -5 or 12.50.',
  priceBeyondLimit: 'Price adjustment must be within $1,000 of the service price.',
  durationUnreadable: 'Enter the duration change as a whole number of minutes, such as 15 or -10.',
  durationBeyondLimit: 'Duration adjustment must be between -1,439 and 1,439 minutes.',
  minimumUnreadable: 'Enter the minimum additional minutes as a whole number of 0 or more, or leave it empty.',
  minimumBeyondLimit: 'Minimum additional minutes must be 1,440 or fewer.',
  priorityUnreadable: 'Enter the priority as a whole number, such as 0 or 10.',
} as const;

export const defaultRuleName = 'Pricing rule';

export function blankRuleForm(): RuleFormValues {
  return {
    serviceId: '',
    name: '',
    petSize: '',
    species: '',
    breed: '',
    coatCondition: '',
    difficulty: '',
    groomerId: '',
    minimumAdditionalMinutes: '',
    priceChange: '',
    durationChange: '',
    priority: '0',
    active: true,
  };
}

export function ruleFormFrom(rule: PricingRule): RuleFormValues {
  return {
    serviceId: rule.serviceId,
    name: rule.name,
    petSize: rule.petSize ?? '',
    species: rule.species ?? '',
    breed: rule.breed ?? '',
    coatCondition: rule.coatCondition ?? '',
    difficulty: rule.difficulty ?? '',
    groomerId: rule.groomerId ?? '',
    minimumAdditionalMinutes: rule.minimumAdditionalMinutes == null ? '' : String(rule.minimumAdditionalMinutes),
    priceChange: (rule.priceDeltaCents / 100).toFixed(2),
    durationChange: String(rule.durationDeltaMinutes),
    priority: String(rule.priority),
    active: rule.active,
  };
}

function readPrice(text: string): number | string {
  const cents = readPriceChangeCents(text);
  if (cents === undefined) return ruleSentences.priceUnreadable;
  return Math.abs(cents) > largestPriceChangeCents ? ruleSentences.priceBeyondLimit : cents;
}

function readDuration(text: string): number | string {
  const minutes = readWholeNumber(text);
  if (minutes === undefined) return ruleSentences.durationUnreadable;
  return Math.abs(minutes) > largestDurationChange ? ruleSentences.durationBeyondLimit : minutes;
}

/** No value for an empty box; a minimum is never negative. */
function readMinimum(text: string): number | undefined | string {
  if (text.trim() === '') return undefined;
  const minutes = readWholeNumber(text);
  if (minutes === undefined || minutes < 0) return ruleSentences.minimumUnreadable;
  return minutes > mostAdditionalMinutes ? ruleSentences.minimumBeyondLimit : minutes;
}

function readPriority(text: string): number | string {
  return readWholeNumber(text) ?? ruleSentences.priorityUnreadable;
}

/** The trimmed text, or nothing when it is empty. */
function given(text: string): string | undefined {
  const trimmed = text.trim();
  return trimmed === '' ? undefined : trimmed;
}

/**
 * The save request of the editor's values, or the errors of the fields that
 * do not read. Only the conditions that are chosen or typed are sent.
 */
export function readRuleForm(values: RuleFormValues, ruleId?: Id): RuleFormReading {
  const price = readPrice(values.priceChange);
  const duration = readDuration(values.durationChange);
  const minimum = readMinimum(values.minimumAdditionalMinutes);
  const priority = readPriority(values.priority);

  const errors: RuleFieldErrors = {};
  if (values.serviceId === '') errors.serviceId = ruleSentences.noService;
  if (typeof price === 'string') errors.priceChange = price;
  if (typeof duration === 'string') errors.durationChange = duration;
  if (typeof minimum === 'string') errors.minimumAdditionalMinutes = minimum;
  if (typeof priority === 'string') errors.priority = priority;
  if (
    values.serviceId === '' ||
    typeof price === 'string' ||
    typeof duration === 'string' ||
    typeof minimum === 'string' ||
    typeof priority === 'string'
  ) {
    return { errors };
  }

  const input: PricingRuleInput = {
    serviceId: values.serviceId,
    name: given(values.name) ?? defaultRuleName,
    priceDeltaCents: price,
    durationDeltaMinutes: duration,
    priority,
    active: values.active,
  };
  if (ruleId !== undefined) input.id = ruleId;
  if (values.petSize !== '') input.petSize = values.petSize as PetSize;
  const species = given(values.species);
  if (species !== undefined) input.species = species;
  const breed = given(values.breed);
  if (breed !== undefined) input.breed = breed;
  const coatCondition = given(values.coatCondition);
  if (coatCondition !== undefined) input.coatCondition = coatCondition;
  if (values.difficulty !== '') input.difficulty = values.difficulty;
  if (values.groomerId !== '') input.groomerId = values.groomerId;
  if (minimum !== undefined) input.minimumAdditionalMinutes = minimum;
  return { input };
}
