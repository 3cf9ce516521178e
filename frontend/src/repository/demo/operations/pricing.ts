// Pricing rules and the price quote of a service for a pet.
import type { Id, Pet, PetSize, PriceQuote, PricingRule, PricingRuleInput } from '../../records';
import { invalid, invalidTransition, notFound } from '../failures';
import { withoutAbsent } from '../objects';
import type { DemoOperations, DemoRunner } from '../runner';
import { compareText } from '../search';
import type { DemoStore } from '../store';
import { optionalText, requireOneOf, requireText, requireWholeNumber } from '../validation';

const petSizes: readonly PetSize[] = ['toy', 'small', 'medium', 'large', 'giant'];
const difficulties = ['easy', 'standard', 'difficult', 'very_difficult'] as const;

const given = (value: unknown) => value !== null && value !== undefined;

function listPricingRules(store: DemoStore, serviceId: Id | null | undefined): PricingRule[] {
  return [...store.pricingRules.values()]
    .filter((rule) => serviceId == null || rule.serviceId === serviceId)
    .sort(
      (left, right) =>
        Number(right.active) - Number(left.active) ||
        right.priority - left.priority ||
        compareText(left.name, right.name),
    );
}

function savePricingRule(store: DemoStore, input: PricingRuleInput): PricingRule {
  if (!store.services.has(input.serviceId)) throw notFound('That service no longer exists.');
  const name = requireText(input.name, 'Rule name');
  const petSize = given(input.petSize) ? requireOneOf(input.petSize, petSizes, 'Pet size') : undefined;
  const difficulty = given(input.difficulty) ? requireOneOf(input.difficulty, difficulties, 'Difficulty') : undefined;
  const duration = input.durationDeltaMinutes ?? 0;
  if (!Number.isSafeInteger(duration) || duration < -1439 || duration > 1439) {
    throw invalid('Duration adjustment must be between -1,439 and 1,439 minutes.');
  }
  const priceDeltaCents = requireWholeNumber(input.priceDeltaCents ?? 0, 'Price adjustment', -100_000);
  const stored = input.id == null ? undefined : store.pricingRules.get(input.id);
  const now = store.now();
  const rule: PricingRule = withoutAbsent({
    id: stored?.id ?? store.newId('pricing'),
    serviceId: input.serviceId,
    name,
    petSize,
    species: optionalText(input.species),
    breed: optionalText(input.breed),
    coatCondition: optionalText(input.coatCondition),
    difficulty,
    groomerId: input.groomerId,
    minimumAdditionalMinutes: input.minimumAdditionalMinutes,
    priceDeltaCents,
    durationDeltaMinutes: duration,
    priority: input.priority ?? 0,
    active: input.active ?? true,
    createdAt: stored?.createdAt ?? now,
    updatedAt: now,
  });
  store.pricingRules.set(rule.id, rule);
  store.audit('pricing_rule.saved', 'service_pricing_rule', rule.id, 'Pricing rule saved');
  return rule;
}

function deletePricingRule(store: DemoStore, ruleId: Id): null {
  if (!store.pricingRules.delete(ruleId)) throw notFound('That pricing rule no longer exists.');
  store.audit('pricing_rule.deleted', 'service_pricing_rule', ruleId, 'Pricing rule removed');
  return null;
}

/** Toy up to 9 lb, small up to 24, medium up to 49, large up to 89, giant above; no weight, no size. */
export function petSizeOf(weightLbs: number | null | undefined): PetSize | undefined {
  if (weightLbs == null) return undefined;
  if (weightLbs <= 9) return 'toy';
  if (weightLbs <= 24) return 'small';
  if (weightLbs <= 49) return 'medium';
  if (weightLbs <= 89) return 'large';
  return 'giant';
}

const contains = (text: string | null | undefined, part: string) =>
  (text ?? '').toLowerCase().includes(part.toLowerCase());

/** The texts of the conditions the rule sets, or nothing when one of them does not hold for the pet. */
function matchedConditions(rule: PricingRule, pet: Pet): string[] | undefined {
  const size = petSizeOf(pet.weightLbs);
  const conditions: Array<[set: boolean, holds: () => boolean, text: () => string]> = [
    [given(rule.petSize), () => size === rule.petSize, () => `size ${rule.petSize}`],
    [given(rule.species), () => pet.species.toLowerCase() === rule.species!.toLowerCase(), () => rule.species!],
    [given(rule.breed), () => contains(pet.breed, rule.breed!), () => `breed ${rule.breed}`],
    [
      given(rule.coatCondition),
      () => contains(pet.coatCondition, rule.coatCondition!),
      () => `coat ${rule.coatCondition}`,
    ],
    [given(rule.groomerId), () => pet.preferredGroomerId === rule.groomerId, () => 'preferred groomer'],
  ];
  const set = conditions.filter(([isSet]) => isSet);
  return set.every(([, holds]) => holds()) ? set.map(([, , text]) => text()) : undefined;
}

function quoteServicePrice(store: DemoStore, serviceId: Id, petId: Id | null | undefined): PriceQuote {
  const service = store.services.get(serviceId);
  if (service === undefined || !service.active)
    throw invalidTransition('That service is inactive and cannot be priced.');
  const quote: PriceQuote = {
    serviceId: service.id,
    basePriceCents: service.defaultPriceCents,
    baseDurationMinutes: service.defaultDurationMinutes,
    priceCents: service.defaultPriceCents,
    durationMinutes: service.defaultDurationMinutes,
    matchedOn: [],
  };
  const pet = petId == null ? undefined : store.pets.get(petId);
  if (pet === undefined) return quote;
  // The highest priority wins, as on the desktop; equal priorities in the order first saved.
  const rules = [...store.pricingRules.values()]
    .filter((rule) => rule.serviceId === service.id && rule.active)
    .sort((left, right) => right.priority - left.priority);
  for (const rule of rules) {
    const matchedOn = matchedConditions(rule, pet);
    if (matchedOn === undefined) continue;
    const added = Math.max(rule.durationDeltaMinutes, rule.minimumAdditionalMinutes ?? 0);
    return {
      ...quote,
      ruleId: rule.id,
      ruleName: rule.name,
      priceCents: Math.max(0, quote.basePriceCents + rule.priceDeltaCents),
      durationMinutes: Math.min(1440, Math.max(1, quote.baseDurationMinutes + added)),
      matchedOn,
    };
  }
  return quote;
}

export function pricingOperations({
  read,
  write,
}: DemoRunner): DemoOperations<'listPricingRules' | 'savePricingRule' | 'deletePricingRule' | 'quoteServicePrice'> {
  return {
    listPricingRules: (serviceId) => read((store) => listPricingRules(store, serviceId)),
    savePricingRule: (input) => write((store) => savePricingRule(store, input)),
    deletePricingRule: (ruleId) => write((store) => deletePricingRule(store, ruleId)),
    quoteServicePrice: (serviceId, petId) => read((store) => quoteServicePrice(store, serviceId, petId)),
  };
}
