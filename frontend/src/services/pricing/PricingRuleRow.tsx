import { useId } from 'react';
import type { PricingRule } from '../../repository/records';
import { pricingRuleChanges, pricingRuleSummary } from './pricingRuleSummary';

interface PricingRuleRowProps {
  rule: PricingRule;
  serviceName: string;
  onEdit: () => void;
  onRemove: () => void;
}

/** One rule of the list, named by the rule's name so its buttons can be told apart. */
export function PricingRuleRow({ rule, serviceName, onEdit, onRemove }: PricingRuleRowProps) {
  const nameId = useId();
  return (
    <li className={rule.active ? 'pricing-rule' : 'pricing-rule pricing-rule--inactive'} aria-labelledby={nameId}>
      <div className="pricing-rule__identity">
        <p className="pricing-rule__name">
          <strong id={nameId}>{rule.name}</strong>
          {!rule.active && <span className="crm-state crm-state--muted">Inactive</span>}
        </p>
        <p className="pricing-rule__conditions">
          {serviceName} · {pricingRuleSummary(rule)}
        </p>
      </div>
      <p className="pricing-rule__changes">
        {pricingRuleChanges(rule).map((change) => (
          <span key={change}>{change}</span>
        ))}
      </p>
      <div className="pricing-rule__actions">
        <button type="button" className="button button--quiet" onClick={onEdit}>
          Edit
        </button>
        <button type="button" className="button button--danger-quiet" onClick={onRemove}>
          Remove
        </button>
      </div>
    </li>
  );
}
