// The one-line texts of a pricing rule in the rule list.
import { formatCents } from '../../helpers/money';
import type { PricingRule } from '../../repository/records';
import { difficultyLabel } from './ruleChoices';

const minus = '\u2212';

function signOf(value: number): string {
  return value < 0 ? minus : '+';
}

/** The conditions the rule sets, joined by " · "; "All pets" when it sets none. */
export function pricingRuleSummary(rule: PricingRule): string {
  const conditions = [
    rule.petSize,
    rule.species,
    rule.breed,
    rule.coatCondition,
    rule.difficulty == null ? undefined : difficultyLabel(rule.difficulty),
    rule.groomerId == null ? undefined : 'groomer',
  ].filter((condition): condition is string => condition != null && condition !== '');
  return conditions.length === 0 ? 'All pets' : conditions.join(' · ');
}

/** What the rule changes: "+$15.00", "−10 min", "min +30 min" when a minimum is set, "priority 5". */
export function pricingRuleChanges(rule: PricingRule): string[] {
  const changes = [
    `${signOf(rule.priceDeltaCents)}${formatCents(Math.abs(rule.priceDeltaCents))}`,
    `${signOf(rule.durationDeltaMinutes)}${Math.abs(rule.durationDeltaMinutes)} min`,
  ];
  if (rule.minimumAdditionalMinutes != null) changes.push(`min +${rule.minimumAdditionalMinutes} min`);
  changes.push(`priority ${rule.priority}`);
  return changes;
}
