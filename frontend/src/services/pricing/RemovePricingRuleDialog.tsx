import { ConfirmationCard } from '../../components/ConfirmationCard';
import { useSubmission } from '../../components/useSubmission';
import type { PricingRule } from '../../repository/records';
import { useRepository } from '../../repository/TolvaneProvider';
import { ruleSaveFailed } from './ruleFailureSentence';

interface RemovePricingRuleDialogProps {
  rule: PricingRule;
  serviceName: string;
  onRemoved: () => void;
  onCancel: () => void;
}

/**
 * Asks before a rule is deleted: rules are not archived, so removal cannot be
 * undone. A failure stays in the card so the user can retry or keep the rule.
 */
export function RemovePricingRuleDialog({ rule, serviceName, onRemoved, onCancel }: RemovePricingRuleDialogProps) {
  const { repository } = useRepository();
  const { busy, error, submit } = useSubmission(ruleSaveFailed);
  const remove = () =>
    submit(async () => {
      await repository.deletePricingRule(rule.id);
      onRemoved();
    });

  return (
    <ConfirmationCard
      title={`Remove “${rule.name}”?`}
      confirmLabel="Remove rule"
      cancelLabel="Keep rule"
      busy={busy}
      busyLabel="Removing…"
      {...(error === undefined ? {} : { error })}
      onConfirm={remove}
      onCancel={onCancel}
    >
      <p>
        The pricing rule “{rule.name}” for {serviceName} will be deleted. New quotes will no longer use it;
        appointments already booked keep their prices.
      </p>
    </ConfirmationCard>
  );
}
